/*
 * Keeps the built-in user-visible texts and gives the program one way to put modal dialogs on
 * screen. A message box is built here, then handed to a replaceable runner function whose default
 * calls exec(), so another runner can answer it without any change to the code that builds it.
 * Notices and questions share PrepareBox and AddButton, and RunGuarded turns exceptions into error
 * notices. The texts are read while a box is being built, so changed captions apply from the next
 * box on.
 */
#include "AppContext.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QThreadPool>

#include "Common.h"

// Overwrites the texts with their built-in values, so anything loaded into them earlier is lost. A
// %s marks the place of a value: ConfirmOverwrite puts the file name there, and a replacement for
// that question must keep the mark or the name will not appear.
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
    FCaptionFont = QStringLiteral("Font :");
    FStatusSave = QStringLiteral("Save :");
    FKindAll = QStringLiteral("All");
    FKindNew = QStringLiteral("New");
    FTitleInformation = QStringLiteral("Information");
    FTitleConfirmation = QStringLiteral("Confirmation");
    FTitleError = QStringLiteral("Erreur");
    FTitleWarning = QStringLiteral("Avertissement");
    FButtonOk = QStringLiteral("OK");
    // In a button caption the ampersand marks the shortcut letter: Alt+O for this one, Alt+N for
    // the next.
    FButtonYes = QStringLiteral("&Oui");
    FButtonNo = QStringLiteral("&Non");
    FButtonCancel = QStringLiteral("Annuler");
    FOverwriteQuestion = QStringLiteral("%s existe déjà. Voulez-vous le remplacer ?");
    FFilterFonts = QStringLiteral("xml & Fig font files");
    FFilterXmlFonts = QStringLiteral("xml font files");
    FFilterFigFonts = QStringLiteral("Fig font files");
    FFilterLanguages = QStringLiteral("Language files");
    FFilterAnyFile = QStringLiteral("Tous les fichiers");
    FFilterRtf = QStringLiteral("Texte formaté");
    FFilterAllFiles = QStringLiteral("All files");
    FFilterText = QStringLiteral("Texte");
    FFilterHtml = QStringLiteral("HTML page");
    FNoPrinter = QStringLiteral("Aucune imprimante par défaut sélectionnée");
    FPrintToPdf = QStringLiteral(
        "To print to a PDF file, choose \"Printer setup\" in the File menu and print to a file "
        "there.");
    FHelpBack = QStringLiteral("Back");
    FHelpHome = QStringLiteral("Home");
    FStatusLoad = QStringLiteral("Load :");
    FUnsavedEdits = QStringLiteral("The font has changes that are not saved. Save them?");
    FBoxEmpty = QStringLiteral("The box \"%s\" is empty: the font is not saved.");
    FBadColor = QStringLiteral("\"%s\" is not a colour: write it as #RRGGBB (for example #00FFFF).");
    FLayoutValue = QStringLiteral("Value %s");
    FFigFontRefused = QStringLiteral("The font cannot be saved as FIGfont: %s.");
    FXmlFontRefused = QStringLiteral("The font cannot be saved as XML: %s.");
    FCannotWriteFont = QStringLiteral("Cannot write the font file \"%s\": %s.");
    // Emptied rather than given a default, unlike the texts around it.
    FontKindNames.clear();
    FLetteringFailed = QStringLiteral("The lettering failed: %s");
    FRunNoFallbackCharacter = QStringLiteral(
        "the font lacks a character of the text and has no character to stand in for it.");
    FRunOverlapAboveFirstRow = QStringLiteral(
        "the lines overlap above the first row; choose a smaller overlap (vertical spring).");
    FRunOutOfMemory = QStringLiteral("there is not enough memory to letter this text.");
    FLoadTooLarge = QStringLiteral("it is larger than 64 MiB");
    FLoadUnreadable = QStringLiteral("the file cannot be read");
    FLoadNotAFont = QStringLiteral("it is not a font");
    FLoadZeroHeight = QStringLiteral("its height is 0");
    FLoadTooManyCharacters = QStringLiteral("it has too many characters");
    FLoadNoCharacter = QStringLiteral("it holds no character");
    FLoadDamaged = QStringLiteral("it is truncated or damaged");
    FLoadDamagedZip = QStringLiteral("the zip archive is damaged");
    FLoadOutOfMemory = QStringLiteral("there is not enough memory to read it");
    FLoadUnknown = QStringLiteral("it cannot be read as a font");
}

namespace {

// Index from 1 of a filter that the dialog names by its caption alone (its patterns are hidden);
// 0 when it has no such filter.
int FilterIndexOf(const QFileDialog& dialog, const QString& filter) {
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        // The dialog may report the chosen filter without its patterns, so a bare caption matches
        // too: "HTML page" finds "HTML page (*.html)". The added " (" keeps a shorter caption such
        // as "HTML" from matching that entry. If two filters share a caption, the first one wins.
        if (filters[i] == filter || filters[i].startsWith(filter + QStringLiteral(" ("))) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The default file dialog runner. A cancelled dialog, or one with no file selected, gives the
// answer as it was constructed; otherwise only the first selected file is passed on. The filter is
// read after exec(), so it is the one the user left selected.
TFileDialogAnswer RunFileDialogModally(QFileDialog& dialog) {
    TFileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.Accepted = true;
    answer.FileName = dialog.selectedFiles().constFirst();
    answer.FilterIndex = FilterIndexOf(dialog, dialog.selectedNameFilter());
    return answer;
}

}  // namespace

// Presets the runners and the job starter, so a new context can be used at once. The dialog
// runners return only when the dialog is closed, whereas JobStarter hands the job to the global
// thread pool and does not wait for it. A job therefore runs on another thread and must not touch
// widgets directly.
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
            // Nothing has been set on the box yet, and the callers that pass on a kind give up
            // without showing it: ShowNotice returns silently and AskYesNo answers false.
            return false;
    }
    box.setText(text);
    // By default Qt guesses the format, and a file name or error message that looks like HTML
    // would be shown formatted instead of as written.
    box.setTextFormat(Qt::PlainText);
    return true;
}

// Only the caption is replaced. The button keeps its standard identity, so the callers can compare
// the result with QMessageBox::Yes whatever the language of the caption.
void AddButton(QMessageBox& box, QMessageBox::StandardButton button, const QString& caption) {
    box.addButton(button)->setText(caption);
}

}  // namespace

// EShellError is caught first so that its own message is shown; the text of other standard
// exceptions is read as UTF-8. An exception of neither type passes on to the caller. Steps the
// operation finished before it threw are not undone.
void TAppContext::RunGuarded(const std::function<void()>& operation) const {
    try {
        operation();
    } catch (const EShellError& error) {
        ShowNotice(mkError, error.Message());
    } catch (const std::exception& error) {
        ShowNotice(mkError, QString::fromUtf8(error.what()));
    }
}

void TAppContext::ShowNotice(uint8_t kind, const QString& text) const {
    QMessageBox box;
    if (!PrepareBox(box, kind, text, Texts)) return;
    AddButton(box, QMessageBox::Ok, Texts.FButtonOk);
    MessageBoxRunner(box);
}

bool TAppContext::AskYesNo(uint8_t kind, const QString& text) const {
    QMessageBox box;
    if (!PrepareBox(box, kind, text, Texts)) return false;
    AddButton(box, QMessageBox::Yes, Texts.FButtonYes);
    AddButton(box, QMessageBox::No, Texts.FButtonNo);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and closing the window count as No, so only an explicit Yes gives true.
    box.setEscapeButton(QMessageBox::No);
    return MessageBoxRunner(box) == QMessageBox::Yes;
}

// Returns true when the caller may write the file: at once if nothing exists under that name,
// otherwise only after a Yes. It asks and writes nothing itself.
bool TAppContext::ConfirmOverwrite(const QString& fileName) const {
    if (!QFileInfo::exists(fileName)) return true;
    QMessageBox box;
    QString question = Texts.FOverwriteQuestion;
    // replace() changes the string in place, hence the copy: the stored question keeps its %s for
    // the next file. The result of PrepareBox can be ignored because mkConfirmation is a kind it
    // handles.
    PrepareBox(box, mkConfirmation, question.replace(QStringLiteral("%s"), fileName), Texts);
    AddButton(box, QMessageBox::Yes, Texts.FButtonYes);
    AddButton(box, QMessageBox::Cancel, Texts.FButtonCancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    return MessageBoxRunner(box) == QMessageBox::Yes;
}
