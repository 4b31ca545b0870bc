// The "Font Editor" tab: the glyph grid, the palette and tools, painting with the mouse, zoom,
// grid lines, the tint, cut/copy/paste/undo/clear, the character width and "Transfer all".

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "WindowContext.h"
#include "ColorStringGrid.h"
#include "FixedPitchFont.h"
#include "FontDocument.h"
#include "FontEditor.h"
#include "Pictures.h"

using lettering::Text;

namespace {

// Dragging reaches the cells of these columns and rows.
constexpr int LastDragCell = 255;

// Pictures of the edit buttons, drawn once in the palette's text colour.
QIcon EditPicture(const QString& kind, const QColor& ink) {
    // An unknown kind draws nothing and still gives a valid, fully transparent 20 by 20 icon, so a
    // misspelt kind shows up only as an empty button.
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.5));
    if (kind == u"select") {
        painter.setPen(QPen(ink, 1.2, Qt::DashLine));
        painter.drawRect(QRectF(3, 3, 14, 14));
    } else if (kind == u"cut") {
        painter.drawEllipse(QRectF(3, 13, 5, 5));
        painter.drawEllipse(QRectF(12, 13, 5, 5));
        painter.drawLine(QPointF(7, 13), QPointF(14, 2));
        painter.drawLine(QPointF(13, 13), QPointF(6, 2));
    } else if (kind == u"copy") {
        painter.drawRect(QRectF(3, 2, 9, 11));
        // The front sheet is filled with white so that it hides the lines of the sheet behind it;
        // the back sheet has to be drawn first.
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(8, 7, 9, 11));
    } else if (kind == u"paste") {
        painter.drawRect(QRectF(3, 4, 12, 14));
        painter.drawRect(QRectF(6, 2, 6, 4));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9, 9, 8, 9));
    } else if (kind == u"clear") {
        painter.drawRect(QRectF(3, 3, 14, 14));
        painter.drawLine(QPointF(6, 6), QPointF(14, 14));
        painter.drawLine(QPointF(14, 6), QPointF(6, 14));
    } else if (kind == u"transfer") {
        QPainterPath arrow;
        arrow.moveTo(2, 8);
        arrow.lineTo(11, 8);
        arrow.lineTo(11, 4);
        arrow.lineTo(18, 10);
        arrow.lineTo(11, 16);
        arrow.lineTo(11, 12);
        arrow.lineTo(2, 12);
        arrow.closeSubpath();
        painter.setBrush(ink);
        painter.drawPath(arrow);
    }
    return QIcon(picture);
}

// The parent given here owns the button, so callers keep a plain pointer and never delete it.
QPushButton* NewToolButton(QWidget* parent, const char* name, const QString& hint) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setFixedSize(30, 28);
    return button;
}

// One palette button: the character it writes, its hint and its object name.
struct TPaletteEntry {
    // Held as one UTF-32 value, so signs outside ASCII such as U+00B0 fit in a single element.
    char32_t Character;
    // Read as Latin-1; an empty string means that the button gets no tool tip, and it must not be
    // null because CreatePalette looks at its first byte.
    const char* Hint;
};

// The palette, four buttons a row; the Select button stands before the first entry.
const TPaletteEntry PaletteEntries[] = {
    {U' ', "Space"},
    {U'-', ""},
    {U'_', ""},
    {U'=', ""},
    {U'+', ""},
    {U'I', ""},
    {U'|', ""},
    {U'/', ""},
    {U'\\', ""},
    {U'<', ""},
    {U'>', ""},
    {U'(', ""},
    {U')', ""},
    {U'[', ""},
    {U']', ""},
    {U'{', ""},
    {U'}', ""},
    {U'*', ""},
    {U'#', ""},
    {U'~', ""},
    {U'&', ""},
    {U'x', ""},
    {U'X', ""},
    {U'o', ""},
    {U'O', ""},
    {U',', ""},
    {U';', ""},
    {U':', ""},
    {U'.', "Char opacity"},
    {U'\'', ""},
    {U'"', ""},
    {U'^', ""},
    {U'!', ""},
    {U'\u00B0', ""},
    {U'%', ""},
    {U'\u00A4', ""},
    {U'\u00A7', ""},
    {U'$', "Hardblank"},
    {U'\u00A8', "Opacity"},
    {U'@', "Char delimiter"},
};

// The name carries the decimal code of the character: '-' is 45 and gives ButtonChar45. Space and
// ampersand have names of their own, which CreatePalette uses to find these two buttons again.
QString PaletteButtonName(char32_t character) {
    if (character == U' ') return QStringLiteral("ButtonSpace");
    if (character == U'&') return QStringLiteral("ButtonAnd");
    return QStringLiteral("ButtonChar%1").arg(static_cast<uint32_t>(character));
}

// The tool is taken from the property that CreatePalette sets and not from the caption, because
// the ampersand button's caption is doubled. A button without the property gives an empty text,
// which PaintLine treats as a space.
Text ToolStringOf(const QAbstractButton* button) {
    return button->property("toolString").toString().toStdU32String();
}

}  // namespace

// ---- Building the tab ----

void TFontEditor::CreateEditorTab() {
    // Builds the widgets first and connects them last, so nothing set up on the way runs a handler
    // while other widgets are still null. PCMain has to exist before the call.
    TBFontEditor = new QWidget(PCMain);
    TBFontEditor->setObjectName(QStringLiteral("TBFontEditor"));
    PCMain->addTab(TBFontEditor, QStringLiteral("Font Editor"));
    auto* layout = new QHBoxLayout(TBFontEditor);

    auto* left = new QVBoxLayout();
    GridEditor = new TColorStringGrid(TBFontEditor);
    GridEditor->setObjectName(QStringLiteral("GridEditor"));
    GridEditor->horizontalHeader()->hide();
    GridEditor->verticalHeader()->hide();
    // The minimum has to come down before the default sizes are set: Qt keeps the default section
    // size within the minimum, and a style's usual minimum can be wider than the 7 pixel columns.
    GridEditor->horizontalHeader()->setMinimumSectionSize(1);
    GridEditor->verticalHeader()->setMinimumSectionSize(1);
    // Fixed sections cannot be dragged by the user and follow the default section size, which is
    // the one value TBZoomChange has to alter.
    GridEditor->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridEditor->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // 7 by 14 is also the size TBZoomChange computes for slider position 0, so the two places have
    // to change together.
    GridEditor->horizontalHeader()->setDefaultSectionSize(7);
    GridEditor->verticalHeader()->setDefaultSectionSize(14);
    // The grid's own cell editor stays off, because text typed into an item would bypass FCells.
    // Keys are handled in GridEditorKeyPress instead.
    GridEditor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridEditor->setTabKeyNavigation(false);
    GridEditor->setStyleSheet(QStringLiteral("QTableView { background-color: white; }"));
    GridEditor->setFont(FixedPitchFont());
    GridEditor->setShowGrid(true);
    GridEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    GridEditor->SetColorOn(true);
    GridEditor->OnGetCellColor = [this](TColorStringGrid*, int32_t row, int32_t col, TGridDrawState,
                                        QBrush& brush, TCellFont& font) {
        // The brush is replaced only when GridEditorGetCellColor returns true; on false neither
        // the brush nor the font colour has been touched, and the cell keeps its normal look.
        QColor background;
        if (GridEditorGetCellColor(row, col, background, font.Color)) brush = background;
    };
    left->addWidget(GridEditor, 1);

    auto* viewRow = new QHBoxLayout();
    TBZoom = new QSlider(Qt::Horizontal, TBFontEditor);
    TBZoom->setObjectName(QStringLiteral("TBZoom"));
    // Each slider position stands for 20 percent in the caption, so 0 to 50 covers 0 to 1000 %.
    TBZoom->setRange(0, 50);
    TBZoom->setSingleStep(1);
    TBZoom->setPageStep(5);
    TBZoom->setTickPosition(QSlider::TicksBelow);
    TBZoom->setTickInterval(1);
    TBZoom->setMinimumWidth(160);
    LabelZoom = new QLabel(QStringLiteral("Zoom : 10 %"), TBFontEditor);
    LabelZoom->setObjectName(QStringLiteral("LabelZoom"));
    // Room is kept for the longest number, 1000, so that the slider beside the label does not
    // change its length while the zoom moves.
    LabelZoom->setMinimumWidth(
        LabelZoom->fontMetrics().horizontalAdvance(QStringLiteral(" Zoom : 1000 % ")) + 8);
    CBShowGrid = new QCheckBox(QStringLiteral("Grid"), TBFontEditor);
    CBShowGrid->setObjectName(QStringLiteral("CBShowGrid"));
    // Has to agree with setShowGrid(true) above, since CBShowGridClick runs only on a click and
    // not for this call.
    CBShowGrid->setChecked(true);
    CBEditorColor = new QCheckBox(QStringLiteral("Color"), TBFontEditor);
    CBEditorColor->setObjectName(QStringLiteral("CBEditorColor"));
    viewRow->addWidget(TBZoom, 1);
    viewRow->addWidget(LabelZoom);
    viewRow->addWidget(CBShowGrid);
    viewRow->addWidget(CBEditorColor);
    left->addLayout(viewRow);

    auto* editRow = new QHBoxLayout();
    const QColor ink = palette().color(QPalette::ButtonText);
    ButtonEditorCut = NewToolButton(TBFontEditor, "ButtonEditorCut", QStringLiteral("Cut"));
    ButtonEditorCut->setIcon(EditPicture(QStringLiteral("cut"), ink));
    ButtonEditorCopy = NewToolButton(TBFontEditor, "ButtonEditorCopy", QStringLiteral("Copy"));
    ButtonEditorCopy->setIcon(EditPicture(QStringLiteral("copy"), ink));
    ButtonEditorPaste = NewToolButton(TBFontEditor, "ButtonEditorPaste", QStringLiteral("Paste"));
    ButtonEditorPaste->setIcon(EditPicture(QStringLiteral("paste"), ink));
    ButtonEditorUndo = NewToolButton(TBFontEditor, "ButtonEditorUndo", QStringLiteral("Undo"));
    ButtonEditorUndo->setIcon(QIcon(ResourcePicture(QStringLiteral("undo.png"))));
    ButtonClearCharacter =
        NewToolButton(TBFontEditor, "ButtonClearCharacter", QStringLiteral("Clear character"));
    ButtonClearCharacter->setIcon(EditPicture(QStringLiteral("clear"), ink));
    ButtonTransfertAll =
        NewToolButton(TBFontEditor, "ButtonTransfertAll", QStringLiteral("Transfer all"));
    ButtonTransfertAll->setIcon(EditPicture(QStringLiteral("transfer"), ink));
    for (QPushButton* button : {ButtonEditorCut, ButtonEditorCopy, ButtonEditorPaste,
                                ButtonEditorUndo, ButtonClearCharacter}) {
        editRow->addWidget(button);
    }
    editRow->addStretch(1);
    editRow->addWidget(ButtonTransfertAll);
    left->addLayout(editRow);
    layout->addLayout(left, 1);

    PCCharacters = new QTabWidget(TBFontEditor);
    PCCharacters->setObjectName(QStringLiteral("PCCharacters"));
    TBCharacters = new QWidget(PCCharacters);
    TBCharacters->setObjectName(QStringLiteral("TBCharacters"));
    TBCharacters->setContextMenuPolicy(Qt::CustomContextMenu);
    PCCharacters->addTab(TBCharacters, QStringLiteral("Character"));
    CreatePalette(TBCharacters);
    TBList = new QWidget(PCCharacters);
    TBList->setObjectName(QStringLiteral("TBList"));
    PCCharacters->addTab(TBList, QStringLiteral("List"));
    CreateListTab(TBList);
    PCCharacters->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(PCCharacters);

    // Qt reports the row first, while GridEditorSelectCell and FCells take the column first, hence
    // the swap.
    connect(GridEditor, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { GridEditorSelectCell(col, row); });
    connect(GridEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A scrolling view reports the menu position in viewport coordinates, so the viewport does
        // the mapping. The plain TBCharacters widget below maps its own.
        PopupFontEditor->popup(GridEditor->viewport()->mapToGlobal(at));
    });
    connect(TBCharacters, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupFontEditor->popup(TBCharacters->mapToGlobal(at)); });
    connect(TBZoom, &QSlider::valueChanged, this, &TFontEditor::TBZoomChange);
    // The clicked signal answers the user alone; calling setChecked from code changes the mark
    // without running the handler.
    connect(CBShowGrid, &QCheckBox::clicked, this, &TFontEditor::CBShowGridClick);
    connect(CBEditorColor, &QCheckBox::clicked, this, &TFontEditor::CBEditorColorClick);
    connect(ButtonEditorCut, &QPushButton::clicked, this, &TFontEditor::ButtonEditorCutClick);
    connect(ButtonEditorCopy, &QPushButton::clicked, this, &TFontEditor::ButtonEditorCopyClick);
    connect(ButtonEditorPaste, &QPushButton::clicked, this, &TFontEditor::ButtonEditorPasteClick);
    connect(ButtonEditorUndo, &QPushButton::clicked, this, &TFontEditor::ButtonEditorUndoClick);
    connect(ButtonClearCharacter, &QPushButton::clicked, this,
            &TFontEditor::ButtonClearCharacterClick);
    connect(ButtonTransfertAll, &QPushButton::clicked, this,
            &TFontEditor::ButtonTransfertOnMainFormClick);
}

// Fills the "Character" page with the palette buttons and the width box. The Select button shares
// the exclusive group with the characters, so choosing a tool always ends selection and the other
// way round.
void TFontEditor::CreatePalette(QWidget* parent) {
    auto* layout = new QVBoxLayout(parent);
    PanelButtons = new QWidget(parent);
    PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
    auto* grid = new QGridLayout(PanelButtons);
    grid->setSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    PaletteGroup = new QButtonGroup(this);
    PaletteGroup->setExclusive(true);
    QFont paletteFont = FixedPitchFont();
    paletteFont.setBold(true);
    // Places a button by its running number, four to a row: Select is 0 and Space is 1, both in
    // row 0, '=' is 4 and opens row 1, and '@' is 40, alone in row 10.
    auto place = [&](QPushButton* button, int index) {
        button->setCheckable(true);
        button->setFixedSize(34, 24);
        button->setFont(paletteFont);
        PaletteGroup->addButton(button);
        grid->addWidget(button, index / 4, index % 4);
    };
    ButtonEditorSelect = new QPushButton(PanelButtons);
    ButtonEditorSelect->setObjectName(QStringLiteral("ButtonEditorSelect"));
    ButtonEditorSelect->setToolTip(QStringLiteral("Select"));
    ButtonEditorSelect->setIcon(
        EditPicture(QStringLiteral("select"), palette().color(QPalette::ButtonText)));
    place(ButtonEditorSelect, 0);
    int index = 1;
    for (const TPaletteEntry& entry : PaletteEntries) {
        const QString character = QString::fromUcs4(&entry.Character, 1);
        auto* button = new QPushButton(PanelButtons);
        button->setObjectName(PaletteButtonName(entry.Character));
        // A doubled ampersand shows as one.
        button->setText(entry.Character == U'&' ? QStringLiteral("&&") : character);
        // Keeps the plain character for ToolStringOf and DisabledCharDelimiter, which must not see
        // the doubled ampersand.
        button->setProperty("toolString", character);
        if (*entry.Hint) button->setToolTip(QString::fromLatin1(entry.Hint));
        place(button, index++);
    }
    // The lookup works only after the loop has created the buttons, and only while the names match
    // those from PaletteButtonName.
    ButtonSpace = PanelButtons->findChild<QPushButton*>(QStringLiteral("ButtonSpace"));
    ButtonAnd = PanelButtons->findChild<QPushButton*>(QStringLiteral("ButtonAnd"));
    layout->addWidget(PanelButtons, 0, Qt::AlignHCenter);

    GBCharWidth = new QGroupBox(QStringLiteral(" Character width "), parent);
    GBCharWidth->setObjectName(QStringLiteral("GBCharWidth"));
    auto* widthRow = new QHBoxLayout(GBCharWidth);
    ButtonWidthLow = new QPushButton(QStringLiteral("-"), GBCharWidth);
    ButtonWidthLow->setObjectName(QStringLiteral("ButtonWidthLow"));
    ButtonWidthLow->setFixedSize(30, 26);
    ButtonWidthLow->setToolTip(QStringLiteral("One column less"));
    EditCharWidth = new QLineEdit(GBCharWidth);
    EditCharWidth->setObjectName(QStringLiteral("EditCharWidth"));
    // The field just displays the number of columns; the width is changed with the two buttons,
    // through ButtonWidthClick.
    EditCharWidth->setReadOnly(true);
    EditCharWidth->setAlignment(Qt::AlignCenter);
    EditCharWidth->setFixedWidth(50);
    ButtonWidthHigh = new QPushButton(QStringLiteral("+"), GBCharWidth);
    ButtonWidthHigh->setObjectName(QStringLiteral("ButtonWidthHigh"));
    ButtonWidthHigh->setFixedSize(30, 26);
    ButtonWidthHigh->setToolTip(QStringLiteral("One column more"));
    widthRow->addWidget(ButtonWidthLow);
    widthRow->addWidget(EditCharWidth);
    widthRow->addWidget(ButtonWidthHigh);
    layout->addWidget(GBCharWidth);
    layout->addStretch(1);

    // The group has already moved the check mark when this signal arrives, so SelectionMode gives
    // the new state inside both handlers.
    connect(PaletteGroup, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        if (button == ButtonEditorSelect) {
            ButtonEditorSelectClick();
        } else {
            SubCharactersAddClick(button);
        }
    });
    connect(ButtonWidthHigh, &QPushButton::clicked, this, [this] { ButtonWidthClick(true); });
    connect(ButtonWidthLow, &QPushButton::clicked, this, [this] { ButtonWidthClick(false); });
}

// ---- Operations ----

void TFontEditor::RazGridEditor() {
    // Empties the cells without saving, so the stored character stays as it is.
    // ButtonClearCharacterClick is the variant that writes the empty character back.
    FCells.Clear();
    ShowCells();
}

void TFontEditor::InitFontEditor() {
    // Fits the number of rows to the font's height. It has to run again when the height changes,
    // or the grid keeps the old number of rows.
    FCells.SetRowCount(FDocument.Engine().FFontValues.Height);
    ShowCells();
}

// Replaces the cells with the stored character. FCharCode is not set here, yet later edits are
// saved under it, so it has to be brought in line with the code loaded.
void TFontEditor::LoadCharInFontEditor(int32_t code) {
    const lettering::TBldEngine& engine = FDocument.Engine();
    FCells.Clear();
    const std::vector<Text> rows =
        lettering::TBldEngine::SplitCharacterRows(engine.GetCharacterText(code));
    // With no rows the cells stay cleared and the width field keeps its last number, as
    // ShowCharWidth is skipped.
    if (!rows.empty()) {
        FCells.Load(rows);
        ShowCharWidth();
    }
    ShowCells();
}

Text TFontEditor::ReadCharInFontEditor() const {
    return FCells.Read();
}

void TFontEditor::SaveCharacter(int32_t code, const QString& action, int stroke) {
    // A character written back as it is stored makes no step (the document sees to that).
    if (FDocument.Engine().IndexOfCode(code) < 0) return;
    // Reached only for a code the font has; for another code the edit stays in the cells and is
    // not stored. The whole character is read from FCells at this moment, so the cells must be
    // changed before the call. The stroke number goes along so that the document can tell which
    // saves belong to one drag.
    OwnFontEdit([&] { FDocument.SetCharacterText(code, ReadCharInFontEditor(), action, stroke); });
    GridFont->viewport()->update();
}

// ---- Showing the cells ----

void TFontEditor::ShowCells() {
    // Changing the grid's size can move its current cell. With signals blocked, this does not
    // reach GridEditorSelectCell and so cannot shift FCellCol and FCellRow, where the next paste
    // goes.
    const QSignalBlocker blocker(GridEditor);
    if (GridEditor->columnCount() != FCells.ColCount()) {
        GridEditor->setColumnCount(FCells.ColCount());
    }
    if (GridEditor->rowCount() != FCells.RowCount()) GridEditor->setRowCount(FCells.RowCount());
    // The size has to be right before this loop, because ShowCell puts items only into cells the
    // grid already has.
    for (int row = 0; row < FCells.RowCount(); ++row) {
        for (int col = 0; col < FCells.ColCount(); ++col) ShowCell(col, row);
    }
}

void TFontEditor::ShowCell(int col, int row) {
    // FCells is addressed by column and row, the Qt table by row and column; mixing them up
    // compiles without a warning.
    const char32_t character = FCells.Cell(col, row);
    const QString text = QString::fromUcs4(&character, 1);
    QTableWidgetItem* item = GridEditor->item(row, col);
    if (!item) {
        item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        // From here on the grid owns the item and deletes it, also when its row or column is
        // removed.
        GridEditor->setItem(row, col, item);
    } else if (item->text() != text) {
        // Reached only for a changed text, so that ShowCells can walk the whole grid after each
        // edit without touching items that stay the same.
        item->setText(text);
    }
}

void TFontEditor::ShowCharWidth() {
    EditCharWidth->setText(QString::number(FCells.ColCount()));
}

void TFontEditor::EditCells(const QString& action, const std::function<void()>& edit) {
    // The edit runs at once, which lets callers pass lambdas that capture local variables by
    // reference. It must come first: the display, the width and the saved text are all taken from
    // FCells afterwards.
    edit();
    ShowCells();
    ShowCharWidth();
    SaveCharacter(FCharCode, action);
}

// ---- Tools ----

bool TFontEditor::SelectionMode() const {
    // The check mark of the Select button is the only record of the mode; no separate flag has to
    // be kept in step.
    return ButtonEditorSelect->isChecked();
}

void TFontEditor::SetSelectionMode(bool selecting) {
    // Adjusts the grid and the menu entry but not the Select button, so callers see to it that the
    // button's check mark already agrees with the argument.
    GridEditor->setSelectionMode(selecting ? QAbstractItemView::ContiguousSelection
                                           : QAbstractItemView::SingleSelection);
    // The check mark of the pop-up entry follows the Select button.
    PopUpFESelect->setChecked(selecting);
}

void TFontEditor::ButtonEditorSelectClick() {
    SetSelectionMode(true);
}

void TFontEditor::PopUpFESelectClick() {
    // Checking the button from code sends no buttonClicked, so the mode has to be set here as
    // well. The exclusive group releases the character button by itself.
    ButtonEditorSelect->setChecked(true);
    SetSelectionMode(true);
}

void TFontEditor::SubCharactersAddClick(QAbstractButton* button) {
    SetSelectionMode(false);
    // The tool is remembered as text and stays in FDrawString while Select is on; the mouse simply
    // does not paint then.
    FDrawString = ToolStringOf(button);
}

// ---- Painting ----

void TFontEditor::PaintLine(int fromCol, int fromRow, int toCol, int toRow) {
    // Every cell on the way, so that a quick stroke leaves no gaps.
    const int steps = std::max(std::abs(toCol - fromCol), std::abs(toRow - fromRow));
    // Without a chosen tool the stroke writes spaces, and of a longer text only the first
    // character is used.
    const char32_t tool = FDrawString.empty() ? U' ' : FDrawString.front();
    for (int step = 0; step <= steps; ++step) {
        // Moves in equal parts along the longer direction. From column 2, row 1 to column 6, row 3
        // there are 4 steps: the columns run 2, 3, 4, 5, 6 and the rows, by whole-number division,
        // 1, 1, 2, 2, 3. With 0 steps the division is avoided and the single cell is painted.
        const int col = steps ? fromCol + (toCol - fromCol) * step / steps : toCol;
        const int row = steps ? fromRow + (toRow - fromRow) * step / steps : toRow;
        if (FCells.SetCell(col, row, tool)) ShowCell(col, row);
    }
}

void TFontEditor::GridEditorMouseDown(Qt::MouseButton button, const QPoint& position) {
    if (SelectionMode() || button != Qt::LeftButton) return;
    // indexAt expects viewport coordinates, so the position has to be handed over in them.
    const QModelIndex index = GridEditor->indexAt(position);
    if (!index.isValid()) return;
    FPainting = true;
    // Each press that hits a cell gets a new number; the saves made while dragging repeat it, so
    // that one drag can be recognised as one action.
    ++FStroke;
    FCellCol = index.column();
    FCellRow = index.row();
    PaintLine(FCellCol, FCellRow, FCellCol, FCellRow);
    SaveCharacter(FCharCode, QStringLiteral("Paint"), FStroke);
}

void TFontEditor::GridEditorMouseMove(Qt::MouseButtons buttons, const QPoint& position) {
    // A drag counts only after a press that hit a cell, since GridEditorMouseDown sets FPainting
    // nowhere else.
    if (!FPainting || !(buttons & Qt::LeftButton)) return;
    const QModelIndex index = GridEditor->indexAt(position);
    // Outside the cells the last position is kept, so a drag that comes back in is joined to the
    // cell where it left.
    if (!index.isValid()) return;
    const int col = index.column();
    const int row = index.row();
    // Moves within the same cell are dropped here, which spares a save for every small movement of
    // the mouse.
    if (col > LastDragCell || row > LastDragCell || (col == FCellCol && row == FCellRow)) return;
    // The line starts at the previous cell, so FCellCol and FCellRow may be moved on only after it
    // has been drawn.
    PaintLine(FCellCol, FCellRow, col, row);
    SaveCharacter(FCharCode, QStringLiteral("Paint"), FStroke);
    FCellCol = col;
    FCellRow = row;
    GridEditor->setCurrentCell(row, col);
}

void TFontEditor::GridEditorMouseUp() {
    // Nothing is left to save on release, because the press and each move have already stored the
    // character.
    FPainting = false;
}

void TFontEditor::GridEditorSelectCell(int col, int row) {
    // Qt reports -1 when there is no current cell; the last real cell is then kept as the place
    // for pasting.
    if (col < 0 || row < 0) return;
    FCellCol = col;
    FCellRow = row;
}

bool TFontEditor::GridEditorKeyPress(QKeyEvent* event) {
    // The editing keys act on the selection, as the buttons do, not on one cell's text.
    if (event->matches(QKeySequence::Copy)) {
        ButtonEditorCopyClick();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        ButtonEditorCutClick();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        ButtonEditorPasteClick();
        return true;
    }
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    const QString typed = event->text();
    // Ctrl and Alt combinations are left out so that they can still work as shortcuts. Backspace
    // and Delete are recognised by key code, as they yield no printable text.
    const bool printable = !typed.isEmpty() && typed.front().isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // False tells the caller that the key was not used here, as with arrow keys; true means it is
    // dealt with, even if no cell changed.
    if (!erase && !printable) return false;
    // In selection mode typing writes nothing, and does not jump to a cell either.
    if (SelectionMode()) return true;
    const int col = GridEditor->currentColumn();
    const int row = GridEditor->currentRow();
    // Without a current cell Qt gives -1 for both numbers, so the position is checked before
    // anything is written or saved.
    if (!FCells.Contains(col, row)) return true;
    const char32_t character = erase ? U' ' : typed.toStdU32String().front();
    EditCells(QStringLiteral("Type"), [&] { FCells.SetCell(col, row, character); });
    // Typing goes on in the next cell, as in a text; deleting stays.
    if (!erase && col + 1 < FCells.ColCount()) GridEditor->setCurrentCell(row, col + 1);
    return true;
}

// ---- Tint, grid lines, zoom ----

bool TFontEditor::GridEditorGetCellColor(int row, int col, QColor& background, QColor& text) const {
    // Returns false before touching either colour when the tint is off or the character has a
    // single column.
    if (FCells.ColCount() <= 1 || !CBEditorColor->isChecked()) return false;
    text = palette().color(QPalette::WindowText);
    // Rows count from 0, so with a baseline of 5 rows 0 to 4 are white and row 5 begins the bluish
    // part.
    background = row < FDocument.Engine().FFontValues.Baseline ? QColor(255, 255, 255)
                                                               : QColor(224, 255, 255);
    // Comes after the row colour on purpose: a cell that holds something gets its own shade on
    // both sides of the baseline.
    if (FCells.Cell(col, row) != U' ') background = QColor(248, 248, 255);
    return true;
}

void TFontEditor::CBEditorColorClick() {
    // No colours are stored; a repaint makes the grid ask OnGetCellColor again for the cells it
    // draws.
    GridEditor->viewport()->update();
}

void TFontEditor::CBShowGridClick() {
    GridEditor->setShowGrid(CBShowGrid->isChecked());
}

void TFontEditor::TBZoomChange() {
    constexpr int zoomStep = 20;
    const int p = TBZoom->value();
    // Whole-number division turns 140 / 100 into 1 and 280 / 100 into 2, so a position adds 1
    // pixel of width and 2 of height, keeping cells twice as high as wide. At position 10 cells
    // are 17 by 34 with a 16 point font.
    GridEditor->horizontalHeader()->setDefaultSectionSize(7 + p * ((zoomStep * 7) / 100));
    GridEditor->verticalHeader()->setDefaultSectionSize(14 + p * ((zoomStep * 14) / 100));
    QFont font = GridEditor->font();
    font.setPointSize(p + 6);
    GridEditor->setFont(font);
    // The language's caption, whose number is the zoom.
    QString caption = FContext.LanguageTexts.Kept(FontEditorWindowName, QStringLiteral("LabelZoom"))
                          .value_or(QStringLiteral(" Zoom : 10 % "));
    const QString percent = QString::number(p * zoomStep);
    const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("\\d+")).match(caption);
    if (number.hasMatch()) {
        // Replaces just the first number and leaves the translated words alone: at position 5 "
        // Zoom : 10 % " becomes " Zoom : 100 % ". A caption without digits gets the number added
        // at its end.
        caption.replace(number.capturedStart(), number.capturedLength(), percent);
    } else {
        caption += u' ' + percent + QStringLiteral(" %");
    }
    LabelZoom->setText(caption);
}

// ---- Width, clear, undo ----

void TFontEditor::ButtonWidthClick(bool wider) {
    // One column is the lower limit. At that width the minus button changes nothing, and the
    // unchanged character is passed on to be saved like any other edit.
    EditCells(QStringLiteral("Width"), [&] {
        if (wider) {
            FCells.SetColCount(FCells.ColCount() + 1);
        } else if (FCells.ColCount() > 1) {
            FCells.SetColCount(FCells.ColCount() - 1);
        }
    });
}

void TFontEditor::ButtonClearCharacterClick() {
    EditCells(QStringLiteral("Clear"), [&] { FCells.Clear(); });
}

void TFontEditor::ButtonEditorUndoClick() {
    // The cells have no history of their own; the step taken back is the latest one on the
    // document's stack, and this method does not reload the grid itself.
    FDocument.UndoStack()->undo();
}

// ---- Clipboard ----

Text TFontEditor::Delimiter() const {
    // Read from the font on each call, so a changed delimiter applies to the next copy, cut or
    // paste.
    return FDocument.Engine().FFontValues.CharDelimiter;
}

TCellRect TFontEditor::SelectedCells() const {
    const int col = GridEditor->currentColumn();
    const int row = GridEditor->currentRow();
    if (SelectionMode()) {
        const QList<QTableWidgetSelectionRange> ranges = GridEditor->selectedRanges();
        if (!ranges.isEmpty()) {
            const QTableWidgetSelectionRange& range = ranges.front();
            // The order is left, top, right, bottom, with the last column and row included:
            // columns 2 to 4 in rows 1 to 3 give 2, 1, 4, 3. Contiguous selection yields one
            // range, so the first is enough.
            return {range.leftColumn(), range.topRow(), range.rightColumn(), range.bottomRow()};
        }
    }
    // Outside selection mode, or with nothing selected, the current cell serves as a rectangle of
    // one cell.
    return {col, row, col, row};
}

void TFontEditor::PutOnClipboard(const Text& text) {
    // Set before the clipboard, so that the member already holds the new text if the clipboard
    // announces the change at once.
    FClipboardText = QString::fromStdU32String(text);
    QGuiApplication::clipboard()->setText(FClipboardText);
}

void TFontEditor::ButtonEditorCopyClick() {
    PutOnClipboard(FCells.Copy(SelectedCells(), Delimiter()));
}

void TFontEditor::ButtonEditorCutClick() {
    Text text;
    // The selection is read inside the edit, before ShowCells can resize the grid, and the text is
    // filled in by the time EditCells returns.
    EditCells(QStringLiteral("Cut"), [&] { text = FCells.Cut(SelectedCells(), Delimiter()); });
    PutOnClipboard(text);
}

void TFontEditor::ButtonEditorPasteClick() {
    const Text text = QGuiApplication::clipboard()->text().toStdU32String();
    // An empty clipboard, or one without text, ends here and leaves the character and the undo
    // steps alone.
    if (text.empty()) return;
    EditCells(QStringLiteral("Paste"),
              [&] { FCells.Paste(text, FCellCol, FCellRow, Delimiter()); });
}

// ---- Palette against the delimiter, transfer ----

void TFontEditor::TBFontEditorShow() {
    // The delimiter can change while the tab is hidden, so the palette is checked again when it is
    // shown.
    DisabledCharDelimiter();
}

void TFontEditor::DisabledCharDelimiter() {
    const QString delimiter = EditCD->text();
    for (QAbstractButton* button : PaletteGroup->buttons()) {
        // Select has no toolString and would match an empty delimiter field, which would lock the
        // user out of selecting; the ampersand button is left as it is too.
        if (button == ButtonEditorSelect || button == ButtonAnd) continue;
        // Sets both states, so the button of a former delimiter becomes usable again. With "@" in
        // EditCD the '@' button is disabled; a delimiter of several characters matches no button.
        button->setEnabled(button->property("toolString").toString() != delimiter);
    }
}

void TFontEditor::ButtonTransfertOnMainFormClick() {
    // The text is kept in the member and announced before lettering is requested, so receivers
    // connected directly have the picture by then. The letterize setting likewise has to be made
    // before the request.
    FTransferText = ReadCharInFontEditor();
    emit PictureTransferred(FTransferText);
    FDocument.SetLetterize(true);
    FDocument.RequestLettering();
}
