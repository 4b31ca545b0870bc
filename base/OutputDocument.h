// The output's text as the output control keeps it, made where the lettering is made (also on a
// worker thread): rows of characters, one byte a character while the row needs no more, and for
// each row its runs of colour as indexes into one palette of the document's colours. A lettering
// of any size costs little more than its characters; the control lays out and draws only the rows
// on screen.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// Characters Start to Start + Length - 1 (from 0) of one row drawn in one colour.
struct TColourSpan {
    int Start = 0;
    int Length = 0;
    QRgb Colour = 0;
    bool operator==(const TColourSpan&) const = default;
};
using TLineColours = std::vector<TColourSpan>;

// A place in the text: a row and a column (both from 0; the column counts UTF-16 units).
struct TTextPosition {
    qsizetype Row = 0;
    qsizetype Column = 0;
    auto operator<=>(const TTextPosition&) const = default;
};

class TOutputDocument {
public:
    // An empty text: one empty row, as an empty editor shows it.
    TOutputDocument();

    // The text's rows (a break ends a row: CR LF, CR or LF; a final break leaves an empty last
    // row), colours[i] on row i.
    static TOutputDocument FromText(QStringView text, const std::vector<TLineColours>& colours = {});

    // ---- Reading ----
    qsizetype RowCount() const { return static_cast<qsizetype>(FRows.size()); }
    QString RowText(qsizetype row) const;
    qsizetype RowLength(qsizetype row) const;
    // The row's colours, in order; empty for a row without colour.
    TLineColours RowColours(qsizetype row) const;
    // True once any row has a colour.
    bool Coloured() const { return FColoured; }
    // The longest row so far, in characters (an edit never makes it shorter).
    qsizetype LongestRow() const { return FLongest; }
    // Every character of the text.
    qsizetype CharacterCount() const { return FCharacters; }
    // The rows joined by LF.
    QString PlainText() const;
    QString Text(TTextPosition from, TTextPosition to) const;
    // True for a text of one empty row.
    bool IsEmpty() const { return FRows.size() == 1 && FRows[0].Bytes.isEmpty(); }
    // The colour of a character; 0 with false when it has none.
    bool ColourAt(qsizetype row, qsizetype column, QRgb& colour) const;

    // ---- Building, row by row ----
    // Adds a row at the end; the first row added replaces the empty row of a new document.
    void AppendRow(QStringView text, const TLineColours& colours = {});
    // The same for a row of Latin-1 bytes (ASCII lettering comes so).
    void AppendLatin1Row(std::string_view bytes, const TLineColours& colours = {});
    // Gives rows that have none the colours (row i takes colours[i]).
    void SetRowColours(qsizetype row, const TLineColours& colours);

    // ---- Editing ----
    // The text between from and to replaced with text (LF, CR or CR LF break rows); the new
    // characters have no colour. Returns where the new text ends.
    TTextPosition Replace(TTextPosition from, TTextPosition to, QStringView text);
    // A valid place nearest to position.
    TTextPosition Clamp(TTextPosition position) const;
    TTextPosition End() const;

    // The rows from first on, count of them, as an edit saves them for undoing it.
    struct TRow {
        QByteArray Bytes;  // Latin-1, or UTF-16 when Wide
        bool Wide = false;
        // Runs of colour: length, then the palette entry, 16 bits each.
        std::vector<uint32_t> Runs;
    };
    std::vector<TRow> TakeRows(qsizetype first, qsizetype count) const;
    // Replaces count rows from first with the rows given.
    void PutRows(qsizetype first, qsizetype count, std::vector<TRow> rows);

private:
    static TRow MakeRow(QStringView text);
    void SetRuns(TRow& row, const TLineColours& colours);
    uint16_t PaletteEntry(QRgb colour);
    void Count(const TRow& row, int sign);
    // Adds a row at the end; the first row added replaces the empty document's row.
    void Push(TRow row);
    static qsizetype Length(const TRow& row) {
        return row.Wide ? row.Bytes.size() / 2 : row.Bytes.size();
    }

    std::vector<TRow> FRows;
    QList<QRgb> FPalette;
    QHash<QRgb, uint16_t> FPaletteEntries;
    QRgb FLastColour = 0;
    uint16_t FLastEntry = 0;
    bool FColoured = false;
    bool FStarted = false;  // a row has been appended
    qsizetype FLongest = 0;
    qsizetype FCharacters = 0;
};

// Told how many rows are done, of how many; answers false to stop the work.
using TRowProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Where a file's bytes go as they are made; answers false when they cannot be written.
using TByteSink = std::function<bool(std::string_view bytes)>;
