// The lettering options of the "Glyfor Drive" tab.
#include "GuiFixtures.h"

namespace {

// The colour tests compare for equality with this exact grey, so a label that merely looks dim
// does not pass. Disabled groups are checked against it, and enabled ones against NormalText().
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);

// Reads the palette on each call, so the expected colour follows the theme in use instead of a
// fixed black. A namespace constant like Grey would be initialised before QTEST_MAIN has created
// the application whose palette is wanted.
QColor NormalText() {
    return QPalette().color(QPalette::WindowText);
}

// Selects a font the way a user does, by stepping through the list with arrow keys. Only one of
// the two loops does any work: going from index 0 to 1 takes one Down press and no Up. Entries
// lying between are selected on the way, so with more fonts in the list their effects on the
// window count too. A failed QVERIFY2 leaves only this helper, not the calling test.
void ChooseFont(TMain& window, const QString& name) {
    const int entry = Control<QComboBox>(&window, "CBBigFontFile")->findText(name);
    QVERIFY2(entry >= 0, qPrintable(name));
    Control<QComboBox>(&window, "CBBigFontFile")->setFocus();
    // The index is read again after each key press, so the loop depends on every press moving the
    // selection by at least one entry.
    while (Control<QComboBox>(&window, "CBBigFontFile")->currentIndex() < entry) {
        QTest::keyClick(Control<QComboBox>(&window, "CBBigFontFile"), Qt::Key_Down);
    }
    while (Control<QComboBox>(&window, "CBBigFontFile")->currentIndex() > entry) {
        QTest::keyClick(Control<QComboBox>(&window, "CBBigFontFile"), Qt::Key_Up);
    }
    QVERIFY(window.FontReady());
}

// Builds the expected output from the window's own engine and the present input text. It uses the
// settings as they stand at the call, so call it after the click under test. A match proves that
// the editor was refreshed with those settings, not that the lettering itself is right. Line ends
// are reduced to a single newline so that they cannot cause a mismatch.
QString Lettered(TMain& window) {
    return QString::fromStdU32String(
               LetteredBy(
                   window.Engine(),
                   Control<QPlainTextEdit>(&window, "MemoInput")->toPlainText().toStdU32String()))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// Each test starts its own main window on a fresh home folder, drives the controls by object name
// and then compares widget state with the engine. The window is a local of the test, so it is
// destroyed before cleanup() drops the fixtures, even when a failed check returns early.
class TOptionsTest : public QObject {
    Q_OBJECT

private:
    // Must be created before FBoxes, which is built from it, and before the window starts. It is
    // released last.
    std::unique_ptr<TTestHome> FHome;
    std::unique_ptr<TBoxRecorder> FBoxes;

    // A fonts folder with a smushing font of height 8 and baseline 6 (opened at start) and a
    // kerning font.
    std::unique_ptr<TMain> StartWithFonts() {
        // The order matters here: the folder and the recorder come first, then the font files, and
        // the window last, because it opens a font from that folder while starting.
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>(*FHome);
        WriteFile(FHome->FontsFolder() + QStringLiteral("a_equal.flf"), SmallFigfont(8, 6, 1));
        WriteFile(FHome->FontsFolder() + QStringLiteral("b_kerning.flf"), SmallFigfont(3, 2, 0));
        // The result may be null. It is handed on unchanged, and callers check it with QVERIFY,
        // which expands to a bare return and so does not fit a function that returns a value.
        auto window = StartMain(*FHome);
        if (window)
            Control<QTabWidget>(window.get(), "PCControlTop")
                ->setCurrentWidget(Control<QWidget>(window.get(), "TBGlyforDrive"));
        return window;
    }

    // The seven horizontal rule boxes. CBKerning is left out because it is the switch that
    // disables them; tests that need it add it themselves. Object names must match to the letter:
    // it is CBLowLineH here but CBLowlineV in the vertical group.
    static QList<QCheckBox*> HorizontalBoxes(const TMain& w) {
        return {Control<QCheckBox>(&w, "CBUniversalSmushH"),
                Control<QCheckBox>(&w, "CBLowLineH"),
                Control<QCheckBox>(&w, "CBEqualH"),
                Control<QCheckBox>(&w, "CBHierarchyH"),
                Control<QCheckBox>(&w, "CBPairH"),
                Control<QCheckBox>(&w, "CBHardblankH"),
                Control<QCheckBox>(&w, "CBBigXH")};
    }
    // Labels are separate widgets from the boxes, so their grey text has to be checked on its own
    // and does not follow from isEnabled() on a box.
    static QList<QLabel*> HorizontalLabels(const TMain& w) {
        return {Control<QLabel>(&w, "LabelKerningUniversal"),
                Control<QLabel>(&w, "LabelKerningLowline"),
                Control<QLabel>(&w, "LabelKerningEqual"),
                Control<QLabel>(&w, "LabelKerningHierarchy"),
                Control<QLabel>(&w, "LabelKerningPair"),
                Control<QLabel>(&w, "LabelKerningHardblank"),
                Control<QLabel>(&w, "LabelKerningBigX")};
    }
    // Includes CBSupersmushV although that box is hidden: its enabled and ticked states can be
    // checked all the same, since neither depends on visibility.
    static QList<QCheckBox*> VerticalBoxes(const TMain& w) {
        return {
            Control<QCheckBox>(&w, "CBUniversalSmushV"), Control<QCheckBox>(&w, "CBLowlineV"),
            Control<QCheckBox>(&w, "CBEqualV"),          Control<QCheckBox>(&w, "CBHierarchyV"),
            Control<QCheckBox>(&w, "CBMiddleLowV"),      Control<QCheckBox>(&w, "CBSupersmushV")};
    }

private slots:
    // Qt Test runs this after every test function and after every data row, also when a check has
    // failed. The recorder goes before the home folder it was built from.
    void cleanup() {
        FBoxes.reset();
        FHome.reset();
    }

    void KerningGreysTheHorizontalGroup() {
        auto window = StartWithFonts();
        QVERIFY(window);
        QVERIFY(!Control<QCheckBox>(window.get(), "CBKerning")->isChecked());
        // A value other than 0 is needed first; otherwise the reset to 0 checked after the click
        // would prove nothing.
        TypeInto(Control<TSpinEdit>(window.get(), "SEHorizontalSpring"), QStringLiteral("3"));
        QCOMPARE(window->Engine().HorizontalSpring, 3);
        // With the editor emptied, any text found after the click must come from a new lettering
        // run.
        Control<TBldEdit>(window.get(), "BldEdit1")->ClearText();

        Control<QCheckBox>(window.get(), "CBKerning")->click();
        QVERIFY(window->Engine().Kerning);
        QCOMPARE(Control<TSpinEdit>(window.get(), "SEHorizontalSpring")->Value(), 0);
        QCOMPARE(window->Engine().HorizontalSpring, 0);
        QVERIFY(!Control<TSpinEdit>(window.get(), "SEHorizontalSpring")->isEnabled());
        for (QCheckBox* box : HorizontalBoxes(*window)) QVERIFY(!box->isEnabled());
        for (QLabel* label : HorizontalLabels(*window)) QCOMPARE(TextColor(label), Grey);
        // Lettered again.
        QVERIFY(!Control<TBldEdit>(window.get(), "BldEdit1")->PlainText().isEmpty());
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText(), Lettered(*window));

        // Unticking enables the spring again but does not bring back the 3 typed earlier: the
        // value stays at 0.
        Control<QCheckBox>(window.get(), "CBKerning")->click();
        QVERIFY(!window->Engine().Kerning);
        QVERIFY(Control<TSpinEdit>(window.get(), "SEHorizontalSpring")->isEnabled());
        QCOMPARE(Control<TSpinEdit>(window.get(), "SEHorizontalSpring")->Value(), 0);
        QCOMPARE(TextColor(Control<QLabel>(window.get(), "LabelHorizontalSpring")), NormalText());
        for (QCheckBox* box : HorizontalBoxes(*window)) QVERIFY(box->isEnabled());
        for (QLabel* label : HorizontalLabels(*window)) QCOMPARE(TextColor(label), NormalText());

        // With the spring already at 0 its label stays grey (its change handler does not run).
        Control<QCheckBox>(window.get(), "CBKerning")->click();
        QCOMPARE(TextColor(Control<QLabel>(window.get(), "LabelHorizontalSpring")), Grey);
    }

    // The vertical counterpart of the kerning test. The spring goes from 2 to 0 in both the field
    // and the engine, and unticking then frees the whole group. One label, LabelFittingMiddleLow,
    // is checked in both directions.
    void FittingDisablesTheVerticalGroup() {
        auto window = StartWithFonts();
        QVERIFY(window);
        TypeInto(Control<TSpinEdit>(window.get(), "SEVerticalSpring"), QStringLiteral("2"));
        QCOMPARE(window->Engine().VerticalSpring, 2);
        Control<QCheckBox>(window.get(), "CBFitting")->click();
        QVERIFY(window->Engine().Fitting);
        QCOMPARE(Control<TSpinEdit>(window.get(), "SEVerticalSpring")->Value(), 0);
        QCOMPARE(window->Engine().VerticalSpring, 0);
        QVERIFY(!Control<TSpinEdit>(window.get(), "SEVerticalSpring")->isEnabled());
        QCOMPARE(TextColor(Control<QLabel>(window.get(), "LabelVerticalSpring")), Grey);
        for (QCheckBox* box : VerticalBoxes(*window)) QVERIFY(!box->isEnabled());
        QCOMPARE(TextColor(Control<QLabel>(window.get(), "LabelFittingMiddleLow")), Grey);
        Control<QCheckBox>(window.get(), "CBFitting")->click();
        QVERIFY(Control<TSpinEdit>(window.get(), "SEVerticalSpring")->isEnabled());
        for (QCheckBox* box : VerticalBoxes(*window)) QVERIFY(box->isEnabled());
        QCOMPARE(TextColor(Control<QLabel>(window.get(), "LabelFittingMiddleLow")), NormalText());
        // The hidden rule stays hidden.
        QVERIFY(!Control<QCheckBox>(window.get(), "CBSupersmushV")->isVisible());
        QVERIFY(!Control<QLabel>(window.get(), "LabelFittingSupersmush")->isVisible());
    }

    void SwitchingLetteringOffAndOn() {
        auto window = StartWithFonts();
        QVERIFY(window);
        // Kerning is ticked before lettering goes off so that the last part of the test can show
        // what happens to its group when lettering returns. The frame width of 2 supplies the two
        // leading spaces expected in the output.
        Control<QCheckBox>(window.get(), "CBKerning")->click();
        TypeInto(Control<TSpinEdit>(window.get(), "SpinTextFrameWidth"), QStringLiteral("2"));
        Control<QCheckBox>(window.get(), "CBLettering")->click();

        QVERIFY(!window->Engine().Letterize());
        const QList<QWidget*> controls = {Control<TSpinEdit>(window.get(), "SEHorizontalSpring"),
                                          Control<TSpinEdit>(window.get(), "SEVerticalSpring"),
                                          Control<QCheckBox>(window.get(), "CBKerning"),
                                          Control<QCheckBox>(window.get(), "CBFitting"),
                                          Control<QCheckBox>(window.get(), "CBPrintDirection"),
                                          Control<QCheckBox>(window.get(), "CBTextReverse"),
                                          Control<QCheckBox>(window.get(), "CBMarkInsertedLines")};
        for (QWidget* control : controls)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        for (QCheckBox* box : HorizontalBoxes(*window) + VerticalBoxes(*window)) {
            QVERIFY(!box->isEnabled());
        }
        // The switch itself has to stay usable, or lettering could not be turned on again from
        // this box.
        QVERIFY(Control<QCheckBox>(window.get(), "CBLettering")->isEnabled());
        for (QLabel* label : {Control<QLabel>(window.get(), "LabelKerning"),
                              Control<QLabel>(window.get(), "LabelFitting"),
                              Control<QLabel>(window.get(), "LabelInverse"),
                              Control<QLabel>(window.get(), "LabelShowLineSpring"),
                              Control<QLabel>(window.get(), "LabelKerningBigX")}) {
            QCOMPARE(TextColor(label), Grey);
        }
        QVERIFY(TextColor(Control<QLabel>(window.get(), "LabelEnableLettering")) != Grey);
        QVERIFY(window->StatusPanel(0).isEmpty());
        QVERIFY(!Control<QAction>(window.get(), "MenuEnableLettering")->isChecked());
        QVERIFY(!Control<QAction>(window.get(), "PopEnableLettering")->isChecked());
        // The upper limit of the font size depends on the lettering state: 70 with plain text, 15
        // once letters are on again.
        QCOMPARE(Control<TSpinEdit>(window.get(), "SpinTextFontSize")->MaxValue(), 70);
        // The input itself, re-indented to the margin.
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->Lines(),
                 (QStringList{"  Hello", "  world !"}));

        Control<QCheckBox>(window.get(), "CBLettering")->click();
        QVERIFY(window->Engine().Letterize());
        QCOMPARE(window->StatusPanel(0), QStringLiteral("Letters on"));
        QCOMPARE(Control<TSpinEdit>(window.get(), "SpinTextFontSize")->MaxValue(), 15);
        // Kerning is still ticked, yet its rule boxes come back.
        QVERIFY(Control<QCheckBox>(window.get(), "CBKerning")->isChecked());
        for (QCheckBox* box : HorizontalBoxes(*window)) QVERIFY(box->isEnabled());
        // This differs from ticking CBKerning directly, which disables the spring. Turning
        // lettering on enables the whole horizontal group without regard to the kerning tick.
        QVERIFY(Control<TSpinEdit>(window.get(), "SEHorizontalSpring")->isEnabled());
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")
                    ->PlainText()
                    .startsWith(QStringLiteral("  ")));
    }

    // A size of 40 is allowed while lettering is off, where the limit is 70, but lies above the
    // limit of 15 that applies with lettering. The value then falls to 8 and is not cut to 15, and
    // the editor's font follows the field.
    void LargeFontSizeReturnsToEightWithLettering() {
        auto window = StartWithFonts();
        QVERIFY(window);
        Control<QCheckBox>(window.get(), "CBLettering")->click();
        TypeInto(Control<TSpinEdit>(window.get(), "SpinTextFontSize"), QStringLiteral("40"));
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->FontSize(), 40);
        Control<QCheckBox>(window.get(), "CBLettering")->click();
        QCOMPARE(Control<TSpinEdit>(window.get(), "SpinTextFontSize")->Value(), 8);
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->FontSize(), 8);
    }

    // Both menu items and the box show one state. The main menu item turns lettering off and the
    // popup item turns it on again, so each is used once as the trigger, and all three are
    // compared after each step.
    void EnableLetteringMenuItemsToggleTheBox() {
        auto window = StartWithFonts();
        QVERIFY(window);
        Control<QAction>(window.get(), "MenuEnableLettering")->trigger();
        QVERIFY(!Control<QCheckBox>(window.get(), "CBLettering")->isChecked());
        QVERIFY(!Control<QAction>(window.get(), "MenuEnableLettering")->isChecked());
        QVERIFY(!Control<QAction>(window.get(), "PopEnableLettering")->isChecked());
        Control<QAction>(window.get(), "PopEnableLettering")->trigger();
        QVERIFY(Control<QCheckBox>(window.get(), "CBLettering")->isChecked());
        QVERIFY(Control<QAction>(window.get(), "MenuEnableLettering")->isChecked());
        QVERIFY(Control<QAction>(window.get(), "PopEnableLettering")->isChecked());
    }

    void VerticalSpringWarnsBelowTheBaselineOffset() {
        auto window = StartWithFonts();
        QVERIFY(window);
        // The lower limit is the negated baseline: -6 for this font, and -3 for the font with
        // baseline 3 in FontLayoutSetsTheBoxes().
        QCOMPARE(Control<TSpinEdit>(window.get(), "SEVerticalSpring")->MinValue(), -6);
        QCOMPARE(Control<TSpinEdit>(window.get(), "SEVerticalSpring")->MaxValue(), 3);
        // The cases sit on both sides of the warning limit, which for this font matches baseline
        // minus height, 6 - 8 = -2. So -2 still shows no warning, while -3 does, although values
        // down to -6 are within the range of the field.
        const QList<std::pair<int, bool>> cases = {{3, false},  {0, false}, {-1, false},
                                                   {-2, false}, {-3, true}, {-6, true}};
        for (const auto& [value, warned] : cases) {
            TypeInto(Control<TSpinEdit>(window.get(), "SEVerticalSpring"), QString::number(value));
            const QByteArray at = QByteArray::number(value);
            QCOMPARE(window->Engine().VerticalSpring, value);
            // Comparing the test for red with the flag covers both outcomes: red must appear when
            // a warning is due and must be absent when it is not. The label's bold font and the
            // field's background are held to the same rule.
            QVERIFY2(
                (TextColor(Control<QLabel>(window.get(), "LabelVerticalSpring")) == Red) == warned,
                at);
            QVERIFY2(Control<QLabel>(window.get(), "LabelVerticalSpring")->font().bold() == warned,
                     at);
            QVERIFY2((Control<TSpinEdit>(window.get(), "SEVerticalSpring")
                          ->palette()
                          .color(QPalette::Base) == Red) == warned,
                     at);
        }
    }

    void HorizontalSpringWarnsOnceAKerningFontWasSeen() {
        auto window = StartWithFonts();
        QVERIFY(window);
        // The same -3 is typed twice in this test. Here it brings no red, as no kerning font has
        // been selected yet; after one has been seen, it does.
        TypeInto(Control<TSpinEdit>(window.get(), "SEHorizontalSpring"), QStringLiteral("-3"));
        QVERIFY(TextColor(Control<QLabel>(window.get(), "LabelHorizontalSpring")) != Red);
        QVERIFY(!window->KerningFontSeen());

        ChooseFont(*window, QStringLiteral("b_kerning.flf"));
        QVERIFY(Control<QCheckBox>(window.get(), "CBKerning")->isChecked());
        QVERIFY(window->KerningFontSeen());
        QVERIFY(!Control<TSpinEdit>(window.get(), "SEHorizontalSpring")->isEnabled());
        // Back to a font without kerning: the group returns, the warning stays armed.
        ChooseFont(*window, QStringLiteral("a_equal.flf"));
        QVERIFY(!Control<QCheckBox>(window.get(), "CBKerning")->isChecked());
        QVERIFY(Control<TSpinEdit>(window.get(), "SEHorizontalSpring")->isEnabled());
        QVERIFY(window->KerningFontSeen());

        TypeInto(Control<TSpinEdit>(window.get(), "SEHorizontalSpring"), QStringLiteral("-3"));
        QCOMPARE(window->Engine().HorizontalSpring, -3);
        QCOMPARE(TextColor(Control<QLabel>(window.get(), "LabelHorizontalSpring")), Red);
        QCOMPARE(
            Control<TSpinEdit>(window.get(), "SEHorizontalSpring")->palette().color(QPalette::Base),
            Red);
        // Leaving the field brings the value into its range.
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setFocus();
        QCOMPARE(Control<TSpinEdit>(window.get(), "SEHorizontalSpring")->Value(), -1);
        QCOMPARE(window->Engine().HorizontalSpring, -1);
        QCOMPARE(TextColor(Control<QLabel>(window.get(), "LabelHorizontalSpring")), NormalText());
        QVERIFY(Control<TSpinEdit>(window.get(), "SEHorizontalSpring")
                    ->palette()
                    .color(QPalette::Base) != Red);
    }

    // The horizontal field runs from -1 to 5 and the vertical one from -6 to 3. Steps at a limit
    // must leave the value there, and steps inside the range move it by one, as from 4 to 5.
    void SpinArrowsStayInTheRange() {
        auto window = StartWithFonts();
        QVERIFY(window);
        struct TStep {
            TSpinEdit* Spin;
            QString Typed;
            Qt::Key Key;
            int Expected;
        };
        // The row with 9 and Down shows the order of work: 9 - 1 = 8 is then limited to 5.
        // Limiting the typed 9 first and stepping afterwards would give 4.
        const QList<TStep> steps = {
            {Control<TSpinEdit>(window.get(), "SEHorizontalSpring"), "4", Qt::Key_Up, 5},
            {Control<TSpinEdit>(window.get(), "SEHorizontalSpring"), "5", Qt::Key_Up, 5},
            {Control<TSpinEdit>(window.get(), "SEHorizontalSpring"), "-1", Qt::Key_Down, -1},
            {Control<TSpinEdit>(window.get(), "SEHorizontalSpring"), "9", Qt::Key_Down, 5},
            {Control<TSpinEdit>(window.get(), "SEVerticalSpring"), "-6", Qt::Key_Down, -6},
            {Control<TSpinEdit>(window.get(), "SEVerticalSpring"), "-5", Qt::Key_Down, -6},
            {Control<TSpinEdit>(window.get(), "SEVerticalSpring"), "3", Qt::Key_Up, 3},
        };
        for (const TStep& step : steps) {
            TypeInto(step.Spin, step.Typed);
            // The key goes to the line edit inside the spin control, not to the control itself.
            QTest::keyClick(step.Spin->findChild<QLineEdit*>(), step.Key);
            QVERIFY2(step.Spin->Value() == step.Expected,
                     qPrintable(step.Spin->objectName() + u' ' + step.Typed));
        }
        // The last row leaves 3 in the vertical field, so this confirms that the engine holds the
        // final value as well.
        QCOMPARE(window->Engine().VerticalSpring, 3);
    }

    // The fonts folder holds only a text file, so no font is loaded. Clicking a rule box still
    // ticks it, but the engine's flag stays false. StartWithFonts() cannot be used here because it
    // writes two fonts.
    void RuleBoxesWaitForAFont() {
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>(*FHome);
        WriteFile(FHome->FontsFolder() + QStringLiteral("readme.txt"), "no fonts");
        auto window = StartMain(*FHome);
        QVERIFY(window);
        Control<QCheckBox>(window.get(), "CBEqualH")->click();
        Control<QCheckBox>(window.get(), "CBMiddleLowV")->click();
        QVERIFY(Control<QCheckBox>(window.get(), "CBEqualH")->isChecked());
        QVERIFY(!window->Engine().EqualH);
        QVERIFY(!window->Engine().MiddleLowV);
    }

    void RuleBoxesWriteTheEngine() {
        auto window = StartWithFonts();
        QVERIFY(window);
        // Pairs each box with a pointer to the engine's data member it controls, so one loop can
        // read the right flag through the .* operator.
        const QList<std::pair<QCheckBox*, bool lettering::TBldEngine::*>> rules = {
            {Control<QCheckBox>(window.get(), "CBLowLineH"), &lettering::TBldEngine::LowlineH},
            {Control<QCheckBox>(window.get(), "CBHierarchyH"), &lettering::TBldEngine::HierarchyH},
            {Control<QCheckBox>(window.get(), "CBPairH"), &lettering::TBldEngine::PairH},
            {Control<QCheckBox>(window.get(), "CBHardblankH"), &lettering::TBldEngine::HardblankH},
            {Control<QCheckBox>(window.get(), "CBBigXH"), &lettering::TBldEngine::BigXH},
            {Control<QCheckBox>(window.get(), "CBEqualV"), &lettering::TBldEngine::EqualV},
            {Control<QCheckBox>(window.get(), "CBLowlineV"), &lettering::TBldEngine::LowlineV},
            {Control<QCheckBox>(window.get(), "CBHierarchyV"), &lettering::TBldEngine::HierarchyV},
            {Control<QCheckBox>(window.get(), "CBMiddleLowV"), &lettering::TBldEngine::MiddleLowV},
            {Control<QCheckBox>(window.get(), "CBUniversalSmushV"),
             &lettering::TBldEngine::UniversalSmushV},
        };
        for (const auto& [box, flag] : rules) {
            // The font opened at start decides the initial flags, so the test expects a flip from
            // whatever value is found, not a fixed one. Flipped rules are not put back and stay in
            // force for the later rounds.
            const bool before = window->Engine().*flag;
            // Emptied in every round, so that text left by an earlier click cannot pass for a
            // refresh by this one.
            Control<TBldEdit>(window.get(), "BldEdit1")->ClearText();
            box->click();
            QVERIFY2(window->Engine().*flag == !before, qPrintable(box->objectName()));
            QVERIFY(!Control<TBldEdit>(window.get(), "BldEdit1")->PlainText().isEmpty());
        }
    }

    void OptionBoxesWriteTheEngine() {
        auto window = StartWithFonts();
        QVERIFY(window);
        // Letters the input once with the settings the font brought along, giving a reference for
        // the direction check below.
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        const QString plain = Control<TBldEdit>(window.get(), "BldEdit1")->PlainText();
        Control<QCheckBox>(window.get(), "CBTextReverse")->click();
        QVERIFY(window->Engine().TextReverse());
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText(), Lettered(*window));
        // Reversal is switched off again so that the next output can differ from the reference
        // only through the direction.
        Control<QCheckBox>(window.get(), "CBTextReverse")->click();
        // Right to left is a lettering setting: the font's own direction stays as it is.
        Control<QCheckBox>(window.get(), "CBPrintDirection")->click();
        QVERIFY(window->Engine().RightToLeft);
        QCOMPARE(window->Engine().FFontValues.PrintDirection, 0);
        // The comparison with Lettered() alone would also succeed if the direction had no effect,
        // since both sides come from the same engine. Differing from the reference shows that the
        // setting really changes the text.
        QVERIFY(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText() != plain);
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText(), Lettered(*window));
        Control<QCheckBox>(window.get(), "CBPrintDirection")->click();
        QVERIFY(!window->Engine().RightToLeft);
        QCOMPARE(window->Engine().FFontValues.PrintDirection, 0);
        Control<QCheckBox>(window.get(), "CBMarkInsertedLines")->click();
        QVERIFY(window->Engine().MarkInsertedLines);
        QCOMPARE(Control<TBldEdit>(window.get(), "BldEdit1")->PlainText(), Lettered(*window));
    }

    // The boxes follow the layout each font selects.
    void FontLayoutSetsTheBoxes_data() {
        QTest::addColumn<int>("oldLayout");
        QTest::addColumn<int>("fullLayout");
        QTest::addColumn<QStringList>("ticked");
        const QString universal = QStringLiteral("CBUniversalSmushH CBUniversalSmushV ");
        QTest::newRow("kerning") << 0 << -1 << (universal + "CBKerning CBFitting").split(u' ');
        QTest::newRow("equal") << 1 << -1 << (universal + "CBEqualH").split(u' ');
        // The two numbers work on separate axes here: the old layout of -1 ticks no horizontal
        // rule, while 256 in the full layout ticks CBEqualV.
        QTest::newRow("full width, vertical equal")
            << -1 << 256 << (universal + "CBEqualV").split(u' ');
        QTest::newRow("lowline, vertical hierarchy")
            << 2 << 1024 << (universal + "CBLowLineH CBHierarchyV").split(u' ');
        // The full layout of 8192 ticks CBFitting without any vertical rule, while the horizontal
        // side still shows CBEqualH for the old layout of 1.
        QTest::newRow("equal, vertical fitting")
            << 1 << 8192 << (universal + "CBEqualH CBFitting").split(u' ');
    }

    // Runs once per data row, with a folder holding a single font of height 4 and baseline 3, so
    // the window can open no other font at start.
    void FontLayoutSetsTheBoxes() {
        QFETCH(int, oldLayout);
        QFETCH(int, fullLayout);
        QFETCH(QStringList, ticked);
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>(*FHome);
        WriteFile(FHome->FontsFolder() + QStringLiteral("font.flf"),
                  SmallFigfont(4, 3, oldLayout, fullLayout));
        auto window = StartMain(*FHome);
        QVERIFY(window);
        QVERIFY(window->Engine().FontLoaded());
        // Adds the two switches to the 7 horizontal and 6 vertical rule boxes, 15 in all, so that
        // every one is compared.
        const QList<QCheckBox*> boxes = HorizontalBoxes(*window) + VerticalBoxes(*window)
                                        << Control<QCheckBox>(window.get(), "CBKerning")
                                        << Control<QCheckBox>(window.get(), "CBFitting");
        for (QCheckBox* box : boxes) {
            // Works both ways: a listed box must be ticked, and a box missing from the list must
            // not be.
            QVERIFY2(box->isChecked() == ticked.contains(box->objectName()),
                     qPrintable(box->objectName()));
        }
        // Only the first row lists CBKerning, so a kerning font counts as seen there and in no
        // other row. Opening it at start is enough; it need not be chosen from the list.
        QCOMPARE(window->KerningFontSeen(), ticked.contains(QStringLiteral("CBKerning")));
        QCOMPARE(Control<TSpinEdit>(window.get(), "SEVerticalSpring")->MinValue(), -3);
        QCOMPARE(ShownTitle(window.get()), QStringLiteral("Glyfor Classic - Font : font"));
        QVERIFY(window->FontReady());
        QVERIFY(window->OptionsSettled());
    }
};

// Creates the application object that widgets need, then runs the private slots as tests. The moc
// file included below is required because a class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(TOptionsTest)
#include "test_options.moc"
