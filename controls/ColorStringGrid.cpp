/*
 * Draws table cells in colours the owner picks at paint time. The constructor installs a delegate
 * that works out a cell's ordinary brush and font, offers them to OnGetCellColor while FColorOn is
 * set, and compares what comes back with what it offered. An unchanged cell goes through the
 * standard delegate, a changed one is painted here. OnDrawCell then draws on top in either case,
 * with the painter set to the final colours.
 */
#include "ColorStringGrid.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

// Draws each cell of a TColorStringGrid: the owner's colours when it changes them, the ordinary
// delegate drawing otherwise, then the owner's draw-cell event.
class TColorCellDelegate : public QStyledItemDelegate {
public:
    explicit TColorCellDelegate(TColorStringGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);

        TGridDrawState state;
        const bool selected = cell.state.testFlag(QStyle::State_Selected);
        if (selected) state |= gdSelected;
        if (cell.state.testFlag(QStyle::State_HasFocus)) state |= gdFocused;

        // The look a plain grid gives the cell, handed to the owner to change.
        const QPalette::ColorGroup group =
            !cell.state.testFlag(QStyle::State_Enabled)  ? QPalette::Disabled
            : cell.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                         : QPalette::Inactive;
        // The selection highlight wins over a background set on the item; Base is used only for an
        // unselected cell whose item sets no background.
        const QBrush ordinaryBrush =
            selected                                   ? cell.palette.brush(group, QPalette::Highlight)
            : cell.backgroundBrush.style() != Qt::NoBrush ? cell.backgroundBrush
                                                          : cell.palette.brush(group, QPalette::Base);
        const TCellFont ordinaryFont{
            cell.font,
            cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text)};
        QBrush brush = ordinaryBrush;
        TCellFont font = ordinaryFont;
        if (FGrid->FColorOn && FGrid->OnGetCellColor)
            FGrid->OnGetCellColor(FGrid, index.row(), index.column(), state, brush, font);

        if (brush == ordinaryBrush && font.Font == ordinaryFont.Font &&
            font.Color == ordinaryFont.Color) {
            // The base class gets the untouched option, not the filled copy, because it calls
            // initStyleOption itself.
            QStyledItemDelegate::paint(painter, option, index);
        } else {
            // The owner's brush stands in for the selection highlight too.
            cell.state &= ~QStyle::State_Selected;
            cell.backgroundBrush = brush;
            cell.font = font.Font;
            // Both text roles get the owner's colour, so it holds whichever of the two the style
            // reads.
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText})
                cell.palette.setColor(role, font.Color);
            painter->fillRect(cell.rect, brush);
            QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        }

        if (FGrid->OnDrawCell) {
            painter->save();
            // The clip keeps the owner's drawing inside this cell; restore drops it together with
            // the brush, pen and font before the view paints the next one.
            painter->setClipRect(cell.rect);
            painter->setBrush(brush);
            painter->setPen(font.Color);
            painter->setFont(font.Font);
            FGrid->OnDrawCell(FGrid, index.column(), index.row(), *painter, cell.rect, state);
            painter->restore();
        }
    }

private:
    TColorStringGrid* FGrid;
};

TColorStringGrid::TColorStringGrid(QWidget* parent) : QTableWidget(parent) {
    // setItemDelegate does not take ownership, so the delegate is deleted as a child of the grid.
    setItemDelegate(new TColorCellDelegate(this));
}

void TColorStringGrid::SetColorOn(bool colorOn) {
    FColorOn = colorOn;
}
