// The main window's two file dialogs, "OpenDialog1" and "SaveDialog1", with the filters the
// program holds. Each run starts from an empty file name: a dialog is made afresh for every run,
// as Qt's own dialog keeps the last name typed or chosen whatever it is told.
#pragma once

#include <QString>
#include <QStringList>

#include "AppContext.h"

class QFileDialog;
class QWidget;

class TFileDialogs {
public:
    TFileDialogs(TAppContext& context, QWidget* owner);

    // Filters of the two file dialogs, as the program holds them (they are not translated).
    static inline const QString OpenDialogFilter = QStringLiteral(
        "xml & Fig font files (*.xml, *.flf)|*.xml;*.flf|xml font files (*.xml)|*.xml|"
        "Fig font files (*.flf)|*.flf|Language files (*.lng)|*.lng|Tous les fichiers (*.*)|*.*");
    static inline const QString SaveDialogFilter = QStringLiteral(
        "Texte formaté (*.rtf)|*.rtf|All files (*.*)|*.*|xml font files (*.xml)|*.xml|"
        "Texte (*.txt)|*.txt|HTML page (*.html)|*.html");
    // Filter index of the HTML page in the save dialog.
    static constexpr int HtmlFilterIndex = 5;
    // The program's "a|b|c|d" filter as Qt's "a (b)" filters.
    static QStringList QtFilters(const QString& filter);

    // Open and save dialogs at the folder with the filter (from 1) selected; false when the user
    // cancels. The answer is kept in Answer(). A name saved without extension gets the chosen
    // filter's own extension, else the default one.
    bool RunOpenDialog(const QString& folder, int filterIndex);
    bool RunSaveDialog(const QString& folder, int filterIndex, const QString& defaultExtension);
    const TFileDialogAnswer& Answer() const { return FAnswer; }

private:
    QString SaveExtension(const QStringList& filters, int filterIndex) const;

    TAppContext& FContext;
    QWidget* FOwner;
    TFileDialogAnswer FAnswer;
    QString FSaveDefaultExtension;
};
