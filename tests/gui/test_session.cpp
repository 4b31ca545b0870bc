// The session remembered in the settings file: its lines read back as written, a restart bringing
// back what the user set, letter as you type, and a settings file without a session.
#include "GuiFixtures.h"
#include "LetterAsYouType.h"
#include "Session.h"

// The slots down to BadValuesGiveNothing work on TSession alone. The others start the main window
// on a TTestHome, and most of the restarts follow one pattern: set something, close the window,
// start another on the same home. What the second window knows can then come from the files of
// that home, above all the settings file.
class TestSession : public QObject {
    Q_OBJECT

private slots:
    void EncodedValuesComeBackAsTheyWere_data();
    void EncodedValuesComeBackAsTheyWere();
    void WrittenLinesReadBack();
    void OtherLinesAreNotSessionLines();
    void BadValuesGiveNothing();
    void RestartBringsBackTheSession();
    void FontOfTheFontsFolderComesBackInItsKind();
    void LetteringSwitchedOffStaysOff();
    void SettingsWithoutASessionStartAsBefore();
    void InputNamingAFilesKeyKeepsTheSettings();
    void LetterAsYouType();
};

void TestSession::EncodedValuesComeBackAsTheyWere_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "Hello"
                           << "Hello";
    // A value must stay on one line of the settings file, so a line break is written as a
    // backslash and an n.
    QTest::newRow("two lines") << "Hello\nworld !"
                               << "Hello\\nworld !";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\\r\\nb";
    // The text holds a backslash followed by n, not a line break. Doubling the backslash keeps the
    // two apart when decoding.
    QTest::newRow("backslashes") << "C:\\n\\x"
                                 << "C:\\\\n\\\\x";
    // The reader trims the whole line. Leading blanks are protected by the key and equals sign
    // before them, so the last blank alone has to become \s, which also protects the one before
    // it.
    QTest::newRow("blanks at both ends") << "  x  "
                                         << "  x \\s";
    QTest::newRow("tab at the end") << "x\t"
                                    << "x\\t";
    // The first equals sign of the line ends the key; later ones are part of the value and need no
    // escape.
    QTest::newRow("equals signs") << "a=b=c"
                                  << "a=b=c";
    QTest::newRow("accents") << QString::fromUtf8("Grüße à €") << QString::fromUtf8("Grüße à €");
    QTest::newRow("empty") << ""
                           << "";
}

void TestSession::EncodedValuesComeBackAsTheyWere() {
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    // Each direction is compared with a fixed text. A round trip alone would also pass if both
    // made the same mistake.
    QCOMPARE(TSession::Encode(value), encoded);
    QCOMPARE(TSession::Decode(encoded), value);
    // As the settings reader sees the line: trimmed.
    TSession session;
    // The blanks and CR added here must disappear in the trimming, while blanks that belong to the
    // value survive in their encoded form.
    QVERIFY(session.ReadLine(TrimLine(SessionKey::InputText + u'=' + encoded + "  \r")));
    QCOMPARE(session.Text(SessionKey::InputText), value);
}

void TestSession::WrittenLinesReadBack() {
    TSession written;
    written.SetText(SessionKey::LastFont, "/home/me/fonts/slant.flf");
    written.SetText(SessionKey::InputText, "Hello\nworld !\n");
    written.SetFlag(SessionKey::Kerning, true);
    written.SetFlag(SessionKey::Fitting, false);
    written.SetNumber(SessionKey::HorizontalSpring, -1);
    written.SetNumbers(SessionKey::WindowPlace, {10, -20, 677, 537});
    const QString lines = written.Lines();
    QVERIFY(lines.startsWith("[Session]\r\n"));
    QVERIFY(lines.endsWith("\r\n"));
    // One line per value, in the fixed key order, whatever order they were set in.
    const QStringList parts = lines.split("\r\n", Qt::SkipEmptyParts);
    // Fitting was set before HorizontalSpring and yet comes after it. Flags are written as 1 and 0
    // and a list is joined by commas; a key that was not set, such as OutputFont, gets no line.
    QCOMPARE(parts, (QStringList{"[Session]", "LastFont=/home/me/fonts/slant.flf",
                                 "InputText=Hello\\nworld !\\n", "Kerning=1", "HorizontalSpring=-1",
                                 "Fitting=0", "WindowPlace=10,-20,677,537"}));
    TSession read;
    // The section heading goes through ReadLine as well and must leave no trace, or the lines
    // compared next would differ.
    for (const QString& line : parts) read.ReadLine(TrimLine(line));
    QCOMPARE(read.Lines(), lines);
    QCOMPARE(read.Flag(SessionKey::Kerning), true);
    QCOMPARE(read.Flag(SessionKey::Fitting), false);
    QCOMPARE(read.Number(SessionKey::HorizontalSpring), -1);
    QCOMPARE(read.Numbers(SessionKey::WindowPlace), (QList<int>{10, -20, 677, 537}));
    // A value that was not set is nullopt, which a caller can tell from a set but empty text.
    QCOMPARE(read.Text(SessionKey::OutputFont), std::nullopt);
}

// The settings file's own keys stay its own: no session key is one of them or contains
// WallpaperFile.
void TestSession::OtherLinesAreNotSessionLines() {
    TSession session;
    // Besides the settings file's own lines these are near misses: a blank before the equals sign,
    // small letters, and a semicolon in front. The key has to match exactly from the start of the
    // line.
    for (const char* line : {"[Files]", "Language=fr", "WallpaperFile=/w.jpg", "Rns=3",
                             "LastFont =x", "lastfont=x", "; LastFont=x"}) {
        QVERIFY2(!session.ReadLine(QString::fromLatin1(line)), line);
    }
    // A refused line must not be stored either.
    QVERIFY(session.IsEmpty());
    for (const QString& key : TSession::Keys()) {
        QVERIFY(!key.contains("WallpaperFile"));
        // Checks the other direction with the settings file's own test for a key, so that a new
        // session key cannot be taken for the language or the run count.
        QVERIFY(!IsKeyLine("Language", key + "=x") && !IsKeyLine("Rns", key + "=x"));
    }
    // The last line of a key wins.
    QVERIFY(session.ReadLine("FontKind=Script (2)"));
    QVERIFY(session.ReadLine("FontKind=Shadow (2)"));
    QCOMPARE(session.Text(SessionKey::FontKind), "Shadow (2)");
}

void TestSession::BadValuesGiveNothing() {
    TSession session;
    session.ReadLine("Kerning=yes");
    session.ReadLine("OutputFontSize=twelve");
    session.ReadLine("WindowPlace=1,2,x,4");
    session.ReadLine("WindowPlace=");
    // A value that cannot be read gives nothing rather than false or 0, so that it is not mistaken
    // for something the user set.
    QCOMPARE(session.Flag(SessionKey::Kerning), std::nullopt);
    QCOMPARE(session.Number(SessionKey::OutputFontSize), std::nullopt);
    QCOMPARE(session.Numbers(SessionKey::WindowPlace), std::nullopt);
    // The same line still has a text, the empty one: the key is there, and just the reading as
    // numbers fails.
    QCOMPARE(session.Text(SessionKey::WindowPlace), "");
}

// Everything a user sets comes back at the next start: a second window on the same settings file.
void TestSession::RestartBringsBackTheSession() {
    // The home and the two recorders are declared before the windows and so outlive them; both
    // windows work on the same folder.
    TTestHome home;
    TBoxRecorder boxes(home);
    TDialogScript dialogs(home);
    const QString elsewhere = home.Path() + "elsewhere/";
    WriteFile(elsewhere + "far.flf", SmallFigfont(8, 6, 1));
    const QStringList boxNames = {"CBPrintDirection", "CBTextReverse", "CBMarkInsertedLines",
                                  "CBEqualV",         "CBPairH",       "CBTextBold"};
    {
        auto window = StartMain(home);
        QVERIFY(window);
        // A font from another folder, through the open dialog.
        dialogs.Choose(elsewhere + "far.flf", 1);
        Action(window.get(), "MenuOpenFont")->trigger();
        QCOMPARE(ShownTitle(window.get()), "Glyfor Classic - Font : far");
        auto* input = Control<QPlainTextEdit>(window.get(), "MemoInput");
        input->selectAll();
        // Replaces the selected text. The leading blanks of the second line and the blank at the
        // end are there to test that the trimming takes nothing away.
        input->insertPlainText("Big\n  text ");
        for (const QString& name : boxNames) {
            auto* box = window->findChild<QCheckBox*>(name);
            // Flips each box, while the check after the restart wants them all checked. A box
            // added to the list must therefore be off by default.
            box->setChecked(!box->isChecked());
        }
        Control<QCheckBox>(window.get(), "CBKerning")->setChecked(true);
        TypeInto(Control<TSpinEdit>(window.get(), "SEVerticalSpring"), "-4");
        TypeInto(Control<TSpinEdit>(window.get(), "SpinTextFontSize"), "12");
        TypeInto(Control<TSpinEdit>(window.get(), "SpinTextFrameWidth"), "3");
        Action(window.get(), "MenuLetterAsYouType")->trigger();
        window->setGeometry(40, 50, 700, 560);
        window->close();
    }
    // Read after the first window is closed and destroyed, so the session has been written by now.
    const QByteArray ini = ReadFile(home.IniFile());
    // The five lines of before come first.
    QVERIFY(ini.startsWith("[Files]\r\nLanguage="));
    QVERIFY(ini.contains("\r\n\r\n[Session]\r\n"));
    // The break and the last blank of the input text appear in their encoded forms, all on one
    // line.
    QVERIFY2(ini.contains("\r\nInputText=Big\\n  text\\s\r\n"), ini.constData());

    auto next = StartMain(home);
    QVERIFY(next);
    QCOMPARE(ShownTitle(next.get()), "Glyfor Classic - Font : far");
    QCOMPARE(Control<QPlainTextEdit>(next.get(), "MemoInput")->toPlainText(), "Big\n  text ");
    for (const QString& name : boxNames) {
        QVERIFY2(next->findChild<QCheckBox*>(name)->isChecked(), qPrintable(name));
    }
    QVERIFY(Control<QCheckBox>(next.get(), "CBKerning")->isChecked());
    // Kerning was chosen, so the restored window must not show fitting as on.
    QVERIFY(!Control<QCheckBox>(next.get(), "CBFitting")->isChecked());
    QCOMPARE(Control<TSpinEdit>(next.get(), "SEVerticalSpring")->Value(), -4);
    // The number in the control is not enough: the engine must have received it too, or the first
    // lettering would ignore what the window shows.
    QCOMPARE(next->Engine().VerticalSpring, -4);
    QVERIFY(next->Engine().Kerning && next->Engine().EqualV && next->Engine().PairH);
    QCOMPARE(Control<TSpinEdit>(next.get(), "SpinTextFontSize")->Value(), 12);
    QCOMPARE(Control<TSpinEdit>(next.get(), "SpinTextFrameWidth")->Value(), 3);
    // The bold box and the font size are checked on the output itself, as the controls could be
    // restored without passing their values on.
    QVERIFY(Output(next.get())->FontBold());
    QCOMPARE(Output(next.get())->FontSize(), 12);
    QVERIFY(Action(next.get(), "MenuLetterAsYouType")->isChecked());
    QCOMPARE(next->geometry(), QRect(40, 50, 700, 560));
    // The open dialog starts where the last font came from; the others where they always did.
    dialogs.Cancel();
    Action(next.get(), "MenuOpenFont")->trigger();
    // The folder is compared as the script recorded it when the dialog was asked for, even though
    // the dialog is then cancelled.
    QCOMPARE(dialogs.Asked.last().Folder, elsewhere);
    dialogs.Cancel();
    Action(next.get(), "MenuLanguage")->trigger();
    QCOMPARE(dialogs.Asked.last().Folder, next->Context().LanguageFolder);
    // A restart that restores everything has nothing to report, so no message box may have come
    // up.
    QVERIFY(boxes.Boxes.isEmpty());
}

void TestSession::FontOfTheFontsFolderComesBackInItsKind() {
    TTestHome home;
    TBoxRecorder boxes(home);
    {
        auto window = StartMain(home);
        QVERIFY(window);
        auto* kinds = Control<QComboBox>(window.get(), "CBFontKind");
        // Found by the item's data and not by its shown text; the check after the restart reads
        // the data too.
        const int script = kinds->findData("Script");
        QVERIFY(script >= 0);
        kinds->setCurrentIndex(script);
        // QComboBox emits activated for a choice made by the user, not for setCurrentIndex, so the
        // test has to emit it for the window to react.
        emit kinds->activated(script);
        QCOMPARE(Control<QComboBox>(window.get(), "CBBigFontFile")->currentText(), "script.flf");
        QCOMPARE(window->Document().FontFileName(), home.FontsFolder() + "script.flf");
        window->close();
    }
    auto next = StartMain(home);
    QVERIFY(next);
    QCOMPARE(next->Document().FontFileName(), home.FontsFolder() + "script.flf");
    // The font file alone would not do: the kind has to be selected again as well, so that the
    // list of files shows the fonts it belongs to.
    QCOMPARE(Control<QComboBox>(next.get(), "CBFontKind")->currentData().toString(), "Script");
    QCOMPARE(Control<QComboBox>(next.get(), "CBBigFontFile")->currentText(), "script.flf");
    // A font gone since is no loss: the start-up opens the catalogue's font.
    next->close();
    next.reset();
    // Removed once the second window is gone, so the session still names script.flf when the third
    // one starts and does not find it.
    QVERIFY(QFile::remove(home.FontsFolder() + "script.flf"));
    auto third = StartMain(home);
    QVERIFY(third);
    QCOMPARE(third->Document().FontFileName(), home.FontsFolder() + "flx_standard.xml");
    QVERIFY(boxes.Boxes.isEmpty());
}

// Lettering switched off in the last session: the whole window starts that way, and unlettered
// text may be shown as big as before.
void TestSession::LetteringSwitchedOffStaysOff() {
    TTestHome home;
    TBoxRecorder boxes(home);
    // Written by hand, so the start is tested without relying on what an earlier window would have
    // saved.
    WriteFile(home.IniFile(), "[Files]\r\nLanguage=en\r\nRns=3\r\n\r\n[Session]\r\n"
                              "EnableLettering=0\r\nOutputFontSize=40\r\n");
    auto window = StartMain(home);
    QVERIFY(window);
    QVERIFY(!Control<QCheckBox>(window.get(), "CBLettering")->isChecked());
    // The box, the engine and both menu entries hold the same state, and all must follow the
    // session; one left behind would contradict the others.
    QVERIFY(!window->Engine().Letterize());
    QVERIFY(!Action(window.get(), "MenuEnableLettering")->isChecked());
    QVERIFY(!Action(window.get(), "PopEnableLettering")->isChecked());
    QCOMPARE(window->StatusPanel(0), "");
    // The kerning box is of no use without lettering and must be disabled from the start, not just
    // after a click on the lettering box.
    QVERIFY(!Control<QCheckBox>(window.get(), "CBKerning")->isEnabled());
    QCOMPARE(Control<TSpinEdit>(window.get(), "SpinTextFontSize")->Value(), 40);
}

// A settings file of the five lines alone starts as the program always did.
void TestSession::SettingsWithoutASessionStartAsBefore() {
    TTestHome home;
    TBoxRecorder boxes(home);
    WriteFile(home.IniFile(), "[Files]\r\nLanguage=en\r\nRns=3\r\n");
    auto window = StartMain(home);
    QVERIFY(window);
    // These are the values of a first start. Changing a default in the program means changing it
    // here as well.
    QCOMPARE(Control<QPlainTextEdit>(window.get(), "MemoInput")->toPlainText(), "Hello\nworld !");
    QCOMPARE(window->Document().FontFileName(), home.FontsFolder() + "flx_standard.xml");
    QVERIFY(!Action(window.get(), "MenuLetterAsYouType")->isChecked());
    QVERIFY(!Control<QCheckBox>(window.get(), "CBTextBold")->isChecked());
    QCOMPARE(Control<TSpinEdit>(window.get(), "SpinTextFrameWidth")->Value(), 0);
    QCOMPARE(window->size(), QSize(677, 537));
    // Starting letters nothing by itself: the output stays empty until something asks for it.
    QVERIFY(Output(window.get())->PlainText().isEmpty());
}

// An input text that reads like the settings' own lines is the session's text and nothing else:
// the wallpaper, language and run count stay as the settings file has them, restart after restart.
void TestSession::InputNamingAFilesKeyKeepsTheSettings() {
    TTestHome home;
    TBoxRecorder boxes(home);
    // The settings written below name no wallpaper, so this is the one the program picks itself
    // and then saves.
    const QString wallpaper = BuildProgramFolder() + "wallpaper/light_blue.jpg";
    const QString input = "WallpaperFile=/nowhere.jpg\nLanguage=de\nRns=99";
    WriteFile(home.IniFile(), "[Files]\r\nLanguage=en\r\nRns=1\r\n");
    {
        auto window = StartMain(home);
        QVERIFY(window);
        auto* memo = Control<QPlainTextEdit>(window.get(), "MemoInput");
        memo->selectAll();
        // Three lines that would each pass for a settings line if the text were written without
        // encoding its breaks.
        memo->insertPlainText(input);
        window->close();
    }
    const QByteArray written = ReadFile(home.IniFile());
    // With a line break on both sides this matches a whole line, not the wallpaper named inside
    // the input text.
    QVERIFY(written.contains("\r\nWallpaperFile=" + wallpaper.toUtf8() + "\r\n"));
    QVERIFY(written.contains("InputText=WallpaperFile=/nowhere.jpg\\nLanguage=de\\nRns=99"));
    // Each start adds one to the run count: the file says 1, the window above made it 2, so the
    // next two are runs 3 and 4. The second restart also reads what a restored window has saved.
    for (int run = 3; run <= 4; ++run) {
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(window->WallpaperFileName(), wallpaper);
        QCOMPARE(window->LanguageCode(), "en");
        QCOMPARE(window->RunCount(), run);
        QCOMPARE(Control<QPlainTextEdit>(window.get(), "MemoInput")->toPlainText(), input);
        window->close();
    }
    QVERIFY(boxes.Boxes.isEmpty());
}

// Off by default: typing letters nothing. On: typing and picking a font letter after a pause.
void TestSession::LetterAsYouType() {
    TTestHome home;
    TBoxRecorder boxes(home);
    auto window = StartMain(home);
    QVERIFY(window);
    QAction* typing = Action(window.get(), "MenuLetterAsYouType");
    QVERIFY(typing->isCheckable() && !typing->isChecked());
    auto* input = Control<QPlainTextEdit>(window.get(), "MemoInput");
    input->setFocus();
    QTest::keyClicks(input, "x");
    // That nothing happens can be shown just by waiting; three pauses leave ample time for
    // lettering that should not come.
    QTest::qWait(TLetterAsYouType::PauseMs * 3);
    QVERIFY(Output(window.get())->PlainText().isEmpty());

    typing->trigger();
    QVERIFY(typing->isChecked());
    QTest::keyClicks(input, "yz");
    // Polls until the output appears instead of waiting a fixed time, so a slow machine does not
    // fail the test.
    QTRY_VERIFY(!Output(window.get())->PlainText().isEmpty());
    // What the lettering command makes of the same text.
    const QString typed = Output(window.get())->PlainText();
    // The button letters the same input at once. Equal output shows that typing leads to the same
    // result as the command.
    Control<QPushButton>(window.get(), "ButtonLettering")->click();
    QCOMPARE(Output(window.get())->PlainText(), typed);
    // Picking a font letters too.
    Output(window.get())->ClearText();
    auto* fonts = Control<QComboBox>(window.get(), "CBBigFontFile");
    // Takes banner.flf where the list has it, otherwise the second entry.
    const int other = fonts->findText("banner.flf") >= 0 ? fonts->findText("banner.flf") : 1;
    fonts->setCurrentIndex(other);
    // Emitted by hand, since setting the index from code does not count as the user's choice.
    emit fonts->textActivated(fonts->itemText(other));
    QTRY_VERIFY(!Output(window.get())->PlainText().isEmpty());
    // Off again: nothing more.
    typing->trigger();
    Output(window.get())->ClearText();
    QTest::keyClicks(input, "w");
    // Long enough for a pause that was still running, or a key still being followed, to show up in
    // the output.
    QTest::qWait(TLetterAsYouType::PauseMs * 3);
    QVERIFY(Output(window.get())->PlainText().isEmpty());
}

// In a program with Qt Widgets this macro creates a QApplication, which the windows of these tests
// need.
QTEST_MAIN(TestSession)
#include "test_session.moc"
