/*
 * Holds one character's drawing as a grid of cells, each row a string kept exactly FColCount long
 * and filled up with spaces. Reads and writes go through Contains or are cut to size, so positions
 * outside the grid read as a space and are not written. Copy and Cut turn a rectangle into text
 * with a delimiter after each row, and Paste reads such text back.
 */
#include "GlyphCells.h"

#include <algorithm>

using lettering::Text;

TGlyphCells::TGlyphCells() = default;

bool TGlyphCells::Contains(int col, int row) const {
    return col >= 0 && col < FColCount && row >= 0 && row < RowCount();
}

char32_t TGlyphCells::Cell(int col, int row) const {
    return Contains(col, row) ? FRows[row][col] : U' ';
}

bool TGlyphCells::SetCell(int col, int row, char32_t character) {
    if (!Contains(col, row)) return false;
    FRows[row][col] = character;
    return true;
}

void TGlyphCells::SetColCount(int cols) {
    FColCount = std::max(1, cols);
    for (Text& row : FRows) row.resize(FColCount, U' ');
}

// Zero rows are possible, unlike zero columns; Contains then refuses every cell.
void TGlyphCells::SetRowCount(int rows) {
    FRows.resize(std::max(0, rows), Text(FColCount, U' '));
}

void TGlyphCells::Clear() {
    for (Text& row : FRows) row.assign(FColCount, U' ');
}

// The first row sets the width, and longer rows are cut to it. The row count stays as it is and
// surplus rows are dropped, so a taller character needs SetRowCount first.
void TGlyphCells::Load(const std::vector<Text>& rows) {
    Clear();
    if (rows.empty()) return;
    SetColCount(static_cast<int>(rows.front().size()));
    for (size_t r = 0; r < rows.size() && r < FRows.size(); ++r) {
        const size_t width = std::min(rows[r].size(), static_cast<size_t>(FColCount));
        FRows[r].replace(0, width, rows[r], 0, width);
    }
}

Text TGlyphCells::Read() const {
    Text text;
    for (const Text& row : FRows) text += row + U"\r\n";
    return text;
}

bool TGlyphCells::InRect(const TCellRect& rect, int col, int row) const {
    return Contains(col, row) && col >= rect.Left && col <= rect.Right && row >= rect.Top &&
           row <= rect.Bottom;
}

// Rect bounds are inclusive, and parts outside the grid are skipped.
Text TGlyphCells::Copy(const TCellRect& rect, const Text& delimiter) const {
    Text text;
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        if (row < 0 || row >= RowCount()) continue;
        for (int col = rect.Left; col <= rect.Right; ++col) {
            if (InRect(rect, col, row)) text += FRows[row][col];
        }
        text += delimiter;
    }
    return text;
}

Text TGlyphCells::Cut(const TCellRect& rect, const Text& delimiter) {
    const Text text = Copy(rect, delimiter);
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        for (int col = rect.Left; col <= rect.Right; ++col) {
            if (InRect(rect, col, row)) FRows[row][col] = U' ';
        }
    }
    return text;
}

void TGlyphCells::Paste(const Text& text, int col, int row, const Text& delimiter) {
    const bool hasDelimiter = !delimiter.empty();
    const char32_t mark = hasDelimiter ? delimiter.front() : U'\0';
    int c = col;
    int r = row;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t ch = text[i];
        if (ch == U'\r' || ch == U'\n') {
            // A line break from a text copied elsewhere starts the next row, CR LF counting once;
            // written into a cell it would split the character's row when it is stored.
            if (ch == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            c = col;
            ++r;
            continue;
        }
        if (hasDelimiter && ch == mark) {
            c = col;
            ++r;
            // With "@" as delimiter, "ab@cd@" at column 2, row 1 puts "ab" there and "cd" below
            // it; the last mark ends the loop.
            if (++i >= text.size()) break;
            ch = text[i];
        }
        if (ch < U' ' || ch == U'\x7f') ch = U' ';
        SetCell(c, r, ch);
        ++c;
    }
}
