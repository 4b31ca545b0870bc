#include "OutputFiles.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <algorithm>

#include "Common.h"
#include "SafeSave.h"
#include "Text.h"

namespace {

// The rows that are lines of the file: a final empty row is the last line's break.
qsizetype SavedRows(const TOutputDocument& output) {
    const qsizetype rows = output.RowCount();
    return output.RowLength(rows - 1) == 0 ? rows - 1 : rows;
}

// Reports every so many rows; false when the work is to stop.
bool Report(const TRowProgress& progress, qsizetype done, qsizetype total) {
    return !progress || (done & 255) != 0 || progress(done, total);
}

void AppendHexEscape(std::string& rtf, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    rtf += "\\'";
    rtf += digits[byte >> 4];
    rtf += digits[byte & 15];
}

// One text in RTF: the reserved characters escaped, 8-bit and wider characters as escapes.
void AppendRtfText(std::string& rtf, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c == u'\t') {
            rtf += "\\tab ";
        } else if (c >= 0x20 && c < 0x7f) {
            rtf += static_cast<char>(c);
        } else if (std::string byte;
                   !QChar::isSurrogate(c) && lettering::EncodeCp1252(lettering::Text(1, c), byte)) {
            AppendHexEscape(rtf, static_cast<unsigned char>(byte[0]));
        } else {
            rtf += "\\u";
            rtf += std::to_string(static_cast<int16_t>(c));
            rtf += '?';
        }
    }
}

void AppendHtmlText(std::string& html, QStringView text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else if (c.unicode() < 0x20 && c != u'\t')
            // Control characters have no place in a page; they show as the replacement character.
            escaped += QChar(QChar::ReplacementCharacter);
        else
            escaped += c;
    }
    html += escaped.toStdString();
}

std::string ColourName(QRgb colour) {
    return QColor::fromRgb(colour).name().toUpper().toStdString();
}

}  // namespace

bool WriteOutputRtf(const TOutputDocument& output, const QString& fontName, int pointSize,
                    bool bold, const TByteSink& sink, const TRowProgress& progress) {
    const qsizetype rows = SavedRows(output);
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 ";
    AppendRtfText(rtf, fontName);
    rtf += ";}}";
    // The colour table: entry 0 is the default colour, the others in order of first use. A
    // first reading of the rows' colours finds them, before any text is written.
    QHash<QRgb, int> colourEntries;
    std::string table;
    if (output.Coloured()) {
        for (qsizetype row = 0; row < rows; ++row) {
            for (const TColourSpan& span : output.RowColours(row)) {
                const QRgb colour = span.Colour & 0xFFFFFF;
                if (colourEntries.contains(colour)) continue;
                colourEntries.insert(colour, static_cast<int>(colourEntries.size()) + 1);
                table += "\\red" + std::to_string(qRed(colour)) + "\\green" +
                         std::to_string(qGreen(colour)) + "\\blue" +
                         std::to_string(qBlue(colour)) + ';';
            }
        }
    }
    if (!colourEntries.isEmpty()) rtf += "\r\n{\\colortbl;" + table + '}';
    rtf += "\r\n\\uc1\\pard\\plain\\f0\\fs";
    rtf += std::to_string(pointSize * 2);
    if (bold) rtf += "\\b";
    rtf += ' ';
    int current = 0;
    const auto setColour = [&rtf, &current](int entry) {
        if (entry == current) return;
        rtf += "\\cf" + std::to_string(entry) + ' ';
        current = entry;
    };
    for (qsizetype row = 0; row < rows; ++row) {
        if (row > 0) rtf += "\\par\r\n";
        const QString line = output.RowText(row);
        qsizetype done = 0;
        for (const TColourSpan& span : output.RowColours(row)) {
            const qsizetype start = std::clamp<qsizetype>(span.Start, 0, line.size());
            const qsizetype end = std::min<qsizetype>(start + std::max(span.Length, 0), line.size());
            if (start < done || start >= end) continue;
            if (start > done) {
                setColour(0);
                AppendRtfText(rtf, QStringView(line).sliced(done, start - done));
            }
            setColour(colourEntries.value(span.Colour & 0xFFFFFF));
            AppendRtfText(rtf, QStringView(line).sliced(start, end - start));
            done = end;
        }
        if (done < line.size()) {
            setColour(0);
            AppendRtfText(rtf, QStringView(line).sliced(done));
        }
        if (rtf.size() >= (1 << 16)) {
            if (!sink(rtf)) return false;
            rtf.clear();
        }
        if (!Report(progress, row + 1, rows)) return false;
    }
    rtf += "}\r\n";
    return sink(rtf);
}

bool WriteOutputText(const TOutputDocument& output, const TByteSink& sink,
                     const TRowProgress& progress) {
    const qsizetype rows = SavedRows(output);
    std::string bytes;
    bool ansi = true;
    for (qsizetype row = 0; row < rows && ansi; ++row)
        ansi = lettering::EncodeCp1252(output.RowText(row).toStdU32String(), bytes);
    std::string out;
    for (qsizetype row = 0; row < rows; ++row) {
        const lettering::Text line = output.RowText(row).toStdU32String();
        if (ansi) {
            lettering::EncodeCp1252(line, bytes);
            out += bytes;
        } else {
            out += lettering::EncodeUtf8(line);
        }
        out += "\r\n";
        if (out.size() >= (1 << 16)) {
            if (!sink(out)) return false;
            out.clear();
        }
        if (!Report(progress, row + 1, rows)) return false;
    }
    return sink(out);
}

bool WriteOutputHtml(const TOutputDocument& output, const lettering::THtmlPage& page,
                     const QString& title, const TByteSink& sink,
                     const TRowProgress& progress) {
    const qsizetype rows = SavedRows(output);
    if (rows == 0) return sink(lettering::EncodeUtf8(lettering::HtmlDocument(U"", title.toStdU32String())));
    // The page around the text as the engine lays it out, cut where a marker line stands.
    const lettering::Text marker = U"\U000F0000";
    lettering::TGradient gradient;
    lettering::TColourSettings settings;
    const lettering::Text whole = lettering::HtmlDocument(
        lettering::MakeHtmlPage(gradient, settings, false, page, marker),
        title.toStdU32String());
    const size_t at = whole.find(marker);
    std::string html = lettering::EncodeUtf8(whole.substr(0, at));
    const std::string tail = lettering::EncodeUtf8(whole.substr(at + marker.size()));
    for (qsizetype row = 0; row < rows; ++row) {
        const QString line = output.RowText(row);
        qsizetype done = 0;
        for (const TColourSpan& span : output.RowColours(row)) {
            const qsizetype start = std::clamp<qsizetype>(span.Start, 0, line.size());
            const qsizetype end = std::min<qsizetype>(start + std::max(span.Length, 0), line.size());
            if (start < done || start >= end) continue;
            AppendHtmlText(html, QStringView(line).sliced(done, start - done));
            const QStringView piece = QStringView(line).sliced(start, end - start);
            // Blanks need no colour.
            if (piece.trimmed().isEmpty()) {
                AppendHtmlText(html, piece);
            } else {
                html += "<span style=\"color:" + ColourName(span.Colour) + "\">";
                AppendHtmlText(html, piece);
                html += "</span>";
            }
            done = end;
        }
        AppendHtmlText(html, QStringView(line).sliced(done));
        // The pre element's closing tag ends the last line (in the tail).
        if (row + 1 < rows) html += "\r\n";
        if (html.size() >= (1 << 16)) {
            if (!sink(html)) return false;
            html.clear();
        }
        if (!Report(progress, row + 1, rows)) return false;
    }
    html += tail;
    return sink(html);
}

QByteArray OutputAsRtf(const QString& text, const QString& fontName, int pointSize, bool bold,
                       const std::vector<TLineColours>& colours) {
    QByteArray rtf;
    WriteOutputRtf(TOutputDocument::FromText(text, colours), fontName, pointSize, bold,
                   [&rtf](std::string_view bytes) {
                       rtf.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
                       return true;
                   });
    return rtf;
}

QByteArray OutputAsPlainText(const QString& text) {
    QByteArray bytes;
    WriteOutputText(TOutputDocument::FromText(text), [&bytes](std::string_view piece) {
        bytes.append(piece.data(), static_cast<qsizetype>(piece.size()));
        return true;
    });
    return bytes;
}

bool SaveOutputFile(const QString& fileName, const std::function<bool(const TByteSink&)>& write) {
    try {
        lettering::TSafeFile file(QFile::encodeName(fileName).toStdString());
        if (!write([&file](std::string_view bytes) {
                file.Write(bytes);
                return true;
            }))
            return false;
        file.Commit();
        return true;
    } catch (const lettering::TSaveError& error) {
        throw EShellError(QStringLiteral("Cannot create file \"%1\". %2.")
                              .arg(fileName, QString::fromLocal8Bit(error.what())));
    }
}

void SaveOutputAsRtf(const QString& fileName, const QString& text, const QString& fontName,
                     int pointSize, bool bold, const std::vector<TLineColours>& colours) {
    SaveOutputFile(fileName, [&](const TByteSink& sink) {
        return WriteOutputRtf(TOutputDocument::FromText(text, colours), fontName, pointSize, bold,
                              sink);
    });
}

void SaveOutputAsText(const QString& fileName, const QString& text) {
    SaveOutputFile(fileName, [&](const TByteSink& sink) {
        return WriteOutputText(TOutputDocument::FromText(text), sink);
    });
}
