// Writing the output to a file, as formatted text (RTF) or as plain text, through the checked save
// routine: a failed save leaves an existing file as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "OutputDocument.h"

// The output's lines (CR LF, CR or LF end a line; a final break adds no line) as an RTF document in
// one font. Characters RTF reserves are escaped, other ASCII is written as it is, characters of
// Windows-1252 as \'hh, any other as \uN? (UTF-16 units, N signed); lines are separated by \par.
// With colours (line i takes colours[i]), the document gets a colour table and every stretch its
// colour; characters outside the stretches keep the default colour.
QByteArray OutputAsRtf(const QString& text, const QString& fontName, int pointSize, bool bold,
                       const std::vector<TLineColours>& colours = {});
// The output's lines, each followed by CR LF: Windows-1252 when every character has a byte there,
// otherwise UTF-8.
QByteArray OutputAsPlainText(const QString& text);

// Write the file; raise EShellError with the file system's reason when it cannot be written (also
// when an existing file is read-only).
void SaveOutputAsRtf(const QString& fileName, const QString& text, const QString& fontName,
                     int pointSize, bool bold, const std::vector<TLineColours>& colours = {});
// Writes the bytes as they are (an HTML page, already encoded).
void SaveOutputBytes(const QString& fileName, const QByteArray& bytes);
void SaveOutputAsText(const QString& fileName, const QString& text);
