// What every window of one run shares: the base context (folders, message texts, jobs, help,
// language texts) and the runners of message boxes and dialogs.
// The program's entry owns one and hands it to every window; window tests make their own.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "AppContext.h"

class QColorDialog;
class QDialog;
class QFileDialog;
class QMessageBox;
class QPrintDialog;

// Message kinds of ShowNotice and AskYesNo; any other value shows nothing.
constexpr uint8_t mkInformation = 0;
constexpr uint8_t mkConfirmation = 1;
constexpr uint8_t mkError = 2;
constexpr uint8_t mkWarning = 3;

// Answer of a file dialog: the chosen file and the filter it was chosen with (from 1).
struct TFileDialogAnswer {
    bool Accepted = false;
    QString FileName;
    int FilterIndex = 1;
};

// Run a prepared message box (returning the standard button chosen) or file dialog. The defaults
// run them modally; window tests replace them to answer and record instead.
using TMessageBoxRunner = std::function<int(QMessageBox& box)>;
using TFileDialogRunner = std::function<TFileDialogAnswer(QFileDialog& dialog)>;
using TPrintDialogRunner = std::function<int(QPrintDialog& dialog)>;
// A colour dialog: true when the user chose its current colour.
using TColorDialogRunner = std::function<bool(QColorDialog& dialog)>;
// Any other prepared dialog (the HTML page settings): its result code.
using TDialogRunner = std::function<int(QDialog& dialog)>;

class TAppContext : public TBaseContext {
public:
    TAppContext();

    TMessageBoxRunner MessageBoxRunner;
    TFileDialogRunner FileDialogRunner;
    // Runs the printer set-up dialog; returns QDialog::Accepted or Rejected.
    TPrintDialogRunner PrintDialogRunner;
    TColorDialogRunner ColorDialogRunner;
    TDialogRunner DialogRunner;

    // Modal message box with one button (FButtonOk, built-in "OK"), titled by its kind.
    void ShowNotice(uint8_t kind, const QString& text) const;
    // Modal message box with the buttons FButtonYes and FButtonNo (built-in "&Oui" and "&Non");
    // true only for yes. Closing the box answers no.
    bool AskYesNo(uint8_t kind, const QString& text) const;
    // True at once when no file of that name exists; otherwise asks whether to replace it
    // ("&Oui" / "Annuler"). Never touches the file.
    bool ConfirmOverwrite(const QString& fileName) const;
    // Runs an operation and shows the error that stops it, then goes on, as the application's
    // error display does.
    void RunGuarded(const std::function<void()>& operation) const;
};
