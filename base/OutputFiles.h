// Writing the output to a file, as formatted text (RTF), as plain text or as an HTML page, through
// the checked save routine: a failed or cancelled save leaves an existing file as it was. The
// output's rows go one by one to the text exporters, which hand the bytes on as they are made, so
// a saving costs little more memory than one row, on whichever thread it runs.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "HtmlPage.h"
#include "OutputDocument.h"

// The output's lines as an RTF document in one font (a final empty row adds no line). Characters
// RTF reserves are escaped, other ASCII is written as it is, characters of Windows-1252 as \'hh,
// any other as \uN? (UTF-16 units, N signed); lines are separated by \par. With colours, the
// document gets a colour table (in order of first use) and every stretch its colour; characters
// outside the stretches keep the default colour. False when progress stopped it.
bool WriteOutputRtf(const TOutputDocument& output, const QString& fontName, int pointSize,
                    bool bold, const TByteSink& sink, const TRowProgress& progress = {});
// The output's lines, each followed by CR LF: Windows-1252 when every character has a byte there,
// otherwise UTF-8.
bool WriteOutputText(const TOutputDocument& output, const TByteSink& sink,
                     const TRowProgress& progress = {});
// A complete UTF-8 HTML page of the output, laid out by the page settings as the engine lays out
// its page, each run of colour a span of its colour (the blanks at its ends outside it), control
// characters shown as their pictures.
bool WriteOutputHtml(const TOutputDocument& output, const lettering::THtmlPage& page,
                     const QString& title, const TByteSink& sink,
                     const TRowProgress& progress = {});

// The same from a text (CR LF, CR or LF end a line), line i taking colours[i].
QByteArray OutputAsRtf(const QString& text, const QString& fontName, int pointSize, bool bold,
                       const std::vector<TLineColours>& colours = {});
QByteArray OutputAsPlainText(const QString& text);

struct TMessageTexts;

// Writes the file through the checked save routine with what write hands its sink. Raises
// EShellError, worded from texts, with the reason when it cannot be written (also when an existing
// file is read-only); false, and nothing written, when write answers false (the save was
// cancelled).
bool SaveOutputFile(const QString& fileName, const std::function<bool(const TByteSink&)>& write,
                    const TMessageTexts& texts);
// The same with the built-in English texts.
void SaveOutputAsRtf(const QString& fileName, const QString& text, const QString& fontName,
                     int pointSize, bool bold, const std::vector<TLineColours>& colours = {});
void SaveOutputAsText(const QString& fileName, const QString& text);
