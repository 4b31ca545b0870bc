#include "OutputFiles.h"

#include <QFile>
#include <QMap>
#include <algorithm>

#include "Common.h"
#include "SafeSave.h"
#include "Text.h"

namespace {

std::vector<lettering::Text> OutputLines(const QString& text) {
    return lettering::SplitLines(text.toStdU32String());
}

void AppendHexEscape(QByteArray& rtf, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    rtf += "\\'";
    rtf += digits[byte >> 4];
    rtf += digits[byte & 15];
}

// One text in RTF: the reserved characters escaped, 8-bit and wider characters as escapes.
void AppendRtfText(QByteArray& rtf, const lettering::Text& text) {
    for (const char32_t c : text) {
        if (c == U'\\' || c == U'{' || c == U'}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c == U'\t') {
            rtf += "\\tab ";
        } else if (c >= 0x20 && c < 0x7f) {
            rtf += static_cast<char>(c);
        } else if (std::string byte; lettering::EncodeCp1252(lettering::Text(1, c), byte)) {
            AppendHexEscape(rtf, static_cast<unsigned char>(byte[0]));
        } else {
            for (const QChar unit : QString::fromUcs4(&c, 1)) {
                rtf += "\\u";
                rtf += QByteArray::number(static_cast<int16_t>(unit.unicode()));
                rtf += '?';
            }
        }
    }
}

void WriteWhole(const QString& fileName, const QByteArray& bytes) {
    try {
        lettering::SaveFileSafely(QFile::encodeName(fileName).toStdString(),
                                  std::string_view(bytes.constData(), bytes.size()));
    } catch (const lettering::TSaveError& error) {
        throw EShellError(QStringLiteral("Cannot create file \"%1\". %2.")
                              .arg(fileName, QString::fromLocal8Bit(error.what())));
    }
}

}  // namespace

QByteArray OutputAsRtf(const QString& text, const QString& fontName, int pointSize, bool bold,
                       const std::vector<TLineColours>& colours) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 ";
    AppendRtfText(rtf, fontName.toStdU32String());
    rtf += ";}}";
    // The colour table: entry 0 is the default colour, the others in order of first use.
    QMap<QRgb, int> colourEntries;
    QByteArray table;
    for (const TLineColours& line : colours) {
        for (const TColourSpan& span : line) {
            const QRgb colour = span.Colour & 0xFFFFFF;
            if (colourEntries.contains(colour)) continue;
            colourEntries.insert(colour, static_cast<int>(colourEntries.size()) + 1);
            table += "\\red" + QByteArray::number(qRed(colour)) + "\\green" +
                     QByteArray::number(qGreen(colour)) + "\\blue" +
                     QByteArray::number(qBlue(colour)) + ';';
        }
    }
    if (!colourEntries.isEmpty()) rtf += "\r\n{\\colortbl;" + table + '}';
    rtf += "\r\n\\uc1\\pard\\plain\\f0\\fs";
    rtf += QByteArray::number(pointSize * 2);
    if (bold) rtf += "\\b";
    rtf += ' ';
    const std::vector<lettering::Text> lines = OutputLines(text);
    int current = 0;
    const auto setColour = [&rtf, &current](int entry) {
        if (entry == current) return;
        rtf += "\\cf" + QByteArray::number(entry) + ' ';
        current = entry;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) rtf += "\\par\r\n";
        const lettering::Text& line = lines[i];
        if (i >= colours.size() || colours[i].empty()) {
            setColour(0);
            AppendRtfText(rtf, line);
            continue;
        }
        size_t done = 0;
        for (const TColourSpan& span : colours[i]) {
            const size_t start =
                std::min(static_cast<size_t>(std::max(span.Start, 0)), line.size());
            const size_t end =
                std::min(start + static_cast<size_t>(std::max(span.Length, 0)), line.size());
            if (start < done || start >= end) continue;
            if (start > done) {
                setColour(0);
                AppendRtfText(rtf, line.substr(done, start - done));
            }
            setColour(colourEntries.value(span.Colour & 0xFFFFFF));
            AppendRtfText(rtf, line.substr(start, end - start));
            done = end;
        }
        if (done < line.size()) {
            setColour(0);
            AppendRtfText(rtf, line.substr(done));
        }
    }
    rtf += "}\r\n";
    return rtf;
}

QByteArray OutputAsPlainText(const QString& text) {
    lettering::Text joined;
    for (const lettering::Text& line : OutputLines(text)) {
        joined += line;
        joined += U"\r\n";
    }
    std::string bytes;
    if (!lettering::EncodeCp1252(joined, bytes)) bytes = lettering::EncodeUtf8(joined);
    return QByteArray::fromStdString(bytes);
}

void SaveOutputAsRtf(const QString& fileName, const QString& text, const QString& fontName,
                     int pointSize, bool bold, const std::vector<TLineColours>& colours) {
    WriteWhole(fileName, OutputAsRtf(text, fontName, pointSize, bold, colours));
}

void SaveOutputBytes(const QString& fileName, const QByteArray& bytes) {
    WriteWhole(fileName, bytes);
}

void SaveOutputAsText(const QString& fileName, const QString& text) {
    WriteWhole(fileName, OutputAsPlainText(text));
}
