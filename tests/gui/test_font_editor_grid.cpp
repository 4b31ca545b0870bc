// The font editor's glyph grid: loading and writing back characters, width, clipboard, painting,
// selection, tint, zoom, the palette against the end mark, typing, the grid's edits as the font's
// undo steps.

#include <QClipboard>
#include <QGuiApplication>
#include <QToolBar>
#include <QUndoStack>

#include "FontEditorFixture.h"

// Drives a real font editor window through a fixture: a font is built from a shape and loaded, the
// window opened, a character picked by its code, then the mouse, keys and buttons change the
// glyph. Most checks compare two views of the same glyph, the rows in the grid and the text the
// font stores for that code, so an edit that reaches only one of them is noticed. Each test has
// its own fixture, hence its own document and undo stack; the clipboard is the one state they
// share. Loading has to come before opening, and opening before picking. Cell positions are given
// as column, then row, both from zero.
class TestFontEditorGrid : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function. The clipboard belongs to the whole
    // application, so text copied in one test would otherwise still be there for the next one's
    // paste.
    void init() { QGuiApplication::clipboard()->clear(); }

    void characterLoadsAndWritesBackUnchanged() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Drawn[65] = {QStringLiteral("ab"), QStringLiteral("cd")};
        QVERIFY(f.Load(shape));
        // Taken before the window exists, so the comparison after the character has been shown and
        // left again tells whether merely looking at it rewrote the font. In the stored form one
        // end mark closes a row, two close the last row, and CR LF separates the rows.
        const QString storedA = f.Stored(65);
        QCOMPARE(storedA, QStringLiteral("ab@\r\ncd@@"));
        QVERIFY(f.Open());
        f.Pick(65);
        QCOMPARE(f.GridRows(), QStringList({"ab", "cd"}));
        QCOMPARE(f.Editor->EditCharWidth->text(), QStringLiteral("2"));
        QCOMPARE(f.Editor->EditUnicode->text(), QStringLiteral("65"));
        f.Pick(66);
        QCOMPARE(f.Stored(65), storedA);
        QVERIFY(!f.Document.IsModified());
        // No drawing was given for 66, so the fixture fills it with its own letter, five columns
        // by two rows. The grid therefore has to go from two columns to five on this pick.
        QCOMPARE(f.GridRows(), QStringList({"BBBBB", "BBBBB"}));
    }

    // Every edit of the grid is in the font at once, the space shown at opening too, and stays
    // there when another character is picked or the window closes.
    void editsAreInTheFontAtOnce() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        // No character has been picked yet: the window opens on the space, and the first click
        // below edits that one.
        QCOMPARE(f.Editor->CharCode(), 32);
        QVERIFY(!f.Document.IsModified());
        f.Choose(U'#');
        f.ClickCell(0, 0);
        QCOMPARE(f.GridRows().front().front(), QChar(u'#'));
        // Read with no pick or close in between, which is what proves that the click itself stored
        // the edit.
        QVERIFY(f.Stored(32).startsWith(u'#'));
        QVERIFY(f.Document.IsModified());
        f.Pick(65);
        f.ClickCell(1, 1);
        QCOMPARE(f.Stored(65), QStringLiteral("AAAAA@\r\nA#AAA@@"));
        f.Pick(66);
        f.ClickCell(0, 0);
        // Closing straight after the click, without picking another character first, must not lose
        // the last edit.
        f.Editor->close();
        QCOMPARE(f.Stored(66), QStringLiteral("#BBBB@\r\nBBBBB@@"));
        QCOMPARE(f.Stored(65), QStringLiteral("AAAAA@\r\nA#AAA@@"));
        // Three clicks on three characters make three steps on one stack. It belongs to the
        // document, so the steps outlive the window.
        QCOMPARE(f.Document.UndoStack()->count(), 3);
    }

    // Widening adds a blank column at the right and narrowing drops the rightmost one with
    // whatever it holds. The width goes 2, 3, 2, 1 and then stays at 1, since a glyph keeps at
    // least one column.
    void widthButtons() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Drawn[65] = {QStringLiteral("ab"), QStringLiteral("cd")};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        f.Pick(65);
        f.Click("ButtonWidthHigh");
        QCOMPARE(f.GridRows(), QStringList({"ab ", "cd "}));
        QCOMPARE(f.Editor->EditCharWidth->text(), QStringLiteral("3"));
        QCOMPARE(f.Stored(65), QStringLiteral("ab @\r\ncd @@"));
        // Leaving the character and coming back reloads it from the font, so the narrowing starts
        // from the stored width of 3 and not from what the grid still held.
        f.Pick(66);
        f.Pick(65);
        f.Click("ButtonWidthLow");
        f.Click("ButtonWidthLow");
        QCOMPARE(f.GridRows(), QStringList({"a", "c"}));
        // The width is already 1, so this click has to leave both the column and its contents
        // alone.
        f.Click("ButtonWidthLow");
        QCOMPARE(f.GridRows(), QStringList({"a", "c"}));
        QCOMPARE(f.Editor->EditCharWidth->text(), QStringLiteral("1"));
        QCOMPARE(f.Grid()->columnCount(), 1);
    }

    void copyCutAndPasteWithTheEndMark() {
        TEditorFixture f;
        TFigFontShape shape;
        // The height has to match the three rows drawn for 65; the default shape has only two.
        shape.Height = 3;
        shape.Baseline = 3;
        shape.EndMark = '#';
        shape.Drawn[65] = {QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("ghi")};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        f.Pick(65);
        // Selection mode is what the window starts in, so a drag is harmless until a palette
        // character has been chosen.
        QVERIFY(f.Editor->SelectionMode());
        // Dragging in selection mode selects the block and writes nothing.
        f.Drag(0, 0, 2, 1);
        QCOMPARE(f.GridRows(), QStringList({"abc", "def", "ghi"}));
        f.Click("ButtonEditorCopy");
        // The block covers columns 0 to 2 of rows 0 and 1. Each copied row is closed by the font's
        // end mark, here #, and no line break is added, so a paste finds its row ends by that
        // mark.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc#def#"));

        f.Choose(U'*');
        f.Drag(0, 0, 2, 0);
        QCOMPARE(f.GridRows(), QStringList({"***", "def", "ghi"}));
        // Back to selecting before the click: in drawing mode the click that sets the paste
        // position would paint a star into the cell as well.
        f.ChooseSelect();
        f.ClickCell(0, 0);
        f.Click("ButtonEditorPaste");
        // The closing end mark writes nothing into the row below the block.
        QCOMPARE(f.GridRows(), QStringList({"abc", "def", "ghi"}));

        f.Drag(1, 1, 2, 2);
        f.Click("ButtonEditorCut");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ef#hi#"));
        // Cutting blanks the cells and does not close the gap, so all rows keep three columns.
        QCOMPARE(f.GridRows(), QStringList({"abc", "d  ", "g  "}));
        f.ClickCell(0, 0);
        f.Click("ButtonEditorPaste");
        // Only the cells under the 2 by 2 block change: ef replaces ab and leaves the c, hi
        // replaces d and the blank beside it.
        QCOMPARE(f.GridRows(), QStringList({"efc", "hi ", "g  "}));

        // A doubled end mark writes one; what falls outside the grid is dropped.
        QGuiApplication::clipboard()->setText(QStringLiteral("x##yzzz"));
        // The paste starts in the last column of the middle row. The x lands there, the written
        // end mark in the same column of the row below, and nothing of yzzz finds a cell.
        f.ClickCell(2, 1);
        f.Click("ButtonEditorPaste");
        QCOMPARE(f.GridRows(), QStringList({"efc", "hix", "g #"}));
    }

    void pasteOfTextFromElsewhere() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Pick(65);
        // Line breaks start rows, control characters become blanks: every row keeps its width.
        QGuiApplication::clipboard()->setText(QStringLiteral("ab\r\nc\td\ne"));
        f.ClickCell(1, 0);
        f.Click("ButtonEditorPaste");
        // Pasting starts at column 1, and each new row starts at that column again: ab fills
        // columns 1 and 2, then c, a blank for the tab, and d fill 1 to 3. CR LF counts as one
        // break, or the second line would miss the second row. The e would need a third row and is
        // dropped.
        QCOMPARE(f.GridRows(), QStringList({"AabAA", "Ac dA"}));
        // An empty clipboard must leave the glyph as it is and not blank the cell under the
        // cursor.
        QGuiApplication::clipboard()->clear();
        f.ClickCell(0, 0);
        f.Click("ButtonEditorPaste");
        QCOMPARE(f.GridRows(), QStringList({"AabAA", "Ac dA"}));
        f.Pick(66);
        QCOMPARE(f.Stored(65), QStringLiteral("AabAA@\r\nAc dA@@"));
    }

    void paintingByDragging() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Height = 3;
        shape.Baseline = 3;
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        f.Pick(65);
        f.Choose(U'#');
        QVERIFY(!f.Editor->SelectionMode());
        // Choosing a palette character also leaves selection mode, and the drawing text is held as
        // UTF-32, hence the U literal.
        QCOMPARE(f.Editor->DrawString(), lettering::Text(U"#"));
        // One move from the first cell to the fourth paints every cell on the way.
        f.Drag(0, 0, 3, 0);
        QCOMPARE(f.GridRows(), QStringList({"####A", "AAAAA", "AAAAA"}));
        // A stroke across rows, cell by cell.
        f.Choose(U'o');
        // Press, moves and release are sent one by one because the stroke bends, which a single
        // drag between two cells cannot express.
        f.PressCell(4, 0);
        f.MoveToCell(4, 1);
        f.MoveToCell(3, 2);
        f.ReleaseCell(3, 2);
        QCOMPARE(f.GridRows(), QStringList({"####o", "AAAAo", "AAAoA"}));
        // Moving without the button held paints nothing.
        f.MoveToCell(0, 2);
        QCOMPARE(f.GridRows(), QStringList({"####o", "AAAAo", "AAAoA"}));
        // The right button only opens the menu.
        f.PressCell(0, 1, Qt::RightButton);
        f.ReleaseCell(0, 1, Qt::RightButton);
        // In Qt an open popup menu takes over the mouse input, so it is put away before the clicks
        // that follow.
        f.Editor->PopupFontEditor->hide();
        QCOMPARE(f.GridRows(), QStringList({"####o", "AAAAo", "AAAoA"}));
        // The space and the ampersand write themselves.
        f.Choose(U' ');
        f.ClickCell(0, 2);
        f.Choose(U'&');
        f.ClickCell(1, 2);
        QCOMPARE(f.GridRows().at(2), QStringLiteral(" &AoA"));
        // Qt reads a single ampersand in a button's text as the mark of a shortcut letter, so the
        // caption doubles it while the painted cell gets just one.
        QCOMPARE(f.PaletteButton(U'&')->text(), QStringLiteral("&&"));
    }

    void selectionModeWritesNothing() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Pick(65);
        f.Choose(U'#');
        f.ChooseSelect();
        f.Drag(0, 0, 4, 1);
        f.ClickCell(2, 1);
        // In drawing mode these two keys would write a z and a blank into the current cell; here
        // both must be ignored.
        QTest::keyClick(f.Grid(), Qt::Key_Z);
        QTest::keyClick(f.Grid(), Qt::Key_Delete);
        QCOMPARE(f.GridRows(), QStringList({"AAAAA", "AAAAA"}));
        QVERIFY(f.Editor->PopUpFESelect->isChecked());
        // The menu's Select puts the Select button down again.
        f.Choose(U'#');
        QVERIFY(!f.Editor->PopUpFESelect->isChecked());
        // Triggers the action directly instead of opening the menu. The menu entry and the button
        // have to agree on the mode whichever of them was used.
        f.Editor->PopUpFESelect->trigger();
        QVERIFY(f.Button("ButtonEditorSelect")->isChecked());
        QVERIFY(f.Editor->SelectionMode());
    }

    void typingReplacesTheCellsOneCharacter() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Pick(65);
        f.Choose(U'#');
        f.ClickCell(2, 0);
        // Typing goes on in the next cell, and stays in the last one at the end of the row.
        QTest::keyClicks(f.Grid(), QStringLiteral("zyxw"));
        // The click painted # in column 2 and z replaces it; y and x follow in columns 3 and 4.
        // With no column left the cell stays at 4, so w overwrites x.
        QCOMPARE(f.GridRows().front(), QStringLiteral("AAzyw"));
        QCOMPARE(f.Grid()->currentColumn(), 4);
        f.ClickCell(3, 1);
        QTest::keyClick(f.Grid(), Qt::Key_Delete);
        f.ClickCell(4, 1);
        // Backspace blanks the current cell, as Delete does, and not the one to its left: the #
        // that the click just painted in column 4 has to be gone.
        QTest::keyClick(f.Grid(), Qt::Key_Backspace);
        QCOMPARE(f.GridRows(), QStringList({"AAzyw", "AAA  "}));
        f.Pick(66);
        QCOMPARE(f.Stored(65), QStringLiteral("AAzyw@\r\nAAA  @@"));
    }

    void clearUndoButtonAndTransfer() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Pick(65);
        QVERIFY(!f.Button("ButtonEditorUndo")->isEnabled());
        f.Click("ButtonClearCharacter");
        QCOMPARE(f.GridRows(), QStringList({"     ", "     "}));
        QCOMPARE(f.Stored(65), QStringLiteral("     @\r\n     @@"));
        // The undo button takes the last step back.
        QVERIFY(f.Button("ButtonEditorUndo")->isEnabled());
        f.Click("ButtonEditorUndo");
        QCOMPARE(f.GridRows(), QStringList({"AAAAA", "AAAAA"}));
        QCOMPARE(f.Stored(65), QStringLiteral("AAAAA@\r\nAAAAA@@"));
        // Clearing was the only step, so once it is taken back the stack has nothing to undo and
        // the button goes grey again.
        QVERIFY(!f.Button("ButtonEditorUndo")->isEnabled());

        QSignalSpy lettering(&f.Document, &TFontDocument::LetteringRequested);
        f.Choose(U'/');
        f.ClickCell(0, 0);
        f.Click("ButtonTransfertAll");
        // The transferred text is plain lettering: rows without end marks, each one followed by CR
        // LF, the last one included.
        QCOMPARE(QString::fromStdU32String(f.Editor->TransferText()),
                 QStringLiteral("/AAAA\r\nAAAAA\r\n"));
        QVERIFY(f.Document.Engine().Letterize());
        QCOMPARE(lettering.count(), 1);
    }

    // The grid's edits are the font's steps: Ctrl+Z and Ctrl+Shift+Z (and the Edit menu, named
    // by the step) take them back and forth exactly, in the grid and in the font, across picks
    // of other characters.
    void gridEditsUndoAndRedoAsSteps() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Pick(65);
        const QStringList start = f.GridRows();
        const QString stored = f.Stored(65);
        f.Choose(U'#');
        f.Drag(0, 0, 4, 0);               // one stroke
        // The drag over five cells is one step, and the menu names it by the kind of edit and the
        // character it belongs to.
        QCOMPARE(f.Editor->MenuFEUndo->text(), QStringLiteral("&Undo Paint A"));
        f.Click("ButtonWidthHigh");       // width
        f.Click("ButtonClearCharacter");  // clear
        QGuiApplication::clipboard()->setText(QStringLiteral("xy@"));
        // The painted # lies where the paste is about to start, so undoing the paste must bring it
        // back. The five steps are stroke, width, clear, click and paste.
        f.ClickCell(1, 1);             // a click paints one cell: a stroke of its own
        f.Click("ButtonEditorPaste");  // paste
        QCOMPARE(f.Editor->MenuFEUndo->text(), QStringLiteral("&Undo Paste A"));
        const QStringList end = f.GridRows();
        QCOMPARE(end, QStringList({"      ", " xy   "}));
        QCOMPARE(f.Document.UndoStack()->count(), 5);
        const auto undo = [&] {
            QTest::keySequence(f.Editor.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        };
        const auto redo = [&] {
            QTest::keySequence(f.Editor.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        };
        // Another character picked meanwhile: undoing shows the character it changes.
        f.Pick(66);
        undo();
        QCOMPARE(f.Editor->CharCode(), 65);
        QCOMPARE(f.Editor->EditUnicode->text(), QStringLiteral("65"));
        // The list has to follow the undo as well. Its row is looked up from the code, since rows
        // and character codes are different numbers.
        QCOMPARE(f.List()->currentIndex().row(), f.Document.Engine().IndexOfCode(65));
        QCOMPARE(f.GridRows(), QStringList({"      ", " #    "}));
        QCOMPARE(f.Stored(65), QStringLiteral("      @\r\n #    @@"));
        undo();
        QCOMPARE(f.GridRows(), QStringList({"      ", "      "}));
        undo();
        // Undoing the clear brings back the six columns that widening had left, with the blank one
        // at the right.
        QCOMPARE(f.GridRows(), QStringList({"##### ", "AAAAA "}));
        undo();
        QCOMPARE(f.GridRows(), QStringList({"#####", "AAAAA"}));
        QCOMPARE(f.Editor->EditCharWidth->text(), QStringLiteral("5"));
        undo();
        QCOMPARE(f.GridRows(), start);
        QCOMPARE(f.Stored(65), stored);
        // Taking back all five steps returns the document to its loaded state, so it must no
        // longer count as modified.
        QVERIFY(!f.Document.IsModified());
        // Nothing further back than the loaded font.
        undo();
        QCOMPARE(f.GridRows(), start);
        for (int step = 0; step < 5; ++step) redo();
        QCOMPARE(f.GridRows(), end);
        QCOMPARE(f.Stored(65), QStringLiteral("      @\r\n xy   @@"));
        // Ctrl+Y redoes too, and a new edit drops the steps ahead.
        undo();
        // With the paste undone, narrowing is a new edit made while a redo was still waiting. It
        // discards the paste, so the redo after it must change nothing and the grid stays at five
        // columns.
        f.Click("ButtonWidthLow");
        redo();
        QCOMPARE(f.GridRows(), QStringList({"     ", " #   "}));
        undo();
        // This time there is a step ahead, the narrowing just undone, and Ctrl+Y has to apply it
        // again.
        QTest::keySequence(f.Editor.get(), QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(f.GridRows(), QStringList({"     ", " #   "}));
        // The Edit menu holds both.
        QVERIFY(f.Editor->MenuFEEdit->actions().contains(f.Editor->MenuFEUndo));
        QVERIFY(f.Editor->MenuFEEdit->actions().contains(f.Editor->MenuFERedo));
        // The toolbar holds the same action object as the menu, so caption and enabled state
        // cannot drift apart.
        QVERIFY(f.Editor->ToolBarFE->actions().contains(f.Editor->MenuFEUndo));
    }

    void tintByBaseline() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Height = 8;
        shape.Baseline = 6;
        shape.Drawn[65] = {"  x", "   ", "   ", "   ", "   ", "   ", "   ", "   "};
        shape.Drawn[66] = {"x", " ", " ", " ", " ", " ", " ", " "};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        // Enlarges the cells so that the sampled point near a cell's corner shows background and
        // not part of a character.
        f.Editor->TBZoom->setValue(20);
        f.Pick(65);
        QCheckBox* color = f.Find<QCheckBox>("CBEditorColor");
        QTest::mouseClick(color, Qt::LeftButton);
        QVERIFY(color->isChecked());
        // Renders the grid and reads one pixel two points in from the cell's top left corner. Only
        // the visible part is in the picture, so a sampled cell has to be in view at the chosen
        // zoom.
        auto background = [&](int col, int row) {
            const QImage image = f.Grid()->viewport()->grab().toImage();
            const QRect cell = f.Grid()->visualRect(f.Grid()->model()->index(row, col));
            return QColor(image.pixel(cell.topLeft() + QPoint(2, 2)));
        };
        // Column 1 is blank in all rows, so only the tint can color it. With a baseline of 6, rows
        // 0 to 5 stand above it and rows 6 and 7 below, where the other color begins.
        for (int row = 1; row < 6; ++row) QCOMPARE(background(1, row), QColor(255, 255, 255));
        QCOMPARE(background(1, 6), QColor(224, 255, 255));
        QCOMPARE(background(1, 7), QColor(224, 255, 255));
        // The cell with the x, in the last column and above the baseline, has a tint of its own.
        QCOMPARE(background(2, 0), QColor(248, 248, 255));
        // Unchecked, or one column wide: the grid's own white.
        QTest::mouseClick(color, Qt::LeftButton);
        QCOMPARE(background(1, 7), QColor(255, 255, 255));
        QTest::mouseClick(color, Qt::LeftButton);
        f.Pick(66);
        // Moves the current cell to the top row, so that the sampled bottom row is not the one
        // highlighted.
        f.ClickCell(0, 0);
        QCOMPARE(background(0, 7), QColor(255, 255, 255));
    }

    void zoomAndGridLines() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        QCOMPARE(f.Editor->LabelZoom->text(), QStringLiteral(" Zoom : 100 % "));
        // The sizes checked here fit one rule: width is the slider position plus 7, height twice
        // the width, font size the position plus 6, and each position is worth 20 %. Position 5
        // gives 12 by 24 at 100 %, position 50 gives 57 by 114 at 1000 %.
        QCOMPARE(f.Grid()->columnWidth(0), 12);
        QCOMPARE(f.Grid()->rowHeight(0), 24);
        struct TCase {
            int Position, Width, Height, Points;
            const char* Caption;
        };
        for (const TCase& c :
             {TCase{0, 7, 14, 6, " Zoom : 0 % "}, TCase{50, 57, 114, 56, " Zoom : 1000 % "}}) {
            f.Editor->TBZoom->setValue(c.Position);
            QCOMPARE(f.Grid()->columnWidth(0), c.Width);
            QCOMPARE(f.Grid()->rowHeight(0), c.Height);
            QCOMPARE(f.Grid()->font().pointSize(), c.Points);
            QCOMPARE(f.Editor->LabelZoom->text(), QString::fromLatin1(c.Caption));
        }
        QCheckBox* lines = f.Find<QCheckBox>("CBShowGrid");
        QVERIFY(f.Grid()->showGrid());
        QTest::mouseClick(lines, Qt::LeftButton);
        QVERIFY(!f.Grid()->showGrid());
        // Opening again starts at 100 %.
        f.Editor->close();
        QVERIFY(f.Open());
        // The slider was left at 50 before closing, so the zoom must be set anew on opening and
        // not carried over.
        QCOMPARE(f.Editor->TBZoom->value(), 5);
    }

    void paletteAgainstTheEndMark() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        // The end mark closes the rows in the stored text, so its palette button is disabled.
        QVERIFY(!f.PaletteButton(U'@')->isEnabled());
        QVERIFY(f.PaletteButton(U'$')->isEnabled());
        QVERIFY(f.PaletteButton(U' ')->isEnabled());
        // Changes the end mark as a user would: go to the properties tab, replace the text, come
        // back. The palette is checked after the return to the grid's tab.
        auto showEditorTabWith = [&](const QString& delimiter) {
            f.Editor->PCMain->setCurrentWidget(f.Editor->TBFontProperties);
            f.Editor->EditCD->setText(delimiter);
            f.Editor->PCMain->setCurrentWidget(f.Editor->TBFontEditor);
        };
        showEditorTabWith(QStringLiteral("$"));
        QVERIFY(!f.PaletteButton(U'$')->isEnabled());
        // The former end mark has to become available again, or each change would cost the palette
        // one more character.
        QVERIFY(f.PaletteButton(U'@')->isEnabled());
        showEditorTabWith(QStringLiteral(" "));
        QVERIFY(!f.PaletteButton(U' ')->isEnabled());
        QVERIFY(f.PaletteButton(U'$')->isEnabled());
        showEditorTabWith(QStringLiteral("&"));
        // The ampersand differs from the marks above: its button stays enabled even while it is
        // the end mark. The select button must not be disabled along with a mark either.
        QVERIFY(f.PaletteButton(U'&')->isEnabled());
        QVERIFY(f.Button("ButtonEditorSelect")->isEnabled());
        // The Latin-1 buttons write their own code points.
        QCOMPARE(f.PaletteButton(U'\u00A8')->text(), QString(QChar(0xA8)));
        QCOMPARE(f.PaletteButton(U'\u00B0')->text(), QString(QChar(0xB0)));
    }

    void closingEmptiesOnlyItsOwnClipboardText() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Pick(65);
        f.ClickCell(0, 0);
        f.Click("ButtonEditorCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A@"));
        f.Editor->close();
        // The clipboard still holds what the editor put there, so closing the window empties it.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        QVERIFY(f.Open());
        f.Pick(65);
        f.ClickCell(0, 0);
        f.Click("ButtonEditorCopy");
        // Replaces the editor's text after the copy. On closing, the clipboard no longer holds the
        // editor's own text and has to be left alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
        f.Editor->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied elsewhere"));
    }

    // The editing keys act on the selected block with its end marks, as the buttons do; the
    // arrows move the current cell.
    void keysOfTheGrid() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Height = 3;
        shape.Baseline = 3;
        shape.Drawn[65] = {QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ijkl")};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        f.Pick(65);
        f.ClickCell(0, 0);
        // Shift extends the selection from the clicked cell, so one step right and one down select
        // the 2 by 2 block with its corner at column 1, row 1.
        QTest::keyClick(f.Grid(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(f.Grid(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(f.Grid()->currentColumn(), 1);
        QCOMPARE(f.Grid()->currentRow(), 1);
        QTest::keySequence(f.Grid(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab@ef@"));
        QTest::keySequence(f.Grid(), QKeySequence::Cut);
        QCOMPARE(f.GridRows(), QStringList({"  cd", "  gh", "ijkl"}));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab@ef@"));
        // Right twice and up once from the block's corner: the cell the paste starts at.
        QTest::keyClick(f.Grid(), Qt::Key_Right);
        QTest::keyClick(f.Grid(), Qt::Key_Right);
        QTest::keyClick(f.Grid(), Qt::Key_Up);
        QCOMPARE(f.Grid()->currentColumn(), 3);
        QCOMPARE(f.Grid()->currentRow(), 0);
        QTest::keyClick(f.Grid(), Qt::Key_Left);
        // Starts at column 2 of the top row, so ab@ef@ exactly fills the two right columns and
        // leaves the third row untouched.
        QTest::keySequence(f.Grid(), QKeySequence::Paste);
        QCOMPARE(f.GridRows(), QStringList({"  ab", "  ef", "ijkl"}));
        QCOMPARE(f.Stored(65), QStringLiteral("  ab@\r\n  ef@\r\nijkl@@"));
        // In drawing mode too, and typed characters go on along the row.
        f.Choose(U'#');
        // In drawing mode the click paints its cell first, so the copy right after it picks up the
        // new # and not the i.
        f.ClickCell(0, 2);
        QTest::keySequence(f.Grid(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#@"));
        QTest::keyClicks(f.Grid(), QStringLiteral("xy"));
        QCOMPARE(f.GridRows().back(), QStringLiteral("xykl"));
        // The click does not move on but typing does: x goes into column 0, y into column 1, and
        // the next character would go into column 2.
        QCOMPARE(f.Grid()->currentColumn(), 2);
    }

    // Tab leaves the character list for the next control, the list keeping its row.
    void tabLeavesTheCharacterList() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Pick(66);
        // Picking leaves the focus in the list. Without this check the test could pass with the
        // Tab key never having moved anything.
        QVERIFY(f.List()->hasFocus());
        const int row = f.List()->currentIndex().row();
        QTest::keyClick(f.List(), Qt::Key_Tab);
        QVERIFY(!f.List()->hasFocus());
        // Qt's item views can also use Tab to step to the next item. The unchanged row and
        // character show that the key moved the focus and not the selection.
        QCOMPARE(f.List()->currentIndex().row(), row);
        QCOMPARE(f.Editor->CharCode(), 66);
    }
};

// The tests use widgets, so they need the application object that this macro creates before it
// runs them. The moc file is included here because a class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_MAIN(TestFontEditorGrid)
#include "test_font_editor_grid.moc"
