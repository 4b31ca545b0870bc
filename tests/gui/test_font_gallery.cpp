// The font gallery on a folder of small fonts: every font previewed (or its failure shown), the
// filters and orders, favourites kept in the session, opening a font from it; and the lettering
// fitted to an output width, wrapped and justified as figlet does.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QHelpEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QToolTip>

#include "GuiFixtures.h"

namespace {

// A FIGfont of the required characters and the extra codes, each drawn `width` cells wide with
// the character itself (D for the German ones, e for the extras); with lower false the lower-case
// letters are empty, as fonts give the characters they lack. Full width, so that a line's width
// is the sum of its characters'.
QByteArray GalleryFont(int height, int width, bool lower, const QList<int>& extra = {}) {
    // The header gives the hard blank "$", the height twice (as height and baseline), the longest
    // line, the layout -1 and no comment lines. The longest line is two more than the width to
    // make room for "@@". Height 3 and width 4 give "flf2a$ 3 3 6 -1 0".
    QByteArray font = QStringLiteral("flf2a$ %1 %1 %2 -1 0\n").arg(height).arg(width + 2).toLatin1();
    // Adds one character: its rows end in "@" and the last one in "@@", which closes it. For "H",
    // 4 cells and height 3 that is "HHHH@", "HHHH@", "HHHH@@".
    const auto glyph = [&](char drawn, int cells) {
        for (int row = 0; row < height; ++row) {
            font += QByteArray(cells, drawn);
            font += row + 1 < height ? "@\n" : "@@\n";
        }
    };
    for (int code = 32; code <= 126; ++code) {
        char drawn = static_cast<char>(code);
        // "$" would be read as the hard blank and "@" as the end of a row, so these two are drawn
        // with "x".
        if (drawn == '$' || drawn == '@') drawn = 'x';
        // An empty letter still gets its rows, with end marks alone. The order of the characters
        // is fixed by the format, so leaving one out would shift those after it.
        const bool empty = !lower && code >= 'a' && code <= 'z';
        glyph(drawn, empty ? 0 : width);
    }
    // The seven German letters come straight after code 126 and, like the characters before them,
    // carry no code line.
    for (int i = 0; i < 7; ++i) glyph('D', width);
    // Characters beyond the required ones are preceded by a line with their code, written here in
    // decimal: 0xE9 becomes "233".
    for (int code : extra) {
        font += QByteArray::number(code) + "\n";
        glyph('e', width);
    }
    return font;
}

QListWidget* FontList(QWidget* gallery) {
    return Control<QListWidget>(gallery, "ListGalleryFonts");
}

// The font names the gallery lists, in order.
QStringList Names(QWidget* gallery) {
    // An item's first line is its header and the rest its preview. The name is what remains after
    // cutting an optional "* " in front and everything from the first double blank on.
    QStringList names;
    QListWidget* list = FontList(gallery);
    for (int row = 0; row < list->count(); ++row) {
        QString header = list->item(row)->text().section(u'\n', 0, 0);
        if (header.startsWith(QStringLiteral("* "))) header = header.mid(2);
        names << header.section(QStringLiteral("  "), 0, 0);
    }
    return names;
}

// A preview still to come stands as a last line "...". Previews arrive after the list is filled,
// so the tests wait on this before reading them. An empty list counts as shown, so it says nothing
// about how many fonts there are.
bool AllShown(QWidget* gallery) {
    QListWidget* list = FontList(gallery);
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text().endsWith(QStringLiteral("\n..."))) return false;
    return true;
}

// Asks for the pop-up menu on a font's preview, as the right mouse button does.
void PopUpOn(QWidget* gallery, const QString& name) {
    // The font has to be listed, since its row gives the place. The event goes to the viewport,
    // with the place in viewport coordinates and again in screen coordinates.
    QListWidget* list = FontList(gallery);
    const int row = static_cast<int>(Names(gallery).indexOf(name));
    const QPoint place = list->visualItemRect(list->item(row)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, place, list->viewport()->mapToGlobal(place));
    QApplication::sendEvent(list->viewport(), &event);
}

// Gives null when the font is not listed. The item remains the list's, so tests ask again by name
// after a change instead of keeping the pointer.
QListWidgetItem* ItemOf(QWidget* gallery, const QString& name) {
    const int row = static_cast<int>(Names(gallery).indexOf(name));
    return row >= 0 ? FontList(gallery)->item(row) : nullptr;
}

}  // namespace

// Most tests open the gallery on one fixed set of fonts through OpenGallery and read it back as
// item texts. The previews and the filtered list are updated with a delay, so checks on them use
// the QTRY macros, which evaluate the expression again until it holds or the time is up.
class TFontGalleryTest : public QObject {
    Q_OBJECT

private:
    // Writes fonts that differ from alpha in chosen points, so a filter can be told by the names
    // it leaves: bravo is taller and has an extra character, caps lacks lower case, wide has four
    // cells a character, broken cannot be read, and xray is alpha in XML.
    static void WriteGalleryFonts(const TTestHome& home) {
        const QString folder = home.FontsFolder();
        WriteFile(folder + QStringLiteral("alpha.flf"), GalleryFont(3, 1, true));
        WriteFile(folder + QStringLiteral("bravo.flf"), GalleryFont(6, 1, true, {0xE9}));
        WriteFile(folder + QStringLiteral("caps.flf"), GalleryFont(3, 1, false));
        WriteFile(folder + QStringLiteral("wide.flf"), GalleryFont(3, 4, true));
        WriteFile(folder + QStringLiteral("broken.flf"), QByteArray("this is no font\n"));
        // The XML font is made by the engine from alpha.flf, which must therefore be written
        // first. It has the same height, widths and characters, so it passes the size and coverage
        // filters whenever alpha does.
        lettering::TBldEngine engine;
        QVERIFY(engine.LoadFontFile(QFile::encodeName(folder + "alpha.flf").toStdString()));
        engine.SaveFontAsXml(QFile::encodeName(folder + "xray.xml").toStdString());
    }

    // Starts the window on the fonts above and opens the gallery from the Home tab with the text.
    static QWidget* OpenGallery(TTestHome& home, std::unique_ptr<TMain>& window,
                                const QString& text) {
        // The fonts must be in the folder before the window starts, and the text in the input
        // before the button is clicked, since the gallery begins with that text. The window is
        // handed back through the reference, so it lives on in the test; the gallery belongs to it
        // and must not be used after it is gone.
        home.MakeFontsFolder();
        WriteGalleryFonts(home);
        window = StartMain(home);
        if (!window) return nullptr;
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setPlainText(text);
        QTest::mouseClick(Control<QPushButton>(window.get(), "ButtonFontGallery"),
                          Qt::LeftButton);
        auto* gallery = window->findChild<QWidget*>(QStringLiteral("FontGallery"));
        // Null stands for a gallery that is missing or not shown; the tests check for it before
        // going on.
        if (!gallery || !gallery->isVisible()) return nullptr;
        return gallery;
    }

private slots:
    void ListsEveryFontWithItsPreviewOrItsFailure() {
        TTestHome home;
        std::unique_ptr<TMain> window;
        QWidget* gallery = OpenGallery(home, window, QStringLiteral("Hi"));
        QVERIFY(gallery);
        QCOMPARE(Control<QLineEdit>(gallery, "EditGalleryText")->text(), QStringLiteral("Hi"));
        QTRY_VERIFY(AllShown(gallery));
        // The order is by name, and broken.flf keeps its place in it although it cannot be loaded.
        QCOMPARE(Names(gallery), QStringList({"alpha.flf", "bravo.flf", "broken.flf", "caps.flf",
                                              "wide.flf", "xray.xml"}));
        // Four cells a character at full width make "Hi" 8 wide, on three equal rows because the
        // font is 3 high.
        QCOMPARE(ItemOf(gallery, "wide.flf")->text().section(u'\n', 1),
                 QStringLiteral("HHHHiiii\nHHHHiiii\nHHHHiiii"));
        const QString wideHeader = ItemOf(gallery, "wide.flf")->text().section(u'\n', 0, 0);
        // Height 3, then 8 for the two letters of four cells, then 102 for the 95 characters from
        // 32 to 126 and the seven German ones.
        QVERIFY2(wideHeader.contains(QStringLiteral("(3, 8 x 102)")), qPrintable(wideHeader));
        QVERIFY(wideHeader.endsWith(QStringLiteral("FIGfont")));
        QVERIFY(ItemOf(gallery, "xray.xml")->text().section(u'\n', 0, 0).endsWith("XML font"));
        // A font that fails to load shows the reason in the place of its preview.
        QCOMPARE(ItemOf(gallery, "broken.flf")->text().section(u'\n', 1),
                 QStringLiteral("it is not a font"));

        // Typing letters the previews again; an empty text letters each font's name.
        QLineEdit* text = Control<QLineEdit>(gallery, "EditGalleryText");
        // Selecting the text and pressing Backspace empties the field as a user would. Alpha draws
        // one cell a character with the character itself, so its first preview row can be read as
        // plain text: first "alpha", then "Yo".
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Backspace);
        QTRY_COMPARE(ItemOf(gallery, "alpha.flf")->text().section(u'\n', 1, 1),
                     QStringLiteral("alpha"));
        QTest::keyClicks(text, QStringLiteral("Yo"));
        QTRY_COMPARE(ItemOf(gallery, "alpha.flf")->text().section(u'\n', 1, 1),
                     QStringLiteral("Yo"));
    }

    void FigletsOwnFontsAllPreviewed() {
        // Skipped where figlet is not installed, since its font files are the test's input.
        if (!SystemFigletPresent()) QSKIP("figlet's fonts are not installed");
        TTestHome home;
        home.MakeFontsFolder();
        // The catalogue takes ".flf" files; toilet's ".tlf" fonts, when installed here, are not its.
        const QStringList fonts =
            QDir(QStringLiteral("/usr/share/figlet")).entryList({"*.flf"}, QDir::Files);
        for (const QString& font : fonts)
            QVERIFY(QFile::copy("/usr/share/figlet/" + font, home.FontsFolder() + font));
        std::unique_ptr<TMain> window = StartMain(home);
        QVERIFY(window);
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setPlainText(QStringLiteral("Hi"));
        // Opened by the menu action here, where the other tests click the button, so both ways in
        // are covered.
        window->findChild<QAction*>(QStringLiteral("MenuFontGallery"))->trigger();
        auto* gallery = window->findChild<QWidget*>(QStringLiteral("FontGallery"));
        QVERIFY(gallery->isVisible());
        // Waits up to 20 seconds instead of the macro's usual five, because a whole folder of real
        // fonts has to be loaded and lettered.
        QTRY_VERIFY_WITH_TIMEOUT(AllShown(gallery), 20000);
        QCOMPARE(Names(gallery).size(), fonts.size());
        // Every one of them loads (its height, width and characters shown) and letters the text.
        const QRegularExpression values(QStringLiteral("\\(\\d+, [1-9]\\d* x \\d+\\)"));
        QListWidget* list = FontList(gallery);
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            // The header must hold the three values, and the width must not begin with 0: "(3, 8 x
            // 102)" matches while "(3, 0 x 102)" does not.
            const QRegularExpressionMatch match = values.match(text.section(u'\n', 0, 0));
            QVERIFY2(match.hasMatch(), qPrintable(text));
            QVERIFY2(!text.section(u'\n', 1).trimmed().isEmpty(), qPrintable(text));
        }
    }

    void CatalogueTooltipShowsThePreview() {
        TTestHome home;
        home.MakeFontsFolder();
        WriteGalleryFonts(home);
        std::unique_ptr<TMain> window = StartMain(home);
        QVERIFY(window);
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setPlainText(QStringLiteral("Hi"));
        auto* fonts = Control<QComboBox>(window.get(), "CBBigFontFile");
        fonts->showPopup();
        QAbstractItemView* view = fonts->view();
        // The row is found by the font's name, so the test does not depend on where the catalogue
        // lists it.
        const QPoint place =
            view->visualRect(view->model()->index(fonts->findText("wide.flf"), 0)).center();
        // Stands for the mouse resting on the entry: a help event sent to the viewport of the
        // opened list, with the cursor moved to the same place so that both agree.
        QHelpEvent rest(QEvent::ToolTip, place, view->viewport()->mapToGlobal(place));
        QCursor::setPos(view->viewport()->mapToGlobal(place));
        QApplication::sendEvent(view->viewport(), &rest);
        // Waited for, since the preview need not be in the tooltip at once. Two of wide's rows in
        // a row show that it is the lettered input and not just the name.
        QTRY_VERIFY2(QToolTip::text().contains(QStringLiteral("HHHHiiii\nHHHHiiii")),
                     qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().contains(QStringLiteral("wide.flf")));
        fonts->hidePopup();
    }

    // A row names the text to letter, the control to set, the value for it and the fonts expected,
    // in order. The value is text for fields and, for lists, the index to reach.
    void Filters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("listed");
        // The "A" is found anywhere in the name and regardless of case: in alpha, bravo, caps and
        // xray, but not in broken or wide.
        QTest::newRow("name, as typed") << "Hi" << "EditGalleryName" << "A"
                                        << QStringList{"alpha.flf", "bravo.flf", "caps.flf",
                                                       "xray.xml"};
        QTest::newRow("kind XML") << "Hi" << "ComboGalleryKind" << "4" << QStringList{"xray.xml"};
        // broken.flf is listed too: a font that does not load still counts with its kind.
        QTest::newRow("kind FIGfont") << "Hi" << "ComboGalleryKind" << "1"
                                      << QStringList{"alpha.flf", "bravo.flf", "broken.flf",
                                                     "caps.flf", "wide.flf"};
        // The limit itself is allowed: the fonts of height 3 stay, bravo with 6 goes, and so does
        // broken, which has no height to compare.
        QTest::newRow("height at most 3")
            << "Hi" << "SpinGalleryHeight" << "3"
            << QStringList{"alpha.flf", "caps.flf", "wide.flf", "xray.xml"};
        // "Hi" is 2 wide in alpha, bravo and xray, 1 in caps, where the "i" is empty, and 8 in
        // wide, which is left out.
        QTest::newRow("fits in 5 columns")
            << "Hi" << "SpinGalleryWidth" << "5"
            << QStringList{"alpha.flf", "bravo.flf", "caps.flf", "xray.xml"};
        // The boundary case: wide needs exactly 8 columns and is let in.
        QTest::newRow("fits in 8 columns")
            << "Hi" << "SpinGalleryWidth" << "8"
            << QStringList{"alpha.flf", "bravo.flf", "caps.flf", "wide.flf", "xray.xml"};
        // caps does contain the lower-case letters, but with no cells, and that counts as lacking
        // them.
        QTest::newRow("has lower case") << "Hi" << "ComboGalleryCoverage" << "1"
                                        << QStringList{"alpha.flf", "bravo.flf", "wide.flf",
                                                       "xray.xml"};
        QTest::newRow("has accents") << "Hi" << "ComboGalleryCoverage" << "2"
                                     << QStringList{"bravo.flf"};
        // The text decides here: "H" is in the fonts that load, but the accented letter is the
        // extra character that bravo alone was given.
        QTest::newRow("has the characters of my text")
            << QStringLiteral("H\u00e9") << "ComboGalleryCoverage" << "3"
            << QStringList{"bravo.flf"};
        // Heights 3, 3, 3, 3 and 6; equal ones stay in name order, and the font that failed comes
        // last.
        QTest::newRow("order by height") << "Hi" << "ComboGalleryOrder" << "1"
                                         << QStringList{"alpha.flf", "caps.flf", "wide.flf",
                                                        "xray.xml", "bravo.flf", "broken.flf"};
        // Ordered by the width of the lettered "Hi": caps 1, then alpha, bravo and xray with 2 in
        // name order, wide 8, and the failed font last.
        QTest::newRow("order by width") << "Hi" << "ComboGalleryOrder" << "2"
                                        << QStringList{"caps.flf", "alpha.flf", "bravo.flf",
                                                       "xray.xml", "wide.flf", "broken.flf"};
    }

    void Filters() {
        QFETCH(QString, text);
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QStringList, listed);
        TTestHome home;
        std::unique_ptr<TMain> window;
        QWidget* gallery = OpenGallery(home, window, text);
        QVERIFY(gallery);
        // The filters on size and coverage need the fonts loaded, so the previews are awaited
        // before a filter is set.
        QTRY_VERIFY(AllShown(gallery));
        QWidget* filter = gallery->findChild<QWidget*>(control);
        QVERIFY(filter);
        // The kind of control decides how the value is entered. Keys are used rather than setters,
        // so the filter reacts as it does to a user.
        if (auto* field = qobject_cast<QLineEdit*>(filter)) {
            field->setFocus();
            QTest::keyClicks(field, value);
        } else if (auto* spin = qobject_cast<TSpinEdit*>(filter)) {
            TypeInto(spin, value);
        } else {
            auto* combo = qobject_cast<QComboBox*>(filter);
            QVERIFY(combo);
            combo->setFocus();
            // The list starts at its first entry, so the value is also the number of Down presses:
            // "4" passes over three entries on the way. The index is checked, as a key that did
            // nothing would leave another filter in force.
            for (int i = 0; i < value.toInt(); ++i) QTest::keyClick(combo, Qt::Key_Down);
            QCOMPARE(combo->currentIndex(), value.toInt());
        }
        QTRY_COMPARE(Names(gallery), listed);
    }

    // Goes through the gallery's actions in one run: a click opens a font in the main window, the
    // menu copies a preview and marks a favourite, and a second start on the same home folder
    // shows that the mark was kept.
    void ClickOpensTheFontAndTheMenuCopiesAndKeepsFavourites() {
        TTestHome home;
        std::unique_ptr<TMain> window;
        QWidget* gallery = OpenGallery(home, window, QStringLiteral("Hi"));
        QVERIFY(gallery);
        QTRY_VERIFY(AllShown(gallery));
        QListWidget* list = FontList(gallery);

        QListWidgetItem* wide = ItemOf(gallery, "wide.flf");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(wide).center());
        QCOMPARE(window->Document().FontFileName(), home.FontsFolder() + "wide.flf");
        QCOMPARE(Control<QComboBox>(window.get(), "CBBigFontFile")->currentText(),
                 QStringLiteral("wide.flf"));
        // The output is lettered again in the new font without the lettering button being pressed.
        QTRY_COMPARE(OutputLines(*window),
                     QStringList({"HHHHiiii", "HHHHiiii", "HHHHiiii"}));

        // The pop-up menu on a preview: copy its lettering, make it a favourite.
        PopUpOn(gallery, "bravo.flf");
        auto* menu = gallery->findChild<QMenu*>(QStringLiteral("PopUpGallery"));
        QTRY_VERIFY(menu->isVisible());
        Action(gallery, "PopGalleryCopy")->trigger();
        // Triggering the action directly does not close the menu as a click on it would, so it is
        // hidden by hand before the next use.
        menu->hide();
        // Six lines because bravo is 6 high, and no header among them. The font opened in the main
        // window is wide, so the copy follows the preview under the menu.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Hi\nHi\nHi\nHi\nHi\nHi"));
        PopUpOn(gallery, "bravo.flf");
        QTRY_VERIFY(menu->isVisible());
        // Must be unchecked first, since triggering the entry is what turns it on.
        QVERIFY(!Action(gallery, "PopGalleryFavourite")->isChecked());
        Action(gallery, "PopGalleryFavourite")->trigger();
        menu->hide();
        Control<QCheckBox>(gallery, "CBGalleryFavourites")->click();
        QTRY_COMPARE(Names(gallery), QStringList{"bravo.flf"});

        // The favourites outlive the run.
        window->close();
        // Destroying the window also destroys the gallery and its list, so the pointers from
        // before are dead and the gallery is looked up again in the new window.
        window.reset();
        QVERIFY(ReadFile(home.IniFile()).contains("GalleryFavourites=bravo.flf"));
        window = StartMain(home);
        QVERIFY(window);
        QTest::mouseClick(Control<QPushButton>(window.get(), "ButtonFontGallery"),
                          Qt::LeftButton);
        gallery = window->findChild<QWidget*>(QStringLiteral("FontGallery"));
        // The check box is clicked again after the restart, and the list must then shrink to the
        // favourite read from the ini file.
        Control<QCheckBox>(gallery, "CBGalleryFavourites")->click();
        QTRY_COMPARE(Names(gallery), QStringList{"bravo.flf"});
    }

    void OutputWidthWrapsAndJustifies_data() {
        QTest::addColumn<int>("justify");
        QTest::addColumn<QStringList>("lines");
        // As figlet -w 6 (lines at most 5 wide): the blank that does not fit ends the line, the
        // word longer than a line is broken where the line is full.
        QTest::newRow("left") << 0
                              << QStringList{"ab cd", "ab cd", "efghi", "efghi", "jk", "jk"};
        // Centring puts 2 blanks before "jk", half of 6 - 2, and none before the lines of 5, as
        // half of 6 - 5 rounds down to 0. The lines come in pairs because the font is 2 high.
        QTest::newRow("centre") << 1
                                << QStringList{"ab cd", "ab cd", "efghi", "efghi", "  jk",
                                               "  jk"};
        // To the right, "jk" is pushed against the line's limit of 5, which leaves 5 - 2 = 3
        // blanks.
        QTest::newRow("right") << 2
                               << QStringList{"ab cd", "ab cd", "efghi", "efghi", "   jk",
                                              "   jk"};
    }

    void OutputWidthWrapsAndJustifies() {
        QFETCH(int, justify);
        QFETCH(QStringList, lines);
        TTestHome home;
        home.MakeFontsFolder();
        // One cell a character, drawn with the character itself, makes the output readable as the
        // text, with each line of it on two rows.
        WriteFile(home.FontsFolder() + "two.flf", GalleryFont(2, 1, true));
        std::unique_ptr<TMain> window = StartMain(home);
        QVERIFY(window);
        window->OpenFontDirect(home.FontsFolder() + "two.flf");
        Control<QPlainTextEdit>(window.get(), "MemoInput")
            ->setPlainText(QStringLiteral("ab cd efghijk"));
        auto* width = Control<QComboBox>(window.get(), "ComboOutputWidth");
        auto* columns = Control<TSpinEdit>(window.get(), "SpinOutputWidth");
        auto* justification = Control<QComboBox>(window.get(), "ComboJustify");
        // With no width chosen there is nothing to justify against, so the list stays disabled
        // until a width is set.
        QVERIFY(!justification->isEnabled());
        // The entries are 0 for no width, 1 for the width of the output area and 2 for the number
        // of columns typed beside it.
        width->setCurrentIndex(2);
        QVERIFY(justification->isEnabled());
        // Counted as figlet does: 6 columns allow lines of at most 5 characters.
        TypeInto(columns, QStringLiteral("6"));
        justification->setCurrentIndex(justify);
        window->ButtonConvertClick();
        QTRY_COMPARE(OutputLines(*window), lines);

        // None letters as before, on one line.
        width->setCurrentIndex(0);
        // Changing the width letters again on its own, as no lettering is asked for here. The text
        // is back on one line, shown on the font's two rows.
        QTRY_COMPARE(OutputLines(*window), QStringList({"ab cd efghijk", "ab cd efghijk"}));

        // The output area's width: no line is wider than the area shows.
        Control<QPlainTextEdit>(window.get(), "MemoInput")
            ->setPlainText(QStringLiteral("one two three four five six seven eight nine ten ")
                               .repeated(8));
        width->setCurrentIndex(1);
        window->ButtonConvertClick();
        // Unwrapped, the text would fill two rows; more than two prove that it was broken into
        // several lines.
        QTRY_VERIFY(OutputLines(*window).size() > 2);
        const TBldEdit* output = Output(window.get());
        // The number of columns the area can show: its inner width divided by that of one
        // character. Lines must be strictly shorter, because one column is left free as with a
        // typed width.
        const int area = output->contentsRect().width() /
                         QFontMetrics(output->font()).horizontalAdvance(QLatin1Char('M'));
        for (const QString& line : OutputLines(*window)) QVERIFY2(line.size() < area, qPrintable(line));

        // The width and the justification are kept in the session.
        width->setCurrentIndex(2);
        window->close();
        // The window is closed and destroyed before the ini file is read, so the session has been
        // written by then.
        window.reset();
        const QByteArray ini = ReadFile(home.IniFile());
        QVERIFY(ini.contains("OutputWidth=2"));
        QVERIFY(ini.contains("OutputColumns=6"));
        QVERIFY(ini.contains("OutputJustify=" + QByteArray::number(justify)));
        // The same home folder gives the new window the stored values. They are read from the
        // controls, so reading back is tested as well as writing.
        window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(Control<QComboBox>(window.get(), "ComboOutputWidth")->currentIndex(), 2);
        QCOMPARE(Control<TSpinEdit>(window.get(), "SpinOutputWidth")->Value(), 6);
        QCOMPARE(Control<QComboBox>(window.get(), "ComboJustify")->currentIndex(), justify);
    }
};

// Makes the test program's main(), which runs the private slots. A slot with a partner ending in
// _data runs once for each of its rows.
QTEST_MAIN(TFontGalleryTest)
#include "test_font_gallery.moc"
