// What every window of one run shares that needs no widgets: the folders, the message texts that
// language files translate, the starter of background jobs, the help and the language texts.
// The dialogs' part (message boxes, file dialogs) is TAppContext, in the controls.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "LanguageTexts.h"

class QObject;

// Shared message texts, named after the language keys that replace them.
struct TMessageTexts {
    TMessageTexts() { Reset(); }
    // Puts the default wording back into every text that has one; called before a language file
    // is read. SCannotCreateDir and SUntitled keep what the last language file set.
    void Reset();

    QString FUnexpectedError;
    QString FLoadFontFirst;
    QString FBadInput;
    QString FImpossibleToAddChar;
    QString FBadInputOrCode;
    QString FCharImpossibleToDelete;
    QString FSuccess;
    QString FCharExists;
    QString FCharNotExists;
    QString FModifyHeightChars;
    QString FFontAlreadyXml;
    QString FLetteringOn;
    QString FColorOn;
    QString CharactersTableCaption;
    QString FontEditorCaption;
    // A lettering run that failed: FLetteringFailed with its %s replaced by one of the reasons.
    QString FLetteringFailed;
    QString FRunNoFallbackCharacter;
    QString FRunOverlapAboveFirstRow;
    QString FRunOutOfMemory;
    // Why a font file did not load, after FUnexpectedError, the file's name and " : ".
    QString FLoadTooLarge;
    QString FLoadUnreadable;
    QString FLoadNotAFont;
    QString FLoadZeroHeight;
    QString FLoadTooManyCharacters;
    QString FLoadNoCharacter;
    QString FLoadDamaged;
    QString FLoadDamagedZip;
    QString FLoadOutOfMemory;
    QString FLoadUnknown;
    // Until a language file replaces it, the error of a folder that cannot be made still says what
    // failed.
    QString SCannotCreateDir = QStringLiteral("Cannot create the folder %s.");
    QString SUntitled;

    // Texts of the main window and its boxes and dialogs that later language files translate; a
    // file without them leaves these built-in texts.
    QString FCaptionFont;  // caption: program, " - ", this, " ", font name
    QString FStatusSave;   // status bar: this, " ", file name
    QString FKindAll;      // the font kinds "All (n)" and "New (n)"
    QString FKindNew;
    QString FTitleInformation;  // titles of the four kinds of message box
    QString FTitleConfirmation;
    QString FTitleError;
    QString FTitleWarning;
    QString FButtonOk;  // the message boxes' buttons
    QString FButtonYes;
    QString FButtonNo;
    QString FButtonCancel;
    QString FOverwriteQuestion;  // %s is the file's name
    QString FFilterFonts;        // captions of the file dialogs' filters
    QString FFilterXmlFonts;
    QString FFilterFigFonts;
    QString FFilterLanguages;
    QString FFilterAnyFile;
    QString FFilterRtf;
    QString FFilterAllFiles;
    QString FFilterText;
    QString FFilterHtml;
    QString FNoPrinter;  // printing with no printer, and how to print to a PDF file then
    QString FPrintToPdf;
    QString FHelpBack;  // the help window's buttons
    QString FHelpHome;
    // The font editor and the characters table: the count of the font's characters in the status
    // bar (this, " ", the count), the question about unsaved edits, an empty box that stops a save
    // (%s is the box's caption), a colour box that holds no #RRGGBB colour (%s is the box's text).
    QString FStatusLoad;
    QString FUnsavedEdits;
    QString FBoxEmpty;
    QString FBadColor;
    // What the font editor's layout lists show for a value none of their entries stands for (%s is
    // the value).
    QString FLayoutValue;
    // A font the writers refuse (%s: what and why, in English), and a font file that cannot be
    // written (the file's %s, then the system's reason's %s).
    QString FFigFontRefused;
    QString FXmlFontRefused;
    QString FCannotWriteFont;
    // An output or exported file that cannot be written: the file's %s, then why.
    QString FCannotSaveFile;
    // The export's formats as its dialog and the file dialog's filters name them (HTML, text and
    // RTF take FFilterHtml, FFilterText and FFilterRtf), and an export that failed (%s: why, in
    // English).
    QString FFilterPng;
    QString FFilterSvg;
    QString FFilterPdf;
    QString FFilterAnsi;
    QString FExportFailed;
    // A PNG picture larger than an image holds (each %s the next of its width, its height, the
    // most pixels a side and in all), and a settings file that cannot be written (the file's %s,
    // then why).
    QString FExportPictureTooLarge;
    QString FCannotSaveSettings;
    // What a writer refuses (index: lettering::TWriterRefusal; each %s the next of its values, a
    // header field's name first), the header fields it names (index: lettering::TFontField), why
    // a file cannot be saved (index: TSaveReason), and the names of the font's edits that the Undo
    // and Redo entries show after their prefix (index: FontSteps()).
    QStringList FWriterRefusals;
    QStringList FFontFields;
    QStringList FSaveReasons;
    QStringList FFontSteps;
    // Names the font list shows for the kinds of the index file: FontKind-<kind>=<name shown>.
    QMap<QString, QString> FontKindNames;
    // The name the font list shows for a kind of the index file.
    QString KindName(const QString& kind) const { return FontKindNames.value(kind, kind); }
};

// Starts a job on a worker thread; the default hands it to the thread pool.
using TJobStarter = std::function<void(std::function<void()> job)>;

class TBaseContext {
public:
    TBaseContext();

    // Folder of the running program, ending with "/".
    QString ProgramFolder;
    // The user's documents folder, without a trailing "/"; empty when unknown.
    QString DocumentsFolder;
    // The program's data folder inside the documents folder, and its parts, each ending with "/".
    QString DataFolder;
    QString FontsFolder;
    QString LanguageFolder;
    QString WallpaperFolder;
    // The settings file.
    QString IniFileName;

    TMessageTexts Texts;

    // Where lettering runs too large for a moment go; tests hold the jobs to watch a run.
    TJobStarter JobStarter;

    // Opens the help at a numeric topic (100 characters table, 110 font editor).
    std::function<void(int topic)> ShowHelp;

    // A window whose controls the language keys name registers under its object name
    // (CharactersTable, FontEditor); what the language file sets for it applies at once and at
    // every later language change.
    void RegisterLanguageWindow(QObject* window) { LanguageTexts.RegisterWindow(window); }
    TLanguageTexts LanguageTexts;
};
