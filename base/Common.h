// Routines every window uses: the program and documents folders, the user's language, Key=Value
// lines of the settings and language files and the unscrambling of stored texts. What the windows
// share (folders found, message texts, message boxes) is in TBaseContext and TAppContext.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QLocale;

// Folder of the running program's executable, ending with "/".
QString ExecutableFolder();
// The XDG documents folder, without a trailing "/"; empty when unknown. It is created when missing,
// as a fresh account may not have one yet and the data folder lies inside it.
QString FindDocumentsFolder();

// English name and two-letter code of the user's language; "English" / "en" for a language the
// program has no row for.
QString GetSystemLanguageName();
QString GetSystemLanguageCode();
QString LanguageNameOfLocale(const QLocale& locale);
QString LanguageCodeOfName(const QString& name);

// An error that stops an operation and that the user must see; what() is the UTF-8 message.
class EShellError : public std::runtime_error {
public:
    explicit EShellError(const QString& message);
    QString Message() const;
};

// Makes sure the folder exists, creating that one folder (not missing parents); a trailing "/" is
// allowed. Raises EShellError with the text (SCannotCreateDir), "%s" replaced by the path, when it
// cannot.
void ForceFolder(const QString& path, const QString& cannotCreateText);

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
