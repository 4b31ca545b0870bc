#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <memory>

namespace {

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

TFileDialogs::TFileDialogs(TAppContext& context, QWidget* owner)
    : FContext(context), FOwner(owner) {}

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
        const QString filter = filters[filterIndex - 1];
        const qsizetype open = filter.lastIndexOf(QStringLiteral("(*."));
        const QString pattern = filter.mid(open + 3, filter.size() - open - 4);
        if (open >= 0 && !pattern.contains(u'*') && !pattern.contains(u' ')) return pattern;
    }
    return FSaveDefaultExtension;
}

bool TFileDialogs::RunOpenDialog(const QString& folder, int filterIndex) {
    const auto dialog = NewDialog(FOwner, "OpenDialog1", OpenDialogFilter, false);
    dialog->setDirectory(folder);
    dialog->selectNameFilter(dialog->nameFilters().value(filterIndex - 1));
    FAnswer = FContext.FileDialogRunner(*dialog);
    return FAnswer.Accepted && !FAnswer.FileName.isEmpty();
}

bool TFileDialogs::RunSaveDialog(const QString& folder, int filterIndex,
                                 const QString& defaultExtension) {
    const auto dialog = NewDialog(FOwner, "SaveDialog1", SaveDialogFilter, true);
    const QStringList filters = dialog->nameFilters();
    dialog->setDirectory(folder);
    FSaveDefaultExtension = defaultExtension;
    dialog->setDefaultSuffix(SaveExtension(filters, filterIndex));
    QObject::connect(
        dialog.get(), &QFileDialog::filterSelected, dialog.get(),
        [this, &filters, raw = dialog.get()](const QString& filter) {
            // The dialog may name a filter by its caption alone.
            int index = 0;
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
    if (QFileInfo(name).suffix().isEmpty() && !name.endsWith(u'.')) {
        FAnswer.FileName = name + u'.' + SaveExtension(filters, FAnswer.FilterIndex);
    }
    return true;
}
