/*
 * Sends message boxes and dialogs through replaceable runners, which the constructor fills with
 * modal defaults. ShowNotice, AskYesNo and ConfirmOverwrite each build a box, title it by its kind
 * from the message texts and pass it to MessageBoxRunner; the two questions compare the result
 * with the standard Yes button. RunGuarded turns exceptions from an operation into error notices.
 * The constructor also makes SetLanguageText the way language texts reach controls.
 */
#include "WindowContext.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

#include "Common.h"
#include "LanguageWidgets.h"
#include "WriterMessages.h"

namespace {

// Index from 1 of a filter that the dialog names by its caption alone (its patterns are hidden);
// 0 when it has no such filter.
int FilterIndexOf(const QFileDialog& dialog, const QString& filter) {
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        // The selected filter may come back as "Text" for a listed "Text (*.txt)", so either the
        // whole string or the caption followed by a space and a bracket matches. The bracket keeps
        // "Text" from matching "Text files (*.txt)".
        if (filters[i] == filter || filters[i].startsWith(filter + QStringLiteral(" ("))) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

TFileDialogAnswer RunFileDialogModally(QFileDialog& dialog) {
    TFileDialogAnswer answer;
    // A cancelled dialog, or one without a file, gives the default answer, with Accepted false and
    // FilterIndex 1.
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
      DialogRunner([](QDialog& dialog) { return dialog.exec(); }) {
    LanguageTexts.TextSetter = SetLanguageText;
}

namespace {

// Prepares a box of one of the four kinds; false for any other kind.
bool PrepareBox(QMessageBox& box, uint8_t kind, const QString& text, const TMessageTexts& texts) {
    switch (kind) {
        case mkInformation:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(texts.FTitleInformation);
            break;
        case mkConfirmation:
            box.setIcon(QMessageBox::Question);
            box.setWindowTitle(texts.FTitleConfirmation);
            break;
        case mkError:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(texts.FTitleError);
            break;
        case mkWarning:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(texts.FTitleWarning);
            break;
        default:
            return false;
    }
    box.setText(text);
    // Plain text is forced because Qt otherwise guesses the format, and a file name or error text
    // with tags in it would be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    return true;
}

void AddButton(QMessageBox& box, QMessageBox::StandardButton button, const QString& caption) {
    // Only the caption changes; the button keeps its standard identity, so callers can compare the
    // result with Yes in any language.
    box.addButton(button)->setText(caption);
}

}  // namespace

void TAppContext::RunGuarded(const std::function<void()>& operation) const {
    // Handlers are tried from the top, so the two specific error types stand before the general
    // one, whose text is read as UTF-8. An exception that matches none of them goes on to the
    // caller.
    try {
        operation();
    } catch (const EShellError& error) {
        ShowNotice(mkError, error.Message());
    } catch (const lettering::TWriterError& error) {
        ShowNotice(mkError, WriterFailureText(Texts, error));
    } catch (const std::exception& error) {
        ShowNotice(mkError, QString::fromUtf8(error.what()));
    }
}

void TAppContext::ShowNotice(uint8_t kind, const QString& text) const {
    QMessageBox box;
    // An unknown kind leaves here before the runner is called, so no box appears.
    if (!PrepareBox(box, kind, text, Texts)) return;
    AddButton(box, QMessageBox::Ok, Texts.FButtonOk);
    MessageBoxRunner(box);
}

bool TAppContext::AskYesNo(uint8_t kind, const QString& text) const {
    QMessageBox box;
    if (!PrepareBox(box, kind, text, Texts)) return false;
    AddButton(box, QMessageBox::Yes, Texts.FButtonYes);
    AddButton(box, QMessageBox::No, Texts.FButtonNo);
    // Enter answers yes, while Escape answers no.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return MessageBoxRunner(box) == QMessageBox::Yes;
}

bool TAppContext::ConfirmOverwrite(const QString& fileName) const {
    if (!QFileInfo::exists(fileName)) return true;
    QMessageBox box;
    // A copy, since replace changes the string in place and the shared text must keep its %s for
    // the next question.
    QString question = Texts.FOverwriteQuestion;
    PrepareBox(box, mkConfirmation, question.replace(QStringLiteral("%s"), fileName), Texts);
    AddButton(box, QMessageBox::Yes, Texts.FButtonYes);
    AddButton(box, QMessageBox::Cancel, Texts.FButtonCancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    return MessageBoxRunner(box) == QMessageBox::Yes;
}
