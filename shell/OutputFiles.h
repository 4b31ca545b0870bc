// Writing the output to a file, as formatted text (RTF) or as plain text, through the checked save
// routine: a failed save leaves an existing file as it was.
#pragma once

#include <QByteArray>
#include <QString>

// The output's lines (CR LF, CR or LF end a line; a final break adds no line) as an RTF document in
// one font. Characters RTF reserves are escaped, other ASCII is written as it is, characters of
// Windows-1252 as \'hh, any other as \uN? (UTF-16 units, N signed); lines are separated by \par.
QByteArray OutputAsRtf(const QString& text, const QString& fontName, int pointSize, bool bold);
// The output's lines, each followed by CR LF: Windows-1252 when every character has a byte there,
// otherwise UTF-8.
QByteArray OutputAsPlainText(const QString& text);

// Write the file; raise EShellError with the file system's reason when it cannot be written (also
// when an existing file is read-only).
void SaveOutputAsRtf(const QString& fileName, const QString& text, const QString& fontName,
                     int pointSize, bool bold);
void SaveOutputAsText(const QString& fileName, const QString& text);
