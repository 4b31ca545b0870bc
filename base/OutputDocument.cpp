/*
 * Keeps text as packed rows and turns it to and from strings with colour spans. A new row is made
 * by MakeRow, which picks the byte width, or taken directly as Latin-1 bytes; SetRuns then turns
 * its spans into runs through the palette, and Push or PutRows stores it. RowText and RowColours
 * unpack a row again, and Replace is built on them. Push and PutRows both go through Count, which
 * keeps the character total and longest row in step.
 */
#include "OutputDocument.h"

#include <algorithm>

namespace {

constexpr uint32_t MaxRunLength = 0xFFFF;
constexpr int PaletteSize = 0x10000;
// The palette entry of characters without colour.
constexpr uint16_t NoColour = 0;

// The length takes the high 16 bits and the entry the low 16: 3 characters of entry 2 pack to
// 0x00030002. A length above MaxRunLength would lose its top bits in the shift, so SetRuns splits
// first.
uint32_t PackRun(uint32_t length, uint16_t entry) {
    return (length << 16) | entry;
}
uint32_t RunLength(uint32_t run) {
    return run >> 16;
}
uint16_t RunEntry(uint32_t run) {
    return static_cast<uint16_t>(run & 0xFFFF);
}

bool FitsLatin1(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

}  // namespace

// Palette slot 0 is taken from the start, so the first real colour gets entry 1 and no colour is
// ever stored under NoColour.
TOutputDocument::TOutputDocument() : FRows(1), FPalette(1, 0) {}

TOutputDocument TOutputDocument::FromText(QStringView text,
                                          const std::vector<TLineColours>& colours) {
    TOutputDocument document;
    qsizetype start = 0;
    size_t row = 0;
    const auto add = [&](qsizetype end) {
        document.AppendRow(text.sliced(start, end - start),
                           row < colours.size() ? colours[row] : TLineColours());
        ++row;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        add(i);
        // A CR LF pair is one break: in "a\r\nb" the LF is stepped over here, giving the rows "a"
        // and "b" with no empty row between them.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    add(text.size());
    return document;
}

QString TOutputDocument::RowText(qsizetype row) const {
    const TRow& r = FRows[static_cast<size_t>(row)];
    if (r.Wide)
        return QString(reinterpret_cast<const QChar*>(r.Bytes.constData()), r.Bytes.size() / 2);
    return QString::fromLatin1(r.Bytes);
}

qsizetype TOutputDocument::RowLength(qsizetype row) const {
    return Length(FRows[static_cast<size_t>(row)]);
}

TLineColours TOutputDocument::RowColours(qsizetype row) const {
    TLineColours spans;
    const TRow& r = FRows[static_cast<size_t>(row)];
    spans.reserve(r.Runs.size());
    int at = 0;
    // A span of 70000 characters is stored as runs of 65535 and 4465. The first opens a span whose
    // length is a multiple of MaxRunLength, which is what lets the second extend it. Touching
    // spans of one colour with other lengths stay separate.
    for (const uint32_t run : r.Runs) {
        const int length = static_cast<int>(RunLength(run));
        const QRgb colour = FPalette[RunEntry(run)];
        if (RunEntry(run) == NoColour) {
            at += length;
            continue;
        }
        // Long runs are kept in pieces; the reader sees one.
        if (!spans.empty() && spans.back().Colour == colour &&
            spans.back().Start + spans.back().Length == at &&
            spans.back().Length % MaxRunLength == 0)
            spans.back().Length += length;
        else
            spans.push_back({at, length, colour});
        at += length;
    }
    return spans;
}

bool TOutputDocument::ColourAt(qsizetype row, qsizetype column, QRgb& colour) const {
    colour = 0;
    if (row < 0 || row >= RowCount()) return false;
    qsizetype at = 0;
    for (const uint32_t run : FRows[static_cast<size_t>(row)].Runs) {
        at += RunLength(run);
        if (column < at) {
            if (RunEntry(run) == NoColour) return false;
            colour = FPalette[RunEntry(run)];
            return true;
        }
    }
    return false;
}

QString TOutputDocument::PlainText() const {
    QString text;
    text.reserve(FCharacters + RowCount());
    for (qsizetype row = 0; row < RowCount(); ++row) {
        if (row > 0) text += u'\n';
        text += RowText(row);
    }
    return text;
}

QString TOutputDocument::Text(TTextPosition from, TTextPosition to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) std::swap(from, to);
    QString text;
    for (qsizetype row = from.Row; row <= to.Row; ++row) {
        const QString line = RowText(row);
        const qsizetype begin = row == from.Row ? from.Column : 0;
        const qsizetype end = row == to.Row ? to.Column : line.size();
        text += QStringView(line).sliced(begin, end - begin);
        if (row < to.Row) text += u'\n';
    }
    return text;
}

TOutputDocument::TRow TOutputDocument::MakeRow(QStringView text) {
    TRow row;
    if (FitsLatin1(text)) {
        row.Bytes.resize(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) row.Bytes[i] = static_cast<char>(text[i].unicode());
    } else {
        row.Wide = true;
        row.Bytes = QByteArray(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    }
    return row;
}

uint16_t TOutputDocument::PaletteEntry(QRgb colour) {
    // The entry test matters at the start, when FLastColour is 0 and FLastEntry is NoColour:
    // without it a first request for colour 0 would be answered with the colourless entry.
    if (FLastColour == colour && FLastEntry != NoColour) return FLastEntry;
    auto found = FPaletteEntries.constFind(colour);
    if (found == FPaletteEntries.cend()) {
        // A text with more colours than the palette holds shares the last entry.
        if (FPalette.size() == PaletteSize) return PaletteSize - 1;
        FPalette.append(colour);
        found = FPaletteEntries.insert(colour, static_cast<uint16_t>(FPalette.size() - 1));
    }
    FLastColour = colour;
    FLastEntry = *found;
    return FLastEntry;
}

// Needs the row's bytes in place first, since spans are cut at its length. Spans are taken in the
// order given, and at is the end of the last one kept, so an overlapping span loses the part
// already covered. On a row of 10 characters a span {2, 3} gives a colourless run of 2 and a
// coloured run of 3; the last 5 characters get no run, which readers take as no colour.
void TOutputDocument::SetRuns(TRow& row, const TLineColours& colours) {
    row.Runs.clear();
    const qsizetype length = Length(row);
    qsizetype at = 0;
    for (const TColourSpan& span : colours) {
        const qsizetype start = std::max<qsizetype>(span.Start, at);
        const qsizetype end = std::min<qsizetype>(qsizetype(span.Start) + span.Length, length);
        if (start >= end) continue;
        // Runs cover a row from its start: a stretch without colour before the span is a run too.
        if (start > at) {
            const uint16_t none = NoColour;
            for (qsizetype left = start - at; left > 0;) {
                const auto piece = static_cast<uint32_t>(std::min<qsizetype>(left, MaxRunLength));
                row.Runs.push_back(PackRun(piece, none));
                left -= piece;
            }
        }
        const uint16_t entry = PaletteEntry(span.Colour);
        for (qsizetype left = end - start; left > 0;) {
            const auto piece = static_cast<uint32_t>(std::min<qsizetype>(left, MaxRunLength));
            row.Runs.push_back(PackRun(piece, entry));
            left -= piece;
        }
        at = end;
        FColoured = true;
    }
}

void TOutputDocument::Count(const TRow& row, int sign) {
    FCharacters += sign * Length(row);
    if (sign > 0) FLongest = std::max(FLongest, Length(row));
}

void TOutputDocument::Push(TRow row) {
    // The flag, not the emptiness of the document, decides this, so a first row that is itself
    // empty still counts: appending two empty rows gives two.
    if (!FStarted) {
        FRows.clear();
        FStarted = true;
    }
    Count(row, 1);
    FRows.push_back(std::move(row));
}

void TOutputDocument::AppendRow(QStringView text, const TLineColours& colours) {
    TRow row = MakeRow(text);
    SetRuns(row, colours);
    Push(std::move(row));
}

void TOutputDocument::AppendLatin1Row(std::string_view bytes, const TLineColours& colours) {
    TRow row;
    row.Bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    SetRuns(row, colours);
    Push(std::move(row));
}

void TOutputDocument::SetRowColours(qsizetype row, const TLineColours& colours) {
    SetRuns(FRows[static_cast<size_t>(row)], colours);
}

TTextPosition TOutputDocument::Clamp(TTextPosition position) const {
    // The row is settled first because the column's limit is that row's length. The document holds
    // at least one row, so the upper bound here does not fall below 0.
    position.Row = std::clamp<qsizetype>(position.Row, 0, RowCount() - 1);
    position.Column = std::clamp<qsizetype>(position.Column, 0, RowLength(position.Row));
    return position;
}

TTextPosition TOutputDocument::End() const {
    return {RowCount() - 1, RowLength(RowCount() - 1)};
}

TTextPosition TOutputDocument::Replace(TTextPosition from, TTextPosition to, QStringView text) {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) std::swap(from, to);
    const QString head = RowText(from.Row).left(from.Column);
    const QString tail = RowText(to.Row).mid(to.Column);
    const TLineColours headColours = RowColours(from.Row);
    TLineColours tailColours = RowColours(to.Row);
    // The new rows: the head, the text's rows, the tail.
    std::vector<QString> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.push_back(text.sliced(start, i - start).toString());
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.sliced(start).toString());
    // Worked out before head and tail are joined on, so it marks the end of the inserted text
    // alone. Replacing columns 2 to 4 of "abcdef" with "X" gives row 0, column 2 + 1 = 3.
    const TTextPosition end{from.Row + static_cast<qsizetype>(lines.size()) - 1,
                            (lines.size() == 1 ? head.size() : 0) + lines.back().size()};
    lines.front().prepend(head);
    lines.back().append(tail);
    std::vector<TRow> rows;
    rows.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        TRow row = MakeRow(lines[i]);
        TLineColours colours;
        if (i == 0) {
            for (TColourSpan span : headColours) {
                // Cuts the span at the head's end; one that starts at or beyond it comes out zero
                // or negative and is dropped.
                span.Length = static_cast<int>(
                    std::min<qsizetype>(span.Start + span.Length, head.size()) - span.Start);
                if (span.Length > 0) colours.push_back(span);
            }
        }
        if (i + 1 == lines.size()) {
            // Moves the tail's colours along with its characters: for "abcdef" with "X" the shift
            // is 3 - 4 = -1, so a span {4, 2} becomes {3, 2}. A span crossing to.Column keeps just
            // the part after it.
            const qsizetype shift = end.Column - to.Column;
            for (TColourSpan span : tailColours) {
                const qsizetype spanEnd = span.Start + span.Length;
                if (spanEnd <= to.Column) continue;
                const qsizetype spanStart = std::max<qsizetype>(span.Start, to.Column);
                colours.push_back({static_cast<int>(spanStart + shift),
                                   static_cast<int>(spanEnd - spanStart), span.Colour});
            }
        }
        SetRuns(row, colours);
        rows.push_back(std::move(row));
    }
    PutRows(from.Row, to.Row - from.Row + 1, std::move(rows));
    return end;
}

// The copies carry palette indexes, not colours. Palette entries are appended but not changed or
// removed, so the copies can go back into this document through PutRows after later edits.
std::vector<TOutputDocument::TRow> TOutputDocument::TakeRows(qsizetype first,
                                                             qsizetype count) const {
    return std::vector<TRow>(FRows.begin() + first, FRows.begin() + first + count);
}

void TOutputDocument::PutRows(qsizetype first, qsizetype count, std::vector<TRow> rows) {
    // Counting comes before any move: the old rows must still be in place, and new rows already
    // moved from could count as empty.
    for (qsizetype i = first; i < first + count; ++i) Count(FRows[static_cast<size_t>(i)], -1);
    for (const TRow& row : rows) Count(row, 1);
    const auto at = FRows.begin() + first;
    // Overwrites as many rows as both sides have, then erases or inserts the difference: putting 1
    // row over 3 overwrites one and erases two.
    const auto common = std::min<qsizetype>(count, static_cast<qsizetype>(rows.size()));
    std::move(rows.begin(), rows.begin() + common, at);
    if (count > common)
        FRows.erase(at + common, at + count);
    else
        FRows.insert(at + common, std::make_move_iterator(rows.begin() + common),
                     std::make_move_iterator(rows.end()));
    // Clamp and End work from the last row, so taking out every row must leave an empty one
    // behind.
    if (FRows.empty()) FRows.emplace_back();
    // Without this the next append would clear the rows just put.
    FStarted = true;
}
