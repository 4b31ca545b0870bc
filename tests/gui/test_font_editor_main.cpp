// The font editor seen from the main window: "Tools" opens it only on a loaded font, the output
// shows its transferred picture while it is open, and unsaved edits are asked about before another
// font opens and when the program closes.

#include <QStandardPaths>

#include "ColorStringGrid.h"
#include "FontEditor.h"
#include "GuiFixtures.h"

class TestFontEditorMain : public QObject {
    Q_OBJECT

    static TFontEditor* Editor(const TMain& window) {
        return window.findChild<TFontEditor*>(QStringLiteral("FontEditor"));
    }

private slots:
    void toolsOpensItOnlyOnALoadedFont() {
        TTestHome home;
        TBoxRecorder boxes(home);
        WriteFile(home.FontsFolder() + QStringLiteral("readme.txt"), "no fonts");
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(!window->Engine().FontLoaded());
        QVERIFY(!Action(window.get(), "MenuFontEditor")->isEnabled());
        window->FontEditorForm();
        QCOMPARE(boxes.Texts(), QStringList({home.Context.Texts.FLoadFontFirst}));
        QVERIFY(Editor(*window));
        QVERIFY(!Editor(*window)->isVisible());
        WriteFile(home.FontsFolder() + QStringLiteral("a.flf"), SmallFigfont(2, 2, 0));
        window->OpenFontDirect(home.FontsFolder() + QStringLiteral("a.flf"));
        QVERIFY(Action(window.get(), "MenuFontEditor")->isEnabled());
        Action(window.get(), "MenuFontEditor")->trigger();
        QVERIFY(Editor(*window)->isVisible());
        // The grid's own undo key stays the editor's.
        TFontEditor* editor = Editor(*window);
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("ButtonChar35")),
                          Qt::LeftButton);
        const QRect cell = editor->GridEditor->visualRect(editor->GridEditor->model()->index(0, 0));
        QTest::mouseClick(editor->GridEditor->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(editor->GridEditor->item(0, 0)->text(), QStringLiteral("#"));
        // The user's click makes the editor the active window.
        QApplication::setActiveWindow(editor);
        QCOMPARE(QApplication::activeWindow(), editor);
        QTest::keySequence(editor->GridEditor, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(editor->GridEditor->item(0, 0)->text(), QStringLiteral(" "));
    }

    void outputShowsTheTransferredPicture() {
        TTestHome home;
        TBoxRecorder boxes(home);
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
        QCOMPARE(OutputLines(*window), QStringList({"#", " "}));
        // Closed, the output letters the input again.
        editor->close();
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        QVERIFY(OutputLines(*window) != QStringList({"#", " "}));
        QVERIFY(!OutputLines(*window).isEmpty());
    }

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
        editor->EditUnicode->setText(QStringLiteral("9731"));
        QTest::mouseClick(editor->ButtonAddChar, Qt::LeftButton);
        QVERIFY(window->Document().IsModified());

        // Cancel: the font and the editor stay.
        boxes.Answer = QMessageBox::Cancel;
        window->OpenFontDirect(home.FontsFolder() + QStringLiteral("b.flf"));
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(int(window->Engine().FFontValues.Height), 2);
        QVERIFY(window->Engine().CharacterExists(9731));
        QVERIFY(editor->isVisible());
        // Closing the program is refused the same way.
        window->close();
        QVERIFY(window->isVisible());
        QCOMPARE(boxes.Boxes.size(), 2);

        // Save: the font is written, then the other one opens and the editor is closed.
        boxes.Answer = QMessageBox::Save;
        const QString saved = home.FontsFolder() + QStringLiteral("saved.xml");
        dialogs.Choose(saved, 1);
        window->OpenFontDirect(home.FontsFolder() + QStringLiteral("b.flf"));
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(int(window->Engine().FFontValues.Height), 3);
        QVERIFY(!editor->isVisible());
        TFontDocument reread;
        QVERIFY(reread.LoadFont(saved));
        QVERIFY(reread.Engine().CharacterExists(9731));

        // Discard at close: the program ends without writing.
        Action(window.get(), "MenuFontEditor")->trigger();
        editor->EditUnicode->setText(QStringLiteral("300"));
        QTest::mouseClick(editor->ButtonAddChar, Qt::LeftButton);
        boxes.Boxes.clear();
        boxes.Answer = QMessageBox::Discard;
        window->close();
        QCOMPARE(boxes.Boxes.size(), 1);
        QVERIFY(!window->isVisible());
        QVERIFY(!editor->isVisible());
        QCOMPARE(dialogs.Asked.size(), 1);
    }

    // A user redraws "A" of the standard font, adds the snowman and draws it, saves the font as
    // XML and as a FIGfont, opens each and letters "A\u2603" with the new drawings.
    void redrawSaveAndLetterBothKinds() {
        const QString standard = QStringLiteral("/usr/share/figlet/standard.flf");
        if (!QFileInfo::exists(standard)) QSKIP("figlet's standard font is not installed");
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        QDir().mkpath(home.FontsFolder());
        QVERIFY(QFile::copy(standard, home.FontsFolder() + QStringLiteral("standard.flf")));
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(window->Engine().FontLoaded());
        Action(window.get(), "MenuFontEditor")->trigger();
        TFontEditor* editor = Editor(*window);
        auto cellAt = [editor](int col, int row) {
            return editor->GridEditor->visualRect(editor->GridEditor->model()->index(row, col))
                .center();
        };
        auto pick = [editor, &window](int32_t code) {
            const QModelIndex index =
                editor->GridFont->model()->index(window->Engine().IndexOfCode(code), 0);
            editor->GridFont->scrollTo(index);
            QTest::mouseClick(editor->GridFont->viewport(), Qt::LeftButton, {},
                              editor->GridFont->visualRect(index).center());
        };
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
        QTest::mouseClick(editor->ButtonClearCharacter, Qt::LeftButton);
        draw(U'#', 0, 3);
        editor->EditUnicode->setText(QStringLiteral("9731"));
        QTest::mouseClick(editor->ButtonAddChar, Qt::LeftButton);
        pick(9731);
        draw(U'*', 0, 2);
        pick(66);
        const QString xml = home.FontsFolder() + QStringLiteral("mine.xml");
        const QString fig = home.FontsFolder() + QStringLiteral("mine.flf");
        dialogs.Choose(xml, 1);
        editor->MenuFESaveFontAs->trigger();
        dialogs.Choose(QFileInfo(fig).completeBaseName().prepend(home.FontsFolder()), 2);
        editor->MenuFESaveFontAs->trigger();
        QVERIFY(QFileInfo::exists(xml));
        QVERIFY(QFileInfo::exists(fig));
        QVERIFY(boxes.Boxes.isEmpty());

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
            QVERIFY2(lines.front().startsWith(QStringLiteral("####")),
                     qPrintable(lines.join(u'|')));
            QVERIFY2(lines.front().contains(QStringLiteral("***")), qPrintable(lines.join(u'|')));
            for (const QString& line : lines.mid(1)) QVERIFY(line.trimmed().isEmpty());
        }
    }
};

QTEST_MAIN(TestFontEditorMain)
#include "test_font_editor_main.moc"
