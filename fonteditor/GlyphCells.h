// The cells of the font editor's glyph grid: one character per cell, every row as wide as the
// others. No widgets: the window shows these cells in its grid, and writes every edit of them into
// the font as a step of the document.
#pragma once

#include <vector>

#include "Text.h"

struct TCellRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TGlyphCells {
public:
    TGlyphCells();

    int ColCount() const { return FColCount; }
    int RowCount() const { return static_cast<int>(FRows.size()); }
    char32_t Cell(int col, int row) const;
    bool Contains(int col, int row) const;
    // False (and nothing written) outside the grid.
    bool SetCell(int col, int row, char32_t character);

    // New rows and columns are blank; at least one column and no rows.
    void SetColCount(int cols);
    void SetRowCount(int rows);
    // Every cell blank.
    void Clear();
    // The rows of a character (end marks already removed): the width is the first row's (at
    // least one column), longer rows are cut and shorter ones padded, rows past the row count are
    // left out. The row count is not changed.
    void Load(const std::vector<lettering::Text>& rows);
    // Each row followed by CR LF.
    lettering::Text Read() const;
    // The rows themselves.
    std::vector<lettering::Text> Rows() const { return FRows; }

    // The rectangle's rows, each followed by the delimiter; cut blanks the cells it reads.
    lettering::Text Copy(const TCellRect& rect, const lettering::Text& delimiter) const;
    lettering::Text Cut(const TCellRect& rect, const lettering::Text& delimiter);
    // Writes the text from (col, row) on: the delimiter and a line break start the next row at
    // the start column, the character right after a delimiter is always written (so a doubled
    // delimiter writes one), a closing delimiter writes nothing, other control characters write a
    // blank, and what falls outside the grid is dropped.
    void Paste(const lettering::Text& text, int col, int row, const lettering::Text& delimiter);

private:
    bool InRect(const TCellRect& rect, int col, int row) const;

    int FColCount = 1;
    std::vector<lettering::Text> FRows;
};
