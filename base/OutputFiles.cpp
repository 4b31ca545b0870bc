#include "OutputFiles.h"

#include <QFile>
#include <QSet>
#include <algorithm>

#include "AppContext.h"
#include "Common.h"
#include "SafeSave.h"
#include "Text.h"
#include "TextExport.h"
#include "WriterMessages.h"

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

// Raised through an exporter when the sink takes no more.
struct TSinkRefused {};

exporting::TExportSink SinkOf(const TByteSink& sink) {
    return [&sink](std::string_view bytes) {
        if (!sink(bytes)) throw TSinkRefused();
    };
}

lettering::TRGB Channels(QRgb colour) {
    return {static_cast<uint8_t>(qRed(colour)), static_cast<uint8_t>(qGreen(colour)),
            static_cast<uint8_t>(qBlue(colour))};
}

// One row as an exporter takes it: its characters (a surrogate pair one character, a lone
// surrogate U+FFFD) and its colours as runs of characters.
class TExportRow {
public:
    void Read(const TOutputDocument& output, qsizetype row) {
        const QString line = output.RowText(row);
        // Most rows hold no surrogate: their units are their characters.
        Text.resize(static_cast<size_t>(line.size()));
        const char16_t* units = reinterpret_cast<const char16_t*>(line.utf16());
        bool surrogates = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            Text[static_cast<size_t>(i)] = units[i];
            surrogates |= QChar::isSurrogate(units[i]);
        }
        FCharacterAt.clear();
        if (surrogates) ReadPairs(line);
        Runs.clear();
        for (const TColourSpan& span : output.RowColours(row)) {
            const size_t start = CharacterAt(span.Start);
            const size_t end = CharacterAt(span.Start + span.Length);
            if (end > start) Runs.push_back({start, end - start, Channels(span.Colour)});
        }
    }
    lettering::Text Text;
    std::vector<lettering::TColourRun> Runs;

private:
    void ReadPairs(const QString& line) {
        Text.clear();
        for (qsizetype i = 0; i < line.size(); ++i) {
            FCharacterAt.push_back(Text.size());
            const QChar c = line[i];
            if (c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
                FCharacterAt.push_back(Text.size());
                Text += QChar::surrogateToUcs4(c, line[++i]);
            } else {
                Text += c.isSurrogate() ? char32_t(QChar::ReplacementCharacter) : c.unicode();
            }
        }
        FCharacterAt.push_back(Text.size());
    }
    // The character a UTF-16 column falls in (its end for a column at or past it).
    size_t CharacterAt(int column) const {
        const auto unit = static_cast<size_t>(std::max(column, 0));
        if (FCharacterAt.empty()) return std::min(unit, Text.size());
        return FCharacterAt[std::min(unit, FCharacterAt.size() - 1)];
    }
    // For a row with surrogates, the character of every unit (and the end); empty otherwise.
    std::vector<size_t> FCharacterAt;
};

// The output's rows handed to an exporter one by one. False when progress stopped it or the sink
// refused the bytes.
bool ExportRows(const TOutputDocument& output, exporting::TRowExporter& exporter,
                exporting::TExportShape shape, const TRowProgress& progress) {
    const qsizetype rows = SavedRows(output);
    shape.Rows = static_cast<size_t>(rows);
    shape.Columns = static_cast<size_t>(output.LongestRow());
    try {
        exporter.Begin(shape);
        TExportRow row;
        for (qsizetype r = 0; r < rows; ++r) {
            row.Read(output, r);
            exporter.Row(row.Text, row.Runs);
            if (!Report(progress, r + 1, rows)) return false;
        }
        exporter.Finish();
        return true;
    } catch (const TSinkRefused&) {
        return false;
    }
}

}  // namespace

bool WriteOutputRtf(const TOutputDocument& output, const QString& fontName, int pointSize,
                    bool bold, const TByteSink& sink, const TRowProgress& progress) {
    // The colour table in order of first use: a first reading of the rows' colours finds them,
    // before any text is written.
    exporting::TExportShape shape;
    if (output.Coloured()) {
        QSet<QRgb> listed;
        const qsizetype rows = SavedRows(output);
        for (qsizetype row = 0; row < rows; ++row)
            for (const TColourSpan& span : output.RowColours(row)) {
                const QRgb colour = span.Colour & 0xFFFFFF;
                if (listed.contains(colour)) continue;
                listed.insert(colour);
                shape.Colours.push_back(Channels(colour));
            }
    }
    const auto exporter = exporting::MakeRtfExporter(
        {fontName.toStdU32String(), pointSize, bold, std::nullopt}, SinkOf(sink));
    return ExportRows(output, *exporter, std::move(shape), progress);
}

bool WriteOutputText(const TOutputDocument& output, const TByteSink& sink,
                     const TRowProgress& progress) {
    const qsizetype rows = SavedRows(output);
    bool ansi = true;
    for (qsizetype row = 0; row < rows && ansi; ++row)
        ansi = lettering::FitsCp1252(output.RowText(row).toStdU32String());
    const auto exporter = exporting::MakePlainTextExporter({"\r\n", ansi}, SinkOf(sink));
    return ExportRows(output, *exporter, {}, progress);
}

bool WriteOutputHtml(const TOutputDocument& output, const lettering::THtmlPage& page,
                     const QString& title, const TByteSink& sink, const TRowProgress& progress) {
    const auto exporter = exporting::MakeHtmlExporter(
        exporting::HtmlFrameOf(page, title.toStdU32String()), SinkOf(sink));
    return ExportRows(output, *exporter, {}, progress);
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

bool SaveOutputFile(const QString& fileName, const std::function<bool(const TByteSink&)>& write,
                    const TMessageTexts& texts) {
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
        throw EShellError(SaveFailureText(texts, fileName, error));
    }
}

void SaveOutputAsRtf(const QString& fileName, const QString& text, const QString& fontName,
                     int pointSize, bool bold, const std::vector<TLineColours>& colours) {
    SaveOutputFile(fileName, [&](const TByteSink& sink) {
        return WriteOutputRtf(TOutputDocument::FromText(text, colours), fontName, pointSize, bold,
                              sink);
    }, TMessageTexts());
}

void SaveOutputAsText(const QString& fileName, const QString& text) {
    SaveOutputFile(fileName, [&](const TByteSink& sink) {
        return WriteOutputText(TOutputDocument::FromText(text), sink);
    }, TMessageTexts());
}
