// The list of the font's characters at the left of the font editor, and the "List" tab that adds
// and deletes characters by code.

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "WindowContext.h"
#include "CharListModel.h"
#include "ColorStringGrid.h"
#include "Common.h"
#include "FontDocument.h"
#include "FontEditor.h"

// Needs SplitterMain and FCharList to exist already, since the panel goes into the one and the
// table shows the other. A row number doubles as the engine's slot number, which
// GridFontSelectCell and SelectListRowOf both rely on.
void TFontEditor::CreateCharacterList() {
    PanelGridList = new QWidget(SplitterMain);
    PanelGridList->setObjectName(QStringLiteral("PanelGridList"));
    auto* layout = new QVBoxLayout(PanelGridList);
    layout->setContentsMargins(0, 0, 0, 0);
    LabelFontUnicodeList = new QLabel(QStringLiteral(" Font unicode list :"), PanelGridList);
    LabelFontUnicodeList->setObjectName(QStringLiteral("LabelFontUnicodeList"));
    layout->addWidget(LabelFontUnicodeList);
    GridFont = new QTableView(PanelGridList);
    GridFont->setObjectName(QStringLiteral("GridFont"));
    GridFont->setModel(FCharList);
    GridFont->verticalHeader()->hide();
    GridFont->verticalHeader()->setDefaultSectionSize(20);
    GridFont->verticalHeader()->setMinimumSectionSize(1);
    GridFont->horizontalHeader()->setDefaultSectionSize(47);
    GridFont->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GridFont->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridFont->setSelectionMode(QAbstractItemView::SingleSelection);
    GridFont->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFont->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridFont->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Makes one step of the scroll bar one row, so ButtonAddCharClick can set the bar straight to
    // a row number.
    GridFont->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Tab goes on to the next control; the arrows walk the list.
    GridFont->setTabKeyNavigation(false);
    layout->addWidget(GridFont, 1);
    PanelGridList->setMinimumWidth(110);
    SplitterMain->addWidget(PanelGridList);

    // setModel gives the view a new selection model, so the connection has to come after it.
    // FFillingList keeps a row change made by the code from loading a character as if the user had
    // picked it.
    connect(GridFont->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!FFillingList && current.isValid()) GridFontSelectCell(current.row());
            });
}

void TFontEditor::CreateListTab(QWidget* parent) {
    auto* layout = new QGridLayout(parent);
    LabelListUnicode = new QLabel(QStringLiteral("Unicode :"), parent);
    LabelListUnicode->setObjectName(QStringLiteral("LabelListUnicode"));
    QFont underlined = LabelListUnicode->font();
    underlined.setUnderline(true);
    LabelListUnicode->setFont(underlined);
    EditUnicode = new QLineEdit(parent);
    EditUnicode->setObjectName(QStringLiteral("EditUnicode"));
    ButtonAddChar = new QPushButton(QStringLiteral("  Add"), parent);
    ButtonAddChar->setObjectName(QStringLiteral("ButtonAddChar"));
    ButtonDeleteChar = new QPushButton(QStringLiteral(" Delete"), parent);
    ButtonDeleteChar->setObjectName(QStringLiteral("ButtonDeleteChar"));
    layout->addWidget(LabelListUnicode, 0, 0, 1, 2);
    layout->addWidget(EditUnicode, 1, 0, 1, 2);
    layout->addWidget(ButtonAddChar, 2, 0);
    layout->addWidget(ButtonDeleteChar, 2, 1);
    // The empty row 3 takes the spare height and keeps the controls at the top.
    layout->setRowStretch(3, 1);
    connect(ButtonAddChar, &QPushButton::clicked, this, &TFontEditor::ButtonAddCharClick);
    connect(ButtonDeleteChar, &QPushButton::clicked, this, &TFontEditor::ButtonDeleteCharClick);
}

// Rereads the list, for instance after a character was added or deleted. The flag is up during
// Refresh so that a moving current row loads nothing, and the scroll position is put back
// afterwards.
void TFontEditor::InitGridList() {
    FFillingList = true;
    const int top = GridFont->verticalScrollBar()->value();
    FCharList->Refresh();
    GridFont->verticalScrollBar()->setValue(top);
    FFillingList = false;
    // SelectListRowOf raises and drops FFillingList itself. The flag does not nest, so it is down
    // after this call whatever it was before.
    SelectListRowOf(FCharCode);
    PanelGridListResize();
    ShowCharCount();
}

void TFontEditor::PanelGridListResize() {
    GridFont->setColumnWidth(1, 25);
    // Column 0 gets what column 1 and a margin of 3 pixels leave: a viewport 90 wide gives 62. The
    // lower bound of 1 covers a panel too narrow for both.
    GridFont->setColumnWidth(0, std::max(1, GridFont->viewport()->width() - 25 - 3));
}

void TFontEditor::SelectListRowOf(int32_t code) {
    // Shows which character the grid holds without picking it again.
    FFillingList = true;
    const int slot = FDocument.Engine().IndexOfCode(code);
    if (slot >= 0 && slot < FCharList->rowCount()) {
        GridFont->selectionModel()->setCurrentIndex(
            FCharList->index(slot, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        GridFont->selectionModel()->clearSelection();
    }
    FFillingList = false;
}

// Makes the picked row's character the current one. FCharCode is what InitGridList later selects
// again, and the code put into EditUnicode is what the Add and Delete buttons will act on.
void TFontEditor::GridFontSelectCell(int row) {
    const lettering::TBldEngine& engine = FDocument.Engine();
    if (!engine.FontLoaded() || row < 0 || row >= engine.CharCount()) return;
    FCharCode = engine.CharCodeAt(row);
    LoadCharInFontEditor(FCharCode);
    EditUnicode->setText(QString::number(FCharCode));
    GridEditor->setCurrentCell(0, 0);
}

std::optional<int32_t> TFontEditor::CodeOfEditUnicode() const {
    bool ok = false;
    // Decimal only: " 65 " gives 65, while "0x41", "A" and numbers too large for an int give
    // nothing. A negative number passes, so the range is left to the callers.
    const int code = EditUnicode->text().trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return code;
}

void TFontEditor::ButtonAddCharClick() {
    // An empty box is ignored silently; one holding just spaces gets past this test and brings the
    // warning below.
    if (EditUnicode->text().isEmpty()) return;
    const std::optional<int32_t> code = CodeOfEditUnicode();
    if (!code) {
        FContext.ShowNotice(mkWarning, FContext.Texts.FBadInputOrCode);
        return;
    }
    bool added = false;
    // The result comes back through the captured variable, so OwnFontEdit has to run the lambda
    // before it returns.
    OwnFontEdit([&] { added = FDocument.AddCharacter(*code); });
    if (!added) {
        FContext.ShowNotice(mkInformation, FContext.Texts.FImpossibleToAddChar);
        return;
    }
    InitGridList();
    const int row = FDocument.Engine().IndexOfCode(*code);
    // With a viewport 400 high and rows of 20, 20 rows fit: row 49 sets the bar to 30 and shows
    // rows 30 to 49, while row 5 sets it to 5. This follows InitGridList, which would otherwise
    // put the old scroll position back.
    const int visible =
        std::max(1, GridFont->viewport()->height() /
                        std::max(1, GridFont->verticalHeader()->defaultSectionSize()));
    // The new row becomes the last visible one, or the top one near the start of the list.
    GridFont->verticalScrollBar()->setValue(row + 1 > visible ? row + 1 - visible : row);
}

void TFontEditor::ButtonDeleteCharClick() {
    if (EditUnicode->text().isEmpty()) return;
    const std::optional<int32_t> code = CodeOfEditUnicode();
    if (!code) {
        FContext.ShowNotice(mkWarning, FContext.Texts.FBadInputOrCode);
        return;
    }
    // Asked first so that a code the font lacks gets its own message, apart from a deletion that
    // is refused.
    if (!FDocument.Engine().CharacterExists(*code)) {
        FContext.ShowNotice(mkInformation, EditUnicode->text() + FContext.Texts.FCharNotExists);
        return;
    }
    bool deleted = false;
    OwnFontEdit([&] { deleted = FDocument.DeleteCharacter(*code); });
    if (!deleted) {
        FContext.ShowNotice(mkInformation, FContext.Texts.FCharImpossibleToDelete);
        return;
    }
    InitGridList();
}
