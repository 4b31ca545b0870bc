/*
 * Builds the output as an RTF or plain text document in memory and then writes it to disk in one
 * piece. Both builders cut the text into lines through the same helper, so they agree on where a
 * line ends. The two save functions pass the finished bytes to WriteWhole, which turns a failed
 * save into the shell's own error with the file name in it.
 */
#include "OutputFiles.h"

#include <QFile>

#include "Common.h"
#include "SafeSave.h"
#include "Text.h"

namespace {

std::vector<lettering::Text> OutputLines(const QString& text) {
    return lettering::SplitLines(text.toStdU32String());
}

// Takes the byte unsigned so that both table indexes stay within 0 to 15: 0xE9 gives 14 and 9,
// written as \'e9.
void AppendHexEscape(QByteArray& rtf, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    rtf += "\\'";
    rtf += digits[byte >> 4];
    rtf += digits[byte & 15];
}

// One text in RTF: the reserved characters escaped, 8-bit and wider characters as escapes.
void AppendRtfText(QByteArray& rtf, const lettering::Text& text) {
    for (const char32_t c : text) {
        // Tested before the printable ASCII range, which holds these three as well and would write
        // them unescaped.
        if (c == U'\\' || c == U'{' || c == U'}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c == U'\t') {
            // The space ends the control word; without it a following letter would be read as part
            // of its name.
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

QByteArray OutputAsRtf(const QString& text, const QString& fontName, int pointSize, bool bold) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 ";
    AppendRtfText(rtf, fontName.toStdU32String());
    rtf += ";}}\r\n\\uc1\\pard\\plain\\f0\\fs";
    // RTF counts font sizes in half points, so 10 points become \fs20.
    rtf += QByteArray::number(pointSize * 2);
    if (bold) rtf += "\\b";
    rtf += ' ';
    const std::vector<lettering::Text> lines = OutputLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) rtf += "\\par\r\n";
        AppendRtfText(rtf, lines[i]);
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
    // One encoding serves the whole text: a single character without a Windows-1252 byte turns all
    // of it into UTF-8.
    if (!lettering::EncodeCp1252(joined, bytes)) bytes = lettering::EncodeUtf8(joined);
    return QByteArray::fromStdString(bytes);
}

void SaveOutputAsRtf(const QString& fileName, const QString& text, const QString& fontName,
                     int pointSize, bool bold) {
    WriteWhole(fileName, OutputAsRtf(text, fontName, pointSize, bold));
}

void SaveOutputAsText(const QString& fileName, const QString& text) {
    WriteWhole(fileName, OutputAsPlainText(text));
}
