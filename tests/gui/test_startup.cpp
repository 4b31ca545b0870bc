// Start-up, the settings file and its run counter, the window's frame and close.
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>

#include "About.h"
#include "GuiFixtures.h"
#include "HelpViewer.h"

class TStartupTest : public QObject {
    Q_OBJECT

private:
    static QByteArray SettingsText(const QString& language, const QString& wallpaper, int runs) {
        return QStringLiteral("[Files]\r\nLanguage=%1\r\nWallpaperFile=%2\r\nRns=%3\r\n\r\n")
            .arg(language, wallpaper)
            .arg(runs)
            .toUtf8();
    }

    // The language a first run ends up with: the system's when it has a language file, otherwise
    // the English file's own code.
    static QString SystemLanguageInUse() {
        const QString code = GetSystemLanguageCode();
        const bool hasFile = QFileInfo::exists(ProgramFolder + QStringLiteral("language/lang_") +
                                               code + QStringLiteral(".lng"));
        return hasFile ? code : QStringLiteral("en");
    }

private slots:
    void FirstRunCreatesSettingsAndDetectsLanguage() {
        TTestHome home;
        TBoxRecorder boxes;
        if (GetSystemLanguageCode() == QStringLiteral("fr")) QSKIP("needs a non-French system");
        auto window = StartMain();
        QVERIFY(window);
        const QString wallpaper = ProgramFolder + QStringLiteral("wallpaper/light_blue.jpg");
        QCOMPARE(ReadFile(home.IniFile()), SettingsText(QStringLiteral("en"), wallpaper, 0));
        QCOMPARE(window->RunCount(), 1);
        QCOMPARE(window->LanguageCode(), SystemLanguageInUse());
        window->close();
        QCOMPARE(ReadFile(home.IniFile()), SettingsText(SystemLanguageInUse(), wallpaper, 1));
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void SecondRunKeepsLanguageAndCounts() {
        TTestHome home;
        TBoxRecorder boxes;
        const QString wallpaper = ProgramFolder + QStringLiteral("wallpaper/light_blue.jpg");
        WriteFile(home.IniFile(), SettingsText(QStringLiteral("fr"), wallpaper, 1));
        auto window = StartMain();
        QVERIFY(window);
        QCOMPARE(window->RunCount(), 2);
        QCOMPARE(window->LanguageCode(), QStringLiteral("fr"));
        window->close();
        QCOMPARE(ReadFile(home.IniFile()), SettingsText(QStringLiteral("fr"), wallpaper, 2));

        // And the run after that.
        auto third = StartMain();
        QVERIFY(third);
        third->close();
        QCOMPARE(ReadFile(home.IniFile()), SettingsText(QStringLiteral("fr"), wallpaper, 3));
    }

    void SettingsLinesAreReadByTheirKeys_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("language");  // "system": the system's language
        QTest::addColumn<QString>("wallpaper");
        QTest::addColumn<int>("runCount");
        QTest::newRow("trimmed line") << QByteArray("  Language=fr  \r\nRns=3\r\n") << "fr"
                                      << "" << 4;
        QTest::newRow("blank before =") << QByteArray("Language =fr\r\nRns=3\r\n") << "en"
                                        << "" << 4;
        QTest::newRow("wrong case") << QByteArray("language=fr\r\nRns=3\r\n") << "en"
                                    << "" << 4;
        QTest::newRow("comments") << QByteArray(";Language=fr\r\n  //Rns=5\r\nRns=2\n") << "en"
                                  << "" << 3;
        QTest::newRow("key ending in WallpaperFile")
            << QByteArray("MyWallpaperFile=/x/y.jpg\r\nRns=1\r\n") << "en"
            << "/x/y.jpg" << 2;
        QTest::newRow("equals sign in value")
            << QByteArray("WallpaperFile=/a=b.jpg\rRns=1\r") << "en"
            << "/a=b.jpg" << 2;
        QTest::newRow("last occurrence wins")
            << QByteArray("Rns=2\r\nLanguage=de\r\nRns=7\r\nLanguage=es\r\n") << "es"
            << "" << 8;
        QTest::newRow("run count not a number")
            << QByteArray("Language=fr\r\nRns=abc\r\n") << "system"
            << "" << 1;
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
        TBoxRecorder boxes;
        WriteFile(home.IniFile(), settings);
        auto window = StartMain();
        QVERIFY(window);
        QCOMPARE(window->LanguageCode(),
                 language == QStringLiteral("system") ? SystemLanguageInUse() : language);
        QCOMPARE(window->WallpaperFileName(),
                 wallpaper.isEmpty() ? ProgramFolder + QStringLiteral("wallpaper/light_blue.jpg")
                                     : wallpaper);
        QCOMPARE(window->RunCount(), runCount);
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void LanguageWithoutFileFallsBackToEnglish() {
        TTestHome home;
        TBoxRecorder boxes;
        WriteFile(home.IniFile(), "Language=xx\r\nRns=1\r\n");
        auto window = StartMain();
        QVERIFY(window);
        QCOMPARE(window->LanguageFileName(),
                 ProgramFolder + QStringLiteral("language/lang_en.lng"));
        // The English file read instead names its own language.
        QCOMPARE(window->LanguageCode(), QStringLiteral("en"));
    }

    void FoldersAreCreated() {
        TTestHome home;
        TBoxRecorder boxes;
        auto window = StartMain();
        QVERIFY(window);
        QCOMPARE(window->DataFolder(), home.DataFolder());
        QCOMPARE(window->FontsFolder(), home.FontsFolder());
        QVERIFY(QFileInfo(home.FontsFolder()).isDir());
        QCOMPARE(window->LanguageFolder(), ProgramFolder + QStringLiteral("language/"));
        QCOMPARE(window->WallpaperFolder(), ProgramFolder + QStringLiteral("wallpaper/"));
    }

    void FolderThatCannotBeCreatedEndsStartUp() {
        TTestHome home;
        TBoxRecorder boxes;
        // The documents folder is taken by a file: the data folder cannot be made inside it.
        WriteFile(home.Path() + QStringLiteral("Documents"), "not a folder");
        auto window = StartMain();
        QVERIFY(window);
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Erreur"));
        QVERIFY2(boxes.Boxes[0].Text.contains(home.DataFolder()), qPrintable(boxes.Boxes[0].Text));
        QVERIFY(window->StartupFailed());
        window->close();
        QVERIFY(!QFileInfo::exists(home.IniFile()));
    }

    void UnreadableSettingsEndStartUp() {
        TTestHome home;
        TBoxRecorder boxes;
        // A folder in the settings file's place can be neither read nor replaced.
        QVERIFY(QDir().mkpath(home.IniFile()));
        auto window = StartMain();
        QVERIFY(window);
        QVERIFY(window->StartupFailed());
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Erreur"));
        QVERIFY2(boxes.Boxes[0].Text.startsWith(home.IniFile()), qPrintable(boxes.Boxes[0].Text));
        window->close();
        QVERIFY(QFileInfo(home.IniFile()).isDir());
    }

    void NormalStartLoadsTheStandardFont() {
        if (!SystemFigletPresent()) QSKIP("the figlet package's fonts are not installed");
        TTestHome home;
        TBoxRecorder boxes;
        auto window = StartMain();
        QVERIFY(window);
        QVERIFY(window->Engine().FontLoaded());
        QCOMPARE(window->CBBigFontFile->currentText(), QStringLiteral("flx_standard.xml"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Glyfor Classic - Font : flx_standard"));
        QCOMPARE(window->MemoInput->toPlainText(), QStringLiteral("Hello\nworld !"));
        QVERIFY(window->MemoInput->hasFocus());
        // Nothing is lettered until asked.
        QVERIFY(window->BldEdit1->toPlainText().isEmpty());
        QCOMPARE(window->StatusPanel(0), QStringLiteral("Letters on"));
        QVERIFY(window->MenuEnableLettering->isChecked());
        QVERIFY(window->PopEnableLettering->isChecked());
        QVERIFY(!window->Engine().ColorizeText());
        QVERIFY(!window->Engine().ColorizeHtml());
        QCOMPARE(window->PCControlTop->currentWidget(), window->TBHome);

        window->ButtonLettering->click();
        const QString expected = QString::fromStdU32String(
            window->Engine().LetterText(QStringLiteral("Hello\nworld !").toStdU32String(), false));
        QVERIFY(!expected.trimmed().isEmpty());
        QCOMPARE(window->BldEdit1->toPlainText(),
                 QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void EmptyCatalogueLoadsNoFont() {
        TTestHome home;
        TBoxRecorder boxes;
        // A fonts folder that holds something is not seeded.
        WriteFile(home.FontsFolder() + QStringLiteral("readme.txt"), "no fonts here");
        auto window = StartMain();
        QVERIFY(window);
        QVERIFY(!window->Engine().FontLoaded());
        QCOMPARE(window->windowTitle(), QStringLiteral("Glyfor Classic 1.0"));
        QCOMPARE(window->CBFontKind->count(), 0);
        window->ButtonLettering->click();
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Load a font first.")});
        QVERIFY(window->BldEdit1->toPlainText().isEmpty());
        window->MenuCharactersTable->trigger();
        window->MenuFontEditor->trigger();
        QCOMPARE(boxes.Texts().size(), 3);
        QCOMPARE(boxes.Boxes[2].Title, QStringLiteral("Information"));
        QCOMPARE(boxes.Boxes[2].Text, QStringLiteral("Load a font first."));
    }

    void WallpaperFillsTheTabs() {
        TTestHome home;
        TBoxRecorder boxes;
        auto window = StartMain();
        QVERIFY(window);
        for (const char* name : {"ImgTBStart", "ImgTbFontDrive", "ImgTBText"}) {
            auto* image = Control<QLabel>(window.get(), name);
            QVERIFY(image);
            QVERIFY2(!image->pixmap().isNull(), name);
            QCOMPARE(image->geometry(), image->parentWidget()->rect());
        }
    }

    void UnreadableWallpaperIsKeptButNotShown() {
        TTestHome home;
        TBoxRecorder boxes;
        const QString picture = home.Path() + QStringLiteral("broken.jpg");
        WriteFile(picture, "this is no picture");
        WriteFile(home.IniFile(), SettingsText(QStringLiteral("en"), picture, 4));
        auto window = StartMain();
        QVERIFY(window);
        QVERIFY(boxes.Boxes.isEmpty());
        QVERIFY(window->ImgTBStart->pixmap().isNull());
        window->close();
        QCOMPARE(ReadFile(home.IniFile()), SettingsText(QStringLiteral("en"), picture, 5));
    }

    void WallpaperMenuShowsAChosenPicture() {
        TTestHome home;
        TBoxRecorder boxes;
        TDialogScript dialogs;
        WriteFile(home.IniFile(),
                  SettingsText(QStringLiteral("en"), home.Path() + QStringLiteral("none.jpg"), 1));
        auto window = StartMain();
        QVERIFY(window);
        QVERIFY(window->ImgTBStart->pixmap().isNull());

        const QString broken = home.Path() + QStringLiteral("broken.png");
        WriteFile(broken, "this is no picture");
        dialogs.Choose(broken, 5);
        window->MenuWallpaper->trigger();
        QCOMPARE(dialogs.Asked.size(), 1);
        QCOMPARE(dialogs.Asked[0].Name, QStringLiteral("OpenDialog1"));
        QCOMPARE(dialogs.Asked[0].Folder, window->WallpaperFolder());
        QCOMPARE(dialogs.Asked[0].Filter, QStringLiteral("Tous les fichiers (*.*)"));
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Erreur"));
        QVERIFY(window->ImgTBStart->pixmap().isNull());

        const QString good = home.Path() + QStringLiteral("good.png");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(good));
        dialogs.Choose(good, 5);
        window->MenuWallpaper->trigger();
        QCOMPARE(boxes.Boxes.size(), 1);
        QVERIFY(!window->ImgTbFontDrive->pixmap().isNull());
        QCOMPARE(window->WallpaperFileName(), good);
        window->close();
        QVERIFY(ReadFile(home.IniFile()).contains("WallpaperFile=" + good.toUtf8() + "\r\n"));
    }

    void DroppedFilesOpenOneAfterTheOther() {
        TTestHome home;
        TBoxRecorder boxes;
        home.MakeFontsFolder();
        QList<QUrl> urls;
        for (const char* name : {"one.flf", "two.flf", "three.flf"}) {
            const QString fileName = home.Path() + QString::fromLatin1(name);
            WriteFile(fileName, SmallFigfont(2, 2, 0));
            urls << QUrl::fromLocalFile(fileName);
        }
        auto window = StartMain();
        QVERIFY(window);
        QMimeData data;
        data.setUrls(urls);
        // Dropped on the output control, whose text would otherwise take it.
        QWidget* target = window->BldEdit1->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(window->Engine().FontLoaded());
        QCOMPARE(window->windowTitle(), QStringLiteral("Glyfor Classic - Font : three"));
        QCOMPARE(window->CBBigFontFile->currentText(), QStringLiteral("three.flf"));
        QVERIFY(window->BldEdit1->toPlainText().isEmpty());
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void HelpOpensAtTheContentsTopic() {
        TTestHome home;
        TBoxRecorder boxes;
        if (!QFileInfo::exists(ProgramFolder + QStringLiteral("language/lang_en.lng"))) {
            QSKIP("no English language file beside the program");
        }
        auto window = StartMain();
        QVERIFY(window);
        QCOMPARE(window->HelpFile(), HelpFileForLanguage(window->LanguageCode()));
        if (!QFileInfo::exists(window->HelpFile())) QSKIP("no help file beside the program");
        QTest::keyClick(window.get(), Qt::Key_F1);
        auto* viewer = window->findChild<THelpViewer*>();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->Browser->source().fragment(), QStringLiteral("10"));
        viewer->close();

        // Help requests of the other windows: a context, the contents for none, others ignored.
        const QList<std::tuple<int, int, bool, QString>> requests = {
            {1, 110, true, "110"}, {1, 0, true, "10"}, {2, 60, false, ""}};
        for (const auto& [command, data, shown, fragment] : requests) {
            viewer->close();
            QVERIFY(window->HelpChm(command, data));
            QCOMPARE(viewer->isVisible(), shown);
            if (shown) QCOMPARE(viewer->Browser->source().fragment(), fragment);
        }
    }

    void AboutShowsNameAndVersion() {
        TTestHome home;
        TBoxRecorder boxes;
        auto window = StartMain();
        QVERIFY(window);
        QString name;
        QString version;
        QString author;
        QTimer::singleShot(0, window.get(), [&] {
            QWidget* about = QApplication::activeModalWidget();
            if (!about) return;
            name = about->findChild<QLabel*>(QStringLiteral("LabelAppName"))->text();
            version = about->findChild<QLabel*>(QStringLiteral("LabelVersion"))->text();
            author = about->findChild<QLabel*>(QStringLiteral("LabelAppAuthor"))->text();
            about->close();
        });
        window->MenuAbout->trigger();
        QCOMPARE(name, QStringLiteral("Glyfor Classic"));
        QCOMPARE(version, QStringLiteral("Version 1.0.0.1"));
        QCOMPARE(author, QStringLiteral("Made by the Glyfor Classic developers"));
    }

    void ExitClosesAndSaves() {
        TTestHome home;
        TBoxRecorder boxes;
        auto window = StartMain();
        QVERIFY(window);
        QFile::remove(home.IniFile());
        window->MenuExit->trigger();
        QVERIFY(!window->isVisible());
        QVERIFY(ReadFile(home.IniFile()).contains("Rns=1\r\n"));
    }

    void SettingsThatCannotBeWrittenAtCloseAreReported() {
        TTestHome home;
        TBoxRecorder boxes;
        auto window = StartMain();
        QVERIFY(window);
        QVERIFY(QFile::remove(home.IniFile()));
        QVERIFY(QDir().mkpath(home.IniFile()));
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Erreur"));
        QVERIFY(boxes.Boxes[0].Text.startsWith(home.IniFile()));
    }

    void FrameHasItsNamedParts() {
        TTestHome home;
        TBoxRecorder boxes;
        auto window = StartMain();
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
            {"MenuLettering", "Leterring..."},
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
            QCOMPARE(action->text(), caption);
        }
        QCOMPARE(window->MenuSaveAs->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QVERIFY(window->MenuSave->shortcut().isEmpty());
        QCOMPARE(window->MenuRedo->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
        QCOMPARE(window->MenuHelpMain->shortcut(), QKeySequence(QStringLiteral("F1")));
        QCOMPARE(window->PCControlTop->count(), 3);
        QCOMPARE(window->PCControlTop->tabText(0), QStringLiteral("Home"));
        QCOMPARE(window->PCControlTop->tabText(1), QStringLiteral("Glyfor Drive"));
        QCOMPARE(window->PCControlTop->tabText(2), QStringLiteral("Text settings"));
        QCOMPARE(window->PCMemos->tabText(0), QStringLiteral("Text output"));
        QCOMPARE(TMain::HelpContextOf(window->SEHorizontalSpring), 60);
        QCOMPARE(TMain::HelpContextOf(window->BldEdit1), 90);
        QCOMPARE(TMain::HelpContextOf(window->PCMemos), 80);
        const int widths[4] = {100, 100, 200, 50};
        for (int i = 0; i < 4; ++i) QCOMPARE(window->StatusPanels[i]->width(), widths[i]);
    }

    // At the design size every control of the upper tabs lies inside its tab, shows its whole
    // text and overlaps no other control.
    void ControlsNeitherOverlapNorClip() {
        TTestHome home;
        TBoxRecorder boxes;
        auto window = StartMain();
        QVERIFY(window);
        window->resize(677, 537);
        for (int tab = 0; tab < window->PCControlTop->count(); ++tab) {
            window->PCControlTop->setCurrentIndex(tab);
            QWidget* page = window->PCControlTop->widget(tab);
            QTest::qWait(10);
            QList<QWidget*> controls;
            for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (child->isVisible() && !child->objectName().startsWith(QStringLiteral("Img"))) {
                    controls << child;
                }
            }
            QVERIFY(controls.size() >= 3);
            for (QWidget* control : controls) {
                const QByteArray name = control->objectName().toLatin1();
                QVERIFY2(page->rect().contains(control->geometry()), name.constData());
                QVERIFY2(control->width() >= control->minimumSizeHint().width(), name.constData());
                if (auto* label = qobject_cast<QLabel*>(control)) {
                    QVERIFY2(label->width() >= label->sizeHint().width(), name.constData());
                    QVERIFY2(label->height() >= label->sizeHint().height(), name.constData());
                }
                for (QWidget* other : controls) {
                    if (other != control && control->geometry().intersects(other->geometry())) {
                        QFAIL(qPrintable(control->objectName() + QStringLiteral(" overlaps ") +
                                         other->objectName()));
                    }
                }
            }
        }
        QVERIFY(window->BldEdit1->height() > 200);
    }
};

QTEST_MAIN(TStartupTest)
#include "test_startup.moc"
