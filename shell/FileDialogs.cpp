/*
 * Builds the open and save dialogs, runs them and remembers the folder last used for each purpose.
 * A run turns the "caption|patterns" text into Qt's filters, opens in the remembered folder, hands
 * the dialog to the context's runner and stores what comes back in FAnswer. Only an accepted
 * answer with a file name updates the folder and makes the run return true. RunSaveDialog() must
 * set FSaveDefaultExtension before SaveExtension() reads it. The folders go to and from the
 * session with the purpose itself as the key.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <memory>

#include "Session.h"

namespace {

// The caller owns the dialog, which serves one run. It does not ask before an existing file is
// picked for saving, so a caller that wants the question must ask it after the run.
std::unique_ptr<QFileDialog> NewDialog(QWidget* owner, const char* name, const QString& filter,
                                       bool save) {
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The captions carry their own patterns; Qt's would repeat them.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                       QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilters(TFileDialogs::QtFilters(filter));
    return dialog;
}

}  // namespace

QString TFileDialogs::OpenDialogFilter(const TMessageTexts& texts) {
    return texts.FFilterFonts + QStringLiteral(" (*.xml, *.flf)|*.xml;*.flf|") +
           texts.FFilterXmlFonts + QStringLiteral(" (*.xml)|*.xml|") + texts.FFilterFigFonts +
           QStringLiteral(" (*.flf)|*.flf|") + texts.FFilterLanguages +
           QStringLiteral(" (*.lng)|*.lng|") + texts.FFilterAnyFile + QStringLiteral(" (*.*)|*.*");
}

// The order matters, as callers select a filter by its index from 1: RTF is 1, all files 2, XML 3,
// text 4 and HTML 5, the value of HtmlFilterIndex. A filter added before HTML shifts that
// constant.
QString TFileDialogs::SaveDialogFilter(const TMessageTexts& texts) {
    return texts.FFilterRtf + QStringLiteral(" (*.rtf)|*.rtf|") + texts.FFilterAllFiles +
           QStringLiteral(" (*.*)|*.*|") + texts.FFilterXmlFonts +
           QStringLiteral(" (*.xml)|*.xml|") + texts.FFilterText +
           QStringLiteral(" (*.txt)|*.txt|") + texts.FFilterHtml +
           QStringLiteral(" (*.html)|*.html");
}

QString TFileDialogs::ExportFormatCaption(const TMessageTexts& texts,
                                          exporting::TExportFormat format) {
    // There is no default case, so that a compiler can warn when a format is added without a
    // caption.
    switch (format) {
        case exporting::TExportFormat::Png:
            return texts.FFilterPng;
        case exporting::TExportFormat::Svg:
            return texts.FFilterSvg;
        case exporting::TExportFormat::Pdf:
            return texts.FFilterPdf;
        case exporting::TExportFormat::Html:
            return texts.FFilterHtml;
        case exporting::TExportFormat::Ansi:
            return texts.FFilterAnsi;
        case exporting::TExportFormat::Txt:
            return texts.FFilterText;
        case exporting::TExportFormat::Rtf:
            return texts.FFilterRtf;
    }
    return QString();
}

QString TFileDialogs::ExportDialogFilter(const TMessageTexts& texts) {
    QStringList parts;
    for (const exporting::TExportFormatName& format : exporting::ExportFormats) {
        const QString pattern = QStringLiteral("*.") + QLatin1String(format.Name);
        parts << ExportFormatCaption(texts, format.Format) + QStringLiteral(" (") + pattern + u')'
              << pattern;
    }
    return parts.join(u'|');
}

TFileDialogs::TFileDialogs(TAppContext& context, QWidget* owner)
    : FContext(context), FOwner(owner) {}

// Takes the parts in pairs; an odd part at the end is dropped. "Text (*.txt)|*.txt" becomes "Text
// (*.txt) (*.txt)": Qt matches by the last brackets and the first stay part of the caption. Qt
// separates patterns by blanks, hence the change from ";".
QStringList TFileDialogs::QtFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

QString TFileDialogs::SaveExtension(const QStringList& filters, int filterIndex) const {
    // As the system's save dialog does: the chosen filter's own extension, else the default one.
    if (filterIndex >= 1 && filterIndex <= filters.size()) {
        // The last "(*." is sought because the caption may hold brackets too. From "(*.rtf)" mid()
        // skips three characters and drops the closing bracket, leaving "rtf". "(*.*)" leaves "*"
        // and "(*.xml *.flf)" leaves a text with a blank; neither is a single extension, so the
        // default is returned.
        const QString filter = filters[filterIndex - 1];
        const qsizetype open = filter.lastIndexOf(QStringLiteral("(*."));
        const QString pattern = filter.mid(open + 3, filter.size() - open - 4);
        if (open >= 0 && !pattern.contains(u'*') && !pattern.contains(u' ')) return pattern;
    }
    return FSaveDefaultExtension;
}

// A remembered folder that no longer exists gives way to the folder passed in.
QString TFileDialogs::StartFolder(const QString& purpose, const QString& folder) const {
    const QString last = FLastFolders.value(purpose);
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : folder;
}

// Reads FAnswer, so it may be called only once an answer with a file name is stored.
void TFileDialogs::Remember(const QString& purpose) {
    FLastFolders.insert(purpose, QFileInfo(FAnswer.FileName).absolutePath() + u'/');
}

void TFileDialogs::SaveSession(TSession& session) const {
    for (auto folder = FLastFolders.constBegin(); folder != FLastFolders.constEnd(); ++folder) {
        session.SetText(folder.key(), folder.value());
    }
}

void TFileDialogs::RestoreSession(const TSession& session) {
    // A purpose missing from this list is still written by SaveSession() but not read back, so a
    // new one must be added here.
    for (const QString& purpose :
         {SessionKey::FolderOpenFont, SessionKey::FolderSaveOutput, SessionKey::FolderConvertFont,
          SessionKey::FolderLanguage, SessionKey::FolderWallpaper, SessionKey::FolderExport}) {
        if (const auto folder = session.Text(purpose); folder && !folder->isEmpty()) {
            FLastFolders.insert(purpose, *folder);
        }
    }
}

bool TFileDialogs::RunOpenDialog(const QString& purpose, const QString& folder, int filterIndex) {
    const auto dialog = NewDialog(FOwner, "OpenDialog1", OpenDialogFilter(FContext.Texts), false);
    dialog->setDirectory(StartFolder(purpose, folder));
    dialog->selectNameFilter(dialog->nameFilters().value(filterIndex - 1));
    // The answer is stored even when the user cancels, so Answer() counts only after a run that
    // returned true.
    FAnswer = FContext.FileDialogRunner(*dialog);
    if (!FAnswer.Accepted || FAnswer.FileName.isEmpty()) return false;
    Remember(purpose);
    return true;
}

bool TFileDialogs::RunSaveDialog(const QString& purpose, const QString& folder, int filterIndex,
                                 const QString& defaultExtension) {
    return RunSaveDialog(purpose, folder, SaveDialogFilter(FContext.Texts), filterIndex,
                         defaultExtension);
}

bool TFileDialogs::RunSaveDialog(const QString& purpose, const QString& folder,
                                 const QString& filter, int filterIndex,
                                 const QString& defaultExtension) {
    const auto dialog = NewDialog(FOwner, "SaveDialog1", filter, true);
    const QStringList filters = dialog->nameFilters();
    dialog->setDirectory(StartFolder(purpose, folder));
    FSaveDefaultExtension = defaultExtension;
    // Covers the filter the dialog opens with; the connection below follows later changes.
    dialog->setDefaultSuffix(SaveExtension(filters, filterIndex));
    QObject::connect(
        dialog.get(), &QFileDialog::filterSelected, dialog.get(),
        [this, &filters, raw = dialog.get()](const QString& filter) {
            // The dialog may name a filter by its caption alone.
            int index = 0;
            // Stops at the first match and counts from 1. An index still 0 afterwards makes
            // SaveExtension() return the default extension.
            for (qsizetype i = 0; i < filters.size() && index == 0; ++i) {
                if (filters[i] == filter || filters[i].startsWith(filter + QStringLiteral(" ("))) {
                    index = static_cast<int>(i) + 1;
                }
            }
            raw->setDefaultSuffix(SaveExtension(filters, index));
        });
    dialog->selectNameFilter(filters.value(filterIndex - 1));
    FAnswer = FContext.FileDialogRunner(*dialog);
    if (!FAnswer.Accepted || FAnswer.FileName.isEmpty()) return false;
    const QString& name = FAnswer.FileName;
    // "notes" gets an extension, while "notes.txt" and "notes." keep the name as typed. The filter
    // in the answer decides, as the user may have left the one the dialog opened with.
    if (QFileInfo(name).suffix().isEmpty() && !name.endsWith(u'.')) {
        FAnswer.FileName = name + u'.' + SaveExtension(filters, FAnswer.FilterIndex);
    }
    Remember(purpose);
    return true;
}
