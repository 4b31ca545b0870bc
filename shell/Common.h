// Routines and shared values every window uses: the program and documents folders, the user's
// language, the message boxes, Key=Value lines of the settings and language files, the unscrambling
// of stored texts, and the message texts that language files translate.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "AppContext.h"

class QLocale;
class QMessageBox;

// Folder of the running program, ending with "/". Set by InitProgramFolder.
extern QString ProgramFolder;
// The user's documents folder, without a trailing "/"; empty when unknown. Set by
// InitDocumentsFolder.
extern QString DocumentsFolder;

// The executable's folder, or the folder named by the environment variable GLYFOR_PROGRAM_DIR when
// that is set (the window tests run from their own folder but use the program's data).
void InitProgramFolder();
// The XDG documents folder. It is created when missing, as a fresh account may not have one yet and
// the data folder lies inside it.
void InitDocumentsFolder();

// English name and two-letter code of the user's language; "English" / "en" for a language the
// program has no row for.
QString GetSystemLanguageName();
QString GetSystemLanguageCode();
QString LanguageNameOfLocale(const QLocale& locale);
QString LanguageCodeOfName(const QString& name);


// Modal message box with one "OK" button.
void ShowNotice(uint8_t kind, const QString& text);
// Modal message box with "&Oui" and "&Non"; true only for "&Oui". Closing the box answers no.
bool AskYesNo(uint8_t kind, const QString& text);
// True at once when no file of that name exists; otherwise asks whether to replace it ("&Oui" /
// "Annuler"). Never touches the file.
bool ConfirmOverwrite(const QString& fileName);

// Runs a prepared message box and returns the standard button chosen. Every message box of the
// program goes through it; the default runs the box modally, window tests replace it to answer
// and record the boxes instead.
extern TMessageBoxRunner MessageBoxRunner;

// An error that stops an operation and that the user must see; what() is the UTF-8 message.
class EShellError : public std::runtime_error {
public:
    explicit EShellError(const QString& message);
    QString Message() const;
};

// Makes sure the folder exists, creating that one folder (not missing parents); a trailing "/" is
// allowed. Raises EShellError with SCannotCreateDir, "%s" replaced by the path, when it cannot.
void ForceFolder(const QString& path);

// True when the part of the line before its first "=" is exactly the key (no trimming).
bool IsKeyLine(const QString& key, const QString& line);
// Everything after the first "=", untrimmed; empty when the line has no "=".
QString GetLineValue(const QString& line);
// The line without the blanks and control characters (codes 32 and below) at both of its ends, as
// the settings and language files are read.
QString TrimLine(const QString& line);
// The lines of a settings, language or index file: UTF-8 when the bytes are valid UTF-8 (a byte
// order mark dropped), Windows-1252 otherwise. Raises EShellError when the file cannot be read.
QStringList ReadTextFileLines(const QString& fileName);

// Looks each 8-bit character up in the program's fixed unscrambling table and puts the result in
// front of those before it: the substitute of the last character comes first.
QByteArray UnscrambleText(const QByteArray& text);

// Shared message texts, named after the language keys that replace them.
extern QString FUnexpectedError;
extern QString FLoadFontFirst;
extern QString FBadInput;
extern QString FImpossibleToAddChar;
extern QString FBadInputOrCode;
extern QString FCharImpossibleToDelete;
extern QString FSuccess;
extern QString FCharExists;
extern QString FCharNotExists;
extern QString FModifyHeightChars;
extern QString FFontAlreadyXml;
extern QString FLetteringOn;
extern QString FColorOn;
extern QString CharactersTableCaption;
extern QString FontEditorCaption;
// No reset default: these keep what the last language file set.
extern QString SCannotCreateDir;
extern QString SUntitled;

// Puts the default wording back into every text that has one; called before a language file is
// read.
void ResetMessageTexts();
