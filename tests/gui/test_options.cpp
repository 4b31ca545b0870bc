// The lettering options of the "Glyfor Drive" tab.
#include "GuiFixtures.h"

namespace {

const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);

QColor NormalText() {
    return QPalette().color(QPalette::WindowText);
}

void ChooseFont(TMain& window, const QString& name) {
    const int entry = window.CBBigFontFile->findText(name);
    QVERIFY2(entry >= 0, qPrintable(name));
    window.CBBigFontFile->setFocus();
    while (window.CBBigFontFile->currentIndex() < entry) {
        QTest::keyClick(window.CBBigFontFile, Qt::Key_Down);
    }
    while (window.CBBigFontFile->currentIndex() > entry) {
        QTest::keyClick(window.CBBigFontFile, Qt::Key_Up);
    }
    QVERIFY(window.FontReady());
}

QString Lettered(TMain& window) {
    return QString::fromStdU32String(
               window.Engine().LetterText(window.MemoInput->toPlainText().toStdU32String(), false))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

class TOptionsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestHome> FHome;
    std::unique_ptr<TBoxRecorder> FBoxes;

    // A fonts folder with a smushing font of height 8 and baseline 6 (opened at start) and a
    // kerning font.
    std::unique_ptr<TMain> StartWithFonts() {
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>();
        WriteFile(FHome->FontsFolder() + QStringLiteral("a_equal.flf"), SmallFigfont(8, 6, 1));
        WriteFile(FHome->FontsFolder() + QStringLiteral("b_kerning.flf"), SmallFigfont(3, 2, 0));
        auto window = StartMain();
        if (window) window->PCControlTop->setCurrentWidget(window->TBGlyforDrive);
        return window;
    }

    static QList<QCheckBox*> HorizontalBoxes(const TMain& w) {
        return {w.CBUniversalSmushH, w.CBLowLineH,   w.CBEqualH, w.CBHierarchyH,
                w.CBPairH,           w.CBHardblankH, w.CBBigXH};
    }
    static QList<QLabel*> HorizontalLabels(const TMain& w) {
        return {w.LabelKerningUniversal, w.LabelKerningLowline, w.LabelKerningEqual,
                w.LabelKerningHierarchy, w.LabelKerningPair,    w.LabelKerningHardblank,
                w.LabelKerningBigX};
    }
    static QList<QCheckBox*> VerticalBoxes(const TMain& w) {
        return {w.CBUniversalSmushV, w.CBLowlineV,   w.CBEqualV,
                w.CBHierarchyV,      w.CBMiddleLowV, w.CBSupersmushV};
    }

private slots:
    void cleanup() {
        FBoxes.reset();
        FHome.reset();
    }

    void KerningGreysTheHorizontalGroup() {
        auto window = StartWithFonts();
        QVERIFY(window);
        QVERIFY(!window->CBKerning->isChecked());
        TypeInto(window->SEHorizontalSpring, QStringLiteral("3"));
        QCOMPARE(window->Engine().HorizontalSpring, 3);
        window->BldEdit1->clear();

        window->CBKerning->click();
        QVERIFY(window->Engine().Kerning);
        QCOMPARE(window->SEHorizontalSpring->Value(), 0);
        QCOMPARE(window->Engine().HorizontalSpring, 0);
        QVERIFY(!window->SEHorizontalSpring->isEnabled());
        for (QCheckBox* box : HorizontalBoxes(*window)) QVERIFY(!box->isEnabled());
        for (QLabel* label : HorizontalLabels(*window)) QCOMPARE(TextColor(label), Grey);
        // Lettered again.
        QVERIFY(!window->BldEdit1->toPlainText().isEmpty());
        QCOMPARE(window->BldEdit1->toPlainText(), Lettered(*window));

        window->CBKerning->click();
        QVERIFY(!window->Engine().Kerning);
        QVERIFY(window->SEHorizontalSpring->isEnabled());
        QCOMPARE(window->SEHorizontalSpring->Value(), 0);
        QCOMPARE(TextColor(window->LabelHorizontalSpring), NormalText());
        for (QCheckBox* box : HorizontalBoxes(*window)) QVERIFY(box->isEnabled());
        for (QLabel* label : HorizontalLabels(*window)) QCOMPARE(TextColor(label), NormalText());

        // With the spring already at 0 its label stays grey (its change handler does not run).
        window->CBKerning->click();
        QCOMPARE(TextColor(window->LabelHorizontalSpring), Grey);
    }

    void FittingDisablesTheVerticalGroup() {
        auto window = StartWithFonts();
        QVERIFY(window);
        TypeInto(window->SEVerticalSpring, QStringLiteral("2"));
        QCOMPARE(window->Engine().VerticalSpring, 2);
        window->CBFitting->click();
        QVERIFY(window->Engine().Fitting);
        QCOMPARE(window->SEVerticalSpring->Value(), 0);
        QCOMPARE(window->Engine().VerticalSpring, 0);
        QVERIFY(!window->SEVerticalSpring->isEnabled());
        QCOMPARE(TextColor(window->LabelVerticalSpring), Grey);
        for (QCheckBox* box : VerticalBoxes(*window)) QVERIFY(!box->isEnabled());
        QCOMPARE(TextColor(window->LabelFittingMiddleLow), Grey);
        window->CBFitting->click();
        QVERIFY(window->SEVerticalSpring->isEnabled());
        for (QCheckBox* box : VerticalBoxes(*window)) QVERIFY(box->isEnabled());
        QCOMPARE(TextColor(window->LabelFittingMiddleLow), NormalText());
        // The hidden rule stays hidden.
        QVERIFY(!window->CBSupersmushV->isVisible());
        QVERIFY(!window->LabelFittingSupersmush->isVisible());
    }

    void SwitchingLetteringOffAndOn() {
        auto window = StartWithFonts();
        QVERIFY(window);
        window->CBKerning->click();
        TypeInto(window->SpinTextFrameWidth, QStringLiteral("2"));
        window->CBLettering->click();

        QVERIFY(!window->Engine().Letterize());
        const QList<QWidget*> controls = {window->SEHorizontalSpring, window->SEVerticalSpring,
                                          window->CBKerning,          window->CBFitting,
                                          window->CBPrintDirection,   window->CBTextReverse,
                                          window->CBMarkInsertedLines};
        for (QWidget* control : controls)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        for (QCheckBox* box : HorizontalBoxes(*window) + VerticalBoxes(*window)) {
            QVERIFY(!box->isEnabled());
        }
        QVERIFY(window->CBLettering->isEnabled());
        for (QLabel* label : {window->LabelKerning, window->LabelFitting, window->LabelInverse,
                              window->LabelShowLineSpring, window->LabelKerningBigX}) {
            QCOMPARE(TextColor(label), Grey);
        }
        QVERIFY(TextColor(window->LabelEnableLettering) != Grey);
        QVERIFY(window->StatusPanel(0).isEmpty());
        QVERIFY(!window->MenuEnableLettering->isChecked());
        QVERIFY(!window->PopEnableLettering->isChecked());
        QCOMPARE(window->SpinTextFontSize->MaxValue(), 70);
        // The input itself, re-indented to the margin.
        QCOMPARE(window->BldEdit1->Lines(), (QStringList{"  Hello", "  world !"}));

        window->CBLettering->click();
        QVERIFY(window->Engine().Letterize());
        QCOMPARE(window->StatusPanel(0), QStringLiteral("Letters on"));
        QCOMPARE(window->SpinTextFontSize->MaxValue(), 15);
        // Kerning is still ticked, yet its rule boxes come back.
        QVERIFY(window->CBKerning->isChecked());
        for (QCheckBox* box : HorizontalBoxes(*window)) QVERIFY(box->isEnabled());
        QVERIFY(window->SEHorizontalSpring->isEnabled());
        QVERIFY(window->BldEdit1->toPlainText().startsWith(QStringLiteral("  ")));
    }

    void LargeFontSizeReturnsToEightWithLettering() {
        auto window = StartWithFonts();
        QVERIFY(window);
        window->CBLettering->click();
        TypeInto(window->SpinTextFontSize, QStringLiteral("40"));
        QCOMPARE(window->BldEdit1->FontSize(), 40);
        window->CBLettering->click();
        QCOMPARE(window->SpinTextFontSize->Value(), 8);
        QCOMPARE(window->BldEdit1->FontSize(), 8);
    }

    void EnableLetteringMenuItemsToggleTheBox() {
        auto window = StartWithFonts();
        QVERIFY(window);
        window->MenuEnableLettering->trigger();
        QVERIFY(!window->CBLettering->isChecked());
        QVERIFY(!window->MenuEnableLettering->isChecked());
        QVERIFY(!window->PopEnableLettering->isChecked());
        window->PopEnableLettering->trigger();
        QVERIFY(window->CBLettering->isChecked());
        QVERIFY(window->MenuEnableLettering->isChecked());
        QVERIFY(window->PopEnableLettering->isChecked());
    }

    void VerticalSpringWarnsBelowTheBaselineOffset() {
        auto window = StartWithFonts();
        QVERIFY(window);
        QCOMPARE(window->SEVerticalSpring->MinValue(), -6);
        QCOMPARE(window->SEVerticalSpring->MaxValue(), 3);
        const QList<std::pair<int, bool>> cases = {{3, false},  {0, false}, {-1, false},
                                                   {-2, false}, {-3, true}, {-6, true}};
        for (const auto& [value, warned] : cases) {
            TypeInto(window->SEVerticalSpring, QString::number(value));
            const QByteArray at = QByteArray::number(value);
            QCOMPARE(window->Engine().VerticalSpring, value);
            QVERIFY2((TextColor(window->LabelVerticalSpring) == Red) == warned, at);
            QVERIFY2(window->LabelVerticalSpring->font().bold() == warned, at);
            QVERIFY2((window->SEVerticalSpring->palette().color(QPalette::Base) == Red) == warned,
                     at);
        }
    }

    void HorizontalSpringWarnsOnceAKerningFontWasSeen() {
        auto window = StartWithFonts();
        QVERIFY(window);
        TypeInto(window->SEHorizontalSpring, QStringLiteral("-3"));
        QVERIFY(TextColor(window->LabelHorizontalSpring) != Red);
        QVERIFY(!window->KerningFontSeen());

        ChooseFont(*window, QStringLiteral("b_kerning.flf"));
        QVERIFY(window->CBKerning->isChecked());
        QVERIFY(window->KerningFontSeen());
        QVERIFY(!window->SEHorizontalSpring->isEnabled());
        // Back to a font without kerning: the group returns, the warning stays armed.
        ChooseFont(*window, QStringLiteral("a_equal.flf"));
        QVERIFY(!window->CBKerning->isChecked());
        QVERIFY(window->SEHorizontalSpring->isEnabled());
        QVERIFY(window->KerningFontSeen());

        TypeInto(window->SEHorizontalSpring, QStringLiteral("-3"));
        QCOMPARE(window->Engine().HorizontalSpring, -3);
        QCOMPARE(TextColor(window->LabelHorizontalSpring), Red);
        QCOMPARE(window->SEHorizontalSpring->palette().color(QPalette::Base), Red);
        // Leaving the field brings the value into its range.
        window->MemoInput->setFocus();
        QCOMPARE(window->SEHorizontalSpring->Value(), -1);
        QCOMPARE(window->Engine().HorizontalSpring, -1);
        QCOMPARE(TextColor(window->LabelHorizontalSpring), NormalText());
        QVERIFY(window->SEHorizontalSpring->palette().color(QPalette::Base) != Red);
    }

    void SpinArrowsStayInTheRange() {
        auto window = StartWithFonts();
        QVERIFY(window);
        struct TStep {
            TSpinEdit* Spin;
            QString Typed;
            Qt::Key Key;
            int Expected;
        };
        const QList<TStep> steps = {
            {window->SEHorizontalSpring, "4", Qt::Key_Up, 5},
            {window->SEHorizontalSpring, "5", Qt::Key_Up, 5},
            {window->SEHorizontalSpring, "-1", Qt::Key_Down, -1},
            {window->SEHorizontalSpring, "9", Qt::Key_Down, 5},
            {window->SEVerticalSpring, "-6", Qt::Key_Down, -6},
            {window->SEVerticalSpring, "-5", Qt::Key_Down, -6},
            {window->SEVerticalSpring, "3", Qt::Key_Up, 3},
        };
        for (const TStep& step : steps) {
            TypeInto(step.Spin, step.Typed);
            QTest::keyClick(step.Spin->findChild<QLineEdit*>(), step.Key);
            QVERIFY2(step.Spin->Value() == step.Expected,
                     qPrintable(step.Spin->objectName() + u' ' + step.Typed));
        }
        QCOMPARE(window->Engine().VerticalSpring, 3);
    }

    void RuleBoxesWaitForAFont() {
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>();
        WriteFile(FHome->FontsFolder() + QStringLiteral("readme.txt"), "no fonts");
        auto window = StartMain();
        QVERIFY(window);
        window->CBEqualH->click();
        window->CBMiddleLowV->click();
        QVERIFY(window->CBEqualH->isChecked());
        QVERIFY(!window->Engine().EqualH);
        QVERIFY(!window->Engine().MiddleLowV);
    }

    void RuleBoxesWriteTheEngine() {
        auto window = StartWithFonts();
        QVERIFY(window);
        const QList<std::pair<QCheckBox*, bool lettering::TBldEngine::*>> rules = {
            {window->CBLowLineH, &lettering::TBldEngine::LowlineH},
            {window->CBHierarchyH, &lettering::TBldEngine::HierarchyH},
            {window->CBPairH, &lettering::TBldEngine::PairH},
            {window->CBHardblankH, &lettering::TBldEngine::HardblankH},
            {window->CBBigXH, &lettering::TBldEngine::BigXH},
            {window->CBEqualV, &lettering::TBldEngine::EqualV},
            {window->CBLowlineV, &lettering::TBldEngine::LowlineV},
            {window->CBHierarchyV, &lettering::TBldEngine::HierarchyV},
            {window->CBMiddleLowV, &lettering::TBldEngine::MiddleLowV},
            {window->CBUniversalSmushV, &lettering::TBldEngine::UniversalSmushV},
        };
        for (const auto& [box, flag] : rules) {
            const bool before = window->Engine().*flag;
            window->BldEdit1->clear();
            box->click();
            QVERIFY2(window->Engine().*flag == !before, qPrintable(box->objectName()));
            QVERIFY(!window->BldEdit1->toPlainText().isEmpty());
        }
    }

    void OptionBoxesWriteTheEngine() {
        auto window = StartWithFonts();
        QVERIFY(window);
        window->ButtonLettering->click();
        const QString plain = window->BldEdit1->toPlainText();
        window->CBTextReverse->click();
        QVERIFY(window->Engine().TextReverse());
        QCOMPARE(window->BldEdit1->toPlainText(), Lettered(*window));
        window->CBTextReverse->click();
        window->CBPrintDirection->click();
        QCOMPARE(window->Engine().FFontValues.PrintDirection, 1);
        QVERIFY(window->BldEdit1->toPlainText() != plain);
        window->CBPrintDirection->click();
        QCOMPARE(window->Engine().FFontValues.PrintDirection, 0);
        window->CBMarkInsertedLines->click();
        QVERIFY(window->Engine().MarkInsertedLines);
        QCOMPARE(window->BldEdit1->toPlainText(), Lettered(*window));
    }

    // The boxes follow the layout each font selects.
    void FontLayoutSetsTheBoxes_data() {
        QTest::addColumn<int>("oldLayout");
        QTest::addColumn<int>("fullLayout");
        QTest::addColumn<QStringList>("ticked");
        const QString universal = QStringLiteral("CBUniversalSmushH CBUniversalSmushV ");
        QTest::newRow("kerning") << 0 << -1 << (universal + "CBKerning CBFitting").split(u' ');
        QTest::newRow("equal") << 1 << -1 << (universal + "CBEqualH").split(u' ');
        QTest::newRow("full width, vertical equal")
            << -1 << 256 << (universal + "CBEqualV").split(u' ');
        QTest::newRow("lowline, vertical hierarchy")
            << 2 << 1024 << (universal + "CBLowLineH CBHierarchyV").split(u' ');
        QTest::newRow("equal, vertical fitting")
            << 1 << 8192 << (universal + "CBEqualH CBFitting").split(u' ');
    }

    void FontLayoutSetsTheBoxes() {
        QFETCH(int, oldLayout);
        QFETCH(int, fullLayout);
        QFETCH(QStringList, ticked);
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>();
        WriteFile(FHome->FontsFolder() + QStringLiteral("font.flf"),
                  SmallFigfont(4, 3, oldLayout, fullLayout));
        auto window = StartMain();
        QVERIFY(window);
        QVERIFY(window->Engine().FontLoaded());
        const QList<QCheckBox*> boxes = HorizontalBoxes(*window) + VerticalBoxes(*window)
                                        << window->CBKerning << window->CBFitting;
        for (QCheckBox* box : boxes) {
            QVERIFY2(box->isChecked() == ticked.contains(box->objectName()),
                     qPrintable(box->objectName()));
        }
        QCOMPARE(window->KerningFontSeen(), ticked.contains(QStringLiteral("CBKerning")));
        QCOMPARE(window->SEVerticalSpring->MinValue(), -3);
        QCOMPARE(window->windowTitle(), QStringLiteral("Glyfor Classic - Font : font"));
        QVERIFY(window->FontReady());
        QVERIFY(window->OptionsSettled());
    }
};

QTEST_MAIN(TOptionsTest)
#include "test_options.moc"
