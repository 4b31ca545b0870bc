// The lettering command, the output settings, saving, printing and the Edit menu.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTabWidget>


#include "GuiFixtures.h"
#include "OutputFonts.h"

namespace {

// Counts only spaces and stops at the end of the line, so "  ab" gives 2 and a row of three blanks
// gives 3, its whole length. Callers that want the indentation of visible text must skip blank
// rows first.
int LeadingBlanks(const QString& line) {
    int count = 0;
    while (count < line.size() && line.at(count) == u' ') ++count;
    return count;
}

// Opens a menu as the user does and closes it again; its items then hold the states it set.
void OpenAndClose(QMenu* menu) {
    // popup() returns at once, where exec() would block the test until the menu closed.
    menu->popup(QPoint(10, 10));
    // A menu that never appears makes this macro record the failure and return from the helper
    // only; the calling test goes on.
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
}

}  // namespace

// Drives the main window through its named controls and checks the output box, the files written
// and the boxes shown. Each test builds its own window in a temporary home, with message boxes
// recorded and file dialogs answered by a script, so nothing waits for a user. The window is a
// local of the test and is gone before cleanup() drops the helpers it was started with.
class TOutputTest : public QObject {
    Q_OBJECT

private:
    // Declared before the two helpers built on it, so implicit destruction, which runs in reverse
    // order, also takes the home last.
    std::unique_ptr<TTestHome> FHome;
    std::unique_ptr<TBoxRecorder> FBoxes;
    // Stays null in a test that does not go through StartWithFont() or set it itself.
    std::unique_ptr<TDialogScript> FDialogs;

    // Builds the helpers, puts a font into the home, starts the window and presses the lettering
    // button once, so tests begin with lettered output. The result can be null, which is why
    // callers check it before touching a control.
    std::unique_ptr<TMain> StartWithFont() {
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>(*FHome);
        FDialogs = std::make_unique<TDialogScript>(*FHome);
        // The font has to be in the folder before the window starts, as the lettering click below
        // relies on it being loaded.
        WriteFile(FHome->FontsFolder() + QStringLiteral("font.flf"), SmallFigfont(3, 2, 1));
        auto window = StartMain(*FHome);
        if (window) Control<QPushButton>(window.get(), "ButtonLettering")->click();
        return window;
    }

    // The input lettered, as lines (a final break adds no line).
    static QStringList Lettered(TMain& window) {
        // Runs the window's own engine over the input box, so the expected rows follow the
        // engine's current settings and the text now in the box. Tests compare this with what the
        // output box or a saved file holds.
        QStringList lines;
        const lettering::Text input =
            Control<QPlainTextEdit>(&window, "MemoInput")->toPlainText().toStdU32String();
        for (const lettering::Text& line :
             lettering::SplitLines(LetteredBy(window.Engine(), input))) {
            lines << QString::fromStdU32String(line);
        }
        return lines;
    }

    // Builds the exact bytes expected in a saved text file: Latin-1 characters, with CR LF after
    // every line including the last. The lines "a" and "b" give "a\r\nb\r\n", and an empty list
    // gives no bytes.
    static QByteArray CrLfLines(const QStringList& lines) {
        QByteArray text;
        for (const QString& line : lines) text += line.toLatin1() + "\r\n";
        return text;
    }

private slots:
    // Qt Test calls this after each test and each data row, also when a check failed and the test
    // returned early. The helpers go before the home they were built on; resetting one that was
    // not created does nothing.
    void cleanup() {
        FDialogs.reset();
        FBoxes.reset();
        FHome.reset();
    }

    // Compares the rows at margin 0 with those at margin 3. The margin is measured from the
    // leftmost visible character, so indentation shared by all rows would be replaced by it, not
    // added to it.
    void LetteringHonoursTheMargin() {
        auto window = StartWithFont();
        QVERIFY(window);
        const QStringList plain = OutputLines(*window);
        QCOMPARE(plain, Lettered(*window));
        QCOMPARE(plain.size(), 6);
        QVERIFY(plain[0].startsWith(QStringLiteral("Hel")));

        // Smallest indentation among the rows that show something. Blank rows are left out, since
        // their count is only their length. The first row was just checked to start with "Hel", so
        // the result here is 0.
        int common = INT_MAX;
        for (const QString& line : plain) {
            if (!line.trimmed().isEmpty()) common = qMin(common, LeadingBlanks(line));
        }
        TypeInto(Control<TSpinEdit>(window.get(), "SpinTextFrameWidth"), QStringLiteral("3"));
        const QStringList indented = OutputLines(*window);
        QCOMPARE(indented.size(), plain.size());
        for (int i = 0; i < plain.size(); ++i) {
            // With a common indentation of 0 a row "ab" must become "   ab". A row shorter than
            // the common part would give an empty mid() and so just the three margin blanks.
            QCOMPARE(indented[i], QStringLiteral("   ") + plain[i].mid(common));
        }
    }

    // What the tool windows' "Transfer all" does: lettering on again, and the input lettered.
    void DocumentRequestsLettering() {
        auto window = StartWithFont();
        QVERIFY(window);
        // The box starts checked, so one click turns lettering off, which also empties the first
        // status panel.
        Control<QCheckBox>(window.get(), "CBLettering")->click();
        QVERIFY(!window->Engine().Letterize());
        QCOMPARE(window->StatusPanel(0), QString());
        // Marker text, so that rows left over from the start cannot pass for a new lettering.
        Output(window.get())->ReplaceText(U"old");
        // Turning lettering on through the document must reach the check box, the menu item and
        // the status panel, none of which is clicked here.
        window->Document().SetLetterize(true);
        QVERIFY(Control<QCheckBox>(window.get(), "CBLettering")->isChecked());
        QVERIFY(Control<QAction>(window.get(), "MenuEnableLettering")->isChecked());
        QCOMPARE(window->StatusPanel(0), QStringLiteral("Letters on"));
        // The marker goes in again, so the rows found afterwards can only come from
        // RequestLettering() and not from SetLetterize().
        Output(window.get())->ReplaceText(U"old");
        window->Document().RequestLettering();
        QCOMPARE(OutputLines(*window), Lettered(*window));
    }

    // Sets up its own home instead of using StartWithFont(), because that would install a font.
    // The button and the menu item must both answer with a message and leave the output alone.
    void NothingIsLetteredWithoutAFont() {
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>(*FHome);
        // The folder holds a file, but not a font, so finding something there must not count as
        // having one.
        WriteFile(FHome->FontsFolder() + QStringLiteral("readme.txt"), "no fonts");
        auto window = StartMain(*FHome);
        QVERIFY(window);
        // This text is the witness: it must still be there after the two refused commands and all
        // the font changes below.
        Control<TBldEdit>(window.get(), "BldEdit1")->ReplaceText(U"kept");
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        QCOMPARE(FBoxes->Boxes.size(), 1);
        QCOMPARE(FBoxes->Boxes[0].Title, QStringLiteral("Information"));
        QCOMPARE(FBoxes->Boxes[0].Text, QStringLiteral("Load a font first."));
        Control<QAction>(window.get(), "MenuLettering")->trigger();
        // The menu item raises a second box, just as the button raised the first.
        QCOMPARE(FBoxes->Boxes.size(), 2);

        // The output font changes; nothing is lettered.
        Control<QTabWidget>(window.get(), "PCControlTop")
            ->setCurrentWidget(Control<QWidget>(window.get(), "TBTextSettings"));
        Control<QComboBox>(window.get(), "ComboTextFont")->lineEdit()->setFocus();
        // Selecting the old name makes the first typed key replace it; otherwise the new name
        // would be mixed into the old one.
        Control<QComboBox>(window.get(), "ComboTextFont")->lineEdit()->selectAll();
        QTest::keyClicks(Control<QComboBox>(window.get(), "ComboTextFont")->lineEdit(),
                         QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->FontName(),
                 QStringLiteral("DejaVu Sans Mono"));
        TypeInto(Control<TSpinEdit>(window.get(), "SpinTextFontSize"), QStringLiteral("12"));
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->FontSize(), 12);
        Control<QCheckBox>(window.get(), "CBTextBold")->click();
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->FontBold());
        Control<QCheckBox>(window.get(), "CBTextBold")->click();
        QVERIFY(!Control<TBldEdit>(window.get(), "BldEdit1")->FontBold());
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText(),
                 QStringLiteral("kept"));
        // Still the two boxes from the explicit commands: changing family, size or bold does not
        // ask for a font.
        QCOMPARE(FBoxes->Boxes.size(), 2);
    }

    // Checks that the settings shown at the start match the output box, then how the size field
    // treats a value above its maximum of 15.
    void OutputFontSettingsStartFromTheControl() {
        auto window = StartWithFont();
        QVERIFY(window);
        // Courier New, or the best fixed-pitch font installed without it.
        QCOMPARE(Control<QComboBox>(window.get(), "ComboTextFont")->currentText(),
                 BestFixedPitchFamily(FixedPitchFamilies(),
                                      QFontDatabase::systemFont(QFontDatabase::FixedFont).family()));
        QCOMPARE(Output(window.get())->FontName(),
                 Control<QComboBox>(window.get(), "ComboTextFont")->currentText());
        QCOMPARE(Control<TSpinEdit>(window.get(), "SpinTextFontSize")->Value(), 8);
        QCOMPARE(Control<TSpinEdit>(window.get(), "SpinTextFontSize")->MaxValue(), 15);
        QCOMPARE(Control<TSpinEdit>(window.get(), "SpinTextFrameWidth")->Value(), 0);
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->font().fixedPitch());
        // No wrapping: a row wider than the view stays one row and scrolls sideways.
        Output(window.get())->ReplaceText(lettering::Text(2000, U'x'));
        // 2000 characters without a break must stay one row, and the scroll bar must have
        // somewhere to go. This relies on the view being narrower than that row.
        QCOMPARE(Output(window.get())->Document().RowCount(), 1);
        QVERIFY(Output(window.get())->horizontalScrollBar()->maximum() > 0);
        Output(window.get())->ClearText();
        // Lettered rows line up only when all characters are equally wide, so each family on offer
        // has to be fixed-pitch.
        for (int i = 0; i < Control<QComboBox>(window.get(), "ComboTextFont")->count(); ++i) {
            QVERIFY(QFontDatabase::isFixedPitch(
                Control<QComboBox>(window.get(), "ComboTextFont")->itemText(i)));
        }
        // A size typed above the maximum comes back to it when the field is left.
        TypeInto(Control<TSpinEdit>(window.get(), "SpinTextFontSize"), QStringLiteral("40"));
        // While the field has the focus, the typed 40 is applied as it stands; the limit is not
        // enforced on each key.
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->FontSize(), 40);
        // Moving the focus away is what brings the value back, in the field and in the output font
        // alike, from 40 to 15.
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setFocus();
        QCOMPARE(Control<TSpinEdit>(window.get(), "SpinTextFontSize")->Value(), 15);
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->FontSize(), 15);
    }

    // Choosing the settings tab in the upper tab set must switch the lower one to the output and
    // give the output the focus, so the effect of a setting is in view.
    void TextSettingsTabBringsTheOutputForward() {
        auto window = StartWithFont();
        QVERIFY(window);
        Control<QTabWidget>(window.get(), "PCControlTop")
            ->setCurrentWidget(Control<QWidget>(window.get(), "TBTextSettings"));
        QCOMPARE(Control<QTabWidget>(window.get(), "PCMemos")->currentWidget(),
                 Control<QWidget>(window.get(), "TBTextOutput"));
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->hasFocus());
    }

    void SaveAsTextThenSave() {
        auto window = StartWithFont();
        QVERIFY(window);
        const QString fileName = FHome->DataFolder() + QStringLiteral("out.txt");
        // Queues the answer for the next file dialog: the path to return and the number of the
        // filter picked, 4 being the text filter.
        FDialogs->Choose(fileName, 4);
        Control<QAction>(window.get(), "MenuSaveAs")->trigger();
        QCOMPARE(FDialogs->Asked.size(), 1);
        QCOMPARE(FDialogs->Asked[0].Name, QStringLiteral("SaveDialog1"));
        QCOMPARE(FDialogs->Asked[0].Folder, FHome->DataFolder());
        // The dialog opens on the rich text filter with its suffix, yet the scripted answer picks
        // another, so the answer and not the opening state decides the format.
        QCOMPARE(FDialogs->Asked[0].Filter, QStringLiteral("Formatted text (*.rtf)"));
        QCOMPARE(FDialogs->Asked[0].DefaultSuffix, QStringLiteral("rtf"));
        QCOMPARE(ReadFile(fileName), CrLfLines(Lettered(*window)));
        QCOMPARE(window->StatusPanel(2), QStringLiteral("Save : out.txt"));
        QCOMPARE(window->OutputFileName(), fileName);

        // "Save" writes the same file again, without asking.
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setPlainText(QStringLiteral("Bye"));
        // The new input changes the lettered rows, so the comparison below fails if "Save" leaves
        // the old file in place.
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        Control<QAction>(window.get(), "MenuSave")->trigger();
        // The count is still 1, which shows that the remembered name was used and no second dialog
        // opened.
        QCOMPARE(FDialogs->Asked.size(), 1);
        QCOMPARE(ReadFile(fileName), CrLfLines(Lettered(*window)));
        Control<QAction>(window.get(), "PopSave")->trigger();
        QVERIFY(FBoxes->Boxes.isEmpty());
    }

    // One row per case. "chosen" and "filter" are the dialog's answer, and "written" is the file
    // name expected on disk. "formatted" tells whether the first save is rich text, and
    // "saveWritesAgain" whether a later "Save" changes the file. The filter numbers are 1 for rtf,
    // 2 for all files, 3 for xml and 4 for text.
    void SaveFollowsTheExtension_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("formatted");
        QTest::addColumn<bool>("saveWritesAgain");
        // Plain text goes into the .xml file on "Save as", and a later "Save" leaves that file
        // unchanged.
        QTest::newRow("xml filter") << "out.xml" << 3 << "out.xml" << false << false;
        QTest::newRow("all files") << "out.txt" << 2 << "out.txt" << false << true;
        // A name without an extension gets the one of the filter: "out" becomes "out.rtf" under
        // filter 1 and "out.txt" under filter 4.
        QTest::newRow("no extension, rtf filter") << "out" << 1 << "out.rtf" << true << true;
        QTest::newRow("no extension, text filter") << "out" << 4 << "out.txt" << false << true;
        // The name keeps its case and the text is written once, but a later "Save" leaves the file
        // as it was: the extension is matched with its case.
        QTest::newRow("upper-case extension") << "OUT.TXT" << 4 << "OUT.TXT" << false << false;
        // The two commands differ here: "Save as" under filter 2 writes plain text into out.rtf,
        // and the following "Save" goes by the extension and writes rich text.
        QTest::newRow("rtf under another filter") << "out.rtf" << 2 << "out.rtf" << false << true;
    }

    // Saves twice with different output in between and compares the two contents of the file. The
    // first save goes through the dialog, the second through "Save", which must not open another
    // one.
    void SaveFollowsTheExtension() {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(bool, formatted);
        QFETCH(bool, saveWritesAgain);
        auto window = StartWithFont();
        QVERIFY(window);
        const QString fileName = FHome->DataFolder() + written;
        FDialogs->Choose(FHome->DataFolder() + chosen, filter);
        Control<QAction>(window.get(), "PopSaveAs")->trigger();
        // Kept to tell later whether "Save" touched the file.
        const QByteArray first = ReadFile(fileName);
        if (formatted) {
            // Rich text is checked by its opening tag and a word from the input, as its bytes do
            // not match the plain rows.
            QVERIFY(first.startsWith("{\\rtf1"));
            QVERIFY(first.contains("world!"));
        } else {
            QCOMPARE(first, CrLfLines(Lettered(*window)));
        }
        QCOMPARE(window->StatusPanel(2), QStringLiteral("Save : ") + written);

        Control<QPlainTextEdit>(window.get(), "MemoInput")->setPlainText(QStringLiteral("Bye"));
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        Control<QAction>(window.get(), "MenuSave")->trigger();
        // With "Bye" lettered the rows differ from the first ones, so changed bytes mean that the
        // file was written again. For "out.xml" both sides must be false.
        QCOMPARE(ReadFile(fileName) != first, saveWritesAgain);
        // An .rtf file is left out, because its second content is rich text and cannot equal the
        // plain rows; the check below covers it.
        if (saveWritesAgain && !written.endsWith(QStringLiteral(".rtf"))) {
            QCOMPARE(ReadFile(fileName), CrLfLines(Lettered(*window)));
        }
        if (written.endsWith(QStringLiteral(".rtf")))
            QVERIFY(ReadFile(fileName).startsWith("{\\rtf1"));
        QCOMPARE(FDialogs->Asked.size(), 1);
        QVERIFY(FBoxes->Boxes.isEmpty());
    }

    void SaveDialogSuffixFollowsTheFilter() {
        auto window = StartWithFont();
        QVERIFY(window);
        QStringList suffixes;
        // Takes the place of the scripted answers and gets the dialog itself, so its suffix can be
        // read while it exists.
        window->Context().FileDialogRunner = [&suffixes](QFileDialog& dialog) {
            for (const char* filter : {"Text (*.txt)", "All files (*.*)", "xml font files (*.xml)",
                                       "Formatted text (*.rtf)"}) {
                // Nobody clicks in the dialog, so the signal is sent by hand, which runs whatever
                // is connected to a change of filter.
                emit dialog.filterSelected(QString::fromUtf8(filter));
                suffixes << dialog.defaultSuffix();
            }
            return TFileDialogAnswer{};
        };
        Control<QAction>(window.get(), "MenuSaveAs")->trigger();
        // "All files" names no extension of its own and falls back to rtf, hence the second "rtf"
        // between txt and xml.
        QCOMPARE(suffixes, (QStringList{"txt", "rtf", "xml", "rtf"}));
    }

    // With no file name yet, "Save" acts like "Save as". Cancelling that dialog must leave both
    // the name and the status panel empty.
    void SaveWithoutAFileNameAsksForOne() {
        auto window = StartWithFont();
        QVERIFY(window);
        FDialogs->Cancel();
        Control<QAction>(window.get(), "MenuSave")->trigger();
        QCOMPARE(FDialogs->Asked.size(), 1);
        QVERIFY(window->OutputFileName().isEmpty());
        QVERIFY(window->StatusPanel(2).isEmpty());
    }

    void SaveAsAsksBeforeReplacing() {
        auto window = StartWithFont();
        QVERIFY(window);
        const QString fileName = FHome->DataFolder() + QStringLiteral("taken.txt");
        WriteFile(fileName, "keep me");
        // The answer the recorder gives to the confirmation. After a refusal the file keeps its
        // bytes and its name is not remembered either.
        FBoxes->Answer = QMessageBox::Cancel;
        FDialogs->Choose(fileName, 4);
        Control<QAction>(window.get(), "MenuSaveAs")->trigger();
        QCOMPARE(FBoxes->Boxes.size(), 1);
        QCOMPARE(FBoxes->Boxes[0].Title, QStringLiteral("Confirmation"));
        QCOMPARE(ReadFile(fileName), QByteArray("keep me"));
        QVERIFY(window->OutputFileName().isEmpty());

        FBoxes->Answer = QMessageBox::Yes;
        // The dialog answer is queued again for the second attempt, which differs from the first
        // only in the reply to the confirmation.
        FDialogs->Choose(fileName, 4);
        Control<QAction>(window.get(), "MenuSaveAs")->trigger();
        QCOMPARE(ReadFile(fileName), CrLfLines(Lettered(*window)));
        QCOMPARE(window->OutputFileName(), fileName);
    }

    // A save that fails must not replace the name of the last good one; otherwise the next "Save"
    // would aim at a path that cannot be written.
    void FailedSaveKeepsTheLastName() {
        auto window = StartWithFont();
        QVERIFY(window);
        const QString good = FHome->DataFolder() + QStringLiteral("good.txt");
        FDialogs->Choose(good, 4);
        Control<QAction>(window.get(), "MenuSaveAs")->trigger();
        QCOMPARE(window->OutputFileName(), good);

        // Nothing here creates these folders, so the file cannot be opened for writing.
        FDialogs->Choose(FHome->Path() + QStringLiteral("missing/folder/out.txt"), 4);
        Control<QAction>(window.get(), "MenuSaveAs")->trigger();
        QCOMPARE(FBoxes->Boxes.size(), 1);
        QCOMPARE(FBoxes->Boxes[0].Title, QStringLiteral("Error"));
        QCOMPARE(window->OutputFileName(), good);
        QCOMPARE(window->StatusPanel(2), QStringLiteral("Save : good.txt"));
    }

    // Walks the Edit menu through its states: nothing selected, all selected, text deleted, text
    // pasted. The items are enabled or disabled when the menu opens, so the order of opening and
    // triggering matters throughout.
    void EditMenuFollowsTheOutput() {
        auto window = StartWithFont();
        QVERIFY(window);
        // The clipboard is shared with other tests and programs, and text left in it would enable
        // "Paste".
        QGuiApplication::clipboard()->clear();
        OpenAndClose(Control<QMenu>(window.get(), "MenuEdit"));
        for (QAction* item :
             {Control<QAction>(window.get(), "MenuUndo"),
              Control<QAction>(window.get(), "MenuRedo"), Control<QAction>(window.get(), "MenuCut"),
              Control<QAction>(window.get(), "MenuCopy"),
              Control<QAction>(window.get(), "MenuDelete"),
              Control<QAction>(window.get(), "MenuPaste")}) {
            QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
        }
        QVERIFY(Control<QAction>(window.get(), "MenuSelectAll")->isEnabled());
        QVERIFY(Control<QAction>(window.get(), "MenuEnableLettering")->isEnabled());

        // The items keep the states of the menu's last opening.
        Control<QAction>(window.get(), "MenuSelectAll")->trigger();
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->hasFocus());
        Control<QAction>(window.get(), "MenuCopy")->trigger();
        // "Copy" was disabled when the menu last opened, and triggering a disabled action does
        // nothing, so the clipboard stays empty although all the text is now selected.
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        // Opening the menu again makes it notice the selection.
        OpenAndClose(Control<QMenu>(window.get(), "MenuEdit"));
        for (QAction* item :
             {Control<QAction>(window.get(), "MenuCut"), Control<QAction>(window.get(), "MenuCopy"),
              Control<QAction>(window.get(), "MenuDelete")}) {
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
        }
        QVERIFY(!Control<QAction>(window.get(), "MenuRedo")->isEnabled());
        QVERIFY(!Control<QAction>(window.get(), "MenuPaste")->isEnabled());
        Control<QAction>(window.get(), "MenuCopy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 Control<TBldEdit>(window.get(), "BldEdit1")->PlainText());

        const QString lettered = Control<TBldEdit>(window.get(), "BldEdit1")->PlainText();
        Control<QAction>(window.get(), "MenuDelete")->trigger();
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText().isEmpty());
        // The output is now empty and the clipboard holds the copied text, so "Paste" and "Undo"
        // become available while "Copy" goes.
        OpenAndClose(Control<QMenu>(window.get(), "MenuEdit"));
        QVERIFY(Control<QAction>(window.get(), "MenuUndo")->isEnabled());
        QVERIFY(Control<QAction>(window.get(), "MenuPaste")->isEnabled());
        QVERIFY(!Control<QAction>(window.get(), "MenuCopy")->isEnabled());
        Control<QAction>(window.get(), "MenuUndo")->trigger();
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText(), lettered);

        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        Control<TBldEdit>(window.get(), "BldEdit1")
            ->MoveCursor(Control<TBldEdit>(window.get(), "BldEdit1")->Document().End());
        // "Paste" is still enabled from the last opening, so the menu need not open again. The
        // cursor was moved to the end to let endsWith() find the pasted text.
        Control<QAction>(window.get(), "MenuPaste")->trigger();
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")
                    ->PlainText()
                    .endsWith(QStringLiteral("pasted")));
        Control<QAction>(window.get(), "MenuSelectAll")->trigger();
        // The last opening found an empty output, so the menu must open once more, after the
        // selection, before "Cut" can work.
        OpenAndClose(Control<QMenu>(window.get(), "MenuEdit"));
        Control<QAction>(window.get(), "MenuCut")->trigger();
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText().isEmpty());
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("pasted")));
    }

    // The pop-up menu has items of its own that follow the same pattern: their states are set when
    // it opens, from the selection and the clipboard.
    void PopUpMenuFollowsTheOutput() {
        auto window = StartWithFont();
        QVERIFY(window);
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        // A right click on the output opens the pop-up menu of the tab set.
        QWidget* viewport = Control<TBldEdit>(window.get(), "BldEdit1")->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, viewport->rect().center(),
                                viewport->mapToGlobal(viewport->rect().center()));
        // Delivered straight to the viewport, the widget a real right click on the text would hit.
        // The event carries the position both within the widget and on the screen.
        QApplication::sendEvent(viewport, &click);
        QTRY_VERIFY(Control<QMenu>(window.get(), "PopUpOutput")->isVisible());
        QVERIFY(!Control<QAction>(window.get(), "PopCut")->isEnabled());
        QVERIFY(!Control<QAction>(window.get(), "PopRedo")->isEnabled());
        QVERIFY(Control<QAction>(window.get(), "PopPaste")->isEnabled());
        QVERIFY(Control<QAction>(window.get(), "PopSave")->isEnabled());
        Control<QMenu>(window.get(), "PopUpOutput")->hide();

        Control<QAction>(window.get(), "PopSelectAll")->trigger();
        // "Select all" alone does not enable "Copy" and "Delete"; the pop-up has to open again to
        // see the selection.
        OpenAndClose(Control<QMenu>(window.get(), "PopUpOutput"));
        QVERIFY(Control<QAction>(window.get(), "PopCopy")->isEnabled());
        QVERIFY(Control<QAction>(window.get(), "PopDelete")->isEnabled());
        Control<QAction>(window.get(), "PopDelete")->trigger();
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText().isEmpty());
    }

    // The input box keeps its own editing keys and context menu; elsewhere the Edit menu's keys
    // act on the output.
    void EditingKeysOfTheInputBoxStayThere() {
        auto window = StartWithFont();
        QVERIFY(window);
        auto* input = Control<QPlainTextEdit>(window.get(), "MemoInput");
        TBldEdit* output = Output(window.get());
        const QString lettered = output->PlainText();
        const QString typed = input->toPlainText();
        QCOMPARE(input->contextMenuPolicy(), Qt::DefaultContextMenu);

        input->setFocus();
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(input->hasFocus());
        // Only the lengths are compared, because QTextCursor marks a line break in selected text
        // with U+2029 where toPlainText() has a newline.
        QCOMPARE(input->textCursor().selectedText().size(), typed.size());
        QVERIFY(!output->HasSelection());
        QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), typed);
        QGuiApplication::clipboard()->setText(QStringLiteral("Glyfor"));
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        // The whole input was still selected from Ctrl+A, so pasting replaces it instead of adding
        // to it.
        QCOMPARE(input->toPlainText(), QStringLiteral("Glyfor"));
        QCOMPARE(output->PlainText(), lettered);
        // Undo must take back the paste in the input box and leave the output's own history alone.
        QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(input->toPlainText(), typed);
        QCOMPARE(output->PlainText(), lettered);
        // The window's other keys still reach it from the input box.
        FDialogs->Cancel();
        // No file has been saved yet, so Ctrl+S has to open the file dialog. The scripted cancel
        // ends it, and the count shows that the key arrived.
        QTest::keyClick(input, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(FDialogs->Asked.size(), 1);

        auto* button = Control<QPushButton>(window.get(), "ButtonLettering");
        button->setFocus();
        // A button has no use for Ctrl+A, so the key goes to the menu command, which selects the
        // output and moves the focus there.
        QTest::keyClick(button, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(output->hasFocus());
        QCOMPARE(output->SelectedText().size(), output->PlainText().size());
        QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), output->PlainText());
    }

    // Without a printer, "Printer setup" offers printing to a PDF file, and "Print" then prints
    // there without a dialog.
    void PrintingWithoutAPrinterGoesToAPdfFile() {
        // With a printer installed, "Print" would not reach the message checked here and might put
        // out paper.
        if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed");
        auto window = StartWithFont();
        QVERIFY(window);
        const QString output = Output(window.get())->PlainText();
        Control<QAction>(window.get(), "MenuPrint")->trigger();
        QCOMPARE(FBoxes->Boxes.size(), 1);
        QCOMPARE(FBoxes->Boxes[0].Title, QStringLiteral("Error"));
        QVERIFY(FBoxes->Boxes[0].Text.startsWith(QStringLiteral("No default printer selected.")));
        QVERIFY(FBoxes->Boxes[0].Text.contains(QStringLiteral("\"Printer setup\"")));
        QVERIFY(FBoxes->Boxes[0].Text.contains(QStringLiteral("PDF file")));

        // A set-up that is cancelled sets nothing up.
        int dialogs = 0;
        window->Context().PrintDialogRunner = [&dialogs](QPrintDialog&) {
            ++dialogs;
            return int(QDialog::Rejected);
        };
        Control<QAction>(window.get(), "MenuPrinterSetup")->trigger();
        Control<QAction>(window.get(), "MenuPrint")->trigger();
        QCOMPARE(dialogs, 1);
        // The set-up dialog ran once, and "Print" answered with a second error box instead of
        // opening a dialog or printing.
        QCOMPARE(FBoxes->Boxes.size(), 2);

        const QString pdf = FHome->Path() + QStringLiteral("printed.pdf");
        bool offersFile = false;
        // Stands in for the user: it picks PDF output and a file on the dialog's printer, then
        // accepts. It captures locals of this test by reference, so it must not be called after
        // the test returns.
        window->Context().PrintDialogRunner = [&](QPrintDialog& dialog) {
            ++dialogs;
            offersFile = dialog.testOption(QAbstractPrintDialog::PrintToFile);
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        };
        Control<QAction>(window.get(), "MenuPrinterSetup")->trigger();
        QVERIFY(offersFile);
        Control<QAction>(window.get(), "MenuPrint")->trigger();
        // One dialog for the cancelled set-up and one for the accepted one; "Print" itself opened
        // none.
        QCOMPARE(dialogs, 2);
        QCOMPARE(FBoxes->Boxes.size(), 2);
        QVERIFY(ReadFile(pdf).startsWith("%PDF"));
        // Printing must leave the text in the output box as it was.
        QCOMPARE(Output(window.get())->PlainText(), output);
    }

    // "Printer setup" only sets the printer up: its confirming button does not offer to print,
    // and confirming it prints nothing.
    void PrinterSetupConfirmsWithoutPrinting() {
        auto window = StartWithFont();
        QVERIFY(window);
        const QString pdf = FHome->Path() + QStringLiteral("setup.pdf");
        QStringList buttons;
        QString confirm;
        window->Context().PrintDialogRunner = [&](QPrintDialog& dialog) {
            // The dialog has to be shown first, because isVisible() is false for the buttons of a
            // hidden dialog and the list would stay empty.
            dialog.show();
            for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                // The shortcut mark is removed, so "&Print" is listed as "Print" and the check
                // below can compare whole captions.
                if (button->isVisible()) buttons << QString(button->text()).remove(u'&');
            }
            // Without a button box the caption stays empty, and the comparison with "OK" then
            // fails.
            if (auto* box = dialog.findChild<QDialogButtonBox*>())
                confirm = box->button(QDialogButtonBox::Ok)->text();
            dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog.printer()->setOutputFileName(pdf);
            dialog.hide();
            return int(QDialog::Accepted);
        };
        Control<QAction>(window.get(), "MenuPrinterSetup")->trigger();
        QVERIFY(!buttons.isEmpty());
        QVERIFY2(!buttons.contains(QStringLiteral("Print")), qPrintable(buttons.join(u'|')));
        QCOMPARE(confirm, QStringLiteral("OK"));
        // Accepting the set-up already named the file, so its absence shows that nothing was
        // printed yet.
        QVERIFY(!QFileInfo::exists(pdf));
        // "Print" then prints where the set-up said.
        Control<QAction>(window.get(), "MenuPrint")->trigger();
        QVERIFY(ReadFile(pdf).startsWith("%PDF"));
    }

    // Guards against output being cut off at some size: 10000 input lines have to arrive complete
    // in the output box.
    void LargeOutputsAreShownWhole() {
        auto window = StartWithFont();
        QVERIFY(window);
        QStringList input;
        for (int i = 0; i < 10000; ++i) input << QStringLiteral("Line %1").arg(i);
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setPlainText(input.join(u'\n'));
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        const QStringList lines = OutputLines(*window);
        // The test font makes three rows of each input line, so 10000 lines give 30000 rows.
        QCOMPARE(lines.size(), 3 * 10000);
        QVERIFY(lines.last().contains(QStringLiteral("9999")));
    }
};

// Supplies main() with an application object and runs the private slots. The class is defined in a
// .cpp file, so its moc output has to be included below it.
QTEST_MAIN(TOutputTest)
#include "test_output.moc"
