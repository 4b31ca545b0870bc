// Start-up, the settings file and its run counter, the window's frame and close.
#include <QMimeData>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTextBrowser>

#include "About.h"
#include "CallbackChecks.h"
#include "GuiFixtures.h"
#include "HelpViewer.h"
#include "OutputSettings.h"

// Starts the main window again and again from a prepared home and checks what start-up makes of
// the settings, folders, language, wallpaper and fonts, and what closing writes back. A case
// typically writes its files, calls StartMain, questions the window and its named controls, then
// closes it and reads the settings file. The order matters, because settings are read at start and
// the new run count reaches the file at close. Message boxes and file dialogs go through recorder
// objects made before the window, so a case can count them and read their texts. The private
// helpers build the expected bytes for exact comparison.
class TStartupTest : public QObject {
    Q_OBJECT

private:
    // The output's colours and page follow in their own section, here as at the first start.
    static QByteArray SettingsText(const QString& language, const QString& wallpaper, int runs) {
        // For "fr", "/w.jpg" and 1 this gives the lines [Files], Language=fr, WallpaperFile=/w.jpg
        // and Rns=1, a blank line, then the lines of a default TOutputSettings. Line ends are CR
        // LF and the text is UTF-8, because callers compare the file byte for byte.
        return (QStringLiteral("[Files]\r\nLanguage=%1\r\nWallpaperFile=%2\r\nRns=%3\r\n\r\n")
                    .arg(language, wallpaper)
                    .arg(runs) +
                TOutputSettings().Lines())
            .toUtf8();
    }

    // The "[Files]" part of a settings file, without the session that follows it.
    static QByteArray FilesPart(const QByteArray& settings) {
        // Cuts just before the session's heading, so the output's section stays in and the result
        // can be compared with SettingsText. Without that heading the whole content is returned.
        const qsizetype session = settings.indexOf("[Session]\r\n");
        return session < 0 ? settings : settings.left(session);
    }

    // The language a first run ends up with: the system's when it has a language file, otherwise
    // the English file's own code.
    static QString SystemLanguageInUse() {
        const QString code = GetSystemLanguageCode();
        // A system code of "it", for example, needs language/lang_it.lng beside the program; if
        // that is not there, the answer is "en".
        const bool hasFile =
            QFileInfo::exists(BuildProgramFolder() + QStringLiteral("language/lang_") + code +
                              QStringLiteral(".lng"));
        return hasFile ? code : QStringLiteral("en");
    }

private slots:
    void FirstRunCreatesSettingsAndDetectsLanguage() {
        TTestHome home;
        TBoxRecorder boxes(home);
        if (GetSystemLanguageCode() == QStringLiteral("fr")) QSKIP("needs a non-French system");
        auto window = StartMain(home);
        QVERIFY(window);
        const QString wallpaper = BuildProgramFolder() + QStringLiteral("wallpaper/light_blue.jpg");
        // The file made at start holds the defaults, English and run 0, although the window
        // already counts 1 and uses the detected language. Those two values reach the file at
        // close, as the comparison after close() shows.
        QCOMPARE(ReadFile(home.IniFile()), SettingsText(QStringLiteral("en"), wallpaper, 0));
        QCOMPARE(window->RunCount(), 1);
        QCOMPARE(window->LanguageCode(), SystemLanguageInUse());
        window->close();
        QCOMPARE(FilesPart(ReadFile(home.IniFile())), SettingsText(SystemLanguageInUse(), wallpaper, 1));
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void SecondRunKeepsLanguageAndCounts() {
        TTestHome home;
        TBoxRecorder boxes(home);
        const QString wallpaper = BuildProgramFolder() + QStringLiteral("wallpaper/light_blue.jpg");
        // A stored count of 1 means this is no first run, so the stored language is kept instead
        // of the system's, and the count goes to 2.
        WriteFile(home.IniFile(), SettingsText(QStringLiteral("fr"), wallpaper, 1));
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(window->RunCount(), 2);
        QCOMPARE(window->LanguageCode(), QStringLiteral("fr"));
        window->close();
        QCOMPARE(FilesPart(ReadFile(home.IniFile())), SettingsText(QStringLiteral("fr"), wallpaper, 2));

        // And the run after that.
        auto third = StartMain(home);
        // The second window of this case but the third run: it reads what the first wrote at
        // close, so the count goes from 2 to 3.
        QVERIFY(third);
        third->close();
        QCOMPARE(FilesPart(ReadFile(home.IniFile())), SettingsText(QStringLiteral("fr"), wallpaper, 3));
    }

    // Each row gives the file's bytes and the language, wallpaper and run count the window should
    // report. An empty wallpaper stands for the default picture, and the expected count is one
    // more than the number read.
    void SettingsLinesAreReadByTheirKeys_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("language");  // "system": the system's language
        QTest::addColumn<QString>("wallpaper");
        QTest::addColumn<int>("runCount");
        // Blanks around the whole line are dropped before the key is compared.
        QTest::newRow("trimmed line") << QByteArray("  Language=fr  \r\nRns=3\r\n") << "fr"
                                      << "" << 4;
        // The key must stand directly before the equals sign, so this line is ignored. The
        // language is then "en" and not the system's, because the count of 3 says the program has
        // run before.
        QTest::newRow("blank before =") << QByteArray("Language =fr\r\nRns=3\r\n") << "en"
                                        << "" << 4;
        // Keys are compared with their case, so this line is ignored as well.
        QTest::newRow("wrong case") << QByteArray("language=fr\r\nRns=3\r\n") << "en"
                                    << "" << 4;
        // Lines that begin with a semicolon or two slashes are skipped, even after blanks. The
        // count comes from Rns=2, giving 3 and not 6, and a lone LF ends a line too.
        QTest::newRow("comments") << QByteArray(";Language=fr\r\n  //Rns=5\r\nRns=2\n") << "en"
                                  << "" << 3;
        // The key must match from the start of the line; looking for it anywhere in the line would
        // wrongly take /x/y.jpg.
        QTest::newRow("key ending in WallpaperFile")
            << QByteArray("MyWallpaperFile=/x/y.jpg\r\nRns=1\r\n") << "en"
            << "" << 2;
        // The language in [Session] and the count in [Other] must not leak into the files section,
        // so the result is "en" and 1 + 1 = 2. Nor may the key text inside InputText's value
        // replace /w.jpg.
        QTest::newRow("keys of the files section in other sections")
            << QByteArray(
                   "[Files]\r\nWallpaperFile=/w.jpg\r\nRns=1\r\n[Session]\r\n"
                   "InputText=WallpaperFile=/x.jpg\r\nLanguage=fr\r\n[Other]\r\nRns=9\r\n")
            << "en"
            << "/w.jpg" << 2;
        // Keys before any heading do count, as Rns shows, but the text after InputText= is still
        // just that key's value.
        QTest::newRow("session key before any section")
            << QByteArray("InputText=WallpaperFile=/x.jpg\r\nRns=1\r\n") << "en"
            << "" << 2;
        // The line is split at its first equals sign, so the value keeps the second one. A lone CR
        // ends a line here.
        QTest::newRow("equals sign in value")
            << QByteArray("WallpaperFile=/a=b.jpg\rRns=1\r") << "en"
            << "/a=b.jpg" << 2;
        // Each later line replaces the earlier one: "es" over "de", and 7 over 2, which becomes 8.
        QTest::newRow("last occurrence wins")
            << QByteArray("Rns=2\r\nLanguage=de\r\nRns=7\r\nLanguage=es\r\n") << "es"
            << "" << 8;
        // A count that cannot be read acts like 0, which makes this a first run: the stored "fr"
        // gives way to the system's language and the window counts 1.
        QTest::newRow("run count not a number")
            << QByteArray("Language=fr\r\nRns=abc\r\n") << "system"
            << "" << 1;
        // A missing count has the same effect as an unreadable one, even with a language stored.
        QTest::newRow("no run count") << QByteArray("Language=fr\r\n") << "system"
                                      << "" << 1;
        QTest::newRow("empty file") << QByteArray() << "system"
                                    << "" << 1;
    }

    void SettingsLinesAreReadByTheirKeys() {
        QFETCH(QByteArray, settings);
        QFETCH(QString, language);
        QFETCH(QString, wallpaper);
        QFETCH(int, runCount);
        TTestHome home;
        TBoxRecorder boxes(home);
        // Must come before StartMain, which reads the file.
        WriteFile(home.IniFile(), settings);
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(window->LanguageCode(),
                 language == QStringLiteral("system") ? SystemLanguageInUse() : language);
        // The name is compared and not the picture, so the paths in the rows need not exist.
        QCOMPARE(window->WallpaperFileName(),
                 wallpaper.isEmpty()
                     ? BuildProgramFolder() + QStringLiteral("wallpaper/light_blue.jpg")
                     : wallpaper);
        QCOMPARE(window->RunCount(), runCount);
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void LanguageWithoutFileFallsBackToEnglish() {
        TTestHome home;
        TBoxRecorder boxes(home);
        // Rns=1 rules out a first run, so the English result comes from the missing language file
        // and not from detecting the system's language.
        WriteFile(home.IniFile(), "Language=xx\r\nRns=1\r\n");
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(window->LanguageFileName(),
                 BuildProgramFolder() + QStringLiteral("language/lang_en.lng"));
        // The English file read instead names its own language.
        QCOMPARE(window->LanguageCode(), QStringLiteral("en"));
    }

    void FoldersAreCreated() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(window->Context().DataFolder, home.DataFolder());
        QCOMPARE(window->Context().FontsFolder, home.FontsFolder());
        // This case never calls MakeFontsFolder, so start-up has to provide the folder itself.
        QVERIFY(QFileInfo(home.FontsFolder()).isDir());
        QCOMPARE(window->Context().LanguageFolder,
                 BuildProgramFolder() + QStringLiteral("language/"));
        QCOMPARE(window->Context().WallpaperFolder,
                 BuildProgramFolder() + QStringLiteral("wallpaper/"));
    }

    void FolderThatCannotBeCreatedEndsStartUp() {
        TTestHome home;
        TBoxRecorder boxes(home);
        // The documents folder is taken by a file: the data folder cannot be made inside it.
        WriteFile(home.Path() + QStringLiteral("Documents"), "not a folder");
        auto window = StartMain(home);
        QVERIFY(window);
        // One box and no more: start-up stops at this failure instead of going on to steps that
        // need the folder.
        QCOMPARE(boxes.Boxes.size(), 1);
        // The title is French because the failure comes before a language can be read from the
        // settings.
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Erreur"));
        QVERIFY2(boxes.Boxes[0].Text.contains(home.DataFolder()), qPrintable(boxes.Boxes[0].Text));
        // StartMain still hands back a window after a failed start, so a caller has to ask
        // StartupFailed.
        QVERIFY(window->StartupFailed());
        window->close();
        // Closing after a failed start must not write settings.
        QVERIFY(!QFileInfo::exists(home.IniFile()));
    }

    void UnreadableSettingsEndStartUp() {
        TTestHome home;
        TBoxRecorder boxes(home);
        // A folder in the settings file's place can be neither read nor replaced.
        QVERIFY(QDir().mkpath(home.IniFile()));
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(window->StartupFailed());
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Erreur"));
        QVERIFY2(boxes.Boxes[0].Text.startsWith(home.IniFile()), qPrintable(boxes.Boxes[0].Text));
        window->close();
        // The folder is still there after close(), so a failed start does not try to replace what
        // it could not read.
        QVERIFY(QFileInfo(home.IniFile()).isDir());
    }

    void NormalStartLoadsTheStandardFont() {
        if (!SystemFigletPresent()) QSKIP("the figlet package's fonts are not installed");
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(window->Engine().FontLoaded());
        QCOMPARE(Control<QComboBox>(window.get(), "CBBigFontFile")->currentText(),
                 QStringLiteral("flx_standard.xml"));
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : flx_standard"));
        QCOMPARE(Control<QPlainTextEdit>(window.get(), "MemoInput")->toPlainText(),
                 QStringLiteral("Hello\nworld !"));
        QVERIFY(Control<QPlainTextEdit>(window.get(), "MemoInput")->hasFocus());
        // Nothing is lettered until asked.
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText().isEmpty());
        // Lettering is switched on from the start, yet the output stays empty until the button is
        // clicked. The main menu and the popup menu must both show that state.
        QCOMPARE(window->StatusPanel(0), QStringLiteral("Letters on"));
        QVERIFY(Control<QAction>(window.get(), "MenuEnableLettering")->isChecked());
        QVERIFY(Control<QAction>(window.get(), "PopEnableLettering")->isChecked());
        QVERIFY(!window->Engine().ColorizeText());
        QVERIFY(!window->Engine().ColorizeHtml());
        QCOMPARE(Control<QTabWidget>(window.get(), "PCControlTop")->currentWidget(),
                 Control<QWidget>(window.get(), "TBHome"));

        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        // Worked out with the window's own engine, so the comparison tests that the window hands
        // over the input and shows the result unchanged, whatever the font's shapes are.
        const QString expected = QString::fromStdU32String(
            LetteredBy(window->Engine(), QStringLiteral("Hello\nworld !").toStdU32String()));
        // Without this, an engine that returned nothing would match an empty output and the case
        // would pass.
        QVERIFY(!expected.trimmed().isEmpty());
        // The lettered text ends its lines with CR LF while the edit control gives plain LF, so
        // the ends are made equal first.
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText(),
                 QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void EmptyCatalogueLoadsNoFont() {
        TTestHome home;
        TBoxRecorder boxes(home);
        // A fonts folder that holds something is not seeded.
        WriteFile(home.FontsFolder() + QStringLiteral("readme.txt"), "no fonts here");
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(!window->Engine().FontLoaded());
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic 1.0"));
        QCOMPARE(Control<QComboBox>(window.get(), "CBFontKind")->count(), 0);
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        // With no font the button gives this message and leaves the output empty.
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Load a font first.")});
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText().isEmpty());
        // The characters table and the font editor open only while a font is loaded.
        QVERIFY(!Control<QAction>(window.get(), "MenuCharactersTable")->isEnabled());
        QVERIFY(!Control<QAction>(window.get(), "MenuFontEditor")->isEnabled());
        // Called directly, past the disabled menu item, to show that the method checks for a font
        // itself. It adds the second box.
        window->FontEditorForm();
        QCOMPARE(boxes.Texts().size(), 2);
        QCOMPARE(boxes.Boxes[1].Title, QStringLiteral("Information"));
        QCOMPARE(boxes.Boxes[1].Text, QStringLiteral("Load a font first."));
    }

    void WallpaperFillsTheTabs() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        for (const char* name : {"ImgTBStart", "ImgTbFontDrive", "ImgTBText"}) {
            auto* image = Control<QLabel>(window.get(), name);
            QVERIFY(image);
            QVERIFY2(!image->pixmap().isNull(), name);
            // The picture label has to cover its whole tab page, whatever size the page has.
            QCOMPARE(image->geometry(), image->parentWidget()->rect());
        }
    }

    void UnreadableWallpaperIsKeptButNotShown() {
        TTestHome home;
        TBoxRecorder boxes(home);
        const QString picture = home.Path() + QStringLiteral("broken.jpg");
        WriteFile(picture, "this is no picture");
        // The count of 4 becomes 5 at close while the path stays as it was: a picture that cannot
        // be shown does not lose the user's setting, and at start it brings up no message.
        WriteFile(home.IniFile(), SettingsText(QStringLiteral("en"), picture, 4));
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(boxes.Boxes.isEmpty());
        QVERIFY(Control<QLabel>(window.get(), "ImgTBStart")->pixmap().isNull());
        window->close();
        QCOMPARE(FilesPart(ReadFile(home.IniFile())), SettingsText(QStringLiteral("en"), picture, 5));
    }

    void WallpaperMenuShowsAChosenPicture() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFile(home.IniFile(),
                  SettingsText(QStringLiteral("en"), home.Path() + QStringLiteral("none.jpg"), 1));
        auto window = StartMain(home);
        QVERIFY(window);
        // Starting without a picture matters for the end of the case, where a picture on the tab
        // can only come from the menu.
        QVERIFY(Control<QLabel>(window.get(), "ImgTBStart")->pixmap().isNull());

        const QString broken = home.Path() + QStringLiteral("broken.png");
        WriteFile(broken, "this is no picture");
        // The answer is laid ready before trigger(), because that call runs the menu's handler,
        // dialog included, to its end.
        dialogs.Choose(broken, 5);
        Control<QAction>(window.get(), "MenuWallpaper")->trigger();
        QCOMPARE(dialogs.Asked.size(), 1);
        QCOMPARE(dialogs.Asked[0].Name, QStringLiteral("OpenDialog1"));
        QCOMPARE(dialogs.Asked[0].Folder, window->Context().WallpaperFolder);
        QCOMPARE(dialogs.Asked[0].Filter, QStringLiteral("All files (*.*)"));
        // Unlike at start-up, a picture picked by hand that cannot be loaded is reported, and the
        // tabs stay as they were.
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Error"));
        QVERIFY(Control<QLabel>(window.get(), "ImgTBStart")->pixmap().isNull());

        const QString good = home.Path() + QStringLiteral("good.png");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(good));
        dialogs.Choose(good, 5);
        Control<QAction>(window.get(), "MenuWallpaper")->trigger();
        // Still the one box from the broken picture, so the good one loaded without a message.
        QCOMPARE(boxes.Boxes.size(), 1);
        QVERIFY(!Control<QLabel>(window.get(), "ImgTbFontDrive")->pixmap().isNull());
        QCOMPARE(window->WallpaperFileName(), good);
        window->close();
        QVERIFY(ReadFile(home.IniFile()).contains("WallpaperFile=" + good.toUtf8() + "\r\n"));
    }

    void DroppedFilesOpenOneAfterTheOther() {
        TTestHome home;
        TBoxRecorder boxes(home);
        home.MakeFontsFolder();
        QList<QUrl> urls;
        for (const char* name : {"one.flf", "two.flf", "three.flf"}) {
            const QString fileName = home.Path() + QString::fromLatin1(name);
            WriteFile(fileName, SmallFigfont(2, 2, 0));
            urls << QUrl::fromLocalFile(fileName);
        }
        auto window = StartMain(home);
        QVERIFY(window);
        // Both events keep only a pointer to this object, so it has to outlive them.
        QMimeData data;
        data.setUrls(urls);
        // Dropped on the output control, whose text would otherwise take it.
        QWidget* target = Control<TBldEdit>(window.get(), "BldEdit1")->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // In real use a drop follows only an accepted drag, but sendEvent delivers the drop
        // regardless, so acceptance needs its own check.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(window->Engine().FontLoaded());
        // The files open in the order of the list, one, two, three, so the last one remains as the
        // loaded font.
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : three"));
        QCOMPARE(Control<QComboBox>(window.get(), "CBBigFontFile")->currentText(),
                 QStringLiteral("three.flf"));
        // The file names were not inserted as text, and loading a font did not start lettering.
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText().isEmpty());
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void HelpOpensAtTheTopicInUse() {
        TTestHome home;
        TBoxRecorder boxes(home);
        if (!QFileInfo::exists(BuildProgramFolder() + QStringLiteral("language/lang_en.lng"))) {
            QSKIP("no English language file beside the program");
        }
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(window->HelpFile(),
                 HelpFileForLanguage(BuildProgramFolder(), window->LanguageCode()));
        if (!QFileInfo::exists(window->HelpFile())) QSKIP("no help file beside the program");
        // F1 opens the topic of the part in use: the input box of the Home tab has the focus.
        QTRY_VERIFY(Control<QPlainTextEdit>(window.get(), "MemoInput")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        auto* viewer = window->findChild<THelpViewer*>();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        // The help topic is the fragment of the page's address, so the input box has help context
        // 70.
        QCOMPARE(viewer->Browser()->source().fragment(), QStringLiteral("70"));
        // The pointer is used again after this, so closing may only hide the viewer, and later
        // requests must reuse the same one.
        viewer->close();
        Control<QTabWidget>(window.get(), "PCControlTop")
            ->setCurrentWidget(Control<QWidget>(window.get(), "TBGlyforDrive"));
        Control<QCheckBox>(window.get(), "CBKerning")->setFocus();
        QTest::keyClick(Control<QCheckBox>(window.get(), "CBKerning"), Qt::Key_F1);
        QCOMPARE(viewer->Browser()->source().fragment(), QStringLiteral("60"));
        Control<TBldEdit>(window.get(), "BldEdit1")->setFocus();
        QTest::keyClick(Control<TBldEdit>(window.get(), "BldEdit1"), Qt::Key_F1);
        QCOMPARE(viewer->Browser()->source().fragment(), QStringLiteral("90"));
        viewer->close();

        // Help requests of the other windows: a context, the contents for none, others ignored.
        const QList<std::tuple<int, int, bool, QString>> requests = {
            {1, 110, true, "110"}, {1, 0, true, "10"}, {2, 60, false, ""}};
        for (const auto& [command, data, shown, fragment] : requests) {
            // Closed before each request, so its visibility afterwards tells what this request
            // did.
            viewer->close();
            // True is expected even for command 2, which is ignored and leaves the viewer hidden.
            QVERIFY(window->HelpChm(command, data));
            QCOMPARE(viewer->isVisible(), shown);
            if (shown) QCOMPARE(viewer->Browser()->source().fragment(), fragment);
        }
    }

    void AboutShowsNameAndVersion() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        QString name;
        QString version;
        QString author;
        // The menu item opens a modal window and returns only once that is closed, so this is
        // queued first and runs inside the modal loop. The texts are copied out and compared
        // afterwards, because a failing QCOMPARE in the callback would leave only the callback and
        // not the test.
        QTimer::singleShot(0, window.get(), [&] {
            QWidget* about = QApplication::activeModalWidget();
            CALLBACK_VERIFY(about);
            name = about->findChild<QLabel*>(QStringLiteral("LabelAppName"))->text();
            version = about->findChild<QLabel*>(QStringLiteral("LabelVersion"))->text();
            author = about->findChild<QLabel*>(QStringLiteral("LabelAppAuthor"))->text();
            about->close();
        });
        Control<QAction>(window.get(), "MenuAbout")->trigger();
        QCOMPARE(name, QStringLiteral("Glyfor Classic"));
        QCOMPARE(version, QStringLiteral("Version 1.0.0.1"));
        QCOMPARE(author, QStringLiteral("Made by the Glyfor Classic developers"));
    }

    void ExitClosesAndSaves() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        // The file made at start is removed, so the one found at the end must have been written on
        // exit.
        QFile::remove(home.IniFile());
        Control<QAction>(window.get(), "MenuExit")->trigger();
        QVERIFY(!window->isVisible());
        QVERIFY(ReadFile(home.IniFile()).contains("Rns=1\r\n"));
    }

    void SettingsThatCannotBeWrittenAtCloseAreReported() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(QFile::remove(home.IniFile()));
        // The folder is put in place after a good start, so only the writing at close fails.
        QVERIFY(QDir().mkpath(home.IniFile()));
        window->close();
        // The failure is reported but does not keep the window open.
        QVERIFY(!window->isVisible());
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Error"));
        QVERIFY(boxes.Boxes[0].Text.startsWith(home.IniFile()));
    }

    // Closing on a full disk: the settings writer reports it and the old settings stay, so the
    // next start is no first run.
    void SettingsSurviveAFullDiskAtClose() {
        TTestHome home;
        TBoxRecorder boxes(home);
        const QString wallpaper = BuildProgramFolder() + QStringLiteral("wallpaper/light_blue.jpg");
        const QByteArray before = SettingsText(QStringLiteral("fr"), wallpaper, 6);
        WriteFile(home.IniFile(), before);
        auto window = StartMain(home);
        QVERIFY(window);
        {
            // Files may grow no further than this while the window closes, as on a full disk.
            TFileSizeLimit full(8);
            // If the limit did not take hold, the close would succeed and the case would prove
            // nothing about a full disk.
            QVERIFY(full.Active());
            window->close();
        }
        QVERIFY(!window->isVisible());
        // The old content remains byte for byte, with the count still 6 and not 7.
        QCOMPARE(ReadFile(home.IniFile()), before);
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Erreur"));
        QVERIFY(boxes.Boxes[0].Text.startsWith(home.IniFile()));
        // No other file is left in the data folder, such as a partly written replacement.
        QCOMPARE(QDir(home.DataFolder()).entryList(QDir::Files), QStringList{"glyfor.ini"});
    }

    void FrameHasItsNamedParts() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        const QList<std::pair<const char*, QString>> actions = {
            {"MenuOpenFont", "Open font..."},
            {"MenuSave", "Save"},
            {"MenuSaveAs", "Save output as..."},
            {"MenuConvertFigToXml", "Convert Fig font to xml format..."},
            {"MenuPrinterSetup", "Printer setup"},
            {"MenuPrint", "Print"},
            {"MenuExit", "Exit"},
            {"MenuUndo", "Undo"},
            {"MenuRedo", "Redo"},
            {"MenuSelectAll", "Select all"},
            {"MenuEnableLettering", "Enable lettering"},
            {"MenuCharactersTable", "Characters table..."},
            {"MenuFontEditor", "Font Editor..."},
            // The English file read at start spells it right.
            {"MenuLettering", "Lettering..."},
            {"MenuLanguage", "Language"},
            {"MenuWallpaper", "Wallpaper"},
            {"MenuHelpMain", "Help contents"},
            {"MenuAbout", "About Glyfor..."},
            {"PopSaveAs", "Save as..."},
            {"PopEnableLettering", "Enable Lettering"},
        };
        for (const auto& [name, caption] : actions) {
            QAction* action = Action(window.get(), name);
            QVERIFY2(action, name);
            // The language file marks each item's key.
            QCOMPARE(action->text().remove(u'&'), caption);
        }
        QCOMPARE(Control<QAction>(window.get(), "MenuSaveAs")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+S")));
        // Ctrl+S belongs to "Save as", so the plain Save item must have no shortcut of its own.
        QVERIFY(Control<QAction>(window.get(), "MenuSave")->shortcut().isEmpty());
        QCOMPARE(Control<QAction>(window.get(), "MenuRedo")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+R")));
        QCOMPARE(Control<QAction>(window.get(), "MenuHelpMain")->shortcut(),
                 QKeySequence(QStringLiteral("F1")));
        QCOMPARE(Control<QTabWidget>(window.get(), "PCControlTop")->count(), 3);
        QCOMPARE(Control<QTabWidget>(window.get(), "PCControlTop")->tabText(0),
                 QStringLiteral("Home"));
        QCOMPARE(Control<QTabWidget>(window.get(), "PCControlTop")->tabText(1),
                 QStringLiteral("Glyfor Drive"));
        QCOMPARE(Control<QTabWidget>(window.get(), "PCControlTop")->tabText(2),
                 QStringLiteral("Text settings"));
        QCOMPARE(Control<QTabWidget>(window.get(), "PCMemos")->tabText(0),
                 QStringLiteral("Text output"));
        // These are the numbers F1 uses to pick a topic, so they have to agree with the help
        // file's fragments.
        QCOMPARE(TMain::HelpContextOf(Control<TSpinEdit>(window.get(), "SEHorizontalSpring")), 60);
        QCOMPARE(TMain::HelpContextOf(Control<TBldEdit>(window.get(), "BldEdit1")), 90);
        QCOMPARE(TMain::HelpContextOf(Control<QTabWidget>(window.get(), "PCMemos")), 80);
        const int widths[4] = {100, 100, 200, 50};
        // The panels are found by their numbered names, StatusPanel0 to StatusPanel3. The name is
        // built inside the call because qPrintable's pointer lasts only until the end of the
        // statement.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(
                Control<QLabel>(window.get(), qPrintable(QStringLiteral("StatusPanel%1").arg(i)))
                    ->width(),
                widths[i]);
    }

    void ControlsNeitherOverlapNorClip_data() {
        QTest::addColumn<QString>("language");
        for (const char* code : {"en", "fr", "de", "es"}) QTest::newRow(code) << code;
    }

    // At the design size, in each shipped language, every control of the upper tabs lies inside
    // its tab, shows its whole text (longer texts wrap) and overlaps no other control, and the
    // window keeps its size whichever tab shows.
    void ControlsNeitherOverlapNorClip() {
        QFETCH(QString, language);
        TTestHome home;
        TBoxRecorder boxes(home);
        // Rns=1 makes this a later run, so the language named here is used and not the system's.
        WriteFile(home.IniFile(), ("[Files]\r\nLanguage=" + language + "\r\nRns=1\r\n").toLatin1());
        auto window = StartMain(home);
        QVERIFY(window);
        // Guards against a silent fall back to English, which would have the same texts measured
        // in each row.
        QCOMPARE(window->LanguageCode(), language);
        window->resize(677, 537);
        for (int tab = 0; tab < Control<QTabWidget>(window.get(), "PCControlTop")->count(); ++tab) {
            Control<QTabWidget>(window.get(), "PCControlTop")->setCurrentIndex(tab);
            // Lets the newly shown page carry out its layout before anything is measured.
            QApplication::processEvents();
            QCOMPARE(window->size(), QSize(677, 537));
            // A larger minimum would force the window wider than the design size.
            QVERIFY(window->minimumSizeHint().width() <= 677);
            QWidget* page = Control<QTabWidget>(window.get(), "PCControlTop")->widget(tab);
            QTest::qWait(10);
            QList<QWidget*> controls;
            for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // The wallpaper labels, whose names start with "Img", fill their page and would
                // overlap each control on it; hidden controls take no room.
                if (child->isVisible() && !child->objectName().startsWith(QStringLiteral("Img"))) {
                    controls << child;
                }
            }
            // Keeps the checks below from passing on a page where nothing was found.
            QVERIFY(controls.size() >= 3);
            for (QWidget* control : controls) {
                const QByteArray name = control->objectName().toLatin1();
                // Both rectangles are in the page's own coordinates, so they compare directly.
                QVERIFY2(page->rect().contains(control->geometry()), name.constData());
                QVERIFY2(control->width() >= control->minimumSizeHint().width(), name.constData());
                if (auto* label = qobject_cast<QLabel*>(control)) {
                    if (label->wordWrap()) {
                        // A wrapping label's needed height depends on its width, so it is asked
                        // for at the width the layout gave it.
                        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                                 name.constData());
                    } else {
                        QVERIFY2(label->width() >= label->sizeHint().width(), name.constData());
                        QVERIFY2(label->height() >= label->sizeHint().height(), name.constData());
                    }
                }
                for (QWidget* other : controls) {
                    // The control itself is left out, since a rectangle always intersects itself.
                    if (other != control && control->geometry().intersects(other->geometry())) {
                        QFAIL(qPrintable(control->objectName() + QStringLiteral(" overlaps ") +
                                         other->objectName()));
                    }
                }
            }
        }
        // The closed direction list shows each of its items whole.
        auto* directions = Control<QComboBox>(window.get(), "ComboGradientDirection");
        QStyleOptionComboBox option;
        option.initFrom(directions);
        option.editable = false;
        // Asks the style for the text part of the closed box, without the frame and arrow, so the
        // width is right for whichever style is in use.
        const int room = directions->style()
                             ->subControlRect(QStyle::CC_ComboBox, &option,
                                              QStyle::SC_ComboBoxEditField, directions)
                             .width();
        for (int item = 0; item < directions->count(); ++item) {
            const QString text = directions->itemText(item);
            // Measured in the box's own font; an item wider than the field would be cut off once
            // chosen.
            QVERIFY2(directions->fontMetrics().horizontalAdvance(text) <= room, qPrintable(text));
        }
        // Of the 537 pixels of window height, the output must keep more than 200 below the tabs,
        // even with long wrapped captions.
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->height() > 200);
    }
};

// The moc output is included after this because the Q_OBJECT class lives in this source file; the
// macro supplies main() and the QApplication.
QTEST_MAIN(TStartupTest)
#include "test_startup.moc"
