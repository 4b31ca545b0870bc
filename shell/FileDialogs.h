// The main window's two file dialogs, "OpenDialog1" and "SaveDialog1", with the filters the
// program holds. Each run starts from an empty file name: a dialog is made afresh for every run,
// as Qt's own dialog keeps the last name typed or chosen whatever it is told.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "RowExporter.h"
#include "WindowContext.h"

class QFileDialog;
class TSession;
class QWidget;

class TFileDialogs {
public:
    TFileDialogs(TAppContext& context, QWidget* owner);

    // Filters of the two file dialogs in the program's "caption|patterns|..." form, the captions
    // in the current language.
    static QString OpenDialogFilter(const TMessageTexts& texts);
    static QString SaveDialogFilter(const TMessageTexts& texts);
    // The export's formats by their names in the current language, and the export's filters, one
    // a format in the order of exporting::ExportFormats, each with the format's own extension.
    static QString ExportFormatCaption(const TMessageTexts& texts, exporting::TExportFormat format);
    static QString ExportDialogFilter(const TMessageTexts& texts);
    // Filter index of the HTML page in the save dialog.
    static constexpr int HtmlFilterIndex = 5;
    // The program's "a|b|c|d" filter as Qt's "a (b)" filters.
    static QStringList QtFilters(const QString& filter);

    // Open and save dialogs with the filter (from 1) selected; false when the user cancels. The
    // answer is kept in Answer(). A name saved without extension gets the chosen filter's own
    // extension, else the default one. Each purpose (a session key naming the dialog's use)
    // starts in the folder of its last accepted file, or at the folder given before the first.
    bool RunOpenDialog(const QString& purpose, const QString& folder, int filterIndex);
    bool RunSaveDialog(const QString& purpose, const QString& folder, int filterIndex,
                       const QString& defaultExtension);
    // The same with other filters than the save dialog's own.
    bool RunSaveDialog(const QString& purpose, const QString& folder, const QString& filter,
                       int filterIndex, const QString& defaultExtension);
    // The folders last used for each purpose, kept in and taken from the session.
    void SaveSession(TSession& session) const;
    void RestoreSession(const TSession& session);
    const TFileDialogAnswer& Answer() const { return FAnswer; }

private:
    // The folder a dialog of that purpose starts in.
    QString StartFolder(const QString& purpose, const QString& folder) const;
    void Remember(const QString& purpose);
    QString SaveExtension(const QStringList& filters, int filterIndex) const;

    TAppContext& FContext;
    QWidget* FOwner;
    TFileDialogAnswer FAnswer;
    QString FSaveDefaultExtension;
    QMap<QString, QString> FLastFolders;  // purpose -> folder, ending with "/"
};
