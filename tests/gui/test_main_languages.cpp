// The main window in each shipped language: the texts added after the first language files (option
// labels, caption, status bar, font kinds, message boxes, file dialogs, printing), the menus' keys,
// a file without the newer keys keeping the built-in texts, the font editor's refusals, failed
// saves and Undo and Redo entries, a picture too large to export and settings that cannot be saved
// in the language.
#include <QAbstractButton>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>

#include <cerrno>

#include "ColorGroup.h"
#include "ColorStringGrid.h"
#include "ExportDialog.h"
#include "FontEditor.h"
#include "GuiFixtures.h"
#include "RowExporter.h"

namespace {

QString ShippedFile(const QString& code) {
    return BuildProgramFolder() + QStringLiteral("language/lang_") + code + QStringLiteral(".lng");
}

// Key=Value entries of a file, as the program reads them.
QMap<QString, QString> Entries(const QString& fileName) {
    QMap<QString, QString> entries;
    for (const QString& fileLine : ReadTextFileLines(fileName)) {
        const QString line = TrimLine(fileLine);
        if (line.startsWith(u';') || line.startsWith(QStringLiteral("//"))) continue;
        const qsizetype at = line.indexOf(u'=');
        if (at > 0) entries[line.left(at)] = line.mid(at + 1);
    }
    return entries;
}

const QStringList NewLabels = {
    "LabelKerning",          "LabelKerningUniversal", "LabelKerningLowline",    "LabelKerningEqual",
    "LabelKerningHierarchy", "LabelKerningPair",      "LabelKerningHardblank",  "LabelKerningBigX",
    "LabelFitting",          "LabelFittingUniversal", "LabelFittingLowline",    "LabelFittingEqual",
    "LabelFittingHierarchy", "LabelFittingMiddleLow", "LabelFittingSupersmush", "LabelRightToLeft",
    "LabelInverse"};

const QStringList NewMessages = {
    "FCaptionFont",       "FStatusSave",        "FKindAll",        "FKindNew",
    "FTitleInformation",  "FTitleConfirmation", "FTitleError",     "FTitleWarning",
    "FButtonOk",          "FButtonYes",         "FButtonNo",       "FButtonCancel",
    "FOverwriteQuestion", "FFilterFonts",       "FFilterXmlFonts", "FFilterFigFonts",
    "FFilterLanguages",   "FFilterAnyFile",     "FFilterRtf",      "FFilterAllFiles",
    "FFilterText",        "FFilterHtml",        "FNoPrinter",      "FPrintToPdf",
    "FHelpBack",          "FHelpHome",          "FLoadTooLarge",   "FLoadUnreadable",
    "FLoadNotAFont",      "FLoadZeroHeight",    "FLoadTooManyCharacters", "FLoadNoCharacter",
    "FLoadDamaged",       "FLoadDamagedZip",    "FLoadOutOfMemory", "FLoadUnknown"};

// The wording with each %s replaced by the next value.
QString Filled(QString wording, const QStringList& values) {
    for (const QString& value : values) {
        const qsizetype at = wording.indexOf(QStringLiteral("%s"));
        if (at >= 0) wording.replace(at, 2, value);
    }
    return wording;
}

// The words of a text, in lower case, of three letters or more.
QSet<QString> Words(const QString& text) {
    QSet<QString> words;
    static const QRegularExpression notLetters(QStringLiteral("[^\\p{L}]+"));
    for (const QString& word : text.toLower().split(notLetters, Qt::SkipEmptyParts)) {
        if (word.size() >= 3) words.insert(word);
    }
    return words;
}

// The words of the English texts of those keys that no text of the language file holds.
QSet<QString> EnglishOnlyWords(const QMap<QString, QString>& language, const QStringList& keys) {
    QSet<QString> english;
    const QMap<QString, QString> englishTexts = Entries(ShippedFile("en"));
    for (const QString& key : keys) english += Words(englishTexts.value(key));
    for (const QString& text : language) english -= Words(text);
    return english;
}

TFontEditor* EditorOf(const TMain& window) {
    return window.findChild<TFontEditor*>(QStringLiteral("FontEditor"));
}

// The key a caption marks with "&"; null when it marks none.
QChar Mnemonic(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return caption[i + 1].toLower();
        ++i;
    }
    return QChar();
}

}  // namespace

class TMainLanguagesTest : public QObject {
    Q_OBJECT

private:
    // Starts the window in a language, as a start after that language was chosen.
    static std::unique_ptr<TMain> StartIn(TTestHome& home, const QString& code) {
        WriteFile(home.IniFile(), ("[Files]\r\nLanguage=" + code + "\r\nRns=1\r\n").toLatin1());
        return StartMain(home);
    }

    // A window started in a language, its message boxes and file dialogs recorded, and the texts
    // of the language's file. The recorders go before the home they answer for.
    struct TWindowInLanguage {
        explicit TWindowInLanguage(const QString& code)
            : Boxes(Home), Dialogs(Home), Window(StartIn(Home, code)),
              Texts(Entries(ShippedFile(code))) {}
        TTestHome Home;
        TBoxRecorder Boxes;
        TDialogScript Dialogs;
        std::unique_ptr<TMain> Window;
        QMap<QString, QString> Texts;
    };

private slots:
    void ShippedFilesHoldTheNewKeys() {
        const QStringList kinds = {"Standard", "Slanted",    "Script", "Shadow",
                                   "Block",    "Decorative", "Hebrew", "Single line"};
        for (const QString code : {"en", "fr", "de", "es"}) {
            const QMap<QString, QString> entries = Entries(ShippedFile(code));
            for (const QString& key :
                 NewLabels + NewMessages + QStringList{"MenuLetterAsYouType"}) {
                QVERIFY2(!entries.value(key).isEmpty(), qPrintable(code + u' ' + key));
            }
            for (const QString& kind : kinds) {
                QVERIFY2(!entries.value("FontKind-" + kind).isEmpty(),
                         qPrintable(code + u' ' + kind));
            }
            QCOMPARE(entries.value("FOverwriteQuestion").count(QStringLiteral("%s")), 1);
            QVERIFY(!entries.value("MenuLettering").contains("Leterring"));
        }
        QCOMPARE(Entries(ShippedFile("en")).value("MenuLettering"), "&Lettering...");
    }

    // Every menu of the main window, in every shipped file, marks a key on each item, none twice
    // in one menu (the menu bar's own menus included).
    void MenusHaveKeysInEveryLanguage() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        for (const QString code : {"en", "fr", "de", "es"}) {
            window->OpenLanguageFile(ShippedFile(code));
            auto* bar = Control<QMenuBar>(window.get(), "MainMenu1");
            QList<QList<QAction*>> menus{bar->actions()};
            for (QAction* top : bar->actions()) {
                if (top->menu()) menus << top->menu()->actions();
            }
            menus << Control<QMenu>(window.get(), "PopUpOutput")->actions();
            for (const QList<QAction*>& menu : menus) {
                QSet<QChar> keys;
                for (const QAction* item : menu) {
                    if (item->isSeparator()) continue;
                    const QChar key = Mnemonic(item->text());
                    QVERIFY2(!key.isNull(), qPrintable(code + u' ' + item->text()));
                    QVERIFY2(!keys.contains(key), qPrintable(code + u' ' + item->text()));
                    keys.insert(key);
                }
            }
        }
    }

    // Alt with a menu's key opens it; F10 opens the first menu.
    void MenusOpenFromTheKeyboard_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::newRow("English File") << "en" << int(Qt::Key_F) << "MenuFile";
        QTest::newRow("English Preferences") << "en" << int(Qt::Key_P) << "MenuPreferences";
        QTest::newRow("German Datei") << "de" << int(Qt::Key_D) << "MenuFile";
        QTest::newRow("French Aide") << "fr" << int(Qt::Key_A) << "MenuHelp";
        QTest::newRow("Spanish Ayuda") << "es" << int(Qt::Key_Y) << "MenuHelp";
    }

    void MenusOpenFromTheKeyboard() {
        QFETCH(QString, language);
        QFETCH(int, key);
        QFETCH(QString, menu);
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartIn(home, language);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* opened = window->findChild<QMenu*>(menu);
        QTest::keyClick(window.get(), Qt::Key(key), Qt::AltModifier);
        QTRY_VERIFY(opened->isVisible());
        QTest::keyClick(opened, Qt::Key_Escape);
        QTRY_VERIFY(!opened->isVisible());
        QTest::keyClick(window.get(), Qt::Key_F10);
        QTRY_VERIFY(Control<QMenu>(window.get(), "MenuFile")->isVisible());
    }

    void EveryTextInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        for (const char* code : {"en", "fr", "de", "es"}) QTest::newRow(code) << code;
    }

    // What the newer keys name shows in the language, from the window to its boxes and dialogs.
    void EveryTextInTheLanguage() {
        QFETCH(QString, language);
        TWindowInLanguage in(language);
        QVERIFY(in.Window);
        TMain* window = in.Window.get();
        const QMap<QString, QString>& texts = in.Texts;
        for (const QString& label : NewLabels) {
            QCOMPARE(window->findChild<QLabel*>(label)->text(), texts.value(label));
        }
        QCOMPARE(Action(window, "MenuLetterAsYouType")->text(), texts.value("MenuLetterAsYouType"));
        // The caption names the font the start-up opened.
        QCOMPARE(ShownTitle(window),
                 "Glyfor Classic - " + texts.value("FCaptionFont") + ' ' +
                     QString::fromStdU32String(window->Engine().FFontValues.FontName));
        // The kinds, the shipped index's names included.
        auto* kinds = Control<QComboBox>(window, "CBFontKind");
        QVERIFY(!kinds->isEditable());
        QVERIFY(kinds->itemText(0).startsWith(texts.value("FKindAll") + " ("));
        QStringList shown;
        for (int i = 0; i < kinds->count(); ++i) shown << kinds->itemText(i);
        QVERIFY2(shown.contains(texts.value("FontKind-Slanted") + " (3)"),
                 qPrintable(shown.join('|')));

        // A notice, the overwrite question and the dialogs' filters.
        Action(window, "MenuConvertFigToXml")->trigger();
        QCOMPARE(in.Boxes.Boxes.size(), 1);
        QCOMPARE(in.Boxes.Boxes[0].Title, texts.value("FTitleInformation"));
        QCOMPARE(in.Boxes.Boxes[0].Buttons, QStringList{texts.value("FButtonOk")});
        const QString existing = in.Home.DataFolder() + "taken.txt";
        WriteFile(existing, "keep me");
        in.Boxes.Answer = QMessageBox::Cancel;
        in.Dialogs.Choose(existing, 4);
        Action(window, "MenuSaveAs")->trigger();
        QCOMPARE(in.Boxes.Boxes.size(), 2);
        QCOMPARE(in.Boxes.Boxes[1].Title, texts.value("FTitleConfirmation"));
        QCOMPARE(in.Boxes.Boxes[1].Text,
                 QString(texts.value("FOverwriteQuestion")).replace("%s", existing));
        // The box lays its buttons out in the platform's order.
        QCOMPARE(QSet<QString>(in.Boxes.Boxes[1].Buttons.begin(), in.Boxes.Boxes[1].Buttons.end()),
                 (QSet<QString>{texts.value("FButtonYes"), texts.value("FButtonCancel")}));
        QCOMPARE(ReadFile(existing), QByteArray("keep me"));
        QCOMPARE(in.Dialogs.Asked.last().Filter, texts.value("FFilterRtf") + " (*.rtf)");
        in.Dialogs.Cancel();
        Action(window, "MenuOpenFont")->trigger();
        QCOMPARE(in.Dialogs.Asked.last().Filter, texts.value("FFilterFonts") + " (*.xml, *.flf)");
        in.Dialogs.Cancel();
        Action(window, "MenuWallpaper")->trigger();
        QCOMPARE(in.Dialogs.Asked.last().Filter, texts.value("FFilterAnyFile") + " (*.*)");

        // The status bar after a save.
        in.Dialogs.Choose(in.Home.DataFolder() + "out.txt", 4);
        Action(window, "MenuSaveAs")->trigger();
        QCOMPARE(window->StatusPanel(2), texts.value("FStatusSave") + " out.txt");

        // Printing without a printer.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            Action(window, "MenuPrint")->trigger();
            QCOMPARE(in.Boxes.Boxes.last().Title, texts.value("FTitleError"));
            QCOMPARE(in.Boxes.Boxes.last().Text,
                     texts.value("FNoPrinter") + '\n' + texts.value("FPrintToPdf"));
        }
    }

    // A font that does not load says why in the chosen language.
    void FontFailureInTheLanguage() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        auto window = StartIn(home, "de");
        QVERIFY(window);
        const QMap<QString, QString> texts = Entries(ShippedFile("de"));
        const QString notAFont = home.DataFolder() + "note.flf";
        WriteFile(notAFont, "just a note\n");
        const QString flat = home.DataFolder() + "flat.flf";
        WriteFile(flat, "flf2a$ 0 0 10 0 0\n");
        const QString missing = home.DataFolder() + "missing.flf";
        const std::pair<QString, QString> cases[] = {{notAFont, "FLoadNotAFont"},
                                                     {flat, "FLoadZeroHeight"},
                                                     {missing, "FLoadUnreadable"}};
        for (const auto& [file, key] : cases) {
            dialogs.Choose(file, 1);
            Action(window.get(), "MenuOpenFont")->trigger();
            QVERIFY2(!boxes.Boxes.isEmpty(), qPrintable(key));
            QCOMPARE(boxes.Boxes.last().Title, texts.value("FTitleWarning"));
            QCOMPARE(boxes.Boxes.last().Text, texts.value("FUnexpectedError") + '\n' + file +
                                                  " : " + texts.value(key) + '.');
            QVERIFY(texts.value(key) != Entries(ShippedFile("en")).value(key));
        }
        // The font that was open stays.
        QVERIFY(window->Engine().FontLoaded());
    }

    // A file written before the newer keys leaves their built-in texts; the texts the window
    // builds follow a language change at once.
    void FileWithoutTheNewKeysKeepsTheBuiltInTexts() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        auto window = StartIn(home, "de");
        QVERIFY(window);
        dialogs.Choose(home.DataFolder() + "out.txt", 4);
        Action(window.get(), "MenuSaveAs")->trigger();
        QCOMPARE(window->StatusPanel(2), "Gespeichert: out.txt");
        QTemporaryDir files;
        const QString older = files.path() + "/lang_old.lng";
        WriteFile(older, "Language=xx\r\nMenuFile=Fichier\r\nLabelOpenFont=Police :\r\n");
        window->OpenLanguageFile(older);
        QCOMPARE(ShownTitle(window.get()),
                 "Glyfor Classic - Font : " +
                     QString::fromStdU32String(window->Engine().FFontValues.FontName));
        QCOMPARE(window->StatusPanel(2), "Save : out.txt");
        auto* kinds = Control<QComboBox>(window.get(), "CBFontKind");
        QVERIFY(kinds->itemText(0).startsWith("All ("));
        QVERIFY(kinds->findText("Slanted (3)") >= 0);
        Action(window.get(), "MenuConvertFigToXml")->trigger();
        QCOMPARE(boxes.Boxes.last().Title, "Information");
        const QString existing = home.DataFolder() + "out.txt";
        boxes.Answer = QMessageBox::Cancel;
        dialogs.Choose(existing, 4);
        Action(window.get(), "MenuSaveAs")->trigger();
        QCOMPARE(boxes.Boxes.last().Text,
                 existing + QString::fromUtf8(" existe déjà. Voulez-vous le remplacer ?"));
        QCOMPARE(
            QSet<QString>(boxes.Boxes.last().Buttons.begin(), boxes.Boxes.last().Buttons.end()),
            (QSet<QString>{"&Oui", "Annuler"}));
        QCOMPARE(dialogs.Asked.last().Filter, QString::fromUtf8("Texte formaté (*.rtf)"));
        // Captions the older file does not name keep what the German file set.
        QCOMPARE(Control<QLabel>(window.get(), "LabelKerning")->text(), "Unterschneiden");
        QCOMPARE(Control<QLabel>(window.get(), "LabelOpenFont")->text(), "Police :");
        const QString notAFont = home.DataFolder() + "note.flf";
        WriteFile(notAFont, "just a note\n");
        dialogs.Choose(notAFont, 1);
        Action(window.get(), "MenuOpenFont")->trigger();
        QVERIFY(boxes.Boxes.last().Text.endsWith('\n' + notAFont + " : it is not a font."));
    }

    void EditorFailuresInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        for (const char* code : {"fr", "de", "es"}) QTest::newRow(code) << code;
    }

    void OutputSaveFailureInTheLanguage_data() { EditorFailuresInTheLanguage_data(); }

    // The output saved where it cannot be written: the file and the reason, in the language.
    void OutputSaveFailureInTheLanguage() {
        QFETCH(QString, language);
        TWindowInLanguage in(language);
        QVERIFY(in.Window);
        TMain* window = in.Window.get();
        const QMap<QString, QString>& texts = in.Texts;
        Control<QPlainTextEdit>(window, "MemoInput")->setPlainText(QStringLiteral("Hi"));
        const QString file = in.Home.DataFolder() + "missing/out.txt";
        in.Dialogs.Choose(file, 4);
        Action(window, "MenuSaveAs")->trigger();
        QTRY_COMPARE(in.Boxes.Boxes.size(), 1);
        const QString shown = in.Boxes.Boxes[0].Text;
        QCOMPARE(shown, Filled(texts.value("FCannotSaveFile"),
                               {file, texts.value("FSaveReasonNoSuchFolder")}));
        const QSet<QString> english =
            EnglishOnlyWords(texts, {"FCannotSaveFile", "FSaveReasonNoSuchFolder"});
        QVERIFY(english.size() >= 4);
        QVERIFY2(!Words(QString(shown).remove(file)).intersects(english), qPrintable(shown));
        QVERIFY(!QFileInfo::exists(in.Home.DataFolder() + "missing"));
    }

    void PictureTooLargeInTheLanguage_data() { EditorFailuresInTheLanguage_data(); }

    // A PNG export larger than a picture can hold is refused naming its size and the limits, in
    // the language: the export's failure around the refusal's own words.
    void PictureTooLargeInTheLanguage() {
        QFETCH(QString, language);
        TWindowInLanguage in(language);
        QVERIFY(in.Window);
        TMain* window = in.Window.get();
        const QMap<QString, QString>& texts = in.Texts;
        const QString font = in.Home.DataFolder() + "small.flf";
        WriteFile(font, SmallFigfont(3, 2, 1));
        window->OpenFontDirect(font);
        // Lettered in colour, as the picture would show it.
        Control<QPlainTextEdit>(window, "MemoInput")->setPlainText(QString("WM").repeated(500));
        Control<TColorGroup>(window, "GBColors")->CBColorizeText->click();
        QTRY_VERIFY(Output(window)->Document().Coloured());
        int png = 0;
        while (exporting::ExportFormats[png].Format != exporting::TExportFormat::Png) ++png;
        in.Home.Context.DialogRunner = [png](QDialog& dialog) {
            if (dialog.objectName() != QStringLiteral("Export"))
                return static_cast<int>(QDialog::Rejected);
            dialog.show();
            Control<QComboBox>(&dialog, "ComboExportFormat")->setCurrentIndex(png);
            Control<QSpinBox>(&dialog, "SpinExportSize")->setValue(TExportChoice::MaxFontSize);
            QTest::mouseClick(Control<QPushButton>(&dialog, "ButtonExportOk"), Qt::LeftButton);
            return dialog.result();
        };
        const QString file = in.Home.DataFolder() + "huge.png";
        in.Dialogs.Choose(file, png + 1);
        Action(window, "MenuExport")->trigger();
        QTRY_COMPARE(in.Boxes.Boxes.size(), 1);
        const QString shown = in.Boxes.Boxes[0].Text;
        // The wording filled with the picture's width and height and the two limits.
        QString pattern = QRegularExpression::escape(
            Filled(texts.value("FExportFailed"), {texts.value("FExportPictureTooLarge")}));
        pattern.replace(QRegularExpression::escape("%s"), QStringLiteral("(\\d+)"));
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(shown);
        QVERIFY2(match.hasMatch(), qPrintable(shown));
        const qint64 width = match.captured(1).toLongLong(),
                     height = match.captured(2).toLongLong();
        QCOMPARE(match.captured(3).toLongLong(), qint64(exporting::kMaxPictureSide));
        QCOMPARE(match.captured(4).toLongLong(), qint64(exporting::kMaxPicturePixels));
        QVERIFY(width * height > exporting::kMaxPicturePixels ||
                std::max(width, height) > exporting::kMaxPictureSide);
        const QSet<QString> english =
            EnglishOnlyWords(texts, {"FExportFailed", "FExportPictureTooLarge"});
        QVERIFY(english.size() >= 8);
        QVERIFY2(!Words(shown).intersects(english), qPrintable(shown));
        QVERIFY(!QFileInfo::exists(file));
    }

    void SettingsSaveFailureInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("folder");  // a folder in the settings file's place, or read-only
        QTest::addColumn<QString>("reason");
        for (const char* code : {"fr", "de", "es"}) {
            QTest::addRow("%s folder", code) << code << true << "FSaveReasonNotAFile";
            QTest::addRow("%s read-only", code) << code << false << "FSaveReasonReadOnlyFile";
        }
    }

    // Settings that cannot be saved when the window closes: the file and why, in the language,
    // and the file left as it was.
    void SettingsSaveFailureInTheLanguage() {
        QFETCH(QString, language);
        QFETCH(bool, folder);
        QFETCH(QString, reason);
        TWindowInLanguage in(language);
        QVERIFY(in.Window);
        const QMap<QString, QString>& texts = in.Texts;
        const QString ini = in.Home.IniFile();
        const QByteArray before = ReadFile(ini);
        if (folder) {
            QVERIFY(QFile::remove(ini));
            QVERIFY(QDir().mkdir(ini));
        } else {
            QFile(ini).setPermissions(QFileDevice::ReadOwner);
        }
        in.Window->close();
        QCOMPARE(in.Boxes.Boxes.size(), 1);
        const QString shown = in.Boxes.Boxes[0].Text;
        QCOMPARE(shown, Filled(texts.value("FCannotSaveSettings"), {ini, texts.value(reason)}));
        const QSet<QString> english = EnglishOnlyWords(texts, {"FCannotSaveSettings", reason});
        QVERIFY(english.size() >= 4);
        QVERIFY2(!Words(QString(shown).remove(ini)).intersects(english), qPrintable(shown));
        if (folder)
            QVERIFY(QFileInfo(ini).isDir());
        else
            QCOMPARE(ReadFile(ini), before);
    }

    // A font the FIGfont writer refuses and files that cannot be written are said wholly in the
    // language, in the font editor and in the main window: no English word of the English texts
    // is left in them.
    void EditorFailuresInTheLanguage() {
        QFETCH(QString, language);
        TWindowInLanguage in(language);
        QVERIFY(in.Window);
        TMain* window = in.Window.get();
        const QMap<QString, QString>& texts = in.Texts;
        // A font whose "A" is 300 columns wide: more than a FIGfont header can declare.
        QByteArray bytes = SmallFigfont(1, 1, 0);
        bytes.replace("flf2a$ 1 1 3 ", "flf2a$ 1 1 310 ");
        bytes.replace("\nA@@\n", "\n" + QByteArray(300, 'A') + "@@\n");
        const QString wide = in.Home.DataFolder() + "wide.flf";
        WriteFile(wide, bytes);
        window->OpenFontDirect(wide);
        Action(window, "MenuFontEditor")->trigger();
        TFontEditor* editor = EditorOf(*window);
        QVERIFY(editor && editor->isVisible());

        in.Boxes.Boxes.clear();
        const QString fig = in.Home.DataFolder() + "wide-out.flf";
        in.Dialogs.Choose(fig, 2);
        editor->MenuFESaveFontAs->trigger();
        QVERIFY(!QFileInfo::exists(fig));
        QCOMPARE(in.Boxes.Boxes.size(), 1);
        const QString refused = in.Boxes.Boxes[0].Text;
        // The only row is the last: it is written with two end marks.
        QCOMPARE(refused,
                 Filled(texts.value("FFigFontRefused"),
                        {Filled(texts.value("FRefusedRowTooLong"), {"1", "65", "302", "255"})}));
        const QSet<QString> refusalEnglish =
            EnglishOnlyWords(texts, {"FFigFontRefused", "FRefusedRowTooLong"});
        QVERIFY(refusalEnglish.size() >= 8);
        QVERIFY2(!Words(refused).intersects(refusalEnglish), qPrintable(refused));

        // Files that cannot be written, for reasons the language words.
        WriteFile(in.Home.DataFolder() + "plain", "a file, not a folder");
        const QString locked = in.Home.DataFolder() + "locked.xml";
        WriteFile(locked, "old");
        QFile(locked).setPermissions(QFileDevice::ReadOwner);
        const std::pair<QString, QString> cases[] = {
            {in.Home.DataFolder() + "missing/font.xml", "FSaveReasonNoSuchFolder"},
            {in.Home.DataFolder() + "plain/font.xml", "FSaveReasonNotAFolder"},
            {locked, "FSaveReasonReadOnlyFile"},
        };
        for (const auto& [file, reason] : cases) {
            in.Boxes.Boxes.clear();
            in.Boxes.Answer = QMessageBox::Yes;  // replacing the existing file
            in.Dialogs.Choose(file, 1);
            editor->MenuFESaveFontAs->trigger();
            QVERIFY2(!in.Boxes.Boxes.isEmpty(), qPrintable(reason));
            const QString shown = in.Boxes.Boxes.last().Text;
            QCOMPARE(shown, Filled(texts.value("FCannotWriteFont"), {file, texts.value(reason)}));
            const QSet<QString> english = EnglishOnlyWords(texts, {"FCannotWriteFont", reason});
            QVERIFY2(english.size() >= 4, qPrintable(reason));
            QVERIFY2(!Words(QString(shown).remove(file)).intersects(english), qPrintable(shown));
        }
        QCOMPARE(ReadFile(locked), QByteArray("old"));

        // Converting the FIGfont to XML from the main window says a failed write alike.
        in.Boxes.Boxes.clear();
        const QString nowhere = in.Home.DataFolder() + "missing/converted.xml";
        in.Dialogs.Choose(nowhere, 1);
        Action(window, "MenuConvertFigToXml")->trigger();
        const QString notWritten = Filled(texts.value("FCannotWriteFont"),
                                          {nowhere, texts.value("FSaveReasonNoSuchFolder")});
        QCOMPARE(in.Boxes.Texts(), QStringList{notWritten});

        // The error codes of the common reasons take the language's words; any other the
        // system's own.
        const std::pair<int, QString> codes[] = {{EACCES, "FSaveReasonPermissionDenied"},
                                                 {EPERM, "FSaveReasonPermissionDenied"},
                                                 {ENOSPC, "FSaveReasonDiskFull"},
                                                 {EROFS, "FSaveReasonReadOnlyFileSystem"},
                                                 {ENAMETOOLONG, "FSaveReasonNameTooLong"},
                                                 {EXDEV, ""}};
        for (const auto& [code, reason] : codes) {
            const QString said = SaveReasonText(window->Context().Texts,
                                                lettering::TSaveFailure::System, code, "system");
            QCOMPARE(said, reason.isEmpty() ? QStringLiteral("system") : texts.value(reason));
        }
    }

    // The Undo and Redo entries of the font editor: the language's prefix and the step's name in
    // the language, worded again when the language changes.
    void EditorUndoEntriesFollowTheLanguage() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartIn(home, "fr");
        QVERIFY(window);
        const QString font = home.DataFolder() + "small.flf";
        WriteFile(font, SmallFigfont(2, 2, 0));
        window->OpenFontDirect(font);
        Action(window.get(), "MenuFontEditor")->trigger();
        TFontEditor* editor = EditorOf(*window);
        QVERIFY(editor && editor->isVisible());
        QMap<QString, QString> texts = Entries(ShippedFile("fr"));
        QCOMPARE(editor->MenuFEUndo->text(), texts.value("MenuFEUndo"));
        QVERIFY(!editor->MenuFEUndo->isEnabled());

        // A stroke on the character shown (the blank, code 32).
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("ButtonChar35")),
                          Qt::LeftButton);
        const QRect cell = editor->GridEditor->visualRect(editor->GridEditor->model()->index(0, 0));
        QTest::mouseClick(editor->GridEditor->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(editor->MenuFEUndo->text(),
                 texts.value("MenuFEUndo") + ' ' + texts.value("FStepPaint") + " 32");
        QCOMPARE(editor->MenuFERedo->text(), texts.value("MenuFERedo"));
        editor->MenuFEUndo->trigger();
        QCOMPARE(editor->MenuFERedo->text(),
                 texts.value("MenuFERedo") + ' ' + texts.value("FStepPaint") + " 32");

        window->OpenLanguageFile(ShippedFile("de"));
        texts = Entries(ShippedFile("de"));
        QCOMPARE(editor->MenuFEUndo->text(), texts.value("MenuFEUndo"));
        QCOMPARE(editor->MenuFERedo->text(),
                 texts.value("MenuFERedo") + ' ' + texts.value("FStepPaint") + " 32");
        QVERIFY(texts.value("FStepPaint") != Entries(ShippedFile("fr")).value("FStepPaint"));
        editor->MenuFERedo->trigger();
        QCOMPARE(editor->MenuFEUndo->text(),
                 texts.value("MenuFEUndo") + ' ' + texts.value("FStepPaint") + " 32");

        // A step of the whole font, named without a character.
        boxes.Answer = QMessageBox::Discard;
        editor->MenuFENewFont->trigger();
        QCOMPARE(editor->MenuFEUndo->text(),
                 texts.value("MenuFEUndo") + ' ' + texts.value("FStepNewFont"));
        QCOMPARE(editor->MenuFEUndo->toolTip(),
                 QString(editor->MenuFEUndo->text()).remove('&'));

        window->OpenLanguageFile(ShippedFile("en"));
        QCOMPARE(editor->MenuFEUndo->text(), QStringLiteral("&Undo New font"));
    }
};

QTEST_MAIN(TMainLanguagesTest)
#include "test_main_languages.moc"
