/*
 * Feeds a document to an exporter in two passes over its rows. The first gathers the row count,
 * widest row and colours for Begin; the second hands over each row with its colour spans turned
 * into runs. Both passes use TCodePoints, because spans and row lengths count UTF-16 units while
 * the exporter gets UTF-32 text. ExportOutput makes the exporter for a file and runs the same
 * path.
 */
#include "OutputExport.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace {

lettering::TRGB RGBOf(QRgb colour) {
    return {static_cast<uint8_t>(qRed(colour)), static_cast<uint8_t>(qGreen(colour)),
            static_cast<uint8_t>(qBlue(colour))};
}

// The rows that are lines: a final empty row is the last line's break.
qsizetype ExportedRows(const TOutputDocument& output) {
    const qsizetype rows = output.RowCount();
    return rows > 0 && output.RowLength(rows - 1) == 0 ? rows - 1 : rows;
}

// Where a UTF-16 position of a row falls in code points: the exporters count characters, the
// document UTF-16 units. Only a row with characters past the first plane needs a table.
class TCodePoints {
public:
    // The table holds, for each unit position, the characters begun before it, a low surrogate not
    // counting as one. For "a", a surrogate pair and "b" it is 0, 1, 2, 2, 3, so At(4) is 3. The
    // extra slot serves the position at the row's end. Without low surrogates the table stays
    // empty and At returns the unit itself.
    explicit TCodePoints(QStringView row) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (!row[i].isLowSurrogate()) continue;
            FBefore.resize(static_cast<size_t>(row.size()) + 1);
            size_t count = 0;
            for (qsizetype j = 0; j <= row.size(); ++j) {
                FBefore[static_cast<size_t>(j)] = count;
                if (j < row.size() && !row[j].isLowSurrogate()) ++count;
            }
            break;
        }
    }
    size_t At(qsizetype unit) const {
        return FBefore.empty() ? static_cast<size_t>(unit) : FBefore[static_cast<size_t>(unit)];
    }

private:
    std::vector<size_t> FBefore;
};

}  // namespace

bool ExportOutputRows(const TOutputDocument& output, exporting::TRowExporter& exporter,
                      const QColor& foreground, const TRowProgress& progress) {
    const qsizetype rows = ExportedRows(output);
    // The shape first: the widest row and, for the formats that list them first, every colour.
    exporting::TExportShape shape;
    shape.Rows = static_cast<size_t>(rows);
    QSet<QRgb> seen;
    bool uncovered = false;
    for (qsizetype row = 0; row < rows; ++row) {
        const QString text = output.RowText(row);
        shape.Columns = std::max(shape.Columns, TCodePoints(text).At(text.size()));
        const TLineColours colours = output.RowColours(row);
        qsizetype covered = 0;
        for (const TColourSpan& span : colours) {
            covered += std::max(span.Length, 0);
            // Alpha is masked off because RGBOf drops it too; colours differing in alpha alone
            // would otherwise be listed twice.
            const QRgb colour = span.Colour & 0xFFFFFF;
            if (seen.contains(colour)) continue;
            seen.insert(colour);
            shape.Colours.push_back(RGBOf(colour));
        }
        // A row with no spans goes out without runs, so it does not by itself call for the
        // foreground in the colour list; a partly coloured row does, as its gaps are filled with
        // it.
        if (!colours.empty() && covered < text.size()) uncovered = true;
    }
    if (uncovered && !seen.contains(foreground.rgb() & 0xFFFFFF))
        shape.Colours.push_back(RGBOf(foreground.rgb()));
    exporter.Begin(shape);

    const lettering::TRGB plain = RGBOf(foreground.rgb());
    std::vector<lettering::TColourRun> runs;
    for (qsizetype row = 0; row < rows; ++row) {
        const QString text = output.RowText(row);
        const TLineColours colours = output.RowColours(row);
        runs.clear();
        // The runs in code points, the gaps between the spans in the plain colour.
        size_t done = 0;
        const auto add = [&runs](size_t start, size_t end, const lettering::TRGB& colour) {
            if (end > start) runs.push_back({start, end - start, colour});
        };
        const TCodePoints points(text);
        const size_t length = points.At(text.size());
        // On a row of 5 characters, a span {1, 2} gives a plain run of 1, a coloured run of 2 and,
        // after the loop, a plain run of 2. A span that begins before done is skipped, which keeps
        // the runs in order and free of overlap.
        for (const TColourSpan& span : colours) {
            const qsizetype first = std::clamp<qsizetype>(span.Start, 0, text.size());
            const qsizetype last =
                std::min<qsizetype>(first + std::max(span.Length, 0), text.size());
            const size_t start = points.At(first);
            const size_t end = points.At(last);
            if (start < done || start >= end) continue;
            add(done, start, plain);
            add(start, end, RGBOf(span.Colour));
            done = end;
        }
        if (!runs.empty()) add(done, length, plain);
        exporter.Row(text.toStdU32String(), runs);
        // Asks after every 256th row, so stopping may take up to that many rows to have effect.
        if (progress && ((row + 1) & 255) == 0 && !progress(row + 1, rows)) return false;
    }
    // Reports the full count even when the rows are no multiple of 256, and gives a last chance to
    // stop before Finish.
    if (progress && !progress(rows, rows)) return false;
    exporter.Finish();
    return true;
}

bool ExportOutput(const TOutputDocument& output, const QString& fileName,
                  exporting::TExportFormat format, const exporting::TExportLook& look,
                  const TRowProgress& progress) {
    const std::unique_ptr<exporting::TRowExporter> exporter =
        exporting::MakeExporter(format, QFile::encodeName(fileName).toStdString(), look);
    return ExportOutputRows(output, *exporter, look.Foreground, progress);
}
