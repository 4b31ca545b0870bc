// The font editor's character list, the "List" tab, the properties tab, the height change, new
// font, saving and the question about unsaved edits.

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QSet>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUndoStack>

#include "FontEditorFixture.h"
#include "LanguageTexts.h"

namespace {

// A font saved by the editor, read back into a document of its own.
std::unique_ptr<TFontDocument> Reopen(const QString& fileName) {
    // Loading through a document of its own shows what the file really holds, whatever the edited
    // document keeps in memory. A failed load gives nullptr, which the callers check before they
    // go on.
    auto document = std::make_unique<TFontDocument>();
    if (!document->LoadFont(fileName)) return nullptr;
    return document;
}

// Gives the text as stored, with the end marks and the line ends between rows, which the grid does
// not show. The slot found for the code is used directly, so callers pass codes that are in the
// font.
QString StoredIn(const TFontDocument& document, int32_t code) {
    const lettering::TBldEngine& engine = document.Engine();
    return QString::fromStdU32String(engine.CharTextAt(engine.IndexOfCode(code)));
}

}  // namespace

// Operates the font editor through its boxes, buttons, menus and grid, then checks the document,
// the controls and the files written. Each test builds a fixture, loads a font made from a
// TFigFontShape, and in nearly all cases opens the window before acting. Message boxes and file
// dialogs do not wait for a user: a test puts the replies in Answers and DialogAnswers before the
// action that asks, and reads Messages and DialogsShown afterwards. Saved fonts are loaded again
// into a separate document, so memory and file are checked apart.
class TestFontEditorFont : public QObject {
    Q_OBJECT

private slots:
    void openingShowsTheFont() {
        TEditorFixture f;
        // The height, baseline and comments are set to values that the controls must repeat, so a
        // box left at a default of its own would be noticed.
        TFigFontShape shape;
        shape.Height = 4;
        shape.Baseline = 3;
        shape.Comments = QStringList({"first comment", "second"});
        QVERIFY(f.Load(shape, QStringLiteral("shown.flf")));
        QVERIFY(f.Open());
        QCOMPARE(ShownTitle(f.Editor.get()), QStringLiteral("Font Editor : shown.flf"));
        // The title names the file; the tab keeps its own caption.
        QCOMPARE(f.Editor->PCMain->tabText(0), QStringLiteral("Font Editor"));
        // A FIGfont must hold 102 characters: the 95 printable ASCII ones and 7 German letters.
        // With no extra codes in the shape the count is exactly that.
        QCOMPARE(f.Editor->StatusPanels[0]->text(), QStringLiteral("Load : 102"));
        QCOMPARE(f.Editor->SEFontHeight->value(), 4);
        QCOMPARE(f.Editor->SEBaseline->value(), 3);
        QCOMPARE(f.Editor->EditHardblank->text(), QStringLiteral("$"));
        QCOMPARE(f.Editor->EditCD->text(), QStringLiteral("@"));
        QCOMPARE(f.Editor->CBStyle->currentText(), QStringLiteral("Undefined"));
        // The box ends with a line break after the last comment, so an empty line follows
        // "second".
        QCOMPARE(f.Editor->MemoFontComments->toPlainText(),
                 QStringLiteral("first comment\nsecond\n"));
        QCOMPARE(f.Grid()->rowCount(), 4);
        QCOMPARE(f.List()->model()->rowCount(), 102);
        QCOMPARE(f.List()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Unicode"));
        QCOMPARE(f.List()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("C."));
        // Each code shows its own character, the Latin-1 ones as their code points.
        const int rowOfAUmlaut = f.Document.Engine().IndexOfCode(196);
        // The row in the list is the character's slot in the engine, which is why the slot found
        // for code 196 can be used as the row number.
        QCOMPARE(f.List()->model()->index(rowOfAUmlaut, 0).data().toString(),
                 QStringLiteral("196"));
        QCOMPARE(f.List()->model()->index(rowOfAUmlaut, 1).data().toString(), QString(QChar(0xC4)));
        // The space is in the grid the first time.
        QCOMPARE(f.Editor->CharCode(), 32);
        QVERIFY(f.Editor->SelectionMode());
        // Help at its topic.
        f.Editor->MenuHelpFontEditor->trigger();
        QCOMPARE(f.HelpTopics, QList<int>({110}));
    }

    void addingCharacters() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        // A fixed size gives the list a known number of visible rows for the scrolling check
        // below.
        f.Editor->resize(860, 640);
        QSignalSpy changed(&f.Document, &TFontDocument::CharacterAdded);
        // A plain model index is not moved along when rows are inserted, so being equal later
        // means that the current row kept its number.
        const QModelIndex before = f.List()->currentIndex();
        struct TCase {
            QString Box;
            QMessageBox::Icon Icon;
            QString Message;
        };
        // The two messages part what is no usable number from what is a number but cannot be
        // added. "abc" is no number and 99999999999 exceeds 32 bits, so both give the warning. 65
        // is in the font already and -1 is no character code, so both give the information.
        for (const TCase& c :
             {TCase{"65", QMessageBox::Information, f.Context.Texts.FImpossibleToAddChar},
              TCase{"abc", QMessageBox::Warning, f.Context.Texts.FBadInputOrCode},
              TCase{"99999999999", QMessageBox::Warning, f.Context.Texts.FBadInputOrCode},
              TCase{"-1", QMessageBox::Information, f.Context.Texts.FImpossibleToAddChar}}) {
            f.Messages.clear();
            f.Editor->EditUnicode->setText(c.Box);
            f.Click("ButtonAddChar");
            QCOMPARE(f.Messages.size(), 1);
            QCOMPARE(f.Messages.front().Text, c.Message);
            QCOMPARE(f.Messages.front().Icon, c.Icon);
        }
        // One spy covers all four refusals, so none of them may have added a character.
        QCOMPARE(changed.count(), 0);
        f.Messages.clear();
        // An empty box is not treated as bad input: the button does nothing and shows no message.
        f.Editor->EditUnicode->clear();
        f.Click("ButtonAddChar");
        QVERIFY(f.Messages.isEmpty());

        f.Editor->EditUnicode->setText(QStringLiteral("9731"));
        f.Click("ButtonAddChar");
        QVERIFY(f.Messages.isEmpty());
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.Document.IsModified());
        QCOMPARE(f.List()->model()->rowCount(), 103);
        // The slot is asked from the engine and not taken to be the last one. Code 9731 is U+2603
        // in hexadecimal, the character expected in the second column.
        const int row = f.Document.Engine().IndexOfCode(9731);
        QCOMPARE(f.List()->model()->index(row, 1).data().toString(), QStringLiteral("\u2603"));
        // Scrolled to the new row, which is the last one visible; selection and grid unchanged.
        const QRect shown = f.List()->visualRect(f.List()->model()->index(row, 0));
        QVERIFY(f.List()->viewport()->rect().contains(shown));
        QCOMPARE(f.List()->currentIndex(), before);
        QCOMPARE(f.Editor->CharCode(), 32);
        // The new character is drawn like any other.
        f.Pick(9731);
        // A new character starts blank, here two rows of two columns. The parentheses round the
        // braces keep the macro from taking the comma as the end of its argument.
        QCOMPARE(f.GridRows(), QStringList({"  ", "  "}));
        f.Choose(U'*');
        // The cell is given as column, then row: (1, 0) is the second column of the top row, hence
        // " *" in the first row of the stored text.
        f.ClickCell(1, 0);
        f.Pick(65);
        QCOMPARE(f.Stored(9731), QStringLiteral(" *@\r\n  @@"));
    }

    void deletingCharacters() {
        TEditorFixture f;
        TFigFontShape shape;
        // Two codes beyond the 102 required ones, because a required character cannot be deleted.
        shape.Extra = {300, 9731};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        QCOMPARE(f.List()->model()->rowCount(), 104);
        struct TCase {
            QString Box;
            QString Message;
        };
        f.Editor->EditUnicode->setText(QStringLiteral("9731"));
        f.Click("ButtonDeleteChar");
        QVERIFY(f.Messages.isEmpty());
        QVERIFY(!f.Document.Engine().CharacterExists(9731));
        QCOMPARE(f.List()->model()->rowCount(), 103);
        // The cases follow the deletion above: 9731 was in the font and is gone by now, while 301
        // was never there, and both get the same message. 65 is refused because it is required,
        // "x" because it is no number.
        for (const TCase& c : {TCase{"65", f.Context.Texts.FCharImpossibleToDelete},
                               TCase{"9731", QStringLiteral("9731 doesn't exists in the font.")},
                               TCase{"301", QStringLiteral("301 doesn't exists in the font.")},
                               TCase{"x", f.Context.Texts.FBadInputOrCode}}) {
            f.Messages.clear();
            f.Editor->EditUnicode->setText(c.Box);
            f.Click("ButtonDeleteChar");
            QCOMPARE(f.MessageTexts(), QStringList({c.Message}));
        }
        QVERIFY(f.Document.Engine().CharacterExists(65));
        // The character in the grid deleted: writing it back stores nothing.
        f.Pick(300);
        f.Choose(U'*');
        f.ClickCell(0, 0);
        f.Editor->EditUnicode->setText(QStringLiteral("300"));
        f.Click("ButtonDeleteChar");
        // Leaving the deleted character is the moment at which the grid could bring it back into
        // the font.
        f.Pick(65);
        QVERIFY(!f.Document.Engine().CharacterExists(300));
        // 104 characters less the two deleted ones; the refused deletions took nothing away.
        QCOMPARE(f.Document.Engine().CharCount(), 102);
    }

    void heightOfAllCharacters() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Height = 8;
        shape.Baseline = 7;
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        f.Pick(65);
        f.Choose(U'#');
        // Marks the last column of the bottom row, so the checks below can tell whether rows are
        // added under the drawing or above it.
        f.ClickCell(4, 7);
        QSpinBox* height = f.Editor->SEFontHeight;
        // Typed keys change nothing; the arrows do.
        height->setFocus();
        // Typing a digit and then Backspace must leave both the value and the shown text at 8.
        // Were the digit accepted, the box could pass through heights nobody meant.
        QTest::keyClicks(height, QStringLiteral("3"));
        QTest::keyClick(height, Qt::Key_Backspace);
        QCOMPARE(height->value(), 8);
        QCOMPARE(height->text(), QStringLiteral("8"));
        QTest::keyClick(height, Qt::Key_Up);
        QTest::keyClick(height, Qt::Key_Up);
        QCOMPARE(height->value(), 10);

        // No changes nothing.
        f.Answers = {QMessageBox::No};
        // Despite its name this is the button that applies the height box to the font. It asks
        // first, because all characters are changed.
        f.Click("ButtonInputBgnColor");
        QCOMPARE(f.MessageTexts(), QStringList({f.Context.Texts.FModifyHeightChars}));
        // The box already says 10, yet after No the font and the grid still have 8 rows: the box
        // alone changes nothing.
        QCOMPARE(int(f.Document.Engine().FFontValues.Height), 8);
        QCOMPARE(f.Grid()->rowCount(), 8);

        f.Messages.clear();
        f.Answers = {QMessageBox::Yes};
        f.Click("ButtonInputBgnColor");
        // Yes brings two messages in this order, the question and then the report of success.
        QCOMPARE(f.MessageTexts(),
                 QStringList({f.Context.Texts.FModifyHeightChars, f.Context.Texts.FSuccess}));
        QCOMPARE(f.Messages.front().Icon, QMessageBox::Question);
        QCOMPARE(int(f.Document.Engine().FFontValues.Height), 10);
        // Growing from 8 to 10 adds two blank rows below, as wide as the character, and the double
        // end mark moves to the new last row.
        QCOMPARE(f.Stored(66), QStringLiteral("BBBBB@\r\nBBBBB@\r\nBBBBB@\r\nBBBBB@\r\nBBBBB@\r\n"
                                              "BBBBB@\r\nBBBBB@\r\nBBBBB@\r\n     @\r\n     @@"));
        // The grid shows the character at the new height, its drawing kept.
        QCOMPARE(f.GridRows(), QStringList({"AAAAA", "AAAAA", "AAAAA", "AAAAA", "AAAAA", "AAAAA",
                                            "AAAAA", "AAAA#", "     ", "     "}));
        // Growing leaves the baseline alone, since 7 still lies within 10 rows.
        QCOMPARE(f.Editor->SEBaseline->value(), 7);

        f.Messages.clear();
        // Four steps down lead from 10 to 6, below both the first height and the baseline.
        for (int step = 0; step < 4; ++step) QTest::keyClick(height, Qt::Key_Down);
        f.Answers = {QMessageBox::Yes};
        f.Click("ButtonInputBgnColor");
        QCOMPARE(int(f.Document.Engine().FFontValues.Height), 6);
        // The baseline cannot lie below the last row, so 7 is lowered to the new height of 6.
        QCOMPARE(int(f.Document.Engine().FFontValues.Baseline), 6);
        QCOMPARE(f.Editor->SEBaseline->value(), 6);
        // Rows are cut from the bottom: of eight drawn and two blank rows the four lowest go, and
        // six drawn ones remain. A cut from the top would have left the blank ones.
        QCOMPARE(f.Stored(66),
                 QStringLiteral("BBBBB@\r\nBBBBB@\r\nBBBBB@\r\nBBBBB@\r\nBBBBB@\r\nBBBBB@@"));
        QCOMPARE(f.GridRows().size(), 6);
        // The same height again asks nothing.
        f.Messages.clear();
        f.Click("ButtonInputBgnColor");
        QVERIFY(f.Messages.isEmpty());
    }

    // Adding and deleting characters, the height and the properties are steps of the font: each
    // undone and redone exactly, whatever character the grid shows meanwhile, the list, grid and
    // properties showing the font as each step leaves it.
    void fontStepsUndoAndRedoExactly() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Height = 3;
        shape.Baseline = 2;
        shape.Extra = {300};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        // Compares the document with a recorded state; the stored texts are part of it, so a
        // difference in end marks or blank rows is found too.
        const auto sameFont = [&f](const lettering::TFontState& state) {
            const lettering::TFontState now = f.Document.Engine().FontState();
            return now.Values == state.Values && now.Comments == state.Comments &&
                   now.CharTexts == state.CharTexts && now.CharCodes == state.CharCodes;
        };
        QUndoStack& steps = *f.Document.UndoStack();
        // Holds the font before the first step and after each one: states[0] as loaded, [1] with
        // 9731 added, [2] without 300, [3] at height 4, [4] with the author.
        std::vector<lettering::TFontState> states{f.Document.Engine().FontState()};
        f.Editor->EditUnicode->setText(QStringLiteral("9731"));
        f.Click("ButtonAddChar");
        states.push_back(f.Document.Engine().FontState());
        f.Editor->EditUnicode->setText(QStringLiteral("300"));
        f.Click("ButtonDeleteChar");
        states.push_back(f.Document.Engine().FontState());
        f.Pick(65);
        // Setting the box makes no step yet; the step comes from the button, once the question is
        // answered with Yes.
        f.Editor->SEFontHeight->setValue(4);
        f.Answers = {QMessageBox::Yes};
        f.Click("ButtonInputBgnColor");
        QCOMPARE(steps.undoText(), QStringLiteral("Height 4"));
        states.push_back(f.Document.Engine().FontState());
        // The properties go into the font when it is saved, even when the dialog is cancelled.
        f.Editor->EditAuthor->setText(QStringLiteral("Ann"));
        // A default answer stands for a dialog that was cancelled. The save then writes no file,
        // but the properties have already gone into the font as a step.
        f.DialogAnswers = {TFileDialogAnswer{}};
        f.Editor->MenuFESaveFontAs->trigger();
        QCOMPARE(steps.undoText(), QStringLiteral("Properties"));
        states.push_back(f.Document.Engine().FontState());
        QCOMPARE(steps.count(), 4);
        // Shows a character other than the one shown when the height step was made, so undoing
        // cannot rely on what the grid holds.
        f.Pick(66);

        f.Editor->MenuFEUndo->trigger();
        QVERIFY(sameFont(states[3]));
        QVERIFY(f.Editor->EditAuthor->text().isEmpty());
        f.Editor->MenuFEUndo->trigger();
        QVERIFY(sameFont(states[2]));
        // Undoing the height must also bring back the box and the number of rows in the grid, not
        // just the stored characters.
        QCOMPARE(f.Editor->SEFontHeight->value(), 3);
        QCOMPARE(f.GridRows().size(), 3);
        f.Editor->MenuFEUndo->trigger();
        QVERIFY(sameFont(states[1]));
        // Between the two list edits both extra characters are present: 102 + 300 + 9731 make 104
        // rows. One more undo takes 9731 away and leaves 103.
        QCOMPARE(f.List()->model()->rowCount(), 104);
        f.Editor->MenuFEUndo->trigger();
        QVERIFY(sameFont(states[0]));
        QCOMPARE(f.List()->model()->rowCount(), 103);
        QVERIFY(!f.Editor->MenuFEUndo->isEnabled());
        QVERIFY(!f.Document.IsModified());
        // Starts at 1 because states[0] is where undoing has ended; each redo must reach the next
        // recorded state.
        for (size_t step = 1; step < states.size(); ++step) {
            f.Editor->MenuFERedo->trigger();
            QVERIFY(sameFont(states[step]));
        }
        // 9731 is there again and 300 is deleted again, so the count is 103 as at the start,
        // though with a different character.
        QCOMPARE(f.List()->model()->rowCount(), 103);
        QCOMPARE(f.Editor->SEFontHeight->value(), 4);
        QCOMPARE(f.Editor->EditAuthor->text(), QStringLiteral("Ann"));
        QVERIFY(f.Document.IsModified());
    }

    void newFont() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Height = 5;
        shape.Baseline = 4;
        // The extra character makes the loaded font one larger than a new one, so the count alone
        // shows which of the two is present.
        shape.Extra = {9731};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        // Typed but not saved: the new font must clear the box as well, not just the values in the
        // font.
        f.Editor->EditAuthor->setText(QStringLiteral("someone"));
        f.Editor->MenuFENewFont->trigger();
        // A reference, not a copy, so the counts further down read the engine as it is after the
        // undo and the redo.
        const lettering::TBldEngine& engine = f.Document.Engine();
        QCOMPARE(engine.CharCount(), 102);
        QCOMPARE(f.List()->model()->rowCount(), 102);
        for (int slot = 0; slot < engine.CharCount(); ++slot) {
            // The new font takes over the height of the loaded one, 5, and its characters are
            // blank and as many columns wide as they are high.
            QCOMPARE(QString::fromStdU32String(engine.CharTextAt(slot)),
                     QStringLiteral("     @\r\n     @\r\n     @\r\n     @\r\n     @@"));
        }
        QCOMPARE(ShownTitle(f.Editor.get()), QStringLiteral("Font Editor : Untitled*"));
        QCOMPARE(f.Document.EditorFileName(), QStringLiteral("Untitled"));
        QVERIFY(f.Editor->EditAuthor->text().isEmpty());
        QCOMPARE(f.Editor->EditYear->text(), QString::number(QDate::currentDate().year()));
        QCOMPARE(f.Editor->CBStyle->currentText(), QStringLiteral("Undefined"));
        const QStringList comment = f.Editor->MemoFontComments->toPlainText().split(u'\n');
        QCOMPARE(comment.size(), 4);
        // Only the beginning of this line is compared; the rest of it is left open.
        QVERIFY(comment[0].startsWith(
            QStringLiteral("This font has been created using Glyfor's Font Editor (see ")));
        QCOMPARE(comment[1],
                 QStringLiteral("Permission is granted to distribute this font on the Internet."));
        QCOMPARE(comment[2],
                 QStringLiteral("Permission is hereby given to modify this font, as long as the"));
        QCOMPARE(comment[3], QStringLiteral("modifier's name is placed on a comment line."));
        QVERIFY(f.Document.IsModified());
        // A step like any edit: undone, the font is the loaded one again, not modified.
        QCOMPARE(f.Editor->MenuFEUndo->text(), QStringLiteral("&Undo New font"));
        f.Editor->MenuFEUndo->trigger();
        // Back to the 102 required characters and 9731, so the step has kept the whole former font
        // and not just its header.
        QCOMPARE(engine.CharCount(), 103);
        QVERIFY(engine.CharacterExists(9731));
        QCOMPARE(f.List()->model()->rowCount(), 103);
        QVERIFY(!f.Document.IsModified());
        QVERIFY(!ShownTitle(f.Editor.get()).endsWith(u'*'));
        f.Editor->MenuFERedo->trigger();
        QCOMPARE(engine.CharCount(), 102);
        QVERIFY(ShownTitle(f.Editor.get()).endsWith(u'*'));
    }

    void saveAfterNewAndAfterSaveAs() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Editor->MenuFENewFont->trigger();
        // Untitled: Save asks for a name, in the fonts folder, offering the font kinds.
        const QString first = f.Path(QStringLiteral("made.xml"));
        // The dialog answer is: accepted, the file name, and the filter counted from 1, where 1 is
        // XML and 2 is FIGfont. The name lacks an extension here, and the save must add the one of
        // the filter.
        f.DialogAnswers = {TFileDialogAnswer{true, f.Path(QStringLiteral("made")), 1}};
        f.Editor->MenuFESave->trigger();
        QCOMPARE(f.DialogsShown, 1);
        QCOMPARE(f.DialogFolders.front(), f.Context.FontsFolder);
        QCOMPARE(f.DialogFilters.front().front(), QStringLiteral("xml font files (*.xml)"));
        QVERIFY(QFileInfo::exists(first));
        QCOMPARE(f.Document.EditorFileName(), first);
        QCOMPARE(ShownTitle(f.Editor.get()), QStringLiteral("Font Editor : made.xml"));
        QVERIFY(!f.Document.IsModified());
        // The document's name and state could be right with a wrong file, so the written font is
        // loaded and looked into.
        auto saved = Reopen(first);
        QVERIFY(saved);
        QCOMPARE(saved->Engine().CharCount(), 102);
        QCOMPARE(saved->Engine().FFontValues.Signature, lettering::Text(U"flf2a"));

        // Named: Save writes there without a dialog, the grid first.
        f.Pick(65);
        f.Choose(U'#');
        f.ClickCell(0, 0);
        f.Editor->MenuFESave->trigger();
        // Still 1: the second save used the name given to the first.
        QCOMPARE(f.DialogsShown, 1);
        saved = Reopen(first);
        QVERIFY(saved);
        // Height 2 gives new characters of two rows and two columns; the click put "#" in the top
        // left cell and left the other three blank.
        QCOMPARE(StoredIn(*saved, 65), QStringLiteral("# @\r\n  @@"));
        QVERIFY(!f.Document.IsModified());
    }

    void saveAsFigfont() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Height = 3;
        shape.Baseline = 2;
        shape.Extra = {9731};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        f.Pick(65);
        f.Choose(U'/');
        // Draws a diagonal from cell (0, 0) to (2, 2), one "/" in each of the three rows.
        f.Drag(0, 0, 2, 2);
        f.Pick(9731);
        f.Choose(U'*');
        // Fills the first three cells of the middle row of an extra character, which a FIGfont
        // stores with its code and not by its place.
        f.Drag(0, 1, 2, 1);
        // The FIGfont filter, a name without extension.
        const QString fileName = f.Path(QStringLiteral("drawn.flf"));
        f.DialogAnswers = {TFileDialogAnswer{true, f.Path(QStringLiteral("drawn")), 2}};
        f.Editor->MenuFESaveFontAs->trigger();
        QCOMPARE(f.DialogFilters.front(),
                 QStringList({"xml font files (*.xml)", "Fig font files (*.flf)"}));
        QVERIFY(f.Messages.isEmpty());
        QCOMPARE(f.Document.EditorFileName(), fileName);
        auto saved = Reopen(fileName);
        QVERIFY(saved);
        QCOMPARE(saved->Engine().CharCount(), 103);
        // Covers a drawn required character, an untouched one and the extra one. The texts are
        // split into rows on both sides, so the drawings are compared and not the raw text.
        for (int32_t code : {65, 66, 9731}) {
            QVERIFY(
                lettering::TBldEngine::SplitCharacterRows(saved->Engine().GetCharacterText(code)) ==
                lettering::TBldEngine::SplitCharacterRows(
                    f.Document.Engine().GetCharacterText(code)));
        }
        QCOMPARE(StoredIn(*saved, 9731).split(QStringLiteral("\r\n")).at(1).left(3),
                 QStringLiteral("***"));
        // "Save" keeps writing a FIGfont there.
        f.Pick(66);
        // No character was chosen since the "*" above, so the click draws with that one.
        f.ClickCell(0, 0);
        f.Editor->MenuFESave->trigger();
        QCOMPARE(f.DialogsShown, 1);
        QVERIFY(QFile(fileName).open(QIODevice::ReadOnly));
        saved = Reopen(fileName);
        QVERIFY(saved);
        QVERIFY(StoredIn(*saved, 66).startsWith(u'*'));

        // figlet letters it as we do at full width.
        const QString figlet = QStandardPaths::findExecutable(QStringLiteral("figlet"));
        // Skipping ends the test at this point, but the checks above have been made by then, so
        // they hold without figlet too.
        if (figlet.isEmpty()) QSKIP("figlet is not installed");
        QProcess process;
        // -W asks for full width, so that no rules for joining letters come in, and -w 1000 keeps
        // the output from being broken into several lines.
        process.start(figlet, {"-W", "-w", "1000", "-f", fileName, "AB"});
        QVERIFY(process.waitForFinished(10000));
        QString byFiglet = QString::fromUtf8(process.readAllStandardOutput());
        // This is a copy of the engine, so switching on full width does not change the document
        // that was read back.
        lettering::TBldEngine engine = saved->Engine();
        engine.FullWidth = true;
        QString byUs = QString::fromStdU32String(engine.LetterText(U"AB", false));
        // The engine ends rows with a carriage return and a line feed, figlet with a line feed.
        // Both texts are brought to the same form, with one line feed at the end, before they are
        // compared.
        byUs.remove(u'\r');
        while (byFiglet.endsWith(QStringLiteral("\n\n"))) byFiglet.chop(1);
        if (!byUs.endsWith(u'\n')) byUs += u'\n';
        QCOMPARE(byFiglet, byUs);
        // The expected text shows the edits: the "/" runs down through A, and B starts with the
        // "*" of the last click. It guards against both sides being equal but wrong.
        QCOMPARE(byUs, QStringLiteral("/AAAA*BBBB\nA/AAABBBBB\nAA/AABBBBB\n"));
    }

    void layoutValuesAndStyle() {
        // The captions are what the two boxes show after loading, the last two numbers what the
        // saved file must hold. In the last case 8193 is 8192 + 1: although 8192 has an entry, the
        // value is matched as a whole and shown as "Value 8193".
        struct TCase {
            int OldLayout, FullLayout;
            const char* Horizontal;
            const char* Vertical;
            int WrittenOld, WrittenFull;
        };
        // A value an entry stands for shows as that entry, any other as an entry of its own,
        // captioned by its value; both are written back unchanged.
        for (const TCase& c :
             {TCase{3, 24, "Value 3", "Value 24", 3, 24},
              TCase{-1, 16384, "H - FullWidth", "V - Universal by default", -1, 16384},
              TCase{4, 8192, "H - Hierarchy", "V - Fitting", 4, 8192},
              TCase{64, 0, "Value 64", "Value 0", 64, 0},
              TCase{0, 8193, "H - Kerning", "Value 8193", 0, 8193}}) {
            // A new fixture for each case, so an entry made for one value cannot be left in the
            // box for the next.
            TEditorFixture f;
            TFigFontShape shape;
            shape.OldLayout = c.OldLayout;
            shape.FullLayout = c.FullLayout;
            QVERIFY(f.Load(shape));
            QVERIFY(f.Open());
            QCOMPARE(f.Editor->CBSpringHorizontal->currentText(),
                     QString::fromLatin1(c.Horizontal));
            QCOMPARE(f.Editor->CBSpringVertical->currentText(), QString::fromLatin1(c.Vertical));
            const QString fileName = f.Path(QStringLiteral("layout.xml"));
            f.DialogAnswers = {TFileDialogAnswer{true, fileName, 1}};
            f.Editor->MenuFESaveFontAs->trigger();
            auto saved = Reopen(fileName);
            QVERIFY(saved);
            // The properties go through the boxes on their way to the file, so these values show
            // that an entry made for an unknown number gives that number back.
            QCOMPARE(saved->Engine().FFontValues.OldLayout, c.WrittenOld);
            QCOMPARE(saved->Engine().FFontValues.FullLayout, c.WrittenFull);
            QCOMPARE(saved->Engine().FFontValues.Style, lettering::Text(U"Undefined"));
        }
    }

    void layoutValuesOfTheNextFontAreKeptWhenSavedAsFigfont() {
        TEditorFixture f;
        TFigFontShape first;
        first.OldLayout = 3;
        // The same number can have an entry in one box and none in the other: 64 has a caption of
        // its own here, in the vertical box.
        first.FullLayout = 64;
        QVERIFY(f.Load(first, QStringLiteral("first.flf")));
        QVERIFY(f.Open());
        QCOMPARE(f.Editor->CBSpringHorizontal->currentText(), QStringLiteral("Value 3"));
        QCOMPARE(f.Editor->CBSpringVertical->currentText(),
                 QStringLiteral("H & V - Kerning & fitting"));
        // The next font's values, which no entry stands for, replace the first font's.
        const QString standard = QStringLiteral("/usr/share/figlet/standard.flf");
        QString source = standard;
        // Uses the installed figlet font where there is one. Otherwise a made font with the layout
        // values 15 and 24463 takes its place, so the checks below are the same either way.
        if (!QFileInfo::exists(standard)) {
            TFigFontShape next;
            next.OldLayout = 15;
            next.FullLayout = 24463;
            QVERIFY(f.Load(next, QStringLiteral("next.flf")));
            source = f.Path(QStringLiteral("next.flf"));
        } else {
            QVERIFY(f.Document.LoadFont(standard));
        }
        QCOMPARE(f.Editor->CBSpringHorizontal->currentText(), QStringLiteral("Value 15"));
        QCOMPARE(f.Editor->CBSpringVertical->currentText(), QStringLiteral("Value 24463"));
        // The first font's own entry has gone with it.
        QCOMPARE(f.Editor->CBSpringHorizontal->findText(QStringLiteral("Value 3")), -1);

        const QString fileName = f.Path(QStringLiteral("kept.flf"));
        f.DialogAnswers = {TFileDialogAnswer{true, fileName, 2}};
        f.Editor->MenuFESaveFontAs->trigger();
        QVERIFY(f.Messages.isEmpty());
        // Splits the first line of a FIGfont at the blanks. A file that cannot be opened gives an
        // empty list, which the size check below catches.
        auto header = [](const QString& path) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) return QStringList();
            return QString::fromLatin1(file.readLine()).trimmed().split(u' ');
        };
        const QStringList written = header(fileName);
        const QStringList original = header(source);
        QCOMPARE(written.size(), 9);
        QCOMPARE(written.size(), original.size());
        // Field 3 is left out: it is the greatest row length, which may differ without the font
        // being different. The others, among them both layout values and the number of comment
        // lines, must be kept.
        for (int field : {0, 1, 2, 4, 5, 6, 7, 8}) QCOMPARE(written[field], original[field]);

        // Untouched, the font letters in figlet as the original does.
        const QString figlet = QStandardPaths::findExecutable(QStringLiteral("figlet"));
        if (figlet.isEmpty()) QSKIP("figlet is not installed");
        // Runs figlet without a layout option, so the values in the font's header decide how the
        // letters are joined. A lost layout value would therefore change the output.
        auto letter = [&figlet](const QString& font) {
            QProcess process;
            process.start(figlet, {"-f", font, "Hello, figlet!"});
            process.waitForFinished(10000);
            return process.readAllStandardOutput();
        };
        const QByteArray expected = letter(source);
        // Two failed runs would both give nothing and pass as equal, so the first output has to
        // hold something.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(letter(fileName), expected);
    }

    void chosenFilterDecidesKindAndExtension() {
        struct TCase {
            int Filter;  // from 0, in the dialog's list
            const char* Typed;
            const char* Written;
            const char* Absent;
            const char* Begins;
            bool ConversionNote;
        };
        // The same name is typed in both cases, so the extension and the content can come only
        // from the chosen filter.
        for (const TCase& c : {TCase{1, "plain", "plain.flf", "plain.xml", "flf2a$ ", false},
                               TCase{0, "plain", "plain.xml", "plain.flf", "<?xml", true}}) {
            TEditorFixture f;
            QVERIFY(f.Load(TFigFontShape{}));
            QVERIFY(f.Open());
            // The user picks the filter in the dialog, types a name without extension and
            // presses Enter.
            f.Context.FileDialogRunner = [&c](QFileDialog& dialog) {
                // The controls searched for below exist only in Qt's own dialog; a native one has
                // no such child widgets.
                dialog.setOption(QFileDialog::DontUseNativeDialog);
                dialog.show();
                // The two names are those Qt gives to the controls inside its dialog. If either is
                // not found, the default answer, not accepted, is returned and the test fails on
                // the file name.
                auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                TFileDialogAnswer answer;
                if (!types || !name) return answer;
                while (types->currentIndex() < c.Filter) QTest::keyClick(types, Qt::Key_Down);
                // Real key presses are used so that the dialog itself completes and accepts the
                // name, as it does for a user.
                QTest::keyClicks(name, QString::fromLatin1(c.Typed));
                QTest::keyClick(name, Qt::Key_Return);
                if (dialog.result() != QDialog::Accepted) return answer;
                answer.Accepted = true;
                answer.FileName = dialog.selectedFiles().value(0);
                // The position in the dialog's list counts from 0, while the answer counts from 1,
                // hence the + 1.
                answer.FilterIndex =
                    static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
                return answer;
            };
            f.Editor->MenuFESaveFontAs->trigger();
            QVERIFY(f.Messages.isEmpty());
            const QString written = f.Path(QString::fromLatin1(c.Written));
            QCOMPARE(f.Document.EditorFileName(), written);
            // Neither the other extension nor a second file may appear beside the expected one.
            QVERIFY(!QFileInfo::exists(f.Path(QString::fromLatin1(c.Absent))));
            QFile file(written);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The first bytes show the kind of the content itself: a file with the right extension
            // but the wrong format would fail here. The message shows the first 40 bytes found.
            QVERIFY2(bytes.startsWith(c.Begins), bytes.left(40).constData());
            // The note of a conversion belongs to XML fonts made from FIGfonts only.
            QCOMPARE(bytes.contains("This is a conversion from test.flf to xml"), c.ConversionNote);
            // The note is added to the comments box as well as to the file, so the editor shows
            // what was saved.
            QCOMPARE(f.Editor->MemoFontComments->toPlainText().contains(
                         QStringLiteral("This is a conversion")),
                     c.ConversionNote);
        }
    }

    void propertiesGoIntoTheFontWhenSaved() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Editor->EditAuthor->setText(QStringLiteral("Ann"));
        f.Editor->EditYear->setText(QStringLiteral("2026"));
        f.Editor->CBStyle->setCurrentText(QStringLiteral("Script"));
        f.Editor->CBPrintDirection->setCurrentIndex(1);
        f.Editor->EditHardblank->setText(QStringLiteral("%"));
        f.Editor->EditOpacity->setText(QStringLiteral("~"));
        f.Editor->SEBaseline->setValue(1);
        f.Editor->MemoFontComments->setPlainText(QStringLiteral("one\ntwo"));
        // This colour is the reply to the colour dialog that the click on the swatch opens. The
        // box then shows it as # and six capital hexadecimal digits.
        f.ChosenColor = QColor(0, 255, 255);
        QTest::mouseClick(f.Editor->FontColorBegin, Qt::LeftButton);
        QCOMPARE(f.Editor->EditBgnColor->text(), QStringLiteral("#00FFFF"));
        f.Editor->EditEndColor->setText(QStringLiteral("#102030"));
        // Nothing reaches the font before saving.
        QVERIFY(f.Document.Engine().FFontValues.Author.empty());
        QVERIFY(!f.Document.IsModified());
        const QString fileName = f.Path(QStringLiteral("props.xml"));
        f.DialogAnswers = {TFileDialogAnswer{true, fileName, 1}};
        f.Editor->MenuFESaveFontAs->trigger();
        auto saved = Reopen(fileName);
        QVERIFY(saved);
        const lettering::TFontValues& v = saved->Engine().FFontValues;
        QCOMPARE(v.Author, lettering::Text(U"Ann"));
        QCOMPARE(v.Year, lettering::Text(U"2026"));
        QCOMPARE(v.Style, lettering::Text(U"Script"));
        QCOMPARE(int(v.PrintDirection), 1);
        QCOMPARE(v.Hardblank, U'%');
        QCOMPARE(v.CharOpacity, U'~');
        QCOMPARE(int(v.Baseline), 1);
        QCOMPARE(v.ColorBegin, lettering::Text(U"#00FFFF"));
        QCOMPARE(v.ColorEnd, lettering::Text(U"#102030"));
        // The first two lines stand before the typed comments and are skipped. The empty entry at
        // the end comes from the line end after "two".
        QCOMPARE(QString::fromStdU32String(saved->Engine().GetComments())
                     .split(QStringLiteral("\r\n"))
                     .mid(2),
                 QStringList({"one", "two", ""}));
    }

    void aNewEndMarkMarksEveryCharacter() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Drawn[65] = {QStringLiteral("ab"), QStringLiteral("cd")};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        // The box takes a single mark; the doubling in the last row of a character is done by the
        // font.
        f.Editor->EditCD->setText(QStringLiteral("#"));
        const QString fileName = f.Path(QStringLiteral("mark.xml"));
        f.DialogAnswers = {TFileDialogAnswer{true, fileName, 1}};
        f.Editor->MenuFESaveFontAs->trigger();
        // The font in memory has the new mark as well as the file, so the next edit and the next
        // save agree on it.
        QCOMPARE(f.Stored(65), QStringLiteral("ab#\r\ncd##"));
        f.Pick(65);
        // The marks are not part of the drawing, so the grid must look the same under the old mark
        // and the new one.
        QCOMPARE(f.GridRows(), QStringList({"ab", "cd"}));
        auto saved = Reopen(fileName);
        QVERIFY(saved);
        QCOMPARE(StoredIn(*saved, 65), QStringLiteral("ab#\r\ncd##"));
    }

    void savingWhileTheHeightBoxDiffers() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Height = 3;
        shape.Baseline = 3;
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        const QString fileName = f.Path(QStringLiteral("height.xml"));
        // Differs from the font's height without the height button having been pressed; saving has
        // to settle which of the two counts.
        f.Editor->SEFontHeight->setValue(4);
        // No: the font keeps its height, and so does the box.
        f.Answers = {QMessageBox::No};
        f.DialogAnswers = {TFileDialogAnswer{true, fileName, 1}};
        f.Editor->MenuFESaveFontAs->trigger();
        QCOMPARE(f.MessageTexts(), QStringList({f.Context.Texts.FModifyHeightChars}));
        auto saved = Reopen(fileName);
        QVERIFY(saved);
        QCOMPARE(int(saved->Engine().FFontValues.Height), 3);
        // Had the header taken the 4 from the box while the characters kept three rows, the file
        // would not have loaded as expected.
        QCOMPARE(StoredIn(*saved, 66), QStringLiteral("BBBBB@\r\nBBBBB@\r\nBBBBB@@"));
        QCOMPARE(f.Editor->SEFontHeight->value(), 3);
        // Yes: the characters change height first, and the header agrees with them.
        f.Messages.clear();
        f.Editor->SEFontHeight->setValue(4);
        f.Answers = {QMessageBox::Yes};
        // The font has its name from the save before, so this one writes to the same file.
        f.Editor->MenuFESave->trigger();
        // Here the question is the one message; the report of success belongs to the height
        // button.
        QCOMPARE(f.MessageTexts(), QStringList({f.Context.Texts.FModifyHeightChars}));
        saved = Reopen(fileName);
        QVERIFY(saved);
        QCOMPARE(int(saved->Engine().FFontValues.Height), 4);
        QCOMPARE(StoredIn(*saved, 66), QStringLiteral("BBBBB@\r\nBBBBB@\r\nBBBBB@\r\n     @@"));
        QCOMPARE(f.Grid()->rowCount(), 4);
    }

    void anEmptyBoxRefusesTheSave() {
        // Each of these boxes holds a mark the font cannot do without, so each is tried alone with
        // the others filled.
        for (const char* box : {"EditHardblank", "EditOpacity", "EditCD"}) {
            TEditorFixture f;
            QVERIFY(f.Load(TFigFontShape{}));
            QVERIFY(f.Open());
            QLineEdit* edit = f.Find<QLineEdit>(box);
            edit->clear();
            const QString fileName = f.Path(QStringLiteral("refused.xml"));
            // An answer is ready although none should be needed: if the refusal failed, a file
            // would be written and the check below would see it.
            f.DialogAnswers = {TFileDialogAnswer{true, fileName, 1}};
            f.Editor->MenuFESaveFontAs->trigger();
            // The boxes are checked before the dialog opens, so the user is not asked for a name
            // in vain.
            QCOMPARE(f.DialogsShown, 0);
            QVERIFY(!QFileInfo::exists(fileName));
            QCOMPARE(f.Messages.size(), 1);
            QCOMPARE(f.Messages.front().Icon, QMessageBox::Warning);
            // The message must name the box by the caption beside it, without its colon. Comparing
            // with a QByteArray compares the characters; two plain pointers would compare
            // addresses.
            const QString label =
                f.Find<QLabel>(box == QByteArray("EditHardblank") ? "LabelHardblank"
                               : box == QByteArray("EditOpacity") ? "LabelCharOpacity"
                                                                  : "LabelCharDelimiter")
                    ->text()
                    .remove(QStringLiteral(" :"));
            QVERIFY2(f.Messages.front().Text.contains(label), qPrintable(f.Messages.front().Text));
            QCOMPARE(f.Document.Engine().FFontValues.Hardblank, U'$');
            // The refused save has left the font's values as they were, even though the box is
            // empty.
            QCOMPARE(f.Document.Engine().FFontValues.CharDelimiter, lettering::Text(U"@"));
        }
    }

    void cancelledSaveLeavesTheCaptions() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}, QStringLiteral("kept.flf")));
        QVERIFY(f.Open());
        const QString title = f.Editor->windowTitle();
        const QString tab = f.Editor->PCMain->tabText(0);
        f.DialogAnswers = {TFileDialogAnswer{}};
        f.Editor->MenuFESaveFontAs->trigger();
        QCOMPARE(f.Editor->windowTitle(), title);
        QCOMPARE(f.Editor->PCMain->tabText(0), tab);

        const QString existing = f.Path(QStringLiteral("existing.xml"));
        {
            // The inner block closes the file before the save, so its content is on the disk by
            // then.
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        // This reply belongs to the question about replacing an existing file, which comes after
        // the file dialog has been accepted.
        f.Answers = {QMessageBox::Cancel};
        f.DialogAnswers = {TFileDialogAnswer{true, existing, 1}};
        f.Editor->MenuFESaveFontAs->trigger();
        QCOMPARE(f.Editor->windowTitle(), title);
        QCOMPARE(f.Editor->PCMain->tabText(0), tab);
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
        // A loaded FIGfont gives the editor no file name, so it stays "Untitled" until a save
        // succeeds.
        QCOMPARE(f.Document.EditorFileName(), QStringLiteral("Untitled"));

        // A file that cannot be written: the error is shown and nothing changes.
        f.Messages.clear();
        f.DialogAnswers = {
            TFileDialogAnswer{true, f.Path(QStringLiteral("no such folder/font.xml")), 1}};
        f.Editor->MenuFESaveFontAs->trigger();
        QCOMPARE(f.Messages.size(), 1);
        QCOMPARE(f.Messages.front().Icon, QMessageBox::Critical);
        QCOMPARE(f.Editor->windowTitle(), title);
        QCOMPARE(f.Document.EditorFileName(), QStringLiteral("Untitled"));
    }

    void unsavedEditsAreAskedAbout() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        // True means that the caller may go on. With no edits it is given at once, without a
        // question.
        QVERIFY(f.Editor->MaybeSave());
        QVERIFY(f.Messages.isEmpty());
        // Drawing in the grid is an unsaved edit too.
        f.Choose(U'#');
        // The space is in the grid since the window was opened, so the click draws in character
        // 32, which is read back further down.
        f.ClickCell(0, 0);
        f.Answers = {QMessageBox::Cancel};
        QVERIFY(!f.Editor->MaybeSave());
        QCOMPARE(f.Messages.size(), 1);
        f.Answers = {QMessageBox::Discard};
        // Discard lets the caller go on but does not take the edit out of the font here: the save
        // below still writes the "#".
        QVERIFY(f.Editor->MaybeSave());
        // Save with the dialog cancelled saves nothing: the opening stops.
        f.Answers = {QMessageBox::Save};
        f.DialogAnswers = {TFileDialogAnswer{}};
        QVERIFY(!f.Editor->MaybeSave());
        const QString fileName = f.Path(QStringLiteral("asked.xml"));
        f.Answers = {QMessageBox::Save};
        f.DialogAnswers = {TFileDialogAnswer{true, fileName, 1}};
        QVERIFY(f.Editor->MaybeSave());
        auto saved = Reopen(fileName);
        QVERIFY(saved);
        QCOMPARE(StoredIn(*saved, 32), QStringLiteral("#    @\r\n     @@"));
        f.Messages.clear();
        // After the successful save there is nothing left to ask about, so no reply is prepared.
        QVERIFY(f.Editor->MaybeSave());
        QVERIFY(f.Messages.isEmpty());
        // A closed editor's edits in the font are asked about as well.
        f.Editor->EditUnicode->setText(QStringLiteral("9731"));
        f.Click("ButtonAddChar");
        f.Editor->close();
        f.Answers = {QMessageBox::Cancel};
        QVERIFY(!f.Editor->MaybeSave());
    }

    // At its design size no control of any tab is cut short or lies over another.
    void tabsAtTheDesignSize() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        QCOMPARE(f.Editor->size(), QSize(860, 640));
        // A failing check inside this function returns from the function only, so the tabs after
        // it are still looked at.
        const auto check = [&](const QString& tab) {
            // Lets the layout settle after a change of tab; before that the sizes and positions
            // would be those of an earlier state.
            QApplication::processEvents();
            for (QWidget* widget : f.Editor->findChildren<QWidget*>()) {
                // Hidden pages have no settled layout, windows of their own may overlap, and
                // controls without a name are mostly parts inside other controls.
                if (!widget->isVisible() || widget->isWindow() || widget->objectName().isEmpty()) {
                    continue;
                }
                // A caption needs the room its text takes.
                auto* button = qobject_cast<QAbstractButton*>(widget);
                // Buttons with one or two characters are left out of the size test; they are not
                // held to the room their style would like.
                const bool captioned = qobject_cast<QLabel*>(widget) ||
                                       qobject_cast<QGroupBox*>(widget) ||
                                       (button && button->text().size() > 2);
                const QSize least = widget->minimumSizeHint();
                QVERIFY2(!captioned || (widget->width() >= least.width() &&
                                        widget->height() >= least.height()),
                         qPrintable(tab + u' ' + widget->objectName()));
                // Positions are relative to the parent, so they can be compared only between
                // children of the same parent.
                for (QObject* other : widget->parentWidget()->children()) {
                    auto* sibling = qobject_cast<QWidget*>(other);
                    if (!sibling || sibling == widget || !sibling->isVisible() ||
                        sibling->isWindow() || sibling->objectName().isEmpty()) {
                        continue;
                    }
                    QVERIFY2(!widget->geometry().intersects(sibling->geometry()),
                             qPrintable(tab + u' ' + widget->objectName() + QStringLiteral(" / ") +
                                        sibling->objectName()));
                }
            }
        };
        check(QStringLiteral("Character"));
        // The list is a page of an inner tab control on the first main page, while the properties
        // are a page of the main one.
        f.Editor->PCCharacters->setCurrentWidget(f.Editor->TBList);
        check(QStringLiteral("List"));
        f.Editor->PCMain->setCurrentWidget(f.Editor->TBFontProperties);
        check(QStringLiteral("Properties"));
    }

    // The window is not opened here: its controls exist as soon as the editor is built, and the
    // texts must reach them by then.
    void languageKeysReachTheirControls() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        int applied = 0;
        for (const TLanguageKey& key : LanguageKeys()) {
            if (key.Window != FontEditorWindowName) continue;
            // The key is part of the text, so a text that lands on the wrong control is noticed.
            const QString value = QStringLiteral("text of ") + key.Key;
            f.Context.LanguageTexts.Apply(key, value);
            QObject* control = f.Editor->findChild<QObject*>(key.Control);
            QVERIFY2(control, qPrintable(key.Key));
            QString shown;
            // An entry of a combo box is looked at first, since its number says which item the
            // text belongs to.
            if (key.Item >= 0) {
                shown = qobject_cast<QComboBox*>(control)->itemText(key.Item);
            } else if (auto* action = qobject_cast<QAction*>(control)) {
                shown = key.Effect == TLanguageEffect::Hint ? action->toolTip() : action->text();
            } else if (auto* menu = qobject_cast<QMenu*>(control)) {
                shown = menu->title();
            } else if (key.Effect == TLanguageEffect::Hint) {
                // The cast is sound because actions were dealt with above and the remaining
                // controls are widgets. Hints come before labels and buttons, which would
                // otherwise be read by their text.
                shown = static_cast<QWidget*>(control)->toolTip();
            } else if (auto* label = qobject_cast<QLabel*>(control)) {
                shown = label->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                shown = button->text();
            } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
                // The order of the tests matters: labels, buttons and groups are widgets too, so
                // the general case of a tab page has to come last.
                shown = group->title();
            } else if (auto* page = qobject_cast<QWidget*>(control)) {
                // A page lies in the tab control's inner stack and that stack in the tab control,
                // hence two steps up.
                auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
                QVERIFY2(tabs, qPrintable(key.Key));
                shown = tabs->tabText(tabs->indexOf(page));
            }
            QCOMPARE(shown, value);
            ++applied;
        }
        // Counts the keys reached, so one dropped from the table is noticed; adding or removing a
        // key of this window means changing the number.
        QCOMPARE(applied, 99);
    }

    // The keys of desktop editors reach the menu entries from any control of the window.
    void keysOfTheFileMenu() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}, QStringLiteral("keys.flf")));
        QVERIFY(f.Open());
        const auto press = [&f](int key, Qt::KeyboardModifiers modifiers) {
            // Sends the key where the keyboard focus is, as a user's key would go, and to the
            // window itself when the focus is elsewhere or nowhere.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == f.Editor.get() ? focus : f.Editor.get(),
                            key, modifiers);
        };
        f.Editor->EditUnicode->setText(QStringLiteral("300"));
        f.Click("ButtonAddChar");
        QVERIFY(f.Document.IsModified());

        // Ctrl+N asks first: Cancel keeps the font, Discard makes the new one.
        f.Answers = {QMessageBox::Cancel};
        press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.MessageTexts(), QStringList({f.Context.Texts.FUnsavedEdits}));
        QVERIFY(f.Document.Engine().CharacterExists(300));
        f.Answers = {QMessageBox::Discard};
        press(Qt::Key_N, Qt::ControlModifier);
        // The messages are not cleared in between, so 2 means that the second Ctrl+N asked again.
        QCOMPARE(f.Messages.size(), 2);
        QVERIFY(!f.Document.Engine().CharacterExists(300));
        QCOMPARE(ShownTitle(f.Editor.get()), QStringLiteral("Font Editor : Untitled*"));

        // Ctrl+S of a new font asks for a name, as Ctrl+Shift+S always does.
        const QString first = f.Path(QStringLiteral("first.xml"));
        f.DialogAnswers = {TFileDialogAnswer{true, first, 1}};
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.DialogsShown, 1);
        QVERIFY(QFileInfo::exists(first));
        QCOMPARE(ShownTitle(f.Editor.get()), QStringLiteral("Font Editor : first.xml"));
        const QString second = f.Path(QStringLiteral("second.xml"));
        // A different name shows that the later Ctrl+S goes to the file saved last and not to the
        // first one.
        f.DialogAnswers = {TFileDialogAnswer{true, second, 1}};
        press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.DialogsShown, 2);
        QVERIFY(QFileInfo::exists(second));

        // Then Ctrl+S writes that file again without a dialog.
        f.Editor->EditUnicode->setText(QStringLiteral("301"));
        f.Click("ButtonAddChar");
        QVERIFY(f.Document.IsModified());
        press(Qt::Key_S, Qt::ControlModifier);
        // The count stays at 2, so no dialog was shown, and reading second.xml shows where the
        // font went.
        QCOMPARE(f.DialogsShown, 2);
        QVERIFY(!f.Document.IsModified());
        TFontDocument reread;
        QVERIFY(reread.LoadFont(second));
        QVERIFY(reread.Engine().CharacterExists(301));

        // Ctrl+W closes the window; nothing is left to ask about.
        press(Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!f.Editor->isVisible());
        // Still the two questions of Ctrl+N: closing right after a save adds none.
        QCOMPARE(f.Messages.size(), 2);
    }

    // Every menu and entry has a key letter of its own within its menu.
    void menusHaveMnemonics() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        // Gives the letter after the "&" in lower case, since the keys make no difference between
        // capitals and small letters. A text without "&", or with nothing after it, gives a null
        // character, which the checks refuse.
        const auto letter = [](const QString& text) {
            const qsizetype at = text.indexOf(u'&');
            return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
        };
        QSet<QChar> bar;
        for (QAction* menu : f.Editor->menuBar()->actions()) {
            QVERIFY2(!letter(menu->text()).isNull(), qPrintable(menu->text()));
            QVERIFY2(!bar.contains(letter(menu->text())), qPrintable(menu->text()));
            bar << letter(menu->text());
        }
        for (QMenu* menu : {f.Editor->MenuFile, f.Editor->MenuFEEdit, f.Editor->MenuHelpFE,
                            f.Editor->PopupFontEditor}) {
            // A set for each menu, because the same letter may be used in two different menus.
            QSet<QChar> letters;
            for (QAction* item : menu->actions()) {
                // Separators have no text and so no letter.
                if (item->isSeparator()) continue;
                QVERIFY2(!letter(item->text()).isNull(), qPrintable(item->text()));
                QVERIFY2(!letters.contains(letter(item->text())), qPrintable(item->text()));
                letters << letter(item->text());
            }
        }
    }

    // A colour box takes #RRGGBB or nothing; anything else is refused, and so is a save with it.
    void colourBoxesRefuseWhatIsNoColour() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        // The box can take the focus and the keys only while its page is shown.
        f.Editor->PCMain->setCurrentWidget(f.Editor->TBFontProperties);
        QLineEdit* begin = f.Editor->EditBgnColor;
        struct TCase {
            const char* Typed;
            const char* Shown;  // what the box holds afterwards
            bool Refused;
        };
        // The cases build on each other: the four refused ones must bring back "#00FF80", the last
        // accepted value. The empty text is accepted and clears the box, and the last case fills
        // it again. Small letters are turned into capitals.
        for (const TCase& c : {TCase{"#00ff80", "#00FF80", false}, TCase{"red", "#00FF80", true},
                               TCase{"#12345", "#00FF80", true}, TCase{"#1234567", "#00FF80", true},
                               TCase{"00FF80", "#00FF80", true}, TCase{"", "", false},
                               TCase{"#A0B0C0", "#A0B0C0", false}}) {
            f.Messages.clear();
            begin->setFocus();
            begin->selectAll();
            QTest::keyClick(begin, Qt::Key_Backspace);
            QTest::keyClicks(begin, QString::fromLatin1(c.Typed));
            // Return ends the input, and that is when the box is checked.
            QTest::keyClick(begin, Qt::Key_Return);
            QCOMPARE(begin->text(), QString::fromLatin1(c.Shown));
            QCOMPARE(f.Messages.size(), c.Refused ? 1 : 0);
            if (c.Refused) {
                // The message quotes the text as typed, not the value that was put back in its
                // place.
                QCOMPARE(f.Messages.front().Text,
                         QString(f.Context.Texts.FBadColor).replace("%s", c.Typed));
            }
        }
        QCOMPARE(f.Editor->FontColorBegin->property("swatchColor").value<QColor>(),
                 QColor(0xA0, 0xB0, 0xC0));
        // Text put in the box without leaving it stops the save.
        f.Messages.clear();
        // setText does not count as finished input, so "blue" stays in the box unchecked until the
        // save looks at it.
        f.Editor->EditEndColor->setText(QStringLiteral("blue"));
        const QString fileName = f.Path(QStringLiteral("colours.xml"));
        f.DialogAnswers = {TFileDialogAnswer{true, fileName, 1}};
        f.Editor->MenuFESaveFontAs->trigger();
        QVERIFY(!QFileInfo::exists(fileName));
        QCOMPARE(f.Messages.size(), 1);
        QCOMPARE(f.DialogsShown, 0);
        f.Editor->EditEndColor->setText(QStringLiteral("#0000ff"));
        // The reply prepared above was not used up, since the refused save opened no dialog; it
        // now serves this save.
        f.Editor->MenuFESaveFontAs->trigger();
        QVERIFY(QFileInfo::exists(fileName));
        QCOMPARE(QString::fromStdU32String(f.Document.Engine().FFontValues.ColorEnd),
                 QStringLiteral("#0000FF"));
        // The other box was not touched by the refusal and still gives the last colour typed.
        QCOMPARE(QString::fromStdU32String(f.Document.Engine().FFontValues.ColorBegin),
                 QStringLiteral("#A0B0C0"));
    }

    // The language's own words stay: the zoom caption keeps its word and shows the zoom, the tab
    // keeps its caption, the lists and messages speak the language, a style is saved as the
    // font names it.
    void languageTextsAreNotOverwritten() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.OldLayout = 3;
        QVERIFY(f.Load(shape));
        // These stand in for a language file and are applied before the window opens, so opening
        // is what could overwrite them.
        const QMap<QString, QString> texts{{"LabelZoom", "Loupe : 10 %"},
                                           {"TBFontEditor", QString::fromUtf8("Éditeur")},
                                           {"CBStyle-Item2", QString::fromUtf8("Bannière")},
                                           {"CBSpringHorizontal-Item0", "H - Pleine largeur"}};
        for (const TLanguageKey& key : LanguageKeys()) {
            if (key.Window == FontEditorWindowName && texts.contains(key.Key))
                f.Context.LanguageTexts.Apply(key, texts.value(key.Key));
        }
        f.Context.Texts.FLayoutValue = QStringLiteral("Valeur %s");
        f.Context.Texts.FStatusLoad = QString::fromUtf8("Chargés :");
        QVERIFY(f.Open());
        // Only the number in the caption is replaced: "Loupe : 10 %" becomes "Loupe : 100 %", and
        // the word and the spacing stay as the language has them.
        QCOMPARE(f.Editor->LabelZoom->text(), QStringLiteral("Loupe : 100 %"));
        f.Editor->TBZoom->setValue(10);
        QCOMPARE(f.Editor->LabelZoom->text(), QStringLiteral("Loupe : 200 %"));
        QCOMPARE(f.Editor->PCMain->tabText(0), QString::fromUtf8("Éditeur"));
        QCOMPARE(f.Editor->StatusPanels[0]->text(), QString::fromUtf8("Chargés : 102"));
        // The value 3 has no entry of its own, so its caption is made from the language's pattern,
        // with 3 put in for %s.
        QCOMPARE(f.Editor->CBSpringHorizontal->currentText(), QStringLiteral("Valeur 3"));
        QCOMPARE(f.Editor->CBSpringHorizontal->itemText(0), QStringLiteral("H - Pleine largeur"));
        f.Editor->CBStyle->setCurrentIndex(2);
        QCOMPARE(f.Editor->CBStyle->currentText(), QString::fromUtf8("Bannière"));
        const QString fileName = f.Path(QStringLiteral("styled.xml"));
        f.DialogAnswers = {TFileDialogAnswer{true, fileName, 1}};
        f.Editor->MenuFESaveFontAs->trigger();
        QVERIFY(QFileInfo::exists(fileName));
        // The box shows "Bannière" but the font gets "Banner": the style is saved by its place in
        // the list and not by its shown text. A font saved in one language can thus be read in
        // another.
        QCOMPARE(QString::fromStdU32String(f.Document.Engine().FFontValues.Style),
                 QStringLiteral("Banner"));
        QCOMPARE(f.Document.Engine().FFontValues.OldLayout, 3);
        // The filters of the save dialog are the language's.
        QCOMPARE(f.DialogFilters.back(),
                 QStringList({f.Context.Texts.FFilterXmlFonts + QStringLiteral(" (*.xml)"),
                              f.Context.Texts.FFilterFigFonts + QStringLiteral(" (*.flf)")}));
        // An empty box is named in the message by its caption.
        f.Messages.clear();
        f.Context.Texts.FBoxEmpty = QStringLiteral("Vide : %s");
        f.Editor->EditCD->clear();
        f.Editor->MenuFESaveFontAs->trigger();
        // The label of this box is not among the texts replaced above, so its own caption appears
        // inside the language's message.
        QCOMPARE(f.MessageTexts(), QStringList({QStringLiteral("Vide : Char delimiter")}));
    }

    // Add, Delete and New font keep the count in the status bar.
    void statusCountFollowsTheCharacters() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        QCOMPARE(f.Editor->StatusPanels[0]->text(), QStringLiteral("Load : 102"));
        f.Editor->EditUnicode->setText(QStringLiteral("9731"));
        f.Click("ButtonAddChar");
        QCOMPARE(f.Editor->StatusPanels[0]->text(), QStringLiteral("Load : 103"));
        f.Editor->EditUnicode->setText(QStringLiteral("9732"));
        f.Click("ButtonAddChar");
        QCOMPARE(f.Editor->StatusPanels[0]->text(), QStringLiteral("Load : 104"));
        // The box still holds 9732 from the addition before, so that is the character deleted.
        f.Click("ButtonDeleteChar");
        QCOMPARE(f.Editor->StatusPanels[0]->text(), QStringLiteral("Load : 103"));
        // The addition of 9731 is unsaved, so New font asks first; this reply lets it go on.
        f.Answers = {QMessageBox::Discard};
        f.Editor->MenuFENewFont->trigger();
        QCOMPARE(f.Editor->StatusPanels[0]->text(), QStringLiteral("Load : 102"));
        // Undoing New font brings back the 102 required characters and 9731.
        f.Editor->MenuFEUndo->trigger();
        QCOMPARE(f.Editor->StatusPanels[0]->text(), QStringLiteral("Load : 103"));
    }

    // Closing the window with unsaved edits asks: Cancel keeps it open, Discard puts the font
    // back as it was saved.
    void closingAsksAboutUnsavedEdits() {
        TEditorFixture f;
        QVERIFY(f.Load(TFigFontShape{}));
        QVERIFY(f.Open());
        f.Pick(65);
        f.Choose(U'#');
        f.ClickCell(0, 0);
        // The click alone makes the document modified; the character does not have to be left
        // first.
        QVERIFY(f.Document.IsModified());
        f.Answers = {QMessageBox::Cancel};
        f.Editor->MenuFEClose->trigger();
        QVERIFY(f.Editor->isVisible());
        QCOMPARE(f.MessageTexts(), QStringList({f.Context.Texts.FUnsavedEdits}));
        // After Cancel the drawing is still in the font, not just the window still open.
        QVERIFY(f.Stored(65).startsWith(u'#'));
        f.Answers = {QMessageBox::Discard};
        f.Editor->close();
        QVERIFY(!f.Editor->isVisible());
        QVERIFY(!f.Document.IsModified());
        // When the window is closed, Discard undoes the edit in the font, unlike MaybeSave called
        // on its own, which leaves it there.
        QVERIFY(f.Stored(65).startsWith(QStringLiteral("AAAAA@")));
        // Save writes the font and then closes.
        QVERIFY(f.Open());
        f.Pick(66);
        f.Choose(U'#');
        f.ClickCell(0, 0);
        const QString fileName = f.Path(QStringLiteral("closed.xml"));
        // The font has no editor file name yet, so choosing Save in the question leads on to the
        // file dialog, and the window closes after the file is written.
        f.DialogAnswers = {TFileDialogAnswer{true, fileName, 1}};
        f.Answers = {QMessageBox::Save};
        f.Editor->close();
        QVERIFY(!f.Editor->isVisible());
        QVERIFY(QFileInfo::exists(fileName));
        QVERIFY(!f.Document.IsModified());
    }

    // The writers' refusals, a row too long for a FIGfont among them, and a file that cannot be
    // written are said in the chosen language.
    void writerFailuresInTheChosenLanguage() {
        TEditorFixture f;
        TFigFontShape shape;
        shape.Drawn[65] = {QString(300, u'A'), QString(300, u'A')};
        QVERIFY(f.Load(shape));
        QVERIFY(f.Open());
        // The patterns are changed after opening, so the editor has to read them when it shows the
        // message.
        f.Context.Texts.FFigFontRefused = QString::fromUtf8("Refusé : %s !");
        f.Context.Texts.FCannotWriteFont = QString::fromUtf8("Fichier %s non écrit (%s)");
        const QString fig = f.Path(QStringLiteral("long.flf"));
        f.DialogAnswers = {TFileDialogAnswer{true, fig, 2}};
        f.Editor->MenuFESaveFontAs->trigger();
        // The refusal must leave no file behind, not even a partial one.
        QVERIFY(!QFileInfo::exists(fig));
        QCOMPARE(f.Messages.size(), 1);
        const QString refused = f.Messages.front().Text;
        QVERIFY2(refused.startsWith(QString::fromUtf8("Refusé : row 1 of ")), qPrintable(refused));
        // 300 letters and the end mark of the first row make 301, the length the message must
        // name. The mark counts because it is part of the row in the file.
        QVERIFY2(refused.contains(QStringLiteral("301")), qPrintable(refused));
        QVERIFY2(refused.endsWith(QStringLiteral(" !")), qPrintable(refused));

        f.Messages.clear();
        // The folder does not exist, so this font, which XML could hold, fails at opening the file
        // and not at its content.
        const QString nowhere = f.Path(QStringLiteral("missing/font.xml"));
        f.DialogAnswers = {TFileDialogAnswer{true, nowhere, 1}};
        f.Editor->MenuFESaveFontAs->trigger();
        QCOMPARE(f.Messages.size(), 1);
        const QString unwritten = f.Messages.front().Text;
        QVERIFY2(unwritten.startsWith(QStringLiteral("Fichier ") + nowhere +
                                      QString::fromUtf8(" non écrit (")),
                 qPrintable(unwritten));
        // The reason in the brackets may be worded differently from system to system, so only the
        // closing bracket and a least length are checked.
        QVERIFY2(unwritten.endsWith(u')') && unwritten.size() > 30, qPrintable(unwritten));
    }
};

QTEST_MAIN(TestFontEditorFont)
#include "test_font_editor_font.moc"
