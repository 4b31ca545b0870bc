// A table grid whose owner chooses each cell's background and text colours just before the cell is
// drawn. While ColorOn is false, or no callback is set, it draws exactly as a plain QTableWidget.
// The headers are the grid's fixed cells: they are drawn by the header views and never pass through
// the callback.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTableWidget>
#include <cstdint>
#include <functional>

class QPainter;

enum TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The font a cell's text is drawn in, with its colour.
struct TCellFont {
    QFont Font;
    QColor Color;
};

class TColorStringGrid;

// Asked with the row before the column. ABrush and AFont arrive set to the cell's ordinary look
// (normal or selected) and are changed in place; what they hold afterwards draws that one cell.
using TColorEvent = std::function<void(TColorStringGrid* Sender, int32_t ARow, int32_t ACol,
                                       TGridDrawState AState, QBrush& ABrush, TCellFont& AFont)>;

// Raised after a cell is drawn, column before row. The painter's brush, pen and font are the cell's
// colours and font as the colour callback left them, so an owner can fill and write the cell itself.
using TDrawCellEvent = std::function<void(TColorStringGrid* Sender, int32_t ACol, int32_t ARow,
                                          QPainter& ACanvas, const QRect& ARect,
                                          TGridDrawState AState)>;

class TColorStringGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit TColorStringGrid(QWidget* parent = nullptr);

    // Takes effect at the next repaint of each cell; setting it does not repaint.
    bool ColorOn() const { return FColorOn; }
    void SetColorOn(bool colorOn);

    TColorEvent OnGetCellColor;
    TDrawCellEvent OnDrawCell;

private:
    friend class TColorCellDelegate;

    bool FColorOn = false;
};
