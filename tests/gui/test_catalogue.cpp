// The font catalogue: the fonts folder's files, the kinds of the index file, and opening and
// converting fonts.
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include "FontCatalogue.h"
#include "GuiFixtures.h"

namespace {

// Works the main window's font lists, font opening and conversion as a user would, and checks the
// shown lists, the loaded font and the message boxes. A test fills the fonts folder before it
// starts the window, because start-up reads the folder and opens the first font. File dialogs take
// their answers from a script that must be filled before the menu action runs. The engine's file
// extension or height tells which font is loaded, and an empty box recorder shows that nothing was
// reported. One test reads the catalogue without a window.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Picks an entry of a drop-down list with the arrow keys, as a user does.
void ChooseItem(QComboBox* combo, const QString& text) {
    const int wanted = combo->findText(text);
    // Without this stop a missing entry would give -1, and the second loop would press Up for ever
    // at the top of the list. A failed check returns from this helper alone; the calling test goes
    // on.
    QVERIFY2(wanted >= 0, qPrintable(text));
    // Each key moves one entry, so the entries on the way are chosen too, with whatever the window
    // does for them. From "All" to a third entry, the second is chosen first.
    combo->setFocus();
    while (combo->currentIndex() < wanted) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > wanted) QTest::keyClick(combo, Qt::Key_Up);
    // A choice may make the window fill the list again, so the entry is checked once more at the
    // end.
    QCOMPARE(combo->currentText(), text);
}

// Types a name into an editable list's field, as a user does.
void TypeInto(QComboBox* combo, const QString& text) {
    // The old name is selected and deleted first. The new one then arrives letter by letter, so
    // the window sees every partial name.
    combo->lineEdit()->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(combo->lineEdit(), text);
}

}  // namespace

// QtTest runs each private slot as a test of its own. The two helpers stand outside the slots
// section so that they are not taken for tests.
class TCatalogueTest : public QObject {
    Q_OBJECT

private:
    // Writes a loadable FIGfont, and an XML font made from it, under the given names.
    static void WriteFonts(const QString& folder, const QStringList& figNames,
                           const QStringList& xmlNames) {
        // Height 2 is what IsXmlFont looks for later, so the two have to change together.
        for (const QString& name : figNames) WriteFile(folder + name, SmallFigfont(2, 2, 1));
        if (xmlNames.isEmpty()) return;
        // The name holds neither "xml" nor "flf", and the file is removed again below, so it does
        // not count among the fonts.
        const QString source = folder + QStringLiteral("source.tmp");
        WriteFile(source, SmallFigfont(2, 2, 1));
        lettering::TBldEngine engine;
        // The engine takes a byte string as the path, so the name is first put into the file
        // system's encoding.
        QVERIFY(engine.LoadFontFile(QFile::encodeName(source).toStdString()));
        for (const QString& name : xmlNames) {
            // One loaded font is saved under each name, so the XML fonts differ in name alone.
            engine.SaveFontAsXml(QFile::encodeName(folder + name).toStdString());
        }
        QFile::remove(source);
    }

    // Loads the file with an engine of its own, apart from the window's. The extension shows that
    // it was read as XML, and the height that the font's values came through the conversion.
    static bool IsXmlFont(const QString& fileName) {
        lettering::TBldEngine engine;
        return engine.LoadFontFile(QFile::encodeName(fileName).toStdString()) &&
               engine.FFontValues.FileExt == U".xml" && engine.FFontValues.Height == 2;
    }

private slots:
    void FontFilesAreTheNamesWithXmlOrFlf() {
        TTestHome home;
        TBoxRecorder boxes(home);
        const QString fonts = home.FontsFolder();
        WriteFonts(fonts, {QStringLiteral("a.flf")}, {QStringLiteral("b.xml")});
        // "x.flf.bak" and "flfx" are expected in the list because "flf" may stand anywhere in the
        // name. "X.FLF" is not, since case counts, and neither are "c.txt", "notes" and "y.fl".
        for (const char* name : {"c.txt", "notes", "x.flf.bak", "X.FLF", "flfx", "y.fl"}) {
            WriteFile(fonts + QString::fromLatin1(name), "not opened");
        }
        // A folder must stay out of the list even when its name would fit a font.
        QDir().mkpath(fonts + QStringLiteral("folder.flf"));
        auto window = StartMain(home);
        QVERIFY(window);
        // Four are a.flf, b.xml, flfx and x.flf.bak. Without an index file there is no "New" entry
        // and no kind.
        QCOMPARE(Items(Control<QComboBox>(window.get(), "CBFontKind")),
                 QStringList{QStringLiteral("All (4)")});
        // The list is sorted by name, whatever order the files were written in.
        QCOMPARE(Items(Control<QComboBox>(window.get(), "CBBigFontFile")),
                 (QStringList{"a.flf", "b.xml", "flfx", "x.flf.bak"}));
        // Start-up opens the first font of the list.
        QCOMPARE(Control<QComboBox>(window.get(), "CBBigFontFile")->currentText(),
                 QStringLiteral("a.flf"));
        QVERIFY(window->Engine().FontLoaded());
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : a"));
        // No message also shows that the unreadable files were listed without being loaded.
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void KindsComeFromTheIndex() {
        TTestHome home;
        TBoxRecorder boxes(home);
        const QString fonts = home.FontsFolder();
        WriteFonts(fonts, {QStringLiteral("a.flf")}, {QStringLiteral("b.xml")});
        // The index names a.flf, which exists, and z.flf, which does not, so "Banner" counts 1. No
        // block names b.xml, so it is the one new font. The lines end with CR LF here and with a
        // plain LF in the next test.
        WriteFile(fonts + QStringLiteral("_Glyfor_Index_Font_Files.txt"),
                  "<Banner>\r\na.flf\r\nz.flf\r\n</Banner>\r\n");
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(Items(Control<QComboBox>(window.get(), "CBFontKind")),
                 (QStringList{"All (2)", "New (1)", "Banner (1)"}));

        // "New" lies between "All" and "Banner", so the keys pass through it and its font list on
        // the way.
        ChooseItem(Control<QComboBox>(window.get(), "CBFontKind"), QStringLiteral("Banner (1)"));
        QCOMPARE(Items(Control<QComboBox>(window.get(), "CBBigFontFile")),
                 QStringList{QStringLiteral("a.flf")});
        ChooseItem(Control<QComboBox>(window.get(), "CBFontKind"), QStringLiteral("New (1)"));
        QCOMPARE(Items(Control<QComboBox>(window.get(), "CBBigFontFile")),
                 QStringList{QStringLiteral("b.xml")});
        // Choosing a kind opens its first font.
        QVERIFY(window->Engine().FontLoaded());
        // b.xml is the only font under "New", so the extension proves that the choice opened it.
        QCOMPARE(window->Engine().FFontValues.FileExt, U".xml");
        QVERIFY(window->FontReady());
        ChooseItem(Control<QComboBox>(window.get(), "CBFontKind"), QStringLiteral("All (2)"));
        QCOMPARE(Items(Control<QComboBox>(window.get(), "CBBigFontFile")),
                 (QStringList{"a.flf", "b.xml"}));
        // Going back to "All" opens a.flf, the first of the full list, in place of the XML font.
        QCOMPARE(window->Engine().FFontValues.FileExt, U".flf");
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void IndexBlocksAreReadAsTheCatalogueReadsThem() {
        TTestHome home;
        TBoxRecorder boxes(home);
        const QString fonts = home.FontsFolder();
        WriteFonts(fonts, {QStringLiteral("a.flf"), QStringLiteral("c.flf")},
                   {QStringLiteral("b.xml")});
        // Each block tries one case. The comments block makes no kind, "Solo" opens and closes on
        // one line and so lists nothing, and "Gone" names a file that is not in the folder. c.flf
        // is in no block and must come out as new.
        WriteFile(fonts + QStringLiteral("_Glyfor_Index_Font_Files.txt"),
                  "<Script> a.flf\nb.xml\n</Script>\n"
                  "<comments>\nFree text naming a.flf\n</comments>\n"
                  "<Allegro>\nb.xml\n</Allegro>\n"
                  "<Newton>\na.flf\n</Newton>\n"
                  "<Solo>a.flf</Solo>\n"
                  "<Gone>\nmissing.flf\n</Gone>\n");
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(Items(Control<QComboBox>(window.get(), "CBFontKind")),
                 (QStringList{"All (3)", "New (1)", "Script (1)", "Allegro (1)", "Newton (1)"}));

        // Each pair is an entry of the kind list and the fonts it must show. The order makes the
        // keys go both down and up the list.
        const QList<std::pair<QString, QStringList>> cases = {
            // The name on the opening tag's line is not listed.
            {QStringLiteral("Script (1)"), {"b.xml"}},
            // Kinds whose names hold "All" or "New" list their own fonts, as any kind (the
            // entries carry their kind, whatever language shows their names).
            {QStringLiteral("Allegro (1)"), {"b.xml"}},
            {QStringLiteral("Newton (1)"), {"a.flf"}},
            {QStringLiteral("All (3)"), {"a.flf", "b.xml", "c.flf"}},
            {QStringLiteral("New (1)"), {"c.flf"}},
        };
        for (const auto& [kind, files] : cases) {
            // The files are compared right after the choice, so the font list has to be filled
            // again before the key press returns.
            ChooseItem(Control<QComboBox>(window.get(), "CBFontKind"), kind);
            QCOMPARE(Items(Control<QComboBox>(window.get(), "CBBigFontFile")), files);
        }
        QVERIFY(boxes.Boxes.isEmpty());
    }

    // The lists without a window: what the Home tab shows comes from the folder alone.
    void CatalogueReadsTheFolderWithoutAWindow() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString fonts = folder.path() + u'/';
        // Written out of order, so that the sorted result below is the catalogue's doing;
        // notes.txt must drop out.
        for (const char* name : {"b.flf", "a.xml", "c.flf", "notes.txt"}) {
            WriteFile(fonts + QString::fromLatin1(name), "not read");
        }
        TFontCatalogue catalogue;
        // Without an index file there are no kinds and no new fonts.
        catalogue.Read(fonts);
        QCOMPARE(catalogue.AllFonts(), (QStringList{"a.xml", "b.flf", "c.flf"}));
        QVERIFY(catalogue.NewFonts().isEmpty());
        QVERIFY(catalogue.Kinds().isEmpty());
        // FontsOfKind is static and takes the folder itself, so it does not depend on the reading
        // above. Without an index file it gives an empty list.
        QVERIFY(TFontCatalogue::FontsOfKind(fonts, QStringLiteral("Banner")).isEmpty());

        // "gone.flf" is not in the folder. "Banner" therefore keeps two of its three names,
        // "Empty" keeps none and makes no kind, and b.flf, named nowhere, is new.
        WriteFile(TFontCatalogue::IndexFileName(fonts),
                  "<Banner>\nc.flf\ngone.flf\na.xml\n</Banner>\n<Empty>\ngone.flf\n</Empty>\n");
        catalogue.Read(fonts);
        QCOMPARE(catalogue.NewFonts(), QStringList{QStringLiteral("b.flf")});
        QCOMPARE(catalogue.Kinds().size(), 1);
        QCOMPARE(catalogue.Kinds()[0].Name, QStringLiteral("Banner"));
        QCOMPARE(catalogue.Kinds()[0].Count, 2);
        // The fonts of a kind keep the order of the index, c.flf before a.xml, unlike the sorted
        // list of all fonts.
        QCOMPARE(TFontCatalogue::FontsOfKind(fonts, QStringLiteral("Banner")),
                 (QStringList{"c.flf", "a.xml"}));
        // Clear empties what was read while the files stay on the disk; another Read would fill it
        // again.
        catalogue.Clear();
        QVERIFY(catalogue.AllFonts().isEmpty() && catalogue.Kinds().isEmpty());
    }

    void TypedFontNameOpensOnceItNamesAFile() {
        TTestHome home;
        TBoxRecorder boxes(home);
        WriteFonts(home.FontsFolder(), {QStringLiteral("a.flf")}, {QStringLiteral("b.xml")});
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(window->Engine().FFontValues.FileExt, U".flf");
        // No file is called "b", "b." or "b.x", so none of these steps may open anything.
        TypeInto(Control<QComboBox>(window.get(), "CBBigFontFile"), QStringLiteral("b.x"));
        // A partial name leaves the old font loaded, with lettering paused.
        QVERIFY(window->Engine().FontLoaded());
        QCOMPARE(window->Engine().FFontValues.FileExt, U".flf");
        QVERIFY(!window->FontReady());
        // The marker text shows whether lettering ran: a run would replace it.
        Control<TBldEdit>(window.get(), "BldEdit1")->ReplaceText(U"kept");
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText(),
                 QStringLiteral("kept"));
        // Typed after the "b.x" already in the field, which completes "b.xml"; the font opens at
        // the last letter, without Enter.
        QTest::keyClicks(Control<QComboBox>(window.get(), "CBBigFontFile")->lineEdit(),
                         QStringLiteral("ml"));
        QCOMPARE(window->Engine().FFontValues.FileExt, U".xml");
        QVERIFY(window->FontReady());
        QCOMPARE(window->Document().EditorFileName(), QStringLiteral("Untitled"));

        // Leaving the field opens nothing anew (which would close the tool windows).
        QSignalSpy replaced(&window->Document(), &TFontDocument::FontReplaced);
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setFocus();
        // If the focus had stayed in the field, a count of 0 would prove nothing.
        QVERIFY(!Control<QComboBox>(window.get(), "CBBigFontFile")->lineEdit()->hasFocus());
        QCOMPARE(replaced.count(), 0);
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void FontThatFailsToLoadIsReported() {
        TTestHome home;
        TBoxRecorder boxes(home);
        WriteFonts(home.FontsFolder(), {QStringLiteral("a.flf")}, {});
        // Sorts after a.flf, so start-up opens the good font and the bad one is met when it is
        // chosen.
        WriteFile(home.FontsFolder() + QStringLiteral("bad.flf"), "flf2a nothing of a font\n");
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(window->Engine().FontLoaded());
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        // Kept as the pattern for the comparison at the end, where the same input must give the
        // same lines.
        const QStringList lettered = OutputLines(*window);
        QVERIFY(!lettered.isEmpty());
        // Cleared so that the lines compared later can come from the second run alone.
        Output(window.get())->ClearText();
        ChooseItem(Control<QComboBox>(window.get(), "CBBigFontFile"), QStringLiteral("bad.flf"));
        QCOMPARE(boxes.Boxes.size(), 1);
        // The English file's title.
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Warning"));
        // The message names the file and what is wrong with it.
        QCOMPARE(boxes.Boxes[0].Text, QStringLiteral("Unexpected error.\n") + home.FontsFolder() +
                                          QStringLiteral("bad.flf : its height is 0."));
        // The font loaded before stays, and the window, the engine and the output agree on it.
        QVERIFY(window->Engine().FontLoaded());
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : a"));
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        // Still the one box from the failed load: lettering with the old font reports nothing
        // more.
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(OutputLines(*window), lettered);
    }

    void OpenFontDialog() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFonts(home.FontsFolder(), {QStringLiteral("a.flf")}, {});
        const QString outside = home.Path() + QStringLiteral("elsewhere/far.flf");
        // Height 3 tells this font from a.flf with its height of 2.
        WriteFile(outside, SmallFigfont(3, 2, 0));
        auto window = StartMain(home);
        QVERIFY(window);

        // The answer is queued before the action, which runs the dialog and returns when it is
        // closed.
        dialogs.Cancel();
        Control<QAction>(window.get(), "MenuOpenFont")->trigger();
        QCOMPARE(dialogs.Asked.size(), 1);
        QCOMPARE(dialogs.Asked[0].Name, QStringLiteral("OpenDialog1"));
        QCOMPARE(dialogs.Asked[0].Folder, home.FontsFolder());
        QCOMPARE(dialogs.Asked[0].Filter, QStringLiteral("xml & Fig font files (*.xml, *.flf)"));
        // A cancelled dialog must leave the window ready to letter with the font it had.
        QVERIFY(window->FontReady());
        QVERIFY(window->OptionsSettled());
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : a"));

        dialogs.Choose(outside, 1);
        Control<QAction>(window.get(), "MenuOpenFont")->trigger();
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : far"));
        // The field shows the name although the list below it has no such entry.
        QCOMPARE(Control<QComboBox>(window.get(), "CBBigFontFile")->currentText(),
                 QStringLiteral("far.flf"));
        // A font from elsewhere joins no list.
        QCOMPARE(Items(Control<QComboBox>(window.get(), "CBBigFontFile")),
                 QStringList{QStringLiteral("a.flf")});
        QCOMPARE(window->Engine().FFontValues.Height, 3);
        QVERIFY(boxes.Boxes.isEmpty());
    }

    // Each file dialog opens with an empty name, whatever the dialog before it was given.
    void DialogsOpenWithoutAName() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFonts(home.FontsFolder(), {QStringLiteral("a.flf"), QStringLiteral("b.flf")}, {});
        auto window = StartMain(home);
        QVERIFY(window);
        // The script selects the answered file in the dialog itself, so a name kept from one
        // opening to the next would show up in the records.
        dialogs.Choose(home.FontsFolder() + QStringLiteral("b.flf"), 1);
        Control<QAction>(window.get(), "MenuOpenFont")->trigger();
        dialogs.Cancel();
        Control<QAction>(window.get(), "MenuOpenFont")->trigger();
        dialogs.Cancel();
        Control<QAction>(window.get(), "MenuLanguage")->trigger();
        dialogs.Cancel();
        Control<QAction>(window.get(), "MenuSaveAs")->trigger();
        // Makes sure that the four dialogs were really shown; over an empty list the loop below
        // would pass without a check.
        QCOMPARE(dialogs.Asked.size(), 4);
        for (const TAskedDialog& asked : dialogs.Asked) {
            // A dialog without a name field is recorded as "?", so it fails here and does not pass
            // for an empty name.
            QVERIFY2(asked.FileName.isEmpty(), qPrintable(asked.Name + u' ' + asked.FileName));
        }
        // The three cancelled dialogs left b.flf, the font of the first, in place.
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : b"));
    }

    void EveryOpeningStartsTheEditorFileAnew() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFonts(home.FontsFolder(), {QStringLiteral("a.flf"), QStringLiteral("b.flf")}, {});
        auto window = StartMain(home);
        QVERIFY(window);
        // As after "Save font as..." to a file of the user's: "Save" would write there.
        const QString saved = home.Path() + QStringLiteral("mine.xml");
        window->Document().SetEditorFileName(saved);
        dialogs.Choose(home.FontsFolder() + QStringLiteral("b.flf"), 1);
        Control<QAction>(window.get(), "MenuOpenFont")->trigger();
        QCOMPARE(window->Document().EditorFileName(), QStringLiteral("Untitled"));

        // Set again because the opening above has just put the name back to "Untitled".
        window->Document().SetEditorFileName(saved);
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(home.FontsFolder() + QStringLiteral("a.flf"))});
        // Drag and drop events of a scrolling control go to its viewport, not to the control.
        QWidget* target = Output(window.get())->viewport();
        const QPoint at = target->rect().center();
        // The entering event comes before the drop, as in a real drag. Both events point to the
        // same data, which has to live until the drop is handled.
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : a"));
        QCOMPARE(window->Document().EditorFileName(), QStringLiteral("Untitled"));
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void ConvertToXml() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFonts(home.FontsFolder(), {QStringLiteral("a.flf")}, {QStringLiteral("b.xml")});
        auto window = StartMain(home);
        QVERIFY(window);
        // Start-up opened a.flf, the first by name, so there is a FIGfont to convert.
        QCOMPARE(window->Engine().FFontValues.FileExt, U".flf");

        // Typed without extension: the dialog's default one is added.
        dialogs.Choose(home.FontsFolder() + QStringLiteral("converted"), 3);
        Control<QAction>(window.get(), "MenuConvertFigToXml")->trigger();
        QCOMPARE(dialogs.Asked.size(), 1);
        QCOMPARE(dialogs.Asked[0].Name, QStringLiteral("SaveDialog1"));
        QCOMPARE(dialogs.Asked[0].Folder, home.FontsFolder());
        QCOMPARE(dialogs.Asked[0].Filter, QStringLiteral("xml font files (*.xml)"));
        QCOMPARE(dialogs.Asked[0].DefaultSuffix, QStringLiteral("xml"));
        // Found under "converted.xml", so the suffix was really added to the typed name.
        QVERIFY(IsXmlFont(home.FontsFolder() + QStringLiteral("converted.xml")));
        QVERIFY(boxes.Boxes.isEmpty());

        // The converted font counts as an XML font from now on.
        Control<QAction>(window.get(), "MenuConvertFigToXml")->trigger();
        // The count is unchanged: the message comes in place of the dialog, not after it.
        QCOMPARE(dialogs.Asked.size(), 1);
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Font already in xml format.")});
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Information"));
    }

    // The lists follow the fonts folder while the program runs: a font copied in, or written by
    // the conversion, shows under "All" and "New" at once; a font removed leaves them. The font
    // loaded and the kind chosen stay.
    void ListsFollowTheFontsFolder() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFonts(home.FontsFolder(), {QStringLiteral("a.flf"), QStringLiteral("b.flf")}, {});
        // The index names a.flf alone, so b.flf and each font added later count as new.
        WriteFile(home.FontsFolder() + QStringLiteral("_Glyfor_Index_Font_Files.txt"),
                  "<Banner>\na.flf\n</Banner>\n");
        auto window = StartMain(home);
        QVERIFY(window);
        auto* kinds = Control<QComboBox>(window.get(), "CBFontKind");
        auto* fonts = Control<QComboBox>(window.get(), "CBBigFontFile");
        QCOMPARE(Items(kinds), (QStringList{"All (2)", "New (1)", "Banner (1)"}));
        // Remembered before the folder changes, to show that filling the lists again opens no
        // other font.
        const QString loaded = window->Document().FontFileName();

        WriteFile(home.FontsFolder() + QStringLiteral("c.flf"), SmallFigfont(2, 2, 1));
        // The window learns of the new file through the event loop, so the check is repeated until
        // the list changes or the time runs out.
        QTRY_COMPARE(Items(kinds), (QStringList{"All (3)", "New (2)", "Banner (1)"}));
        QCOMPARE(Items(fonts), (QStringList{"a.flf", "b.flf", "c.flf"}));
        QCOMPARE(window->Document().FontFileName(), loaded);
        QCOMPARE(fonts->currentText(), QFileInfo(loaded).fileName());

        // Chosen before the conversion, so that the check below can show the choice surviving its
        // new count.
        ChooseItem(kinds, QStringLiteral("New (2)"));
        dialogs.Choose(home.FontsFolder() + QStringLiteral("d.xml"), 3);
        Control<QAction>(window.get(), "MenuConvertFigToXml")->trigger();
        // With d.xml the folder holds four fonts. Three of them, b.flf, c.flf and d.xml, are not
        // in the index.
        QTRY_COMPARE(Items(kinds), (QStringList{"All (4)", "New (3)", "Banner (1)"}));
        QCOMPARE(kinds->currentText(), QStringLiteral("New (3)"));
        QCOMPARE(Items(fonts), (QStringList{"b.flf", "c.flf", "d.xml"}));

        QVERIFY(QFile::remove(home.FontsFolder() + QStringLiteral("b.flf")));
        // a.flf, c.flf and d.xml remain, the last two as new fonts; "Banner" keeps its 1 because
        // a.flf was not touched.
        QTRY_COMPARE(Items(kinds), (QStringList{"All (3)", "New (2)", "Banner (1)"}));
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void ConvertAsksBeforeReplacing() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        WriteFonts(home.FontsFolder(), {QStringLiteral("a.flf")}, {});
        const QString target = home.FontsFolder() + QStringLiteral("taken.xml");
        // These bytes are no font, so the file shows plainly whether it was replaced.
        WriteFile(target, "keep me");
        auto window = StartMain(home);
        QVERIFY(window);
        // Set before the action, because the recorder answers at the moment the box appears.
        boxes.Answer = QMessageBox::Cancel;
        dialogs.Choose(target, 3);
        Control<QAction>(window.get(), "MenuConvertFigToXml")->trigger();
        QCOMPARE(boxes.Boxes.size(), 1);
        QCOMPARE(boxes.Boxes[0].Title, QStringLiteral("Confirmation"));
        QCOMPARE(boxes.Boxes[0].Text,
                 target + QStringLiteral(" already exists. Do you want to replace it?"));
        // Byte for byte the old contents: a refusal must come before the file is opened for
        // writing.
        QCOMPARE(ReadFile(target), QByteArray("keep me"));

        boxes.Answer = QMessageBox::Yes;
        // The first answer was used up, so the same file has to be chosen again.
        dialogs.Choose(target, 3);
        Control<QAction>(window.get(), "MenuConvertFigToXml")->trigger();
        // The old bytes would not load as a font, so this passes only if the file was replaced.
        QVERIFY(IsXmlFont(target));
    }

    void ConvertNeedsAFigfont() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        // Makes the fonts folder and leaves something in it, so that start-up does not fill it
        // with fonts and none gets loaded.
        WriteFile(home.FontsFolder() + QStringLiteral("readme.txt"), "no fonts");
        auto window = StartMain(home);
        QVERIFY(window);
        Control<QAction>(window.get(), "MenuConvertFigToXml")->trigger();
        QCOMPARE(boxes.Texts(), QStringList{QStringLiteral("Load a font first.")});
        // The missing font is reported before any file name is asked for.
        QVERIFY(dialogs.Asked.isEmpty());
    }
};

// Makes the application object and runs the slots. The class is declared in a source file, so the
// moc output included below has to be compiled with it.
QTEST_MAIN(TCatalogueTest)
#include "test_catalogue.moc"
