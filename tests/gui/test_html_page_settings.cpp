// The HTML page's settings dialog and what the settings file keeps of the colours and the page.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "FileDialogs.h"
#include "FontDocument.h"
#include "GuiFixtures.h"
#include "HtmlPageDialog.h"
#include "OutputFonts.h"
#include "OutputSettings.h"

namespace {

// Types a number into a spin box as the user does.
void TypeNumber(QSpinBox* spin, const QString& text) {
    // Works on the line edit inside the spin box. Selecting all makes the keys replace the old
    // number instead of adding to it, and the Tab at the end takes the focus away, at which point
    // the spin box settles what was typed.
    QLineEdit* field = spin->findChild<QLineEdit*>();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// findText looks for the exact text and gives -1 when it is not there. The check then leaves this
// helper with the old choice in place, while the calling test goes on.
void Pick(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

}  // namespace

class TestHtmlPageSettings : public QObject {
    Q_OBJECT

private slots:
    void DialogShowsAndGivesThePage() {
        lettering::THtmlPage page = TOutputSettings::DefaultPage();
        // Changed from the defaults so that the first checks show the dialog reading the page it
        // was given.
        page.MarqueeHeight = U"40";
        page.Bold = true;
        QColor offered;
        // Takes the place of the user in the colour dialog, which would otherwise wait for input:
        // it notes the colour offered, sets another and reports it as accepted. It writes to
        // offered, which therefore has to outlive the dialog.
        const TColorButton::TChooser chooser = [&offered](QColorDialog& dialog) {
            offered = dialog.currentColor();
            dialog.setCurrentColor(QColor(0x12, 0x34, 0x56));
            return true;
        };
        THtmlPageDialog dialog(page, chooser);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Shown as given.
        QCOMPARE(dialog.Page().Width, page.Width);
        QCOMPARE(dialog.Page().FontFamily, page.FontFamily);
        QCOMPARE(dialog.Page().MarqueeHeight, lettering::Text(U"40"));
        QVERIFY(dialog.CBHtmlBold->isChecked());
        QVERIFY(!dialog.GBHtmlFrame->isChecked());

        // Changed as the user does.
        dialog.ComboHtmlFontFamily->setEditText(QStringLiteral("Courier New, monospace"));
        TypeNumber(dialog.SpinHtmlFontSize, QStringLiteral("14"));
        // A click toggles the box. Bold was given as true, so this turns it off.
        dialog.CBHtmlBold->click();
        TypeNumber(dialog.SpinHtmlWidth, QStringLiteral("80"));
        Pick(dialog.ComboHtmlTextAlign, QStringLiteral("center"));
        dialog.GBHtmlFrame->setChecked(true);
        Pick(dialog.ComboHtmlBorderStyle, QStringLiteral("dashed"));
        TypeNumber(dialog.SpinHtmlBorderWidth, QStringLiteral("3"));
        QTest::mouseClick(dialog.ButtonHtmlBorderColor, Qt::LeftButton);
        // The chooser starts from the button's present colour, which is the border colour of the
        // default page, as the test left that field alone.
        QCOMPARE(offered, QColor(Qt::black));
        dialog.GBHtmlMarquee->setChecked(true);
        Pick(dialog.ComboHtmlMarqueeBehavior, QStringLiteral("alternate"));
        Pick(dialog.ComboHtmlMarqueeDirection, QStringLiteral("up"));
        TypeNumber(dialog.SpinHtmlMarqueeScrollAmount, QStringLiteral("12"));
        // No height: the special value leaves it out of the page.
        dialog.SpinHtmlMarqueeHeight->setValue(0);
        // The spin box shows this word in place of its lowest value, 0. The page must then hold an
        // empty text for the height, neither "0" nor "auto", as the last check of this test makes
        // sure.
        QCOMPARE(dialog.SpinHtmlMarqueeHeight->text(), QStringLiteral("auto"));

        const lettering::THtmlPage chosen = dialog.Page();
        QCOMPARE(chosen.FontFamily, lettering::Text(U"Courier New, monospace"));
        QCOMPARE(chosen.FontSize, lettering::Text(U"14"));
        QVERIFY(!chosen.Bold);
        QCOMPARE(chosen.Width, lettering::Text(U"80"));
        QCOMPARE(chosen.TextAlign, lettering::Text(U"center"));
        // Not touched in the dialog, like the background colour and the scroll delay below;
        // comparing them with the given page shows that changing one field doesn't spill into
        // another.
        QCOMPARE(chosen.Align, page.Align);
        QVERIFY(chosen.Framed);
        QCOMPARE(chosen.BorderStyle, lettering::Text(U"dashed"));
        QCOMPARE(chosen.BorderWidth, lettering::Text(U"3"));
        // The three parts set by the chooser, 0x12, 0x34 and 0x56, as two hex digits each.
        QCOMPARE(chosen.BorderColor, lettering::Text(U"#123456"));
        QCOMPARE(chosen.BackgroundColor, page.BackgroundColor);
        QVERIFY(chosen.Marquee);
        QCOMPARE(chosen.MarqueeBehavior, lettering::Text(U"alternate"));
        QCOMPARE(chosen.MarqueeDirection, lettering::Text(U"up"));
        QCOMPARE(chosen.MarqueeScrollAmount, lettering::Text(U"12"));
        QCOMPARE(chosen.MarqueeScrollDelay, page.MarqueeScrollDelay);
        QVERIFY(chosen.MarqueeHeight.empty());
    }

    // The page names its font so that every browser reads it: the family offered in the list or
    // typed, quoted, then the generic monospace where it is missing. The list offers the families
    // as CSS knows them, without the foundry Qt adds to a name that several foundries share.
    void PageFontFamilyEndsWithMonospace() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        // Written before the start, so that the window finds a font in its folder.
        WriteFile(home.FontsFolder() + QStringLiteral("font.flf"), SmallFigfont(3, 2, 1));
        auto window = StartMain(home);
        QVERIFY(window);
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        // Each pair holds what is typed and what the file must contain. The quotes around a family
        // appear as &quot; in the page, while the generic monospace stands without any; with
        // nothing typed it stands alone.
        const std::pair<QString, QString> cases[] = {
            {QStringLiteral("Nimbus Mono PS"),
             QStringLiteral("font-family: &quot;Nimbus Mono PS&quot;, monospace;")},
            {QStringLiteral("Courier New, Liberation Mono"),
             QStringLiteral(
                 "font-family: &quot;Courier New&quot;, &quot;Liberation Mono&quot;, monospace;")},
            {QString(), QStringLiteral("font-family: monospace;")}};
        for (const auto& [typed, written] : cases) {
            QStringList offered;
            // Set anew on each turn because it captures that turn's list and text by reference. It
            // runs while the action below is being triggered, when both still exist.
            home.Context.DialogRunner = [&](QDialog& dialog) {
                auto* page = qobject_cast<THtmlPageDialog*>(&dialog);
                // Any other dialog is turned down, so only the page's dialog can fill the list of
                // offered families.
                if (!page) return static_cast<int>(QDialog::Rejected);
                for (int i = 0; i < page->ComboHtmlFontFamily->count(); ++i)
                    offered << page->ComboHtmlFontFamily->itemText(i);
                QLineEdit* field = page->ComboHtmlFontFamily->lineEdit();
                // Clearing is a step of its own because the last case types nothing: without the
                // Backspace the family already there would stay in the field.
                field->selectAll();
                QTest::keyClick(field, Qt::Key_Backspace);
                QTest::keyClicks(field, typed);
                return static_cast<int>(QDialog::Accepted);
            };
            const QString html = home.Path() + typed + QStringLiteral(".html");
            // The answer has to be ready before the action is triggered, since the file dialog is
            // asked for during that call. The page is read from disk straight after it.
            dialogs.Choose(html, TFileDialogs::HtmlFilterIndex);
            Action(window.get(), "MenuSaveAs")->trigger();
            const QString page = QString::fromUtf8(ReadFile(html));
            QVERIFY2(page.contains(written), qPrintable(page));
            // Also fails when the page's dialog did not come up, as the list would then be empty.
            QCOMPARE(offered, FixedPitchFamilies());
            for (const QString& family : offered)
                QVERIFY2(!family.endsWith(u']'), qPrintable(family));
        }
    }

    void SettingsLinesReadBack() {
        TOutputSettings kept;
        kept.ColorizeText = true;
        kept.GradientStyle = static_cast<int>(lettering::TGradientStyle::gsRainbow2);
        kept.GradientDirection = 1;
        kept.ColorHtmlBegin = QStringLiteral("#102030");
        kept.ColorHtmlEnd = QStringLiteral("#A0B0C0");
        kept.ColorReverse = true;
        kept.Page.FontFamily = U"DejaVu Sans Mono";
        kept.Page.MarqueeHeight.clear();
        kept.Page.Framed = true;
        kept.Page.Marquee = true;

        TOutputSettings read;
        int taken = 0;
        const QStringList lines = kept.Lines().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.first(), TOutputSettings::SectionHeader);
        // Counts the lines that ReadLine recognises as its own. The section header is the first of
        // the lines, yet it is not a setting.
        for (const QString& line : lines) taken += read.ReadLine(line) ? 1 : 0;
        // 25 settings in all. The sum has to grow with each setting that is added to both Lines()
        // and ReadLine().
        QCOMPARE(taken, 6 + 16 + 3);
        // Comparing the written text covers each setting that Lines() puts out, without naming the
        // fields one by one.
        QCOMPARE(read.Lines(), kept.Lines());
        // False means that the line belongs to another part of the settings file, so the caller
        // can offer it elsewhere.
        QVERIFY(!read.ReadLine(QStringLiteral("Language=fr")));
    }

    void BadValuesKeepWhatWasThere() {
        TOutputSettings read;
        // Left untouched as the reference: after all the bad lines, the other object must still
        // write the same text.
        const TOutputSettings first;
        for (const char* line : {"ColorHtmlBegin=red", "ColorHtmlEnd=#12345", "GradientStyle=13",
                                 "GradientDirection=-1", "ColorizeText=yes", "HtmlFramed=2"}) {
            // True although the value is refused: the result tells whose line it is, not whether
            // its value was taken. "ColorHtmlEnd=#12345", one digit short, is recognised and
            // changes nothing.
            QVERIFY(read.ReadLine(QString::fromLatin1(line)));
        }
        QCOMPARE(read.Lines(), first.Lines());
    }

    void EngineTakesAndGivesTheSettings() {
        TFontDocument document;
        // Refers to the document's own engine, so the checks below see what Give() sets without
        // fetching it again.
        const lettering::TBldEngine& engine = document.Engine();
        TOutputSettings kept;
        kept.ColorizeText = true;
        kept.GradientStyle = static_cast<int>(lettering::TGradientStyle::gsMetal1);
        kept.ColorReverse = true;
        // Kept as the engine had them after reversing.
        kept.ColorHtmlBegin = QStringLiteral("#0000FF");
        kept.ColorHtmlEnd = QStringLiteral("#00FFFF");
        kept.Page.Width = U"50";
        kept.Give(document);
        QVERIFY(engine.ColorizeText());
        // Only ColorizeText was set above; giving the settings turns on the colours of the HTML
        // output along with it.
        QVERIFY(engine.ColorizeHtml());
        QCOMPARE(engine.GradientStyle(), lettering::TGradientStyle::gsMetal1);
        QVERIFY(engine.ColorReverse());
        // Reversing is on, but the pair must arrive as it was kept. If giving it swapped the
        // colours once more, #00FFFF would stand here, and they would change places each time the
        // settings were saved and loaded.
        QCOMPARE(engine.ColorHtmlBegin(), lettering::Text(U"#0000FF"));
        QCOMPARE(engine.ColorHtmlEnd(), lettering::Text(U"#00FFFF"));
        QCOMPARE(engine.FHtmlPage.Width, lettering::Text(U"50"));
        TOutputSettings again;
        // The way back, from the engine into a fresh object, must give the same lines, so a round
        // through the engine loses nothing that is written to the file.
        again.Take(engine);
        QCOMPARE(again.Lines(), kept.Lines());
    }
};

QTEST_MAIN(TestHtmlPageSettings)
#include "test_html_page_settings.moc"
