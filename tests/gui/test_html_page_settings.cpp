// The HTML page's settings dialog and what the settings file keeps of the colours and the page.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "FontDocument.h"
#include "HtmlPageDialog.h"
#include "OutputSettings.h"

namespace {

// Types a number into a spin box as the user does.
void TypeNumber(QSpinBox* spin, const QString& text) {
    QLineEdit* field = spin->findChild<QLineEdit*>();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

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
        page.MarqueeHeight = U"40";
        page.Bold = true;
        QColor offered;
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
        dialog.CBHtmlBold->click();
        TypeNumber(dialog.SpinHtmlWidth, QStringLiteral("80"));
        Pick(dialog.ComboHtmlTextAlign, QStringLiteral("center"));
        dialog.GBHtmlFrame->setChecked(true);
        Pick(dialog.ComboHtmlBorderStyle, QStringLiteral("dashed"));
        TypeNumber(dialog.SpinHtmlBorderWidth, QStringLiteral("3"));
        QTest::mouseClick(dialog.ButtonHtmlBorderColor, Qt::LeftButton);
        QCOMPARE(offered, QColor(Qt::black));
        dialog.GBHtmlMarquee->setChecked(true);
        Pick(dialog.ComboHtmlMarqueeBehavior, QStringLiteral("alternate"));
        Pick(dialog.ComboHtmlMarqueeDirection, QStringLiteral("up"));
        TypeNumber(dialog.SpinHtmlMarqueeScrollAmount, QStringLiteral("12"));
        // No height: the special value leaves it out of the page.
        dialog.SpinHtmlMarqueeHeight->setValue(0);
        QCOMPARE(dialog.SpinHtmlMarqueeHeight->text(), QStringLiteral("auto"));

        const lettering::THtmlPage chosen = dialog.Page();
        QCOMPARE(chosen.FontFamily, lettering::Text(U"Courier New, monospace"));
        QCOMPARE(chosen.FontSize, lettering::Text(U"14"));
        QVERIFY(!chosen.Bold);
        QCOMPARE(chosen.Width, lettering::Text(U"80"));
        QCOMPARE(chosen.TextAlign, lettering::Text(U"center"));
        QCOMPARE(chosen.Align, page.Align);
        QVERIFY(chosen.Framed);
        QCOMPARE(chosen.BorderStyle, lettering::Text(U"dashed"));
        QCOMPARE(chosen.BorderWidth, lettering::Text(U"3"));
        QCOMPARE(chosen.BorderColor, lettering::Text(U"#123456"));
        QCOMPARE(chosen.BackgroundColor, page.BackgroundColor);
        QVERIFY(chosen.Marquee);
        QCOMPARE(chosen.MarqueeBehavior, lettering::Text(U"alternate"));
        QCOMPARE(chosen.MarqueeDirection, lettering::Text(U"up"));
        QCOMPARE(chosen.MarqueeScrollAmount, lettering::Text(U"12"));
        QCOMPARE(chosen.MarqueeScrollDelay, page.MarqueeScrollDelay);
        QVERIFY(chosen.MarqueeHeight.empty());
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
        for (const QString& line : lines) taken += read.ReadLine(line) ? 1 : 0;
        QCOMPARE(taken, 6 + 16 + 3);
        QCOMPARE(read.Lines(), kept.Lines());
        QVERIFY(!read.ReadLine(QStringLiteral("Language=fr")));
    }

    void BadValuesKeepWhatWasThere() {
        TOutputSettings read;
        const TOutputSettings first;
        for (const char* line : {"ColorHtmlBegin=red", "ColorHtmlEnd=#12345", "GradientStyle=13",
                                 "GradientDirection=-1", "ColorizeText=yes", "HtmlFramed=2"}) {
            QVERIFY(read.ReadLine(QString::fromLatin1(line)));
        }
        QCOMPARE(read.Lines(), first.Lines());
    }

    void EngineTakesAndGivesTheSettings() {
        TFontDocument document;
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
        QVERIFY(engine.ColorizeHtml());
        QCOMPARE(engine.GradientStyle(), lettering::TGradientStyle::gsMetal1);
        QVERIFY(engine.ColorReverse());
        QCOMPARE(engine.ColorHtmlBegin(), lettering::Text(U"#0000FF"));
        QCOMPARE(engine.ColorHtmlEnd(), lettering::Text(U"#00FFFF"));
        QCOMPARE(engine.FHtmlPage.Width, lettering::Text(U"50"));
        TOutputSettings again;
        again.Take(engine);
        QCOMPARE(again.Lines(), kept.Lines());
    }
};

QTEST_MAIN(TestHtmlPageSettings)
#include "test_html_page_settings.moc"
