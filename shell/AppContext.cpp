#include "AppContext.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QThreadPool>

void TMessageTexts::Reset() {
    FUnexpectedError = QStringLiteral("Unexpected error.");
    FLoadFontFirst = QStringLiteral("Load a font first.");
    FBadInput = QStringLiteral("Bad input.");
    FImpossibleToAddChar = QStringLiteral("Impossible to add (character already exists).");
    FBadInputOrCode = QStringLiteral("Bad input, or code out of limit.");
    FCharImpossibleToDelete =
        QStringLiteral("Impossible to delete (character absolutely required).");
    FSuccess = QStringLiteral("Process completed sucessfully.");
    FCharExists = QStringLiteral(" exists in the font.");
    FCharNotExists = QStringLiteral(" doesn't exists in the font.");
    FModifyHeightChars =
        QStringLiteral("This will modify the height of ALL characters. Continue ?");
    FFontAlreadyXml = QStringLiteral("Font already in xml format.");
    FLetteringOn = QStringLiteral("Letters on");
    FColorOn = QStringLiteral("Color on");
    CharactersTableCaption = QStringLiteral("Characters table");
    FontEditorCaption = QStringLiteral("Font Editor");
    FLetteringFailed = QStringLiteral("The lettering failed: %s");
    FRunNoFallbackCharacter = QStringLiteral(
        "the font lacks a character of the text and has no character to stand in for it.");
    FRunOverlapAboveFirstRow = QStringLiteral(
        "the lines overlap above the first row; choose a smaller overlap (vertical spring).");
    FRunOutOfMemory = QStringLiteral("there is not enough memory to letter this text.");
}

namespace {

// Index from 1 of a filter that the dialog names by its caption alone (its patterns are hidden);
// 0 when it has no such filter.
int FilterIndexOf(const QFileDialog& dialog, const QString& filter) {
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (filters[i] == filter || filters[i].startsWith(filter + QStringLiteral(" ("))) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

TFileDialogAnswer RunFileDialogModally(QFileDialog& dialog) {
    TFileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.Accepted = true;
    answer.FileName = dialog.selectedFiles().constFirst();
    answer.FilterIndex = FilterIndexOf(dialog, dialog.selectedNameFilter());
    return answer;
}

}  // namespace

TAppContext::TAppContext()
    : MessageBoxRunner([](QMessageBox& box) { return box.exec(); }),
      FileDialogRunner(RunFileDialogModally),
      PrintDialogRunner([](QPrintDialog& dialog) { return dialog.exec(); }),
      ColorDialogRunner([](QColorDialog& dialog) { return dialog.exec() == QDialog::Accepted; }),
      DialogRunner([](QDialog& dialog) { return dialog.exec(); }),
      JobStarter([](std::function<void()> job) {
          QThreadPool::globalInstance()->start(std::move(job));
      }) {}

namespace {

// Prepares a box of one of the four kinds; false for any other kind.
bool PrepareBox(QMessageBox& box, uint8_t kind, const QString& text) {
    switch (kind) {
        case mkInformation:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(QStringLiteral("Information"));
            break;
        case mkConfirmation:
            box.setIcon(QMessageBox::Question);
            box.setWindowTitle(QStringLiteral("Confirmation"));
            break;
        case mkError:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(QStringLiteral("Erreur"));
            break;
        case mkWarning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(QStringLiteral("Avertissement"));
            break;
        default:
            return false;
    }
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    return true;
}

void AddButton(QMessageBox& box, QMessageBox::StandardButton button, const QString& caption) {
    box.addButton(button)->setText(caption);
}

}  // namespace

void TAppContext::ShowNotice(uint8_t kind, const QString& text) const {
    QMessageBox box;
    if (!PrepareBox(box, kind, text)) return;
    AddButton(box, QMessageBox::Ok, QStringLiteral("OK"));
    MessageBoxRunner(box);
}

bool TAppContext::AskYesNo(uint8_t kind, const QString& text) const {
    QMessageBox box;
    if (!PrepareBox(box, kind, text)) return false;
    AddButton(box, QMessageBox::Yes, QStringLiteral("&Oui"));
    AddButton(box, QMessageBox::No, QStringLiteral("&Non"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return MessageBoxRunner(box) == QMessageBox::Yes;
}

bool TAppContext::ConfirmOverwrite(const QString& fileName) const {
    if (!QFileInfo::exists(fileName)) return true;
    QMessageBox box;
    PrepareBox(box, mkConfirmation,
               QStringLiteral("%1 existe déjà. Voulez-vous le remplacer ?").arg(fileName));
    AddButton(box, QMessageBox::Yes, QStringLiteral("&Oui"));
    AddButton(box, QMessageBox::Cancel, QStringLiteral("Annuler"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    return MessageBoxRunner(box) == QMessageBox::Yes;
}
