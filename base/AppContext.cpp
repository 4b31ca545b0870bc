/*
 * Supplies the built-in wording of the program's messages and the default way to start background
 * jobs. TMessageTexts calls Reset from its constructor, so the texts can be shown before a
 * language file has been read. A later Reset removes the previous translation, and keys that the
 * next file lacks then fall back to this wording. The lists of refusals, font fields, save reasons
 * and font steps are copied from tables kept elsewhere, while nearly all single texts are written
 * out here. TBaseContext holds one such set of texts and a JobStarter that can be replaced after
 * construction.
 */
#include "AppContext.h"

#include <QThreadPool>

#include "RowExporter.h"
#include "WriterError.h"

// Each assignment is unconditional, so a Reset after a language file was read would lose its
// texts. A text added to the struct needs a default here too, or it keeps the wording of the
// language used before.
void TMessageTexts::Reset() {
    FUnexpectedError = QStringLiteral("Unexpected error.");
    FLoadFontFirst = QStringLiteral("Load a font first.");
    FBadInput = QStringLiteral("Bad input.");
    FImpossibleToAddChar = QStringLiteral("Impossible to add (character already exists).");
    FBadInputOrCode = QStringLiteral("Bad input, or code out of limit.");
    FCharImpossibleToDelete =
        QStringLiteral("Impossible to delete (character absolutely required).");
    FSuccess = QStringLiteral("Process completed sucessfully.");
    // The leading blank is part of this text and the next: they follow other words and would run
    // into them without it.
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
    // In Qt button captions the ampersand makes the next letter the keyboard shortcut, here O and
    // below N.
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
    FCannotSaveFile = QStringLiteral("Cannot create file \"%s\": %s.");
    // Generic because the tables have different entry types; an entry needs only an English member
    // in UTF-8. Row order is kept, so entry 0 of the list is row 0 of the table.
    const auto english = [](const auto& table) {
        QStringList texts;
        for (const auto& entry : table) texts << QString::fromUtf8(entry.English);
        return texts;
    };
    // These four lists are read by index, so leaving out or sorting rows would pair a refusal,
    // field, reason or step with the wrong words.
    FWriterRefusals = english(lettering::WriterRefusals());
    FFontFields = english(lettering::FontFields());
    FSaveReasons = english(SaveReasons());
    FFontSteps = english(FontSteps());
    // Emptied, not filled: KindName shows the kind itself when it finds no name here.
    FontKindNames.clear();
    FLetteringFailed = QStringLiteral("The lettering failed: %s");
    // The FRun reasons end with their own full stop because FLetteringFailed has none after its
    // %s.
    FRunNoFallbackCharacter = QStringLiteral(
        "the font lacks a character of the text and has no character to stand in for it.");
    FRunOverlapAboveFirstRow = QStringLiteral(
        "the lines overlap above the first row; choose a smaller overlap (vertical spring).");
    FRunOutOfMemory = QStringLiteral("there is not enough memory to letter this text.");
    // The FLoad reasons follow " : " in a longer message, hence the small first letter and no full
    // stop.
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
    FFilterPng = QStringLiteral("PNG picture");
    FFilterSvg = QStringLiteral("SVG picture");
    FFilterPdf = QStringLiteral("PDF document");
    FFilterAnsi = QStringLiteral("Text with terminal colours");
    FExportFailed = QStringLiteral("The export failed: %s");
    // Taken from the exporter's own constant, so the default wording is kept in one place.
    FExportPictureTooLarge = QString::fromUtf8(exporting::PictureTooLargeWording);
    FCannotSaveSettings = QStringLiteral("%s: the settings cannot be saved: %s.");
}

TBaseContext::TBaseContext()
    : JobStarter([](std::function<void()> job) {
          // The pool queues a job while all its threads are busy, so a job may begin some time
          // after it was handed over.
          QThreadPool::globalInstance()->start(std::move(job));
      }) {}
