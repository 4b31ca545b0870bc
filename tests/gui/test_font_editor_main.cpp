// The font editor seen from the main window: "Tools" opens it only on a loaded font, the output
// shows its transferred picture while it is open, and unsaved edits are asked about before another
// font opens and when the program closes.

#include <QGroupBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QTabBar>

#include "CharactersTable.h"
#include "ColorStringGrid.h"
#include "FontEditor.h"
#include "GuiFixtures.h"

// Drives the main window and its font editor through clicks, menu actions and a few direct calls,
// then reads the result back from window titles, the output, the engine and the saved files. Each
// test builds its own home folder and message recorder, writes its fonts there and starts the
// window last, so the window also goes first, while the objects that answer its boxes still exist.
// Answers to questions and file dialogs are set before the step that raises them, because the box
// is handled inside that call. The recorders keep counting through a test, so a growing count
// shows whether a step asked again or kept quiet.
class TestFontEditorMain : public QObject {
    Q_OBJECT

    static TFontEditor* Editor(const TMain& window) {
        // Searches the window's descendants by object name and gives null when there is none,
        // which is why the first test checks the pointer before using it.
        return window.findChild<TFontEditor*>(QStringLiteral("FontEditor"));
    }

private slots:
    // Takes one window from no font to a loaded one, so the same menu entry is seen disabled first
    // and enabled after a.flf is opened.
    void toolsOpensItOnlyOnALoadedFont() {
        TTestHome home;
        TBoxRecorder boxes(home);
        // A file that is not a font: the start finds nothing to load, as the check on FontLoaded
        // confirms.
        WriteFile(home.FontsFolder() + QStringLiteral("readme.txt"), "no fonts");
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(!window->Engine().FontLoaded());
        QVERIFY(!Action(window.get(), "MenuFontEditor")->isEnabled());
        // Called directly because the action is disabled and a disabled QAction ignores trigger().
        // This reaches the window's own refusal, which must show the message and leave the editor
        // hidden.
        window->FontEditorForm();
        QCOMPARE(boxes.Texts(), QStringList({home.Context.Texts.FLoadFontFirst}));
        // The editor object is there even after the refusal; just its showing is held back.
        QVERIFY(Editor(*window));
        QVERIFY(!Editor(*window)->isVisible());
        WriteFile(home.FontsFolder() + QStringLiteral("a.flf"), SmallFigfont(2, 2, 0));
        window->OpenFontDirect(home.FontsFolder() + QStringLiteral("a.flf"));
        QVERIFY(Action(window.get(), "MenuFontEditor")->isEnabled());
        Action(window.get(), "MenuFontEditor")->trigger();
        QVERIFY(Editor(*window)->isVisible());
        // The grid's own undo key stays the editor's.
        TFontEditor* editor = Editor(*window);
        // The button names end in the decimal code of the character they choose: 35 is "#", which
        // the click on the first cell then draws.
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("ButtonChar35")),
                          Qt::LeftButton);
        // visualRect answers in viewport coordinates, so the click has to go to the viewport and
        // not to the grid around it.
        const QRect cell = editor->GridEditor->visualRect(editor->GridEditor->model()->index(0, 0));
        QTest::mouseClick(editor->GridEditor->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(editor->GridEditor->item(0, 0)->text(), QStringLiteral("#"));
        // The user's click makes the editor the active window.
        QApplication::setActiveWindow(editor);
        // Shortcuts are matched within the active window. Checking the activation first keeps a
        // failed undo below from being mistaken for a focus problem.
        QCOMPARE(QApplication::activeWindow(), editor);
        QTest::keySequence(editor->GridEditor, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(editor->GridEditor->item(0, 0)->text(), QStringLiteral(" "));
    }

    // Follows the output through three states: empty while the editor is open with nothing
    // transferred, the drawn picture after the transfer, and the lettered input once the editor is
    // closed. The same button letters in the first and the last state, so the difference comes
    // from the editor being open.
    void outputShowsTheTransferredPicture() {
        TTestHome home;
        TBoxRecorder boxes(home);
        // Written before the start, so the window comes up with this font loaded and the menu
        // entry can be triggered at once.
        WriteFile(home.FontsFolder() + QStringLiteral("a.flf"), SmallFigfont(2, 2, 0));
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(window->Engine().FontLoaded());
        Action(window.get(), "MenuFontEditor")->trigger();
        TFontEditor* editor = Editor(*window);
        QVERIFY(editor->isVisible());
        QCOMPARE(ShownTitle(editor), QStringLiteral("Font Editor : a.flf"));
        // Nothing transferred yet: lettering shows an empty output.
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        QCOMPARE(OutputLines(*window), QStringList());
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("ButtonChar35")),
                          Qt::LeftButton);
        const QRect cell = editor->GridEditor->visualRect(editor->GridEditor->model()->index(0, 0));
        QTest::mouseClick(editor->GridEditor->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseClick(editor->ButtonTransfertAll, Qt::LeftButton);
        // The font is 2 high, so the picture has two rows: "#" from the clicked cell and a blank
        // from the untouched row below it.
        QCOMPARE(OutputLines(*window), QStringList({"#", " "}));
        // Closed, the output letters the input again; the drawn cell is an edit, asked about.
        boxes.Answer = QMessageBox::Discard;
        editor->close();
        // One box in the whole test so far: neither the empty lettering nor the transfer raised a
        // message, and closing asked once.
        QCOMPARE(boxes.Boxes.size(), 1);
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        // The test sets no input text, so the lettering is checked just for being there and for
        // differing from the picture.
        QVERIFY(OutputLines(*window) != QStringList({"#", " "}));
        QVERIFY(!OutputLines(*window).isEmpty());
    }

    // Runs an unsaved edit through the answers Cancel, Save and Discard. The two fonts differ in
    // height, 2 and 3, so the engine's height tells which one is loaded, and character 9731 tells
    // whether the edit survived.
    void unsavedEditsBeforeAnotherFontAndAtClose() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFile(home.FontsFolder() + QStringLiteral("a.flf"), SmallFigfont(2, 2, 0));
        WriteFile(home.FontsFolder() + QStringLiteral("b.flf"), SmallFigfont(3, 3, 0));
        auto window = StartMain(home);
        QVERIFY(window);
        Action(window.get(), "MenuFontEditor")->trigger();
        TFontEditor* editor = Editor(*window);
        // The field takes the code in decimal: 9731 is U+2603. Adding the character marks the
        // document modified, the state the questions below depend on.
        editor->EditUnicode->setText(QStringLiteral("9731"));
        QTest::mouseClick(editor->ButtonAddChar, Qt::LeftButton);
        QVERIFY(window->Document().IsModified());

        // Cancel: the font and the editor stay.
        boxes.Answer = QMessageBox::Cancel;
        window->OpenFontDirect(home.FontsFolder() + QStringLiteral("b.flf"));
        QCOMPARE(boxes.Boxes.size(), 1);
        // Height 2 is still a.flf; had b.flf been opened, it would be 3.
        QCOMPARE(int(window->Engine().FFontValues.Height), 2);
        QVERIFY(window->Engine().CharacterExists(9731));
        QVERIFY(editor->isVisible());
        // Closing the program is refused the same way.
        window->close();
        QVERIFY(window->isVisible());
        // The count goes from 1 to 2, so closing asked a question of its own and did not reuse the
        // earlier answer.
        QCOMPARE(boxes.Boxes.size(), 2);

        // Save: the font is written, then the other one opens and the editor is closed.
        boxes.Answer = QMessageBox::Save;
        const QString saved = home.FontsFolder() + QStringLiteral("saved.xml");
        // Scripted ahead because the save dialog opens inside OpenFontDirect. Although the font
        // came from a.flf, answering Save here asks for a name, and the edit goes to saved.xml.
        dialogs.Choose(saved, 1);
        window->OpenFontDirect(home.FontsFolder() + QStringLiteral("b.flf"));
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(int(window->Engine().FFontValues.Height), 3);
        QVERIFY(!editor->isVisible());
        // Reads the file into a separate document, so the check rests on what was written and not
        // on the window's memory.
        TFontDocument reread;
        QVERIFY(reread.LoadFont(saved));
        QVERIFY(reread.Engine().CharacterExists(9731));

        // Discard at close: the program ends without writing.
        Action(window.get(), "MenuFontEditor")->trigger();
        // A second edit, now on b.flf, since the save above left nothing to ask about.
        editor->EditUnicode->setText(QStringLiteral("300"));
        QTest::mouseClick(editor->ButtonAddChar, Qt::LeftButton);
        // Emptied so that the count after closing covers the closing alone.
        boxes.Boxes.clear();
        boxes.Answer = QMessageBox::Discard;
        window->close();
        QCOMPARE(boxes.Boxes.size(), 1);
        QVERIFY(!window->isVisible());
        QVERIFY(!editor->isVisible());
        // Still the one save dialog from before: discarding closed the window without asking for a
        // file name.
        QCOMPARE(dialogs.Asked.size(), 1);
    }

    // A user redraws "A" of the standard font, adds the snowman and draws it, saves the font as
    // XML and as a FIGfont, opens each and letters "A\u2603" with the new drawings.
    void redrawSaveAndLetterBothKinds() {
        // The test needs figlet's font on the machine; without it the result is a skip, not a
        // failure, and no window is started.
        const QString standard = QStringLiteral("/usr/share/figlet/standard.flf");
        if (!QFileInfo::exists(standard)) QSKIP("figlet's standard font is not installed");
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        // QFile::copy does not create missing folders, so the target folder has to exist first.
        QDir().mkpath(home.FontsFolder());
        QVERIFY(QFile::copy(standard, home.FontsFolder() + QStringLiteral("standard.flf")));
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(window->Engine().FontLoaded());
        Action(window.get(), "MenuFontEditor")->trigger();
        TFontEditor* editor = Editor(*window);
        // Takes column then row, while the model's index takes row then column. The place is
        // worked out at the moment of the call, so it holds for the grid as it is laid out then.
        auto cellAt = [editor](int col, int row) {
            return editor->GridEditor->visualRect(editor->GridEditor->model()->index(row, col))
                .center();
        };
        // Turns the character code into its row in the editor's font list through the engine's
        // index. Scrolling comes first: the rectangle of a row outside the visible part lies
        // outside the viewport, and the click would miss it.
        auto pick = [editor, &window](int32_t code) {
            const QModelIndex index =
                editor->GridFont->model()->index(window->Engine().IndexOfCode(code), 0);
            editor->GridFont->scrollTo(index);
            QTest::mouseClick(editor->GridFont->viewport(), Qt::LeftButton, {},
                              editor->GridFont->visualRect(index).center());
        };
        // Chooses the drawing character, then drags along the top row with press, move and
        // release. Both end columns are included: from 0 to 3 fills four cells, later seen as
        // "####".
        auto draw = [&](char32_t tool, int fromCol, int toCol) {
            QTest::mouseClick(
                editor->findChild<QPushButton*>(QStringLiteral("ButtonChar%1").arg(uint32_t(tool))),
                Qt::LeftButton);
            QTest::mousePress(editor->GridEditor->viewport(), Qt::LeftButton, {},
                              cellAt(fromCol, 0));
            QTest::mouseMove(editor->GridEditor->viewport(), cellAt(toCol, 0));
            QTest::mouseRelease(editor->GridEditor->viewport(), Qt::LeftButton, {},
                                cellAt(toCol, 0));
        };
        pick(65);
        // Removes the standard font's "A" first, so the strip drawn next is all that remains and
        // the lower rows can be expected blank.
        QTest::mouseClick(editor->ButtonClearCharacter, Qt::LeftButton);
        draw(U'#', 0, 3);
        editor->EditUnicode->setText(QStringLiteral("9731"));
        QTest::mouseClick(editor->ButtonAddChar, Qt::LeftButton);
        // The new character is picked explicitly, so the drawing does not depend on where adding
        // it left the selection.
        pick(9731);
        draw(U'*', 0, 2);
        // Another character is picked by the time of saving, so the files must hold the snowman's
        // drawing although it is no longer the one being edited.
        pick(66);
        const QString xml = home.FontsFolder() + QStringLiteral("mine.xml");
        const QString fig = home.FontsFolder() + QStringLiteral("mine.flf");
        dialogs.Choose(xml, 1);
        editor->MenuFESaveFontAs->trigger();
        // The name is given without an ending: the base name "mine" behind the folder, with choice
        // 2 where the XML font had 1. That mine.flf exists afterwards shows that saving added the
        // ending.
        dialogs.Choose(QFileInfo(fig).completeBaseName().prepend(home.FontsFolder()), 2);
        editor->MenuFESaveFontAs->trigger();
        QVERIFY(QFileInfo::exists(xml));
        QVERIFY(QFileInfo::exists(fig));
        QVERIFY(boxes.Boxes.isEmpty());

        // Runs the same checks on both files, so neither format may lose a drawing. The edits were
        // saved, so opening raises no question, and the editor, still open before the first pass,
        // is closed by it.
        for (const QString& fileName : {xml, fig}) {
            window->OpenFontDirect(fileName);
            QVERIFY(boxes.Boxes.isEmpty());
            QVERIFY(!editor->isVisible());
            QCOMPARE(window->Document().FontFileName(), fileName);
            Control<QPlainTextEdit>(window.get(), "MemoInput")
                ->setPlainText(QStringLiteral("A\u2603"));
            Control<QPushButton>(window.get(), "ButtonLettering")->click();
            const QStringList lines = OutputLines(*window);
            QVERIFY2(!lines.isEmpty(), qPrintable(fileName));
            // "A" was redrawn from column 0 to 3, so the first line has to begin with its four
            // marks. The three stars are looked for anywhere after that, which leaves the spacing
            // between the two characters open.
            QVERIFY2(lines.front().startsWith(QStringLiteral("####")),
                     qPrintable(lines.join(u'|')));
            QVERIFY2(lines.front().contains(QStringLiteral("***")), qPrintable(lines.join(u'|')));
            // Both drawings use the top row alone, so the rows below may hold nothing but blanks;
            // a leftover of the old "A" would show here.
            for (const QString& line : lines.mid(1)) QVERIFY(line.trimmed().isEmpty());
        }
    }

    // After a new font and after saving under a name, the editor's title, the main caption and
    // the characters table name the file "Save" writes.
    void titlesNameTheFileSaveWrites() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFile(home.FontsFolder() + QStringLiteral("a.flf"), SmallFigfont(2, 2, 0));
        auto window = StartMain(home);
        QVERIFY(window);
        Action(window.get(), "MenuFontEditor")->trigger();
        // Both tool windows are open together, so one change of the font has to reach three titles
        // at once.
        Action(window.get(), "MenuCharactersTable")->trigger();
        TFontEditor* editor = Editor(*window);
        auto* table = window->findChild<TCharactersTable*>(QStringLiteral("CharactersTable"));
        QVERIFY(editor->isVisible() && table->isVisible());
        QCOMPARE(ShownTitle(editor), QStringLiteral("Font Editor : a.flf"));
        QCOMPARE(table->windowTitle(), QStringLiteral("Characters table : a.flf"));

        editor->MenuFENewFont->trigger();
        // Nothing was edited yet, so starting a new font must not ask.
        QVERIFY(boxes.Boxes.isEmpty());
        // The star marks the unsaved font in the editor's title and the main caption; the
        // characters table gives the bare name.
        QCOMPARE(ShownTitle(editor), QStringLiteral("Font Editor : Untitled*"));
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : Untitled*"));
        QCOMPARE(table->windowTitle(), QStringLiteral("Characters table : Untitled"));
        // 102 is the set a FIGfont must have: the 95 characters from 32 to 126 and seven German
        // letters.
        QCOMPARE(table->StatusPanels[0]->text(), QStringLiteral("Load : 102"));
        QCOMPARE(editor->StatusPanels[0]->text(), QStringLiteral("Load : 102"));

        const QString saved = home.FontsFolder() + QStringLiteral("newfont.xml");
        // The new font has no file yet, so plain Save has to ask for a name; the answer must be
        // ready before the action is triggered.
        dialogs.Choose(saved, 1);
        editor->MenuFESave->trigger();
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(ShownTitle(editor), QStringLiteral("Font Editor : newfont.xml"));
        // The main caption drops the file's ending while the editor and the table keep it. The
        // star is gone, as the font is now saved.
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : newfont"));
        QCOMPARE(table->windowTitle(), QStringLiteral("Characters table : newfont.xml"));
        QCOMPARE(table->PCMain->tabText(0), QStringLiteral("Font : newfont.xml"));
    }

    // Opening another font asks first; Cancel, at the question or in the dialog, leaves the
    // tool windows open and the composed text as it was.
    void openingAnotherFontCanBeCancelled() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFile(home.FontsFolder() + QStringLiteral("a.flf"), SmallFigfont(2, 2, 0));
        WriteFile(home.FontsFolder() + QStringLiteral("b.flf"), SmallFigfont(3, 3, 0));
        auto window = StartMain(home);
        QVERIFY(window);
        // Set before the table opens: the two letters and the one added below make the three codes
        // expected.
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setPlainText(QStringLiteral("ab"));
        Action(window.get(), "MenuFontEditor")->trigger();
        Action(window.get(), "MenuCharactersTable")->trigger();
        TFontEditor* editor = Editor(*window);
        auto* table = window->findChild<TCharactersTable*>(QStringLiteral("CharactersTable"));
        // Looked up under the table, because the editor has an add button of its own.
        QTest::mouseClick(table->findChild<QPushButton*>(QStringLiteral("ButtonAddChar")),
                          Qt::LeftButton);
        // Kept as a copy, so later changes in the table cannot alter what it is compared with.
        const lettering::TTextUnicode composed = table->TextCodes();
        QCOMPARE(composed.size(), size_t(3));
        editor->EditUnicode->setText(QStringLiteral("9731"));
        QTest::mouseClick(editor->ButtonAddChar, Qt::LeftButton);

        // Tests for the state both cancelled openings must leave behind. A failing check in here
        // returns from the lambda alone, so the test is marked failed but the steps after the call
        // still run.
        const auto unchanged = [&] {
            QVERIFY(editor->isVisible());
            QVERIFY(table->isVisible());
            QCOMPARE(table->TextCodes(), composed);
            QVERIFY(window->Engine().CharacterExists(9731));
        };
        boxes.Answer = QMessageBox::Cancel;
        Action(window.get(), "MenuOpenFont")->trigger();
        QCOMPARE(boxes.Boxes.size(), 1);
        // Cancel at the question ends the matter: the file dialog must not come up at all.
        QVERIFY(dialogs.Asked.isEmpty());
        unchanged();
        boxes.Answer = QMessageBox::Discard;
        // The question is answered Discard, but the dialog is then cancelled. The added character
        // must still be there, so discarding may take effect no earlier than when a font is
        // chosen.
        dialogs.Cancel();
        Action(window.get(), "MenuOpenFont")->trigger();
        QCOMPARE(boxes.Boxes.size(), 2);
        QCOMPARE(dialogs.Asked.size(), 1);
        unchanged();
        // Chosen: the windows close and the other font opens.
        dialogs.Choose(home.FontsFolder() + QStringLiteral("b.flf"), 1);
        Action(window.get(), "MenuOpenFont")->trigger();
        // The edit is still unsaved after the cancelled dialog, so a third question comes,
        // answered by the Discard set before.
        QCOMPARE(boxes.Boxes.size(), 3);
        QVERIFY(!editor->isVisible());
        QVERIFY(!table->isVisible());
        QCOMPARE(int(window->Engine().FFontValues.Height), 3);
    }

    // In each shipped language every text of the two tool windows fits its control, on every
    // tab: labels, buttons, check boxes, group boxes, tabs, the status bar and the lists' entries.
    void textsFitInEveryLanguage() {
        TTestHome home;
        TBoxRecorder boxes(home);
        WriteFile(home.FontsFolder() + QStringLiteral("a.flf"), SmallFigfont(2, 2, 0));
        auto window = StartMain(home);
        QVERIFY(window);
        Action(window.get(), "MenuFontEditor")->trigger();
        Action(window.get(), "MenuCharactersTable")->trigger();
        TFontEditor* editor = Editor(*window);
        auto* table = window->findChild<TCharactersTable*>(QStringLiteral("CharactersTable"));
        // Measures the text as it is shown, without the marks for keyboard access. An "&" not
        // followed by another goes: "&Save" becomes "Save", and "A && B" loses the second one and
        // becomes "A & B". The text is taken by value because it is changed.
        const auto width = [](const QWidget* widget, QString text) {
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            return widget->fontMetrics().horizontalAdvance(text);
        };
        // Walks the widgets of one tool window as they stand on the current page and compares each
        // text with the room its kind of control has. The name given to it ends up in the failure
        // message and tells the language and the page.
        const auto check = [&](QWidget* tool, const QString& where) {
            // Lets pending layout and repaint work run first; measured at once, the controls could
            // still have the sizes of the previous language or page.
            QApplication::processEvents();
            for (QWidget* widget : tool->findChildren<QWidget*>()) {
                // Widgets on pages not in front are hidden and get their turn when their page is
                // shown. Those whose window is another one, such as a list's pop-up, are not laid
                // out in this window.
                if (!widget->isVisible() || widget->window() != tool) continue;
                const QString name = where + u' ' + widget->objectName();
                if (auto* label = qobject_cast<QLabel*>(widget)) {
                    // Font metrics would count the tags of rich text as visible characters, so
                    // such labels are left out.
                    if (label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
                    QVERIFY2(width(label, label->text()) <= label->contentsRect().width(),
                             qPrintable(name + u' ' + label->text()));
                } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
                    // A check box shares its width with its box and the gap after it, so both are
                    // added to the text before comparing.
                    const int indicator =
                        check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) +
                        check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr,
                                                    check);
                    QVERIFY2(width(check, check->text()) + indicator <= check->width(),
                             qPrintable(name + u' ' + check->text()));
                } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                    if (button->text().isEmpty()) continue;
                    QVERIFY2(width(button, button->text()) <= button->width(),
                             qPrintable(name + u' ' + button->text()));
                } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                    QVERIFY2(width(group, group->title()) <= group->width(),
                             qPrintable(name + u' ' + group->title()));
                } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
                    for (int i = 0; i < tabs->count(); ++i) {
                        QVERIFY2(width(tabs, tabs->tabText(i)) <= tabs->tabRect(i).width(),
                                 qPrintable(name + u' ' + tabs->tabText(i)));
                    }
                } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
                    // Asks the style for the part of the list that holds text, without frame and
                    // arrow. The option is filled by hand because QComboBox's own method for it is
                    // protected.
                    QStyleOptionComboBox option;
                    option.initFrom(list);
                    option.editable = list->isEditable();
                    option.frame = list->hasFrame();
                    const int field = list->style()
                                          ->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, list)
                                          .width();
                    // Goes through the whole list, as a long entry might not be the one selected
                    // now.
                    for (int i = 0; i < list->count(); ++i) {
                        QVERIFY2(width(list, list->itemText(i)) <= field,
                                 qPrintable(name + u' ' + list->itemText(i)));
                    }
                }
            }
        };
        for (const QString code : {"en", "fr", "de", "es"}) {
            window->OpenLanguageFile(BuildProgramFolder() + QStringLiteral("language/lang_") +
                                     code + QStringLiteral(".lng"));
            // Confirms that the language file was taken; otherwise the loop would measure the
            // previous language's texts again and pass.
            QCOMPARE(window->LanguageCode(), code);
            // The character pages sit on a tab inside a tab, so the outer page is brought to the
            // front before the inner one; otherwise their controls would be hidden and skipped.
            for (QWidget* page : {editor->TBCharacters, editor->TBList}) {
                editor->PCMain->setCurrentWidget(editor->TBFontEditor);
                editor->PCCharacters->setCurrentWidget(page);
                check(editor, code + u' ' + page->objectName());
            }
            editor->PCMain->setCurrentWidget(editor->TBFontProperties);
            check(editor, code + QStringLiteral(" properties"));
            for (int page = 0; page < table->PCMain->count(); ++page) {
                table->PCMain->setCurrentIndex(page);
                check(table, code + u' ' + table->PCMain->widget(page)->objectName());
            }
        }
    }
};

// Supplies a main() that creates the QApplication and runs the private slots as tests. The moc
// file is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFontEditorMain)
#include "test_font_editor_main.moc"
