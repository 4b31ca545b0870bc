// The characters table: the strip of the font's characters, the preview and its hint, composing
// the current text (in reading order), line breaks, reset, close and reopen, and transfer.
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QtTest>

#include "WindowContext.h"
#include "CharactersTable.h"
#include "FontDocument.h"
#include "FontEditor.h"
#include "GuiFixtures.h"
#include "LetteringController.h"

namespace {

// Codes of characters beyond the required ones that the test font holds: é, and the euro sign,
// whose low byte (0xAC) is another character.
constexpr int32_t EAcute = 0xE9;
constexpr int32_t Euro = 0x20AC;

// A FIGfont of two rows per character, each character drawn as itself (x for the hardblank and
// the end mark, D for the German letters, e for é and E for the euro sign), laid out at full width
// so that lettered text reads back plainly.
QByteArray TableFont() {
    // The header names $ as the hardblank, gives a height and baseline of 2, a longest row of 3
    // characters (such as "A@@"), full width as -1 and one comment line, which must follow
    // directly. A change to the glyph shape or the comment has to be matched here.
    QByteArray font = "flf2a$ 2 2 3 -1 1\nA comment line of the test font\n";
    // Appends both rows of one character: 'A' becomes "A@" and "A@@", the doubled mark closing the
    // character. The previews and hints below are compared with exactly this raw form, end marks
    // included.
    const auto glyph = [&font](char drawn) {
        font += drawn;
        font += "@\n";
        font += drawn;
        font += "@@\n";
    };
    // Characters 32 to 126 carry no code in the file; their place in the sequence identifies them,
    // so the loop must neither skip nor reorder a code.
    for (int code = 32; code <= 126; ++code) {
        const char drawn = static_cast<char>(code);
        // A drawn $ or @ would be read as the hardblank or the end mark, so these two characters
        // get a picture of x instead.
        glyph(drawn == '$' || drawn == '@' ? 'x' : drawn);
    }
    // The format expects seven German letters right after the ASCII range. Without them the tagged
    // characters below would be read in their place.
    for (int i = 0; i < 7; ++i) glyph('D');
    // Characters past the required set are introduced by a line with their code, then drawn like
    // the others. With these two the font holds 95 + 7 + 2 = 104 characters.
    font += QByteArray::number(EAcute) + " LATIN SMALL LETTER E WITH ACUTE\n";
    glyph('e');
    font += QByteArray::number(Euro) + " EURO SIGN\n";
    glyph('E');
    return font;
}

// A bare braced list has no type for QCOMPARE or a data column to work with; this gives it the
// type that TextCodes() is compared with.
lettering::TTextUnicode Codes(std::initializer_list<int32_t> codes) {
    return lettering::TTextUnicode(codes);
}

// Splitting "Hi\nHi\n" gives a last empty piece, which is dropped; an empty memo therefore gives
// an empty list. Just one such piece is removed, so further blank lines at the end still show up
// in a comparison.
QStringList Lines(const QPlainTextEdit* memo) {
    QStringList lines = memo->toPlainText().split(u'\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

// Reads the tool tip as rich text and turns it back into plain text, so that a test can compare
// the picture's rows without depending on the markup around them.
QString PlainHint(const QWidget* widget) {
    return QTextDocumentFragment::fromHtml(widget->toolTip()).toPlainText();
}

// Counts exact matches only, so pixels blended at the edges of a letter do not count. The loops
// include right() and bottom(), which for a QRect are the last column and row inside it.
int PixelsOf(const QImage& image, const QRect& rect, const QColor& color) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == color) ++count;
    return count;
}

// QVERIFY2 leaves only this helper when the button is missing: the failure is recorded under the
// button's name, but the calling test runs on.
void ClickIn(TCharactersTable* table, const char* button) {
    auto* pushed = table->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY2(pushed, button);
    QTest::mouseClick(pushed, Qt::LeftButton);
}

// Picks a character in the strip by clicking its cell.
void PickIn(TCharactersTable* table, const lettering::TBldEngine& engine, int32_t code) {
    // The strip has a column per character, in the engine's order, with the code in row 0 and the
    // character in row 1. A negative column means that the font lacks the code.
    auto* grid = table->findChild<TColorStringGrid*>(QStringLiteral("GridFont"));
    const int column = engine.IndexOfCode(code);
    QVERIFY(column >= 0);
    const QModelIndex cell = grid->model()->index(1, column);
    // Most columns lie outside the visible part of the strip, and a click needs a position inside
    // the viewport, so the cell is scrolled into view before its rectangle is asked for.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    // Confirms that the click landed on the wanted cell, so that a missed click is reported here
    // and not as a puzzling difference later in the test.
    QCOMPARE(table->PreselectedCode(), code);
}

// The main window started with the test font loaded and the input text given.
std::unique_ptr<TMain> MainWithTableFont(TTestHome& home, const QString& input) {
    // Both fonts are written before the window starts. They have the same content and differ in
    // name, so a test that switches to other.flf can tell the fonts apart by the title alone. The
    // result is null when the main window did not start, which callers must check.
    const QString font = home.FontsFolder() + QStringLiteral("table.flf");
    WriteFile(font, TableFont());
    WriteFile(home.FontsFolder() + QStringLiteral("other.flf"), TableFont());
    auto window = StartMain(home);
    if (!window) return nullptr;
    window->OpenFontDirect(font);
    Control<QPlainTextEdit>(window.get(), "MemoInput")->setPlainText(input);
    return window;
}

// Gives null both when no table is found and when it is not exposed in time. The same call serves
// to open the table again after it was closed, as the menu action is the way in each time.
TCharactersTable* OpenTable(TMain* window) {
    Action(window, "MenuCharactersTable")->trigger();
    auto* table = window->findChild<TCharactersTable*>(QStringLiteral("CharactersTable"));
    return table && QTest::qWaitForWindowExposed(table) ? table : nullptr;
}

}  // namespace

// The first tests drive a table built by init() on its own context and document, without a main
// window. Those after the "main window" mark start a whole TMain in a home of their own and find
// its table there; FTable still exists during them but is never shown. Qt Test runs the slots in
// the order declared and calls init() and cleanup() around each test.
class TestCharactersTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openingShowsFontAndInput();
    void openingBuildsCodePoints_data();
    void openingBuildsCodePoints();
    void rowColours();
    void stripShowsEachCodesOwnCharacter();
    void pickingShowsPictureAndHint();
    void headerColumnPicksNothing();
    void addsComposeInReadingOrder();
    void replaceAndDeleteKeepTheirRow();
    void lineBreakMode();
    void composeAcrossLines();
    void deletingTheOnlyEntry();
    void resetButton();
    void closeResetAndReopen();
    void transferAll();
    void help();
    void arrowsWalkTheStrip();
    void languageKeys();
    void editingOperations_data();
    void editingOperations();
    // With the main window.
    void composeAndTransferToTheMainOutput();
    void mainLettersTheTableWhileVisible();
    void followsEditsMadeInTheFontEditor();
    void deletingTheOnlyEntryEmptiesTheMainOutput();
    void anotherFontClosesAndResetsTheTable();
    void outputFollowsTheOpenToolWindows();

private:
    void Open(const QString& input);
    void Pick(int32_t code);
    void Click(const char* button);
    void ClickRow(int row);
    QPushButton* Button(const char* name) const;

    // Holds the font file for the whole run; the directory is deleted together with the test
    // object.
    QTemporaryDir FDir;
    QString FFontFile;
    // The table works on the context and the document, so it is declared after both and is
    // destroyed before them.
    std::unique_ptr<TAppContext> FContext;
    std::unique_ptr<TFontDocument> FDocument;
    std::unique_ptr<TCharactersTable> FTable;
    // The text that stands for the main window's input. The table reaches it through the InputText
    // callback set in init().
    QString FInput;
};

// Writes the font once for the run. The QFile goes out of scope at the end and so flushes and
// closes the file before init() loads it.
void TestCharactersTable::initTestCase() {
    FFontFile = FDir.filePath(QStringLiteral("table.flf"));
    QFile file(FFontFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(TableFont());
}

// Each test gets a new context, document and table, so options, picked characters and texts cannot
// carry over from one test to the next.
void TestCharactersTable::init() {
    FContext = std::make_unique<TAppContext>();
    FDocument = std::make_unique<TFontDocument>();
    QString reason;
    QVERIFY2(FDocument->LoadFont(FFontFile, &reason), qPrintable(reason));
    FTable = std::make_unique<TCharactersTable>(*FContext, *FDocument);
    // The callback reads FInput when it is called, not now, which lets Open() choose the text long
    // after the table was built.
    FTable->InputText = [this] { return FInput; };
}

void TestCharactersTable::cleanup() {
    // The table goes first because it uses the other two; releasing the document or context
    // earlier would leave it with dangling references.
    FTable.reset();
    FDocument.reset();
    FContext.reset();
}

void TestCharactersTable::Open(const QString& input) {
    // The text has to be in place before show(), since the table takes its entries from the input
    // as it opens.
    FInput = input;
    FTable->show();
    QVERIFY(QTest::qWaitForWindowExposed(FTable.get()));
}

QPushButton* TestCharactersTable::Button(const char* name) const {
    return FTable->findChild<QPushButton*>(QString::fromLatin1(name));
}

void TestCharactersTable::Click(const char* button) {
    ClickIn(FTable.get(), button);
}

void TestCharactersTable::Pick(int32_t code) {
    PickIn(FTable.get(), FDocument->Engine(), code);
}

// Clicks the code column of the row and checks that the entry became the selected one. Nothing is
// scrolled here, so the row must already be visible, as it is with the short texts of these tests.
void TestCharactersTable::ClickRow(int row) {
    auto* grid = FTable->findChild<TColorStringGrid*>(QStringLiteral("GridCurrentText"));
    const QModelIndex cell = grid->model()->index(row, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QCOMPARE(FTable->TextIndex(), row);
}

void TestCharactersTable::openingShowsFontAndInput() {
    Open(QStringLiteral("Hi"));
    const lettering::TBldEngine& engine = FDocument->Engine();
    QCOMPARE(FTable->windowTitle(), QStringLiteral("Characters table : table.flf"));
    auto* tabs = FTable->findChild<QTabWidget*>(QStringLiteral("PCMain"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Font : table.flf"));
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TBFontCurrent"));
    QCOMPARE(FTable->StatusPanels[0]->text(),
             QStringLiteral("Load : %1").arg(engine.CharCount()));
    QVERIFY(FTable->findChild<QPlainTextEdit*>(QStringLiteral("MemoFontProperties"))
                ->toPlainText()
                .contains(QStringLiteral("A comment line of the test font")));
    // Opening preselects the first character of the font, so an add has a character to enter
    // before anything was picked.
    QCOMPARE(FTable->PreselectedCode(), engine.CharCodeAt(0));
    QVERIFY(FTable->MemoCharacter->hasFocus());

    // "Hi" enters as its code points, 72 and 105. In the cell checks below the column comes first
    // and the row second: column 0 shows the character, column 1 its code in decimal.
    QCOMPARE(FTable->TextCodes(), Codes({72, 105}));
    QCOMPARE(FTable->GridCurrentText->rowCount(), 2);
    QCOMPARE(FTable->CurrentTextCellText(0, 0), QStringLiteral("H"));
    QCOMPARE(FTable->CurrentTextCellText(1, 0), QStringLiteral("72"));
    QCOMPARE(FTable->CurrentTextCellText(0, 1), QStringLiteral("i"));
    QCOMPARE(FTable->CurrentTextCellText(1, 1), QStringLiteral("105"));
    QCOMPARE(FTable->TextIndex(), 0);
    // Each character of the test font is two equal rows, so one line of text is lettered as the
    // same line twice.
    QCOMPARE(Lines(FTable->MemoText), QStringList({"Hi", "Hi"}));

    // The strip: a column per character, the code above the character.
    QCOMPARE(FTable->GridFont->columnCount(), engine.CharCount());
    const int column = engine.IndexOfCode('A');
    QCOMPARE(FTable->FontCellText(column, 0), QStringLiteral("65"));
    QCOMPARE(FTable->FontCellText(column, 1), QStringLiteral("A"));
    QCOMPARE(FTable->GridFont->verticalHeaderItem(0)->text(), QStringLiteral("Unicode"));
    QCOMPARE(FTable->GridFont->verticalHeaderItem(1)->text(), QStringLiteral("Chr"));
}

// Each case gives an input, the codes it must become and the first column of the list, one string
// per row.
void TestCharactersTable::openingBuildsCodePoints_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<lettering::TTextUnicode>("codes");
    QTest::addColumn<QStringList>("column0");
    // The pair \r\n becomes a single entry 13, shown as "cr". The next case shows that a lone \n
    // becomes 13 as well.
    QTest::newRow("line break") << QStringLiteral("a\r\nb") << Codes({97, 13, 98})
                                << QStringList({"a", "cr", "b"});
    QTest::newRow("starts with a line break")
        << QStringLiteral("\nx") << Codes({13, 120}) << QStringList({"cr", "x"});
    // Control characters other than line breaks are not dropped: each keeps its place as code 0
    // with a blank cell, so the entries still line up with the input.
    QTest::newRow("tab and other control characters")
        << QStringLiteral("a\tb\x01") << Codes({97, 0, 98, 0}) << QStringList({"a", "", "b", ""});
    // U+1F600 takes two UTF-16 units in a QString. It must come out as one entry, not as two
    // surrogate halves.
    QTest::newRow("typed code points") << QStringLiteral("\u00E9\u20AC\U0001F600")
                                       << Codes({EAcute, Euro, 0x1F600})
                                       << QStringList({"\u00E9", "\u20AC", "\U0001F600"});
    // Without entries the list still has one blank row, which is why an empty code list is paired
    // with one empty string.
    QTest::newRow("empty input") << QString() << Codes({}) << QStringList({""});
}

void TestCharactersTable::openingBuildsCodePoints() {
    QFETCH(QString, input);
    QFETCH(lettering::TTextUnicode, codes);
    QFETCH(QStringList, column0);
    Open(input);
    QCOMPARE(FTable->TextCodes(), codes);
    // The expected row count comes from the column texts and not from the codes, because the two
    // differ for an empty input: one row, no codes.
    QCOMPARE(FTable->GridCurrentText->rowCount(), column0.size());
    for (int row = 0; row < column0.size(); ++row)
        QCOMPARE(FTable->CurrentTextCellText(0, row), column0[row]);
}

void TestCharactersTable::rowColours() {
    Open(QStringLiteral("a\nb"));
    TColorStringGrid* grid = FTable->GridCurrentText;
    // No row selected, so that every row shows its own colours.
    ClickRow(0);
    // The text was 97, 13, 98; with 'c' inserted at position 3 it is 97, 13, 98, 99. The insertion
    // goes through the operation itself, so the test sets the list's row count to 4 by hand.
    FTable->ActualizeCurrentTextList(TCharactersTable::ckInsert, 3, 'c');
    grid->setRowCount(4);
    // Clearing the selection is not enough on its own: the current cell is reset too, so that
    // neither highlight nor focus drawing covers a row's colours.
    grid->clearSelection();
    grid->setCurrentIndex(QModelIndex());
    const QImage image = grid->viewport()->grab().toImage();
    // Joins the rectangles of both cells, so that a colour is found in whichever column it is
    // drawn.
    const auto rowRect = [grid](int row) {
        return grid->visualRect(grid->model()->index(row, 0))
            .united(grid->visualRect(grid->model()->index(row, 1)));
    };
    // Character entries are drawn in navy and line breaks in red. Row 1, the 13, is the only line
    // break; each row must show its own colour and no pixel of the other.
    const QColor navy(0, 0, 128), red(255, 0, 0);
    for (int row : {0, 2, 3}) {
        QVERIFY2(PixelsOf(image, rowRect(row), navy) > 0, qPrintable(QString::number(row)));
        QCOMPARE(PixelsOf(image, rowRect(row), red), 0);
    }
    QVERIFY(PixelsOf(image, rowRect(1), red) > 0);
    QCOMPARE(PixelsOf(image, rowRect(1), navy), 0);
}

void TestCharactersTable::stripShowsEachCodesOwnCharacter() {
    Open(QStringLiteral("\u20AC"));
    const int column = FDocument->Engine().IndexOfCode(Euro);
    // 8364 is 0x20AC in decimal. If the code were cut to its low byte, the cell would show 172 and
    // another character.
    QCOMPARE(FTable->FontCellText(column, 0), QStringLiteral("8364"));
    QCOMPARE(FTable->FontCellText(column, 1), QStringLiteral("\u20AC"));
    QCOMPARE(FTable->CurrentTextCellText(0, 0), QStringLiteral("\u20AC"));
    QCOMPARE(FTable->CurrentTextCellText(1, 0), QStringLiteral("8364"));
    // The list's hint is the euro sign's own picture.
    ClickRow(0);
    QCOMPARE(PlainHint(FTable->GridCurrentText), QStringLiteral("E@\nE@@"));
}

void TestCharactersTable::pickingShowsPictureAndHint() {
    Open(QString());
    // The bar is chosen because the hints draw it as a small l, while the preview keeps the real
    // character. The test font draws '|' as itself, so both forms can be seen.
    Pick('|');
    QCOMPARE(FTable->MemoCharacter->toPlainText(), QStringLiteral("|@\n|@@"));
    QCOMPARE(FTable->MemoCharacter->font().pointSize(), 4);
    QVERIFY(FTable->MemoCharacter->hasFocus());
    QCOMPARE(PlainHint(FTable->MemoCharacter), QStringLiteral("l@\nl@@"));
    QCOMPARE(PlainHint(FTable->GridFont), QStringLiteral("l@\nl@@"));
    // The preview shows in the output's fixed-pitch font.
    QVERIFY(QFontInfo(FTable->MemoCharacter->font()).fixedPitch());

    Pick(Euro);
    QCOMPARE(FTable->MemoCharacter->toPlainText(), QStringLiteral("E@\nE@@"));
}

void TestCharactersTable::headerColumnPicksNothing() {
    Open(QString());
    const int32_t before = FTable->PreselectedCode();
    QHeaderView* header = FTable->GridFont->verticalHeader();
    // Aims at the row header beside the characters, five pixels below the top of its second
    // section. The header has a viewport of its own, so the click must be sent there and not to
    // the grid's.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->width() / 2, header->sectionViewportPosition(1) + 5));
    QCOMPARE(FTable->PreselectedCode(), before);
    // The preview is still empty although a character is preselected: opening chooses the first
    // character without showing its picture.
    QVERIFY(FTable->MemoCharacter->toPlainText().isEmpty());
}

void TestCharactersTable::addsComposeInReadingOrder() {
    Open(QString());
    // An add inserts at the selected entry and moves the selection on by one. Starting from no
    // entries, the letters therefore come out as A, B, C and not reversed.
    for (const char letter : {'A', 'B', 'C'}) {
        Pick(letter);
        Click("ButtonAddChar");
    }
    QCOMPARE(FTable->TextCodes(), Codes({'A', 'B', 'C'}));
    QCOMPARE(Lines(FTable->MemoText), QStringList({"ABC", "ABC"}));
    QCOMPARE(FTable->GridCurrentText->rowCount(), 3);

    // Inserting before an entry: the next add follows the inserted one.
    ClickRow(1);
    Pick('X');
    Click("ButtonAddChar");
    Pick('Y');
    Click("ButtonAddChar");
    // Row 1 was B. X goes in at 1 and the selection moves to 2, then Y goes in at 2 and it moves
    // to 3, which is B again: the selection stays on the entry that was clicked.
    QCOMPARE(FTable->TextCodes(), Codes({'A', 'X', 'Y', 'B', 'C'}));
    QCOMPARE(FTable->TextIndex(), 3);
    QCOMPARE(FTable->GridCurrentText->currentRow(), 3);
}

void TestCharactersTable::replaceAndDeleteKeepTheirRow() {
    Open(QStringLiteral("abc"));
    ClickRow(1);
    Pick('Z');
    Click("ButtonReplace");
    QCOMPARE(FTable->TextCodes(), Codes({'a', 'Z', 'c'}));
    // Replacing does not move the selection, unlike adding, and the list's hint changes to the
    // picture of the new entry.
    QCOMPARE(FTable->TextIndex(), 1);
    QCOMPARE(Lines(FTable->MemoText), QStringList({"aZc", "aZc"}));
    QCOMPARE(PlainHint(FTable->GridCurrentText), QStringLiteral("Z@\nZ@@"));

    Click("ButtonSupress");
    QCOMPARE(FTable->TextCodes(), Codes({'a', 'c'}));
    // After the delete, row 1 stays selected and now holds c, the entry that followed.
    QCOMPARE(FTable->TextIndex(), 1);
    QCOMPARE(FTable->GridCurrentText->currentRow(), 1);
    QCOMPARE(Lines(FTable->MemoText), QStringList({"ac", "ac"}));

    // Deleting the last entry leaves no entry selected; Replace and Delete then do nothing and
    // the next add appends.
    Click("ButtonSupress");
    QCOMPARE(FTable->TextCodes(), Codes({'a'}));
    Click("ButtonSupress");
    Click("ButtonReplace");
    QCOMPARE(FTable->TextCodes(), Codes({'a'}));
    // Z is still the picked character, and with no entry selected it goes to the end of the text.
    Click("ButtonAddChar");
    QCOMPARE(FTable->TextCodes(), Codes({'a', 'Z'}));
}

void TestCharactersTable::lineBreakMode() {
    Open(QStringLiteral("ab"));
    ClickRow(1);
    Click("ButtonLineBreak");
    // In line-break mode the preview shows the word CRLF at 8 points instead of a picture at 4,
    // and both add and replace enter code 13.
    QCOMPARE(FTable->MemoCharacter->toPlainText(), QStringLiteral("CRLF"));
    QCOMPARE(FTable->MemoCharacter->font().pointSize(), 8);
    Click("ButtonAddChar");
    QCOMPARE(FTable->TextCodes(), Codes({'a', 13, 'b'}));
    QCOMPARE(FTable->CurrentTextCellText(0, 1), QStringLiteral("cr"));
    // The break splits the text into two lines of two rows each. The selection has moved on to b,
    // so the q added below goes between the break and b.
    QCOMPARE(Lines(FTable->MemoText), QStringList({"a", "a", "b", "b"}));

    // Picking a character again ends the line-break mode, also the one picked before.
    Pick('q');
    Click("ButtonLineBreak");
    Pick('q');
    QCOMPARE(FTable->MemoCharacter->toPlainText(), QStringLiteral("q@\nq@@"));
    Click("ButtonAddChar");
    QCOMPARE(FTable->TextCodes(), Codes({'a', 13, 'q', 'b'}));
    ClickRow(0);
    Click("ButtonLineBreak");
    Click("ButtonReplace");
    // Replacing the first entry in this mode turns a into 13. Two breaks in a row are kept as two
    // entries.
    QCOMPARE(FTable->TextCodes(), Codes({13, 13, 'q', 'b'}));
}

void TestCharactersTable::composeAcrossLines() {
    Open(QString());
    Pick('H');
    Click("ButtonAddChar");
    Pick(EAcute);
    Click("ButtonAddChar");
    Click("ButtonLineBreak");
    Click("ButtonAddChar");
    Pick(Euro);
    Click("ButtonAddChar");
    // The font draws é as e and the euro sign as E, so the first line reads "He" and the second
    // "E", while the entries keep the real codes.
    QCOMPARE(FTable->TextCodes(), Codes({'H', EAcute, 13, Euro}));
    // Rows are padded to one width.
    QCOMPARE(Lines(FTable->MemoText), QStringList({"He", "He", "E ", "E "}));
}

void TestCharactersTable::deletingTheOnlyEntry() {
    Open(QStringLiteral("H"));
    Click("ButtonSupress");
    QVERIFY(FTable->TextCodes().empty());
    // As with an empty input, one blank row remains. The lettered text must be emptied too, or it
    // would go on showing the deleted H.
    QCOMPARE(FTable->GridCurrentText->rowCount(), 1);
    QCOMPARE(FTable->CurrentTextCellText(0, 0), QString());
    QVERIFY(FTable->MemoText->toPlainText().isEmpty());
}

void TestCharactersTable::resetButton() {
    Open(QStringLiteral("abc"));
    Pick('A');
    // The spy is created after the opening and the pick, so the single signal counted below comes
    // from the button.
    QSignalSpy lettering(FDocument.get(), &TFontDocument::LetteringRequested);
    Click("ButtonReset");
    QVERIFY(FTable->TextCodes().empty());
    QVERIFY(FTable->MemoCharacter->toPlainText().isEmpty());
    QVERIFY(FTable->MemoText->toPlainText().isEmpty());
    QCOMPARE(lettering.count(), 1);
    QVERIFY(FTable->MemoCharacter->hasFocus());
    // The list keeps its rows, which now hold no entry.
    QCOMPARE(FTable->GridCurrentText->rowCount(), 3);
    QCOMPARE(FTable->CurrentTextCellText(0, 0), QString());
    // The picked character is still the one an add enters.
    Click("ButtonAddChar");
    // The button clears the entries and the pictures but leaves the picked character alone, which
    // sets it apart from Reset(), where the preselected code becomes -1.
    QCOMPARE(FTable->TextCodes(), Codes({'A'}));
}

void TestCharactersTable::closeResetAndReopen() {
    Open(QStringLiteral("ab"));
    Pick('Q');
    Click("ButtonAddChar");
    FTable->close();
    // Closing drops the entries at once. Q had been inserted before a, the entry selected on
    // opening, so the text box still reads "Qab".
    QVERIFY(FTable->TextCodes().empty());
    // The text boxes keep their texts until the next opening.
    QCOMPARE(Lines(FTable->MemoText), QStringList({"Qab", "Qab"}));

    // Each opening starts again from the main input.
    Open(QStringLiteral("xy"));
    QCOMPARE(FTable->TextCodes(), Codes({'x', 'y'}));
    QCOMPARE(FTable->TextIndex(), 0);
    QCOMPARE(Lines(FTable->MemoText), QStringList({"xy", "xy"}));

    FTable->hide();
    // Reset() goes further than closing: it forgets the picked character and empties both text
    // boxes. The next opening preselects the first character again.
    FTable->Reset();
    QCOMPARE(FTable->PreselectedCode(), -1);
    QVERIFY(FTable->TextCodes().empty());
    QVERIFY(FTable->MemoCharacter->toPlainText().isEmpty());
    QVERIFY(FTable->MemoText->toPlainText().isEmpty());
    Open(QStringLiteral("z"));
    QCOMPARE(FTable->PreselectedCode(), FDocument->Engine().CharCodeAt(0));
}

void TestCharactersTable::transferAll() {
    // Lettering is switched off first, so that the test can see the transfer switch it on.
    FDocument->SetLetterize(false);
    Open(QString());
    QSignalSpy settings(FDocument.get(), &TFontDocument::SettingsChanged);
    QSignalSpy lettering(FDocument.get(), &TFontDocument::LetteringRequested);
    // With no entries there is nothing to transfer: no lettering is requested and the option stays
    // off.
    Click("ButtonTransfertAll");
    QCOMPARE(lettering.count(), 0);
    QVERIFY(!FDocument->Engine().Letterize());

    Pick('A');
    Click("ButtonAddChar");
    Click("ButtonTransfertAll");
    QVERIFY(FDocument->Engine().Letterize());
    // Both spies have counted since the opening, so picking, adding and transferring together
    // raised each signal just once.
    QCOMPARE(settings.count(), 1);
    QCOMPARE(lettering.count(), 1);
}

void TestCharactersTable::help() {
    QList<int> topics;
    // The handler is set after the table was built, so the table has to look it up in the context
    // when help is asked for.
    FContext->ShowHelp = [&topics](int topic) { topics << topic; };
    Open(QString());
    Click("ButtonHelpCharTable");
    QCOMPARE(topics, QList<int>({100}));
    // F1 as well, from any control of the window.
    FTable->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FTable.get()));
    // The key goes to the focused control where there is one. Picking and other actions move the
    // focus, so F1 has to work from a control and not just from the window itself.
    QTest::keyClick(FTable->focusWidget() ? FTable->focusWidget() : FTable.get(), Qt::Key_F1);
    QCOMPARE(topics, QList<int>({100, 100}));
}

// The arrow keys pick the characters along the strip, and the focus stays in it to walk on.
void TestCharactersTable::arrowsWalkTheStrip() {
    Open(QString());
    FTable->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FTable.get()));
    const lettering::TBldEngine& engine = FDocument->Engine();
    const int last = engine.CharCount() - 1;
    Pick(engine.CharCodeAt(1));
    // Picking by mouse puts the focus in the preview, so it is set back to the strip before the
    // keys are sent.
    FTable->GridFont->setFocus();
    struct TStep {
        Qt::Key Key;
        int Slot;  // the character picked afterwards
    };
    // Beginning at slot 1, the walk covers single steps, both jumps and both ends. Up and Down
    // change nothing, and Left at slot 0 or Right at the last slot stays there without wrapping
    // round.
    for (const TStep& step : {TStep{Qt::Key_Right, 2}, TStep{Qt::Key_Right, 3},
                              TStep{Qt::Key_Left, 2}, TStep{Qt::Key_Up, 2},
                              TStep{Qt::Key_Down, 2}, TStep{Qt::Key_Home, 0},
                              TStep{Qt::Key_Left, 0}, TStep{Qt::Key_End, last},
                              TStep{Qt::Key_Right, last}}) {
        QTest::keyClick(FTable->GridFont, step.Key);
        QCOMPARE(FTable->PreselectedCode(), engine.CharCodeAt(step.Slot));
        QCOMPARE(QApplication::focusWidget(), FTable->GridFont);
    }
    // The engine ends its rows with \r\n and the text box returns \n, so the line ends are made
    // equal before comparing.
    QCOMPARE(FTable->MemoCharacter->toPlainText(),
             QString::fromStdU32String(engine.GetCharacterText(engine.CharCodeAt(last)))
                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestCharactersTable::languageKeys() {
    // Every key of this window, set before the window exists and again while it does.
    const auto applyAll = [this](const QString& prefix) {
        // Each text is the prefix followed by the key's own name, so a control filled from the
        // wrong key shows which one it got. Keys of other windows are skipped.
        for (const TLanguageKey& key : LanguageKeys()) {
            if (key.Window == CharactersTableWindowName)
                FContext->LanguageTexts.Apply(key, prefix + key.Key);
        }
    };
    const auto check = [this](const QString& prefix) {
        const auto button = [this](const char* name) { return Button(name); };
        const auto label = [this](const char* name) {
            return FTable->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        auto* tabs = FTable->findChild<QTabWidget*>(QStringLiteral("PCMain"));
        QCOMPARE(tabs->tabText(0), prefix + "TBFontCurrent");
        QCOMPARE(tabs->tabText(1), prefix + "TBMemoFontProperties");
        QCOMPARE(label("LabelCharList"), prefix + "LabelCharList");
        QCOMPARE(label("LabelUnicodeList"), prefix + "LabelUnicodeList");
        QCOMPARE(label("LabelCurrentText"), prefix + "LabelCurrentText");
        // Some tool tips come from a key ending in "-Hint", while those of the line break and
        // reset buttons come from the key that carries the button's plain name.
        QCOMPARE(button("ButtonAddChar")->toolTip(), prefix + "ButtonAddChar-Hint");
        QCOMPARE(button("ButtonReplace")->toolTip(), prefix + "ButtonReplace-Hint");
        QCOMPARE(button("ButtonSupress")->toolTip(), prefix + "ButtonSupress-Hint");
        QCOMPARE(button("ButtonTransfertAll")->text(), prefix + "ButtonTransfertAll");
        QCOMPARE(button("ButtonLineBreak")->toolTip(), prefix + "ButtonLineBreak");
        QCOMPARE(button("ButtonReset")->toolTip(), prefix + "ButtonReset");
    };
    // The table must be gone before its context is replaced. The document from init() is kept.
    FTable.reset();
    FContext = std::make_unique<TAppContext>();
    applyAll(QStringLiteral("1:"));
    // Texts applied beforehand must be picked up on construction; the second round, with "2:",
    // checks that a table already built follows a change. This table has no InputText callback, so
    // the opening below takes place without one.
    FTable = std::make_unique<TCharactersTable>(*FContext, *FDocument);
    check(QStringLiteral("1:"));
    applyAll(QStringLiteral("2:"));
    check(QStringLiteral("2:"));

    // The caption starts with the shared text at each opening; the first tab names the font file
    // after its own caption.
    FContext->Texts.CharactersTableCaption = QStringLiteral("Table");
    Open(QString());
    QCOMPARE(FTable->windowTitle(), QStringLiteral("Table : table.flf"));
    QCOMPARE(FTable->PCMain->tabText(0), QStringLiteral("2:TBFontCurrent table.flf"));
}

void TestCharactersTable::editingOperations_data() {
    // The kinds are given as plain numbers and cast when used: 0 inserts, 1 replaces, 2 deletes.
    // Each case starts from 1, 2, 3 and offers 9 as the new code.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("position");
    QTest::addColumn<lettering::TTextUnicode>("expected");
    QTest::newRow("insert at the start") << 0 << 0 << Codes({9, 1, 2, 3});
    QTest::newRow("insert in the middle") << 0 << 2 << Codes({1, 2, 9, 3});
    // An insert position beyond the end is brought back to it, so 7 appends. Replace and delete
    // ignore a position outside the entries: with three of them, position 3 is already past the
    // end.
    QTest::newRow("insert past the end appends") << 0 << 7 << Codes({1, 2, 3, 9});
    QTest::newRow("replace") << 1 << 1 << Codes({1, 9, 3});
    QTest::newRow("replace past the end") << 1 << 3 << Codes({1, 2, 3});
    QTest::newRow("delete") << 2 << 0 << Codes({2, 3});
    QTest::newRow("delete at a negative position") << 2 << -1 << Codes({1, 2, 3});
    QTest::newRow("delete past the end") << 2 << 3 << Codes({1, 2, 3});
}

void TestCharactersTable::editingOperations() {
    QFETCH(int, kind);
    QFETCH(int, position);
    QFETCH(lettering::TTextUnicode, expected);
    // The three control characters serve only to make three entries, which enter as 0 and are then
    // overwritten.
    Open(QStringLiteral("\x01\x02\x03"));
    // Control characters enter as 0: make the entries 1, 2, 3 through the operations themselves.
    for (int32_t code = 1; code <= 3; ++code)
        FTable->ActualizeCurrentTextList(TCharactersTable::ckReplace, code - 1, code);
    // The code 9 is passed for a delete as well, where it plays no part in the expected result.
    FTable->ActualizeCurrentTextList(static_cast<uint8_t>(kind), position, 9);
    QCOMPARE(FTable->TextCodes(), expected);
}

void TestCharactersTable::composeAndTransferToTheMainOutput() {
    TTestHome home;
    TBoxRecorder boxes(home);
    auto window = MainWithTableFont(home, QStringLiteral("ab"));
    QVERIFY(window);
    auto* lettering = Control<QCheckBox>(window.get(), "CBLettering");
    // The box starts checked, so one click turns lettering off and the later transfer has
    // something to turn on.
    lettering->click();
    QVERIFY(!lettering->isChecked());

    TCharactersTable* table = OpenTable(window.get());
    QVERIFY(table);
    QCOMPARE(table->TextCodes(), Codes({'a', 'b'}));
    // The table opened with the input's a and b; they are cleared so that the text composed here
    // starts from nothing.
    ClickIn(table, "ButtonReset");
    QVERIFY(table->TextCodes().empty());
    const lettering::TBldEngine& engine = window->Engine();
    // The elements of a braced list in a range-for must share one type, hence the conversion of
    // 'H'.
    for (const int32_t code : {int32_t('H'), EAcute}) {
        PickIn(table, engine, code);
        ClickIn(table, "ButtonAddChar");
    }
    ClickIn(table, "ButtonLineBreak");
    ClickIn(table, "ButtonAddChar");
    PickIn(table, engine, Euro);
    ClickIn(table, "ButtonAddChar");
    QCOMPARE(table->TextCodes(), Codes({'H', EAcute, 13, Euro}));
    const QStringList lettered = {"He", "He", "E ", "E "};
    QCOMPARE(Lines(table->MemoText), lettered);

    ClickIn(table, "ButtonTransfertAll");
    // The transfer must reach the engine's option and the main window's check box alike, so the
    // two do not disagree about whether lettering is on.
    QVERIFY(lettering->isChecked());
    QVERIFY(engine.Letterize());
    QCOMPARE(OutputLines(*window), lettered);
    QVERIFY(boxes.Boxes.isEmpty());
}

void TestCharactersTable::mainLettersTheTableWhileVisible() {
    TTestHome home;
    TBoxRecorder boxes(home);
    auto window = MainWithTableFont(home, QStringLiteral("in"));
    QVERIFY(window);
    auto* letteringButton = Control<QPushButton>(window.get(), "ButtonLettering");
    letteringButton->click();
    QCOMPARE(OutputLines(*window), QStringList({"in", "in"}));

    TCharactersTable* table = OpenTable(window.get());
    QVERIFY(table);
    // The first entry is selected on opening, so this removes i, and the o added next goes before
    // n: "in" becomes "on".
    ClickIn(table, "ButtonSupress");
    PickIn(table, window->Engine(), 'o');
    ClickIn(table, "ButtonAddChar");
    QCOMPARE(table->TextCodes(), Codes({'o', 'n'}));
    letteringButton->click();
    QCOMPARE(OutputLines(*window), QStringList({"on", "on"}));
    // An option change letters the table's text too: right to left.
    Control<QCheckBox>(window.get(), "CBPrintDirection")->click();
    QCOMPARE(OutputLines(*window), QStringList({"no", "no"}));

    // Closed, the table's text is lettered no more.
    table->close();
    letteringButton->click();
    // The direction is still right to left, so the input "in" reads "ni". A result of "no" would
    // mean that the closed table was still the source.
    QCOMPARE(OutputLines(*window), QStringList({"ni", "ni"}));
}

// An edit in the font editor shows at once in the table's picture and lettered text and in the
// main output, and so does its undoing, without the table being opened again.
void TestCharactersTable::followsEditsMadeInTheFontEditor() {
    TTestHome home;
    TBoxRecorder boxes(home);
    auto window = MainWithTableFont(home, QStringLiteral("on"));
    QVERIFY(window);
    TCharactersTable* table = OpenTable(window.get());
    QVERIFY(table);
    // Makes the table's text the main output, so that the edit below can be followed in both
    // windows.
    ClickIn(table, "ButtonTransfertAll");
    QCOMPARE(OutputLines(*window), QStringList({"on", "on"}));
    PickIn(table, window->Engine(), 'o');
    QCOMPARE(Lines(table->MemoCharacter), QStringList({"o@", "o@@"}));

    Action(window.get(), "MenuFontEditor")->trigger();
    auto* editor = window->findChild<TFontEditor*>(QStringLiteral("FontEditor"));
    QVERIFY(editor && editor->isVisible());
    auto* list = editor->findChild<QTableView*>(QStringLiteral("GridFont"));
    // The editor has a GridFont too, but lists the characters down its rows, so the index found is
    // a row here and a column in the table.
    const QModelIndex row = list->model()->index(window->Engine().IndexOfCode('o'), 0);
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    QCOMPARE(editor->CharCode(), int32_t{'o'});
    // 35 is the code of #, which the next click draws into the picture.
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("ButtonChar35")),
                      Qt::LeftButton);
    // The cell is row 1, column 0, the lower of o's two rows. Only that row may change, so "on" is
    // lettered as "on" above "#n".
    const QRect cell = editor->GridEditor->visualRect(editor->GridEditor->model()->index(1, 0));
    QTest::mouseClick(editor->GridEditor->viewport(), Qt::LeftButton, {}, cell.center());

    QCOMPARE(Lines(table->MemoCharacter), QStringList({"o@", "#@@"}));
    QCOMPARE(Lines(table->MemoText), QStringList({"on", "#n"}));
    QCOMPARE(OutputLines(*window), QStringList({"on", "#n"}));
    // The star marks the unsaved edit. Undoing it below must take the star away again as well as
    // restore the picture.
    QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : table*"));

    editor->MenuFEUndo->trigger();
    QCOMPARE(Lines(table->MemoCharacter), QStringList({"o@", "o@@"}));
    QCOMPARE(Lines(table->MemoText), QStringList({"on", "on"}));
    QCOMPARE(OutputLines(*window), QStringList({"on", "on"}));
    QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : table"));
}

void TestCharactersTable::deletingTheOnlyEntryEmptiesTheMainOutput() {
    TTestHome home;
    TBoxRecorder boxes(home);
    auto window = MainWithTableFont(home, QStringLiteral("H"));
    QVERIFY(window);
    TCharactersTable* table = OpenTable(window.get());
    QVERIFY(table);
    ClickIn(table, "ButtonTransfertAll");
    QCOMPARE(OutputLines(*window), QStringList({"H", "H"}));
    // The main input also holds H, so an output still showing H would mean either a stale picture
    // or a fall back to the input; it has to be empty while the table is open without entries.
    ClickIn(table, "ButtonSupress");
    QVERIFY(table->TextCodes().empty());
    QVERIFY(table->MemoText->toPlainText().isEmpty());
    QVERIFY(Output(window.get())->PlainText().isEmpty());
}

void TestCharactersTable::anotherFontClosesAndResetsTheTable() {
    TTestHome home;
    TBoxRecorder boxes(home);
    auto window = MainWithTableFont(home, QStringLiteral("ab"));
    QVERIFY(window);
    TCharactersTable* table = OpenTable(window.get());
    QVERIFY(table);
    // Picks a character so that the preview and the preselected code hold something which the
    // change of font has to clear.
    PickIn(table, window->Engine(), 'Q');
    window->OpenFontDirect(home.FontsFolder() + QStringLiteral("other.flf"));
    QVERIFY(!table->isVisible());
    QVERIFY(table->TextCodes().empty());
    // A code picked in the old font may not exist in the new one, so the choice is dropped to -1
    // until the table opens again.
    QCOMPARE(table->PreselectedCode(), -1);
    QVERIFY(table->MemoCharacter->toPlainText().isEmpty());
    QVERIFY(table->MemoText->toPlainText().isEmpty());

    // Opened again, it shows the new font and starts from the input once more.
    table = OpenTable(window.get());
    QVERIFY(table);
    QCOMPARE(table->windowTitle(), QStringLiteral("Characters table : other.flf"));
    QCOMPARE(table->TextCodes(), Codes({'a', 'b'}));
    QCOMPARE(table->PreselectedCode(), window->Engine().CharCodeAt(0));
}

// The output letters what the open tool windows tell it: the table's current text while the table
// is open (before the font editor's picture), the editor's transferred picture while only the
// editor is open, and the input text again once both are closed.
void TestCharactersTable::outputFollowsTheOpenToolWindows() {
    using TSource = TLetteringController::TSource;
    TTestHome home;
    TBoxRecorder boxes(home);
    auto window = MainWithTableFont(home, QStringLiteral("ab"));
    QVERIFY(window);
    // Held by reference, so each Source() call below reports the state at that moment.
    const TLetteringController& source = window->Lettering();
    auto* letteringButton = Control<QPushButton>(window.get(), "ButtonLettering");
    letteringButton->click();
    QCOMPARE(source.Source(), TSource::Text);
    QCOMPARE(OutputLines(*window), QStringList({"ab", "ab"}));

    TCharactersTable* table = OpenTable(window.get());
    QVERIFY(table);
    // Opening the table is enough to change the source; no transfer is needed.
    QCOMPARE(source.Source(), TSource::Codes);
    // The three sources are given different texts, "ab" in the input, "H" in the table and "o" in
    // the editor, so the output shows which one was lettered.
    ClickIn(table, "ButtonReset");
    PickIn(table, window->Engine(), 'H');
    ClickIn(table, "ButtonAddChar");
    letteringButton->click();
    QCOMPARE(OutputLines(*window), QStringList({"H", "H"}));

    // The editor opened beside the table: the table's text stays the source.
    Action(window.get(), "MenuFontEditor")->trigger();
    auto* editor = window->findChild<TFontEditor*>(QStringLiteral("FontEditor"));
    QVERIFY(editor && QTest::qWaitForWindowExposed(editor));
    auto* list = editor->findChild<QTableView*>(QStringLiteral("GridFont"));
    const QModelIndex row = list->model()->index(window->Engine().IndexOfCode('o'), 0);
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    QCOMPARE(editor->CharCode(), int32_t{'o'});
    // The table has a button of the same name, so the search must start from the editor and not
    // from the main window.
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("ButtonTransfertAll")),
                      Qt::LeftButton);
    // A transfer from the editor does not displace the open table: the source and the output stay
    // as they were, and the picture waits until the table closes.
    QCOMPARE(source.Source(), TSource::Codes);
    QCOMPARE(OutputLines(*window), QStringList({"H", "H"}));

    // The table closed, the editor's picture takes over, as it was transferred.
    table->close();
    QCOMPARE(source.Source(), TSource::Picture);
    letteringButton->click();
    QCOMPARE(OutputLines(*window), QStringList({"o", "o"}));

    // Both closed, the input text is lettered again; so it is after reopening and closing the
    // table, which starts from the input.
    editor->close();
    QCOMPARE(source.Source(), TSource::Text);
    letteringButton->click();
    QCOMPARE(OutputLines(*window), QStringList({"ab", "ab"}));
    // The editor is closed by now, so closing the table this time leads back to the input text and
    // not to the picture transferred before.
    table = OpenTable(window.get());
    QVERIFY(table);
    QCOMPARE(source.Source(), TSource::Codes);
    table->close();
    QCOMPARE(source.Source(), TSource::Text);
    QVERIFY(boxes.Boxes.isEmpty());
}

// Supplies main() with an application object and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(TestCharactersTable)
#include "test_characters_table.moc"
