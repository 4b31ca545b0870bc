/*
 * Lets the user compose a text code by code from the characters of the loaded font and shows it
 * lettered. A pick in the font strip sets the code to enter, the edit buttons put that code into
 * the list FTextCodes at FTextIndex, and the list is then published to listeners and lettered into
 * the text box. The engine belongs to the font document, whose signals bring the strip, comments
 * and previews up to date while the window is visible; a hidden window ignores them, because
 * showing it rebuilds everything. The grids hold no cell texts: their paint callbacks read the
 * engine and FTextCodes, so a change of data has to be followed by a repaint.
 */
#include "CharactersTable.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "WindowContext.h"
#include "FixedPitchFont.h"
#include "FontDocument.h"

namespace {

// One entry 13 stands for a whole line break in the current text; GetUnicode drops the line feed
// that follows it.
constexpr int32_t LineBreakCode = 13;
// Lies outside the character codes, so it can mean that nothing is picked; AddChar and ReplaceChar
// do nothing when they get it.
constexpr int32_t NoCode = -1;
// This text in the preview box is itself the sign of line-break mode: LineBreakMode compares the
// box with it, and no separate flag exists.
const QString LineBreakMark = QStringLiteral("CRLF");
// Point sizes of the preview: a picture, or the line-break mark.
constexpr int PicturePoints = 4;
constexpr int LineBreakPoints = 8;

// QWidget::font() gives a font to change and hand back, so the new size takes effect with setFont.
void SetPointSize(QWidget* widget, int points) {
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

// An engine text as a text box shows it: its CR LF line breaks as the box's own.
QString Shown(const lettering::Text& text) {
    QString shown = QString::fromStdU32String(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// The character a code stands for; nothing for control characters and for numbers that are no
// character at all.
QString CharacterOfCode(int32_t code) {
    // Negative numbers, NoCode among them, also fall under "less than 32" and give an empty
    // string.
    const bool control = code < 32 || (code >= 0x7F && code < 0xA0);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (control || surrogate || code > 0x10FFFF) return QString();
    const char32_t character = static_cast<char32_t>(code);
    // A code above 0xFFFF becomes two QChars: 0x1F600 gives a string of length 2 that is still one
    // character.
    return QString::fromUcs4(&character, 1);
}

// A character's picture as a tooltip, in a fixed-pitch font so that it keeps its shape. Each "|"
// shows as "l", as the program's hints always have shown it.
QString PictureHint(QString picture) {
    // Pictures are full of characters such as "<" and "&", so the text is escaped before it goes
    // between the pre tags; otherwise the tooltip would read them as markup.
    picture.replace(u'|', u'l');
    return QStringLiteral("<pre>") + picture.toHtmlEscaped() + QStringLiteral("</pre>");
}

}  // namespace

TCharactersTable::TCharactersTable(TAppContext& context, TFontDocument& document, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      FContext(context),
      FDocument(document) {
    setObjectName(QStringLiteral("CharactersTable"));
    // The widgets have to exist before the document's signals are connected, since the slots write
    // into them.
    FormCreate();
    FContext.RegisterLanguageWindow(this);
    // These four signals can change the number or order of characters, the comments or the counts,
    // so they share the full rebuild. A change to one character's picture takes the cheaper path
    // through FollowCharacter.
    connect(&FDocument, &TFontDocument::FontReplaced, this, &TCharactersTable::FollowFont);
    connect(&FDocument, &TFontDocument::HeaderChanged, this, &TCharactersTable::FollowFont);
    connect(&FDocument, &TFontDocument::CharacterAdded, this, &TCharactersTable::FollowFont);
    connect(&FDocument, &TFontDocument::CharacterRemoved, this, &TCharactersTable::FollowFont);
    connect(&FDocument, &TFontDocument::CharacterChanged, this, &TCharactersTable::FollowCharacter);
    connect(&FDocument, &TFontDocument::SaveFileNameChanged, this,
            &TCharactersTable::ShowFileName);
}

// ---- Layout ----

QPushButton* TCharactersTable::NewButton(const char* name, const QString& caption,
                                         const QString& hint) {
    // The button becomes a child of PanelMemoCharacter, so that panel must be created before the
    // first call.
    auto* button = new QPushButton(caption, PanelMemoCharacter);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    return button;
}

// Builds the widgets from the outside in: tabs first, then the panels that take a tab page as
// their parent, then the layouts that arrange them.
void TCharactersTable::FormCreate() {
    setWindowTitle(FContext.Texts.CharactersTableCaption);
    resize(DesignWidth, DesignHeight);

    PCMain = new QTabWidget(this);
    PCMain->setObjectName(QStringLiteral("PCMain"));
    // Created without a parent because addTab takes the page over.
    TBFontCurrent = new QWidget;
    TBFontCurrent->setObjectName(QStringLiteral("TBFontCurrent"));
    PCMain->addTab(TBFontCurrent, QStringLiteral("Font :"));
    TBMemoFontProperties = new QWidget;
    TBMemoFontProperties->setObjectName(QStringLiteral("TBMemoFontProperties"));
    PCMain->addTab(TBMemoFontProperties, QStringLiteral("Font comments"));

    CreatePanelMemoCharacter();
    CreateCurrentTextPanels();
    auto* fontCurrent = new QVBoxLayout(TBFontCurrent);
    fontCurrent->setContentsMargins(4, 4, 4, 4);
    fontCurrent->addWidget(PanelMemoCharacter);
    auto* currentText = new QHBoxLayout;
    currentText->addWidget(PanelGridUnicode);
    // The stretch gives the lettered text the width left beside the code list, which is fixed at
    // 150 pixels.
    currentText->addWidget(PanelMemoText, 1);
    fontCurrent->addLayout(currentText, 1);

    MemoFontProperties = new QPlainTextEdit(TBMemoFontProperties);
    MemoFontProperties->setObjectName(QStringLiteral("MemoFontProperties"));
    MemoFontProperties->setReadOnly(true);
    MemoFontProperties->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoFontProperties->setFont(QFont(QStringLiteral("Tahoma")));
    auto* comments = new QVBoxLayout(TBMemoFontProperties);
    comments->setContentsMargins(4, 4, 4, 4);
    comments->addWidget(MemoFontProperties);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int panelWidths[3] = {100, 50, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(panelWidths[i]);
        StatusBar1->addWidget(StatusPanels[i]);
    }

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addWidget(PCMain, 1);
    window->addWidget(StatusBar1);

    // Connected last because adding the first tab already emits currentChanged, and
    // TBFontCurrentShow gives the focus to MemoCharacter, which does not exist at that point.
    connect(PCMain, &QTabWidget::currentChanged, this, [this](int index) {
        if (PCMain->widget(index) == TBFontCurrent) TBFontCurrentShow();
    });
}

// Builds the upper panel: the strip of the font's characters, the preview of the picked one and
// the edit buttons.
void TCharactersTable::CreatePanelMemoCharacter() {
    PanelMemoCharacter = new QFrame(TBFontCurrent);
    PanelMemoCharacter->setObjectName(QStringLiteral("PanelMemoCharacter"));
    LabelCharList = new QLabel(QStringLiteral("Characters list :"), PanelMemoCharacter);
    LabelCharList->setObjectName(QStringLiteral("LabelCharList"));

    // The strip: a column per character, the code above the character. The row titles are the
    // grid's header column, which stays in place while the strip scrolls.
    GridFont = new TColorStringGrid(PanelMemoCharacter);
    GridFont->setObjectName(QStringLiteral("GridFont"));
    GridFont->setFont(FixedPitchFont(9));
    // Row 0 shows the code and row 1 the character, as FontCellText returns them.
    GridFont->setRowCount(2);
    GridFont->horizontalHeader()->hide();
    GridFont->horizontalHeader()->setDefaultSectionSize(47);
    GridFont->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without an explicit minimum the header works one out from the font, which could be more than
    // the 20 pixels a row should have.
    GridFont->verticalHeader()->setMinimumSectionSize(1);
    GridFont->verticalHeader()->setDefaultSectionSize(20);
    GridFont->verticalHeader()->setFixedWidth(60);
    GridFont->verticalHeader()->setSectionsClickable(false);
    GridFont->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFont->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both cells of a column belong to one character, so the column is selected as a whole.
    GridFont->setSelectionBehavior(QAbstractItemView::SelectColumns);
    GridFont->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GridFont->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridFont->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Exactly two rows of 20 pixels, the scroll bar and the frame on both sides. The scroll bar
    // policy above is "always on", so this sum holds for a short font as well.
    GridFont->setFixedHeight(2 * 20 + GridFont->horizontalScrollBar()->sizeHint().height() +
                             2 * GridFont->frameWidth());
    // The cell texts come from the engine at paint time, so a font with many characters needs no
    // item per cell.
    GridFont->OnDrawCell = [this](TColorStringGrid* sender, int32_t col, int32_t row,
                                  QPainter& canvas, const QRect& rect, TGridDrawState state) {
        GridFontDrawCell(sender, col, row, canvas, rect, state);
    };
    // Key presses in the strip go through eventFilter before the grid sees them.
    GridFont->installEventFilter(this);
    // Qt passes the row first while the handlers here take the column first, hence the swap.
    connect(GridFont, &QTableWidget::currentCellChanged, this,
            [this](int row, int col) { GridFontSelectCell(col, row); });
    // A click on the character already selected picks it again, after the line-break button.
    connect(GridFont, &QTableWidget::cellClicked, this, [this](int row, int col) {
        // Clicking the current cell changes no current cell, so currentCellChanged stays silent
        // and this handler leaves line-break mode instead. A click on another cell has already
        // been picked by the time it arrives here, and that pick has removed the mark, so the
        // character is not picked twice.
        if (LineBreakMode()) GridFontSelectCell(col, row);
    });

    MemoCharacter = new QPlainTextEdit(PanelMemoCharacter);
    MemoCharacter->setObjectName(QStringLiteral("MemoCharacter"));
    MemoCharacter->setReadOnly(true);
    MemoCharacter->setFont(FixedPitchFont(PicturePoints));
    MemoCharacter->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoCharacter->setFixedSize(55, 47);

    ButtonAddChar =
        NewButton("ButtonAddChar", QStringLiteral("+"), QStringLiteral("Add character"));
    ButtonLineBreak =
        NewButton("ButtonLineBreak", QStringLiteral("\u00B6"), QStringLiteral("Add line break"));
    ButtonReplace =
        NewButton("ButtonReplace", QStringLiteral("\u21C4"), QStringLiteral("Replace character"));
    ButtonSupress =
        NewButton("ButtonSupress", QStringLiteral("\u00D7"), QStringLiteral("Delete character"));
    ButtonReset = NewButton("ButtonReset", QStringLiteral("\u21BA"),
                            QStringLiteral("Reset pre-selected character"));
    ButtonHelpCharTable =
        NewButton("ButtonHelpCharTable", QStringLiteral("?"), QStringLiteral("Help (F1)"));
    // F1 does the same as the help button, wherever the focus is in this window.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TCharactersTable::ButtonHelpCharTableClick);
    for (QPushButton* button : {ButtonAddChar, ButtonLineBreak, ButtonReplace, ButtonSupress,
                                ButtonReset, ButtonHelpCharTable}) {
        button->setFixedSize(28, 24);
    }
    // Made after the loop above, so it keeps a width that fits its caption.
    ButtonTransfertAll = NewButton("ButtonTransfertAll", QStringLiteral("Transfer all"), QString());

    auto* editButtons = new QGridLayout;
    editButtons->setSpacing(3);
    editButtons->addWidget(ButtonAddChar, 0, 0);
    editButtons->addWidget(ButtonLineBreak, 0, 1);
    editButtons->addWidget(ButtonReplace, 0, 2);
    editButtons->addWidget(ButtonSupress, 1, 0);
    editButtons->addWidget(ButtonReset, 1, 1);
    editButtons->addWidget(ButtonHelpCharTable, 1, 2);

    auto* strip = new QGridLayout(PanelMemoCharacter);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setHorizontalSpacing(6);
    strip->setVerticalSpacing(2);
    strip->addWidget(LabelCharList, 0, 0);
    strip->addWidget(ButtonTransfertAll, 0, 3, Qt::AlignRight);
    strip->addWidget(GridFont, 1, 0);
    strip->addWidget(MemoCharacter, 1, 1, Qt::AlignVCenter);
    strip->addLayout(editButtons, 1, 2, Qt::AlignVCenter);
    // The strip takes the spare width; the preview and the buttons keep their own size.
    strip->setColumnStretch(0, 1);

    connect(ButtonAddChar, &QPushButton::clicked, this, &TCharactersTable::ButtonAddCharClick);
    connect(ButtonLineBreak, &QPushButton::clicked, this, &TCharactersTable::ButtonLineBreakClick);
    connect(ButtonReplace, &QPushButton::clicked, this, &TCharactersTable::ButtonReplaceClick);
    connect(ButtonSupress, &QPushButton::clicked, this, &TCharactersTable::ButtonSupressClick);
    connect(ButtonReset, &QPushButton::clicked, this, &TCharactersTable::ButtonResetClick);
    connect(ButtonTransfertAll, &QPushButton::clicked, this,
            &TCharactersTable::ButtonTransfertOnMainFormClick);
    connect(ButtonHelpCharTable, &QPushButton::clicked, this,
            &TCharactersTable::ButtonHelpCharTableClick);
}

// Builds the lower part: the code list of the current text on the left and the same text lettered
// on the right.
void TCharactersTable::CreateCurrentTextPanels() {
    PanelGridUnicode = new QFrame(TBFontCurrent);
    PanelGridUnicode->setObjectName(QStringLiteral("PanelGridUnicode"));
    PanelGridUnicode->setFixedWidth(150);
    LabelUnicodeList = new QLabel(QStringLiteral("Unicode text :"), PanelGridUnicode);
    LabelUnicodeList->setObjectName(QStringLiteral("LabelUnicodeList"));

    GridCurrentText = new TColorStringGrid(PanelGridUnicode);
    GridCurrentText->setObjectName(QStringLiteral("GridCurrentText"));
    // Column 0 shows the character and column 1 its code, the reverse of the strip, where the code
    // comes first.
    GridCurrentText->setColumnCount(2);
    GridCurrentText->setRowCount(1);
    GridCurrentText->horizontalHeader()->hide();
    GridCurrentText->verticalHeader()->hide();
    GridCurrentText->horizontalHeader()->setMinimumSectionSize(1);
    GridCurrentText->horizontalHeader()->setDefaultSectionSize(20);
    GridCurrentText->horizontalHeader()->setStretchLastSection(true);
    GridCurrentText->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridCurrentText->verticalHeader()->setMinimumSectionSize(1);
    GridCurrentText->verticalHeader()->setDefaultSectionSize(17);
    GridCurrentText->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridCurrentText->setSelectionMode(QAbstractItemView::SingleSelection);
    GridCurrentText->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridCurrentText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridCurrentText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    GridCurrentText->SetColorOn(true);
    GridCurrentText->OnGetCellColor = [this](TColorStringGrid* sender, int32_t row, int32_t col,
                                             TGridDrawState state, QBrush& brush, TCellFont& font) {
        GridCurrentTextGetCellColor(sender, row, col, state, brush, font);
    };
    GridCurrentText->OnDrawCell = [this](TColorStringGrid* sender, int32_t col, int32_t row,
                                         QPainter& canvas, const QRect& rect,
                                         TGridDrawState state) {
        GridCurrentTextDrawCell(sender, col, row, canvas, rect, state);
    };
    // Selecting a row sets the position at which the next add, replace or delete works.
    connect(GridCurrentText, &QTableWidget::currentCellChanged, this,
            [this](int row, int col) { GridCurrentTextSelectCell(col, row); });

    auto* unicode = new QVBoxLayout(PanelGridUnicode);
    unicode->setContentsMargins(0, 0, 0, 0);
    unicode->setSpacing(2);
    unicode->addWidget(LabelUnicodeList);
    unicode->addWidget(GridCurrentText, 1);

    PanelMemoText = new QFrame(TBFontCurrent);
    PanelMemoText->setObjectName(QStringLiteral("PanelMemoText"));
    LabelCurrentText = new QLabel(QStringLiteral(" Current text :"), PanelMemoText);
    LabelCurrentText->setObjectName(QStringLiteral("LabelCurrentText"));
    MemoText = new QPlainTextEdit(PanelMemoText);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    MemoText->setReadOnly(true);
    MemoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoText->setFont(FixedPitchFont(8));
    auto* memo = new QVBoxLayout(PanelMemoText);
    memo->setContentsMargins(0, 0, 0, 0);
    memo->setSpacing(2);
    memo->addWidget(LabelCurrentText);
    memo->addWidget(MemoText, 1);
}

// ---- Opening, closing, reset ----

void TCharactersTable::showEvent(QShowEvent* event) {
    // A window restored from the task bar is not opened again.
    if (!event->spontaneous()) FormShow();
    QWidget::showEvent(event);
}

void TCharactersTable::hideEvent(QHideEvent* event) {
    // Minimised to the task bar, the window stays open.
    if (!event->spontaneous()) emit Hidden();
    QWidget::hideEvent(event);
}

// Hands the code list to whoever listens, but not from a hidden window. Qt marks a widget visible
// before it sends the show event, so the list filled in FormShow does go out.
void TCharactersTable::PublishCurrentText() {
    if (isVisible()) emit CurrentTextChanged(FTextCodes);
}

void TCharactersTable::closeEvent(QCloseEvent* event) {
    // Empties the list without publishing it, so listeners get no empty text from the closing
    // itself.
    FormClose();
    QWidget::closeEvent(event);
}

// Chooses the name to show: the save file's name without its folder, else the translated word for
// an untitled font, else the English one when the translation is empty.
QString TCharactersTable::FontFileCaption() const {
    const QString file = FDocument.SaveFileName();
    if (!file.isEmpty()) return QFileInfo(file).fileName();
    return FContext.Texts.SUntitled.isEmpty() ? QStringLiteral("Untitled")
                                              : FContext.Texts.SUntitled;
}

void TCharactersTable::ShowFileName() {
    // Without a font the captions stay as they are.
    if (!FDocument.Engine().FontLoaded()) return;
    const QString fontFile = FontFileCaption();
    setWindowTitle(FContext.Texts.CharactersTableCaption + QStringLiteral(" : ") + fontFile);
    // The tab's caption in the chosen language, before the file's name.
    const QString caption = FContext.LanguageTexts.Kept(CharactersTableWindowName,
                                                        QStringLiteral("TBFontCurrent"))
                                .value_or(QStringLiteral("Font :"));
    // The page is looked up by widget, so the caption goes to the right tab whatever its position.
    // With the default caption and standard.flf the tab reads "Font : standard.flf".
    PCMain->setTabText(PCMain->indexOf(TBFontCurrent), caption + u' ' + fontFile);
}

void TCharactersTable::ShowCharCount() {
    if (!FDocument.Engine().FontLoaded()) return;
    StatusPanels[0]->setText(FContext.Texts.FStatusLoad + u' ' +
                             QString::number(FDocument.Engine().CharCount()));
}

// Rewrites the two texts that join a translated part with live data. A hidden window can skip this
// because FormShow writes both again.
void TCharactersTable::RetranslateShownTexts() {
    if (!isVisible()) return;
    ShowFileName();
    ShowCharCount();
}

// Moves the selection along the strip by itself and reports the key as handled; other keys, such
// as Tab, go on to the grid.
bool TCharactersTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GridFont && event->type() == QEvent::KeyPress) {
        // The arrows walk along the strip and the focus stays in it, to walk on.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Becomes -1 for an empty strip, which is why the check for "last < 0" has to come before
        // the new cell is set.
        const int last = GridFont->columnCount() - 1;
        int col = GridFont->currentColumn();
        switch (key) {
            case Qt::Key_Left: col = std::max(0, col - 1); break;
            case Qt::Key_Right: col = std::min(last, col + 1); break;
            case Qt::Key_Home: col = 0; break;
            case Qt::Key_End: col = last; break;
            case Qt::Key_Up:
            // Swallowed because both rows belong to the same character; moving between them would
            // pick it again.
            case Qt::Key_Down: return true;
            default: return QWidget::eventFilter(watched, event);
        }
        if (last < 0) return true;
        // setCurrentCell emits currentCellChanged before it returns, so GridFontSelectCell runs
        // while the flag is set and leaves the focus in the strip. The flag must be cleared
        // straight after, or later mouse picks would not move the focus.
        FPickingByKey = true;
        // currentRow is -1 when nothing is current, so row 0 is used then. At the first column
        // Left leaves the column at 0 and no pick follows.
        GridFont->setCurrentCell(std::max(0, GridFont->currentRow()), col);
        FPickingByKey = false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the window's contents from the font and the input text each time it is opened, which is
// what lets the update slots ignore a hidden window.
void TCharactersTable::FormShow() {
    InitGridFont();
    const lettering::TBldEngine& engine = FDocument.Engine();
    if (engine.FontLoaded()) {
        ShowFileName();
        MemoFontProperties->setPlainText(Shown(engine.GetComments()));
        ShowCharCount();
        // InitGridFont selects the first column with signals blocked, so no pick sets the code.
        // Setting it here lets an add right after opening enter the font's first character.
        FPreselectedCode = engine.CharCodeAt(0);
    }
    FTextCodes.clear();
    // The input editor ends its lines with bare line feeds; the current text is built from the
    // input with the program's CR LF line breaks, whose carriage returns become the entries 13.
    QString input = InputText ? InputText() : QString();
    // Existing CR LF pairs are reduced first, or the next step would turn them into CR CR LF.
    // "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    input.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    input.replace(u'\n', QStringLiteral("\r\n"));
    lettering::Text lettered;
    if (engine.LetterTextTo(input.toStdU32String(), lettered) != lettering::TRunStatus::Done) {
        // A run that did not finish leaves the box empty, not filled with a partial result.
        lettered.clear();
    }
    MemoText->setPlainText(Shown(lettered));
    // Puts the edit position back to 0 before GetUnicode fills the list and refreshes the grid, so
    // the first entry is the one selected.
    InitGridCurrentText();
    GetUnicode(input);
    // Changing the tab triggers TBFontCurrentShow through currentChanged. When the tab is already
    // current no signal comes, so the method is called directly.
    if (PCMain->currentWidget() != TBFontCurrent) {
        PCMain->setCurrentWidget(TBFontCurrent);
    } else {
        TBFontCurrentShow();
    }
}

void TCharactersTable::FormClose() {
    FTextCodes.clear();
}

// Forgets the picked character as well, unlike the reset button: until a new pick or a line break,
// AddChar has no code to enter.
void TCharactersTable::Reset() {
    MemoCharacter->clear();
    MemoText->clear();
    FPreselectedCode = NoCode;
    FTextCodes.clear();
    PublishCurrentText();
}

void TCharactersTable::TBFontCurrentShow() {
    MemoCharacter->setFocus();
}

void TCharactersTable::FollowFont() {
    // Nothing is lost by skipping this, as FormShow reads the font afresh.
    if (!isVisible()) return;
    const lettering::TBldEngine& engine = FDocument.Engine();
    InitGridFont();
    MemoFontProperties->setPlainText(Shown(engine.GetComments()));
    ShowCharCount();
    ShowFileName();
}

void TCharactersTable::FollowCharacter(int32_t code) {
    if (!isVisible()) return;
    // The picture of the picked character and the lettered current text show it as it is now.
    const QString shown = MemoCharacter->toPlainText();
    // The preview is replaced only if it shows this character now. An empty box, as after a reset,
    // stays empty, and the line-break mark stays so that its mode is kept.
    if (code == FPreselectedCode && !shown.isEmpty() && shown != LineBreakMark) {
        const QString picture = Shown(FDocument.Engine().GetCharacterText(code));
        MemoCharacter->setPlainText(picture);
        MemoCharacter->setToolTip(PictureHint(picture));
    }
    // Lettering the whole text is needed only when the changed character occurs in it.
    if (std::find(FTextCodes.begin(), FTextCodes.end(), code) != FTextCodes.end()) {
        ShowLetteredText();
    }
}

// ---- The strip of the font's characters ----

void TCharactersTable::InitGridFont() {
    const lettering::TBldEngine& engine = FDocument.Engine();
    // Columns coming and going, and the first character shown selected as the pre-selected one,
    // pick nothing: a pick would replace the preview.
    const QSignalBlocker quiet(GridFont);
    // One column per character of the font, in the engine's order, so a column number is also the
    // index for CharCodeAt.
    GridFont->setColumnCount(engine.FontLoaded() ? engine.CharCount() : 0);
    GridFont->setVerticalHeaderLabels({QStringLiteral("Unicode"), QStringLiteral("Chr")});
    if (GridFont->columnCount() > 0) GridFont->setCurrentCell(1, 0);
    // The cells are painted from the engine, so a new font with the same number of characters
    // changes nothing the grid could notice by itself.
    GridFont->viewport()->update();
}

QString TCharactersTable::FontCellText(int ACol, int ARow) const {
    const lettering::TBldEngine& engine = FDocument.Engine();
    // Answers with an empty text for a column that the engine no longer has.
    if (!engine.FontLoaded() || ACol < 0 || ACol >= engine.CharCount()) return QString();
    const int32_t code = engine.CharCodeAt(ACol);
    return ARow == 0 ? QString::number(code) : CharacterOfCode(code);
}

void TCharactersTable::GridFontDrawCell(TColorStringGrid*, int32_t ACol, int32_t ARow,
                                        QPainter& ACanvas, const QRect& ARect, TGridDrawState) {
    if (!FDocument.Engine().FontLoaded()) return;
    // The background uses the brush already set on the painter.
    ACanvas.fillRect(ARect, ACanvas.brush());
    ACanvas.drawText(ARect, Qt::AlignCenter | Qt::TextSingleLine, FontCellText(ACol, ARow));
}

// Makes the character of a column the one to enter and shows its picture. The row does not matter,
// since both rows stand for the same character.
void TCharactersTable::GridFontSelectCell(int ACol, int ARow) {
    Q_UNUSED(ARow);
    const lettering::TBldEngine& engine = FDocument.Engine();
    // The column is -1 when the grid has no current cell.
    if (ACol < 0 || ACol >= engine.CharCount()) return;
    // The line-break mark uses a larger size, so the picture size is restored; replacing the box's
    // text below then ends line-break mode.
    SetPointSize(MemoCharacter, PicturePoints);
    FPreselectedCode = engine.CharCodeAt(ACol);
    const QString picture = Shown(engine.GetCharacterText(FPreselectedCode));
    MemoCharacter->setPlainText(picture);
    // A mouse pick moves the focus to the preview, while walking with the arrow keys needs it to
    // stay in the strip.
    if (!FPickingByKey) MemoCharacter->setFocus();
    const QString hint = PictureHint(picture);
    MemoCharacter->setToolTip(hint);
    GridFont->setToolTip(hint);
}

// Enters line-break mode just by writing the mark. FPreselectedCode keeps the last pick but is not
// used until another pick replaces the mark.
void TCharactersTable::ButtonLineBreakClick() {
    SetPointSize(MemoCharacter, LineBreakPoints);
    MemoCharacter->setPlainText(LineBreakMark);
}

bool TCharactersTable::LineBreakMode() const {
    return MemoCharacter->toPlainText() == LineBreakMark;
}

// With 65 picked this gives 65; after the line-break button it gives 13 until a character is
// picked again.
int32_t TCharactersTable::CodeToEnter() const {
    return LineBreakMode() ? LineBreakCode : FPreselectedCode;
}

// ---- The current text ----

void TCharactersTable::InitGridCurrentText() {
    FTextIndex = 0;
    RefreshGridCurrentText();
}

void TCharactersTable::RefreshGridCurrentText() {
    // The code column takes what the character column leaves, scroll bar or not.
    GridCurrentText->setColumnWidth(0, 20);
    ShowCurrentTextRows();
    GridCurrentText->viewport()->update();
}

// Fits the row count and the selection to FTextCodes and FTextIndex; needed after the list grows
// or shrinks.
void TCharactersTable::ShowCurrentTextRows() {
    // Rows come and go under the selection: only the user's picks move FTextIndex.
    const QSignalBlocker quiet(GridCurrentText);
    // An empty list still has one blank row. FTextIndex can therefore be 0 with no entry behind
    // it, and code that reads the list must check against its size, not against the row count.
    GridCurrentText->setRowCount(std::max<int>(1, static_cast<int>(FTextCodes.size())));
    // After an add at the end FTextIndex equals the list's size: with 3 entries it is 3, no such
    // row exists, nothing is selected, and the next add goes to the end again.
    if (FTextIndex >= 0 && FTextIndex < GridCurrentText->rowCount()) {
        GridCurrentText->setCurrentCell(FTextIndex, 0);
    } else {
        GridCurrentText->setCurrentIndex(QModelIndex());
        GridCurrentText->clearSelection();
    }
}

// Turns a text with CR LF breaks into the code list and publishes it. "A\r\nB" becomes 65, 13, 66.
void TCharactersTable::GetUnicode(const QString& Text) {
    FTextCodes.clear();
    if (!Text.isEmpty()) {
        QString characters = Text;
        // The carriage return alone stands for the break, so the line feeds go; left in, they
        // would show up as extra entries of 0.
        characters.remove(u'\n');
        // toUcs4 joins surrogate pairs, so a character above 0xFFFF is one entry and not two.
        for (const char32_t character : characters.toUcs4()) {
            const auto code = static_cast<int32_t>(character);
            // Control codes other than 13 become 0: a tab, 9, is stored as 0.
            FTextCodes.push_back(code == LineBreakCode ? LineBreakCode : code < 32 ? 0 : code);
        }
    }
    PublishCurrentText();
    RefreshGridCurrentText();
}

QString TCharactersTable::CurrentTextCellText(int ACol, int ARow) const {
    // Covers the blank row shown for an empty list.
    if (ARow < 0 || ARow >= static_cast<int>(FTextCodes.size())) return QString();
    const int32_t code = FTextCodes[ARow];
    if (ACol == 1) return QString::number(code);
    // The carriage return has no visible character, so it is shown as "cr".
    return code == LineBreakCode ? QStringLiteral("cr") : CharacterOfCode(code);
}

void TCharactersTable::GridCurrentTextGetCellColor(TColorStringGrid*, int32_t ARow, int32_t,
                                                   TGridDrawState, QBrush&, TCellFont& AFont) {
    if (ARow < 0 || ARow >= static_cast<int>(FTextCodes.size())) return;
    // Line breaks are red and other entries dark blue, which sets a "cr" entry apart from typed
    // letters.
    AFont.Color = FTextCodes[ARow] == LineBreakCode ? QColor(255, 0, 0) : QColor(0, 0, 128);
}

void TCharactersTable::GridCurrentTextDrawCell(TColorStringGrid*, int32_t ACol, int32_t ARow,
                                               QPainter& ACanvas, const QRect& ARect,
                                               TGridDrawState) {
    if (ARow < 0 || ARow >= static_cast<int>(FTextCodes.size())) return;
    ACanvas.fillRect(ARect, ACanvas.brush());
    const Qt::Alignment across = ACol == 0 ? Qt::AlignHCenter : Qt::AlignRight;
    // Three pixels are left free on either side, so a right-aligned code does not touch the edge.
    ACanvas.drawText(ARect.adjusted(3, 0, -3, 0), across | Qt::AlignVCenter | Qt::TextSingleLine,
                     CurrentTextCellText(ACol, ARow));
}

void TCharactersTable::GridCurrentTextSelectCell(int ACol, int ARow) {
    Q_UNUSED(ACol);
    // The grid reports row -1 when nothing is current; the edit position then stays where it was.
    if (ARow < 0) return;
    FTextIndex = ARow;
    // The blank row of an empty list can be selected too, but has no character for a tooltip.
    if (ARow < static_cast<int>(FTextCodes.size())) {
        GridCurrentText->setToolTip(
            PictureHint(Shown(FDocument.Engine().GetCharacterText(FTextCodes[ARow]))));
    }
}

// Applies an edit to the code list, then publishes and repaints it. It leaves the number of rows
// and FTextIndex alone, so callers that insert or delete call ShowCurrentTextRows afterwards.
void TCharactersTable::ActualizeCurrentTextList(uint8_t Kind, int32_t Position, int32_t Code) {
    const auto count = static_cast<int32_t>(FTextCodes.size());
    switch (Kind) {
        case ckInsert:
            // An insert position is forced into 0 to count, where count appends; replace and
            // delete ignore a position outside the list, having no entry to work on.
            FTextCodes.insert(FTextCodes.begin() + std::clamp(Position, 0, count), Code);
            break;
        case ckReplace:
            if (Position >= 0 && Position < count) FTextCodes[Position] = Code;
            break;
        case ckDelete:
            if (Position >= 0 && Position < count) FTextCodes.erase(FTextCodes.begin() + Position);
            break;
        default:
            break;
    }
    PublishCurrentText();
    GridCurrentText->viewport()->update();
}

// Letters the code list directly, not a text made from it, and shows the result in this window.
void TCharactersTable::ShowLetteredText() {
    lettering::Text lettered;
    if (FDocument.Engine().LetterCodesTo(FTextCodes, lettered) != lettering::TRunStatus::Done) {
        lettered.clear();
    }
    MemoText->setPlainText(Shown(lettered));
    // Lettering no character empties the main output too: the main window letters the empty
    // current text while this window is visible.
    if (FTextCodes.empty()) FDocument.RequestLettering();
}

void TCharactersTable::AddChar() {
    const int32_t code = CodeToEnter();
    if (code == NoCode) return;
    // The list may have been emptied since FTextIndex was set, so the position is brought back
    // into range. With 65, 66 and FTextIndex 1, adding 67 gives 65, 67, 66 and moves FTextIndex to
    // 2.
    const int32_t position = std::clamp(FTextIndex, 0, static_cast<int32_t>(FTextCodes.size()));
    ActualizeCurrentTextList(ckInsert, position, code);
    // The next character goes after this one, so that successive adds read in their order.
    FTextIndex = position + 1;
    // The new row has to exist before the next line can ask the model for its index and scroll to
    // it.
    ShowCurrentTextRows();
    GridCurrentText->scrollTo(GridCurrentText->model()->index(position, 0));
    ShowLetteredText();
}

void TCharactersTable::ReplaceChar() {
    // With FTextIndex just past the last entry, as after an add at the end, there is nothing to
    // replace.
    if (FTextIndex < 0 || FTextIndex >= static_cast<int32_t>(FTextCodes.size())) return;
    const int32_t code = CodeToEnter();
    if (code == NoCode) return;
    ActualizeCurrentTextList(ckReplace, FTextIndex, code);
    // The current row has not changed, so the grid sends no signal; the call brings the tooltip in
    // line with the new character.
    GridCurrentTextSelectCell(0, FTextIndex);
    ShowLetteredText();
}

// FTextIndex stays, so repeated deletes eat forwards. With 65, 66, 67 and FTextIndex 1, the first
// delete leaves 65, 67 with 67 selected; the second leaves 65 with nothing selected, and a third
// does nothing.
void TCharactersTable::SupressChar() {
    if (FTextIndex < 0 || FTextIndex >= static_cast<int32_t>(FTextCodes.size())) return;
    ActualizeCurrentTextList(ckDelete, FTextIndex, 0);
    ShowCurrentTextRows();
    ShowLetteredText();
}

// ---- Buttons ----

void TCharactersTable::ButtonAddCharClick() {
    AddChar();
    // The added row may have brought up the vertical scroll bar, so the column widths are set
    // again.
    RefreshGridCurrentText();
}

void TCharactersTable::ButtonReplaceClick() {
    ReplaceChar();
}

void TCharactersTable::ButtonSupressClick() {
    SupressChar();
}

// Empties the text but keeps the picked code, so the add button can start a new text with the same
// character at once.
void TCharactersTable::ButtonResetClick() {
    MemoCharacter->clear();
    MemoText->clear();
    FTextCodes.clear();
    // The list must be cleared and published before lettering is requested below, so that the
    // listeners already hold the empty text.
    PublishCurrentText();
    GridCurrentText->viewport()->update();
    // The main window letters the now empty current text into its output.
    FDocument.RequestLettering();
    MemoCharacter->setFocus();
}

void TCharactersTable::ButtonTransfertOnMainFormClick() {
    // An empty text has nothing to transfer, and the main output stays as it is.
    if (FTextCodes.empty()) return;
    // Lettering is switched on before the request, so that the request is made with it in force.
    FDocument.SetLetterize(true);
    FDocument.RequestLettering();
}

void TCharactersTable::ButtonHelpCharTableClick() {
    // The help callback may be unset, in which case the button and F1 do nothing.
    if (FContext.ShowHelp) FContext.ShowHelp(HelpTopic);
}
