/*
 * Builds the panel of lettering options and passes each choice on to a font document. A toggled
 * box or changed spring runs its handler, which writes the value into the document through
 * ChangeSettings or a setter of its own, adjusts dependent controls and emits SettingChanged. In
 * the other direction, DoAfterOpenFile sets the controls from a newly opened font, and
 * FollowDocumentSettings takes over a lettering switch made elsewhere. FOptionsSettled is set
 * again before the handlers that clear it emit, and FFontReady holds back the smushing rules until
 * a first font has been opened. The session methods save and restore the same controls.
 */
#include "OptionsPanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

#include "FontDocument.h"
#include "PanelParts.h"
#include "RuleFlags.h"
#include "Session.h"
#include "SpinEdit.h"

namespace {

// The grey marks labels of controls that cannot be used at the moment, the red a spring that is
// probably too small.
const QColor InactiveGrey(128, 128, 128);
const QColor WarningRed(255, 0, 0);

// Read from the application palette at each call rather than kept as a constant, so the labels
// suit the colours in force when they are repainted.
QColor WindowTextColor() {
    return QPalette().color(QPalette::WindowText);
}

}  // namespace

// The document is held by reference and must outlive the panel. The widgets are created with their
// starting values, then laid out, and connected last, so that setting them up runs no handler and
// changes nothing in the document.
TOptionsPanel::TOptionsPanel(TFontDocument& document, QWidget* parent)
    : QWidget(parent), FDocument(document) {
    setObjectName(QStringLiteral("TBGlyforDrive"));
    QWidget* tab = this;
    ImgTbFontDrive = NewWallpaper(tab, "ImgTbFontDrive");

    CBKerning = NewCheckBox(tab, "CBKerning", false);
    LabelKerning = NewLabel(tab, "LabelKerning", QStringLiteral("Kerning"), true);
    LabelHorizontalSpring =
        NewLabel(tab, "LabelHorizontalSpring", QStringLiteral("Horizontal spring :"));
    SEHorizontalSpring = NewSpinEdit(tab, "SEHorizontalSpring", -1, 5, 0);
    CBUniversalSmushH = NewCheckBox(tab, "CBUniversalSmushH", true);
    LabelKerningUniversal = NewLabel(tab, "LabelKerningUniversal", QStringLiteral("Universal"));
    CBLowLineH = NewCheckBox(tab, "CBLowLineH", false);
    LabelKerningLowline = NewLabel(tab, "LabelKerningLowline", QStringLiteral("Lowline"));
    CBEqualH = NewCheckBox(tab, "CBEqualH", false);
    LabelKerningEqual = NewLabel(tab, "LabelKerningEqual", QStringLiteral("Equal"));
    CBHierarchyH = NewCheckBox(tab, "CBHierarchyH", false);
    LabelKerningHierarchy = NewLabel(tab, "LabelKerningHierarchy", QStringLiteral("Hierarchy"));
    CBPairH = NewCheckBox(tab, "CBPairH", false);
    LabelKerningPair = NewLabel(tab, "LabelKerningPair", QStringLiteral("Pair"));
    CBHardblankH = NewCheckBox(tab, "CBHardblankH", false);
    LabelKerningHardblank = NewLabel(tab, "LabelKerningHardblank", QStringLiteral("Hardblank"));
    CBBigXH = NewCheckBox(tab, "CBBigXH", false);
    LabelKerningBigX = NewLabel(tab, "LabelKerningBigX", QStringLiteral("Big X"));
    PanelSepFontDrive01 = NewSeparator(tab, "PanelSepFontDrive01");

    CBFitting = NewCheckBox(tab, "CBFitting", false);
    LabelFitting = NewLabel(tab, "LabelFitting", QStringLiteral("Fitting"), true);
    LabelVerticalSpring = NewLabel(tab, "LabelVerticalSpring", QStringLiteral("Vertical spring :"));
    SEVerticalSpring = NewSpinEdit(tab, "SEVerticalSpring", -1, 3, 0);
    CBUniversalSmushV = NewCheckBox(tab, "CBUniversalSmushV", true);
    LabelFittingUniversal = NewLabel(tab, "LabelFittingUniversal", QStringLiteral("Universal"));
    CBLowlineV = NewCheckBox(tab, "CBLowlineV", false);
    LabelFittingLowline = NewLabel(tab, "LabelFittingLowline", QStringLiteral("Lowline"));
    CBEqualV = NewCheckBox(tab, "CBEqualV", false);
    LabelFittingEqual = NewLabel(tab, "LabelFittingEqual", QStringLiteral("Equal"));
    CBHierarchyV = NewCheckBox(tab, "CBHierarchyV", false);
    LabelFittingHierarchy = NewLabel(tab, "LabelFittingHierarchy", QStringLiteral("Hierarchy"));
    CBMiddleLowV = NewCheckBox(tab, "CBMiddleLowV", false);
    LabelFittingMiddleLow = NewLabel(tab, "LabelFittingMiddleLow", QStringLiteral("Middle low"));
    CBSupersmushV = NewCheckBox(tab, "CBSupersmushV", false);
    LabelFittingSupersmush = NewLabel(tab, "LabelFittingSupersmush", QStringLiteral("Supersmush"));
    // The pair is hidden but still exists: the box stays in VerticalRuleBoxes and in the layout,
    // so its rule is read, set and greyed like the others.
    CBSupersmushV->setVisible(false);
    LabelFittingSupersmush->setVisible(false);
    PanelSepFontDrive02 = NewSeparator(tab, "PanelSepFontDrive02");

    LabelKorvaFontDriveOptions =
        NewLabel(tab, "LabelKorvaFontDriveOptions", QStringLiteral("Options"), true);
    CBPrintDirection = NewCheckBox(tab, "CBPrintDirection", false);
    LabelRightToLeft = NewLabel(tab, "LabelRightToLeft", QStringLiteral("Right-to-left"));
    CBTextReverse = NewCheckBox(tab, "CBTextReverse", false);
    LabelInverse = NewLabel(tab, "LabelInverse", QStringLiteral("Inverse"));
    CBMarkInsertedLines = NewCheckBox(tab, "CBMarkInsertedLines", false);
    LabelShowLineSpring =
        NewLabel(tab, "LabelShowLineSpring", QStringLiteral("Show line's spring"));
    CBLettering = NewCheckBox(tab, "CBLettering", true);
    LabelEnableLettering =
        NewLabel(tab, "LabelEnableLettering", QStringLiteral("Enable lettering..."), true);

    // Each group: a heading row, then its boxes two to a row, each box with its label.
    const auto addPairs = [](QGridLayout* grid, int firstRow,
                             const QList<std::pair<QCheckBox*, QLabel*>>& pairs, int columns) {
        // Each pair takes two grid columns, the box and then its label. With two pairs to a row
        // and firstRow 1, pair 5 gets row 1 + 5 / 2 = 3 and column (5 % 2) * 2 = 2, its label
        // column 3.
        for (int i = 0; i < pairs.size(); ++i) {
            const int row = firstRow + i / columns;
            const int column = (i % columns) * 2;
            grid->addWidget(pairs[i].first, row, column);
            grid->addWidget(pairs[i].second, row, column + 1);
        }
    };
    const auto newGrid = [] {
        auto* grid = new QGridLayout();
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(3);
        return grid;
    };
    // The stretch in front pushes the label and its spin box to the right end of the heading row.
    const auto springRow = [](QLabel* label, TSpinEdit* spin) {
        auto* row = new QHBoxLayout();
        row->setSpacing(4);
        row->addStretch(1);
        row->addWidget(label);
        row->addWidget(spin);
        return row;
    };

    // Seven rules in pairs fill rows 1 to 4 below the heading. Row 5 stays empty and takes the
    // spare height, which keeps the boxes packed at the top. A ninth rule would need row 5 and the
    // stretch would have to move down.
    QGridLayout* kerning = newGrid();
    kerning->addWidget(CBKerning, 0, 0);
    kerning->addWidget(LabelKerning, 0, 1);
    kerning->addLayout(springRow(LabelHorizontalSpring, SEHorizontalSpring), 0, 2, 1, 2);
    addPairs(kerning, 1,
             {{CBUniversalSmushH, LabelKerningUniversal},
              {CBLowLineH, LabelKerningLowline},
              {CBEqualH, LabelKerningEqual},
              {CBHierarchyH, LabelKerningHierarchy},
              {CBPairH, LabelKerningPair},
              {CBHardblankH, LabelKerningHardblank},
              {CBBigXH, LabelKerningBigX}},
             2);
    kerning->setColumnStretch(3, 1);
    kerning->setRowStretch(5, 1);

    QGridLayout* fitting = newGrid();
    fitting->addWidget(CBFitting, 0, 0);
    fitting->addWidget(LabelFitting, 0, 1);
    fitting->addLayout(springRow(LabelVerticalSpring, SEVerticalSpring), 0, 2, 1, 2);
    addPairs(fitting, 1,
             {{CBUniversalSmushV, LabelFittingUniversal},
              {CBLowlineV, LabelFittingLowline},
              {CBEqualV, LabelFittingEqual},
              {CBHierarchyV, LabelFittingHierarchy},
              {CBMiddleLowV, LabelFittingMiddleLow},
              {CBSupersmushV, LabelFittingSupersmush}},
             2);
    fitting->setColumnStretch(3, 1);
    // The same stretch row as in the kerning group, although six rules end at row 3, so both
    // groups use the same numbering.
    fitting->setRowStretch(5, 1);

    // With one pair to a row, the four options take rows 1 to 4, again leaving row 5 to stretch.
    QGridLayout* options = newGrid();
    options->addWidget(LabelKorvaFontDriveOptions, 0, 0, 1, 2);
    addPairs(options, 1,
             {{CBPrintDirection, LabelRightToLeft},
              {CBTextReverse, LabelInverse},
              {CBMarkInsertedLines, LabelShowLineSpring},
              {CBLettering, LabelEnableLettering}},
             1);
    options->setColumnStretch(1, 1);
    options->setRowStretch(5, 1);

    // Longer translations wrap onto a second line rather than widen the window.
    for (QLabel* label : findChildren<QLabel*>()) {
        // Runs after the labels have been created, as findChildren sees only those that exist. The
        // wallpaper is a QLabel too, but it carries a picture and has no text to wrap.
        if (label != ImgTbFontDrive) label->setWordWrap(true);
    }

    // The two rule groups share the width evenly at 5 parts each against 3 for the options; the
    // separators carry no stretch.
    auto* layout = new QHBoxLayout(tab);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(10);
    layout->addLayout(kerning, 5);
    layout->addWidget(PanelSepFontDrive01);
    layout->addLayout(fitting, 5);
    layout->addWidget(PanelSepFontDrive02);
    layout->addLayout(options, 3);

    connect(CBKerning, &QCheckBox::toggled, this, &TOptionsPanel::CBKerningClick);
    connect(CBFitting, &QCheckBox::toggled, this, &TOptionsPanel::CBFittingClick);
    // The rule boxes share one handler, since it reads all of them again whichever was toggled.
    for (QCheckBox* box : HorizontalRuleBoxes() + VerticalRuleBoxes()) {
        connect(box, &QCheckBox::toggled, this, &TOptionsPanel::CBSmushCompatibilityClick);
    }
    connect(SEHorizontalSpring, &TSpinEdit::Change, this, &TOptionsPanel::SEHorizontalSpringChange);
    connect(SEVerticalSpring, &TSpinEdit::Change, this, &TOptionsPanel::SEVerticalSpringChange);
    connect(CBPrintDirection, &QCheckBox::toggled, this, &TOptionsPanel::CBPrintDirectionClick);
    connect(CBTextReverse, &QCheckBox::toggled, this, &TOptionsPanel::CBTextReverseClick);
    connect(CBMarkInsertedLines, &QCheckBox::toggled, this,
            &TOptionsPanel::CBMarkInsertedLinesClick);
    connect(CBLettering, &QCheckBox::toggled, this, &TOptionsPanel::CBLetteringClick);
    // Lettering can also be switched in the document from outside the panel; this keeps the box in
    // step.
    connect(&FDocument, &TFontDocument::SettingsChanged, this,
            &TOptionsPanel::FollowDocumentSettings);
}

void TOptionsPanel::SaveSession(TSession& session) const {
    using namespace SessionKey;
    // EnableLettering needs its namespace spelled out: inside a member function the plain name
    // finds the method of this class before the session key.
    const std::pair<const QString&, QCheckBox*> boxes[] = {
        {Kerning, CBKerning},
        {Fitting, CBFitting},
        {RightToLeft, CBPrintDirection},
        {Inverse, CBTextReverse},
        {ShowLineSpring, CBMarkInsertedLines},
        {SessionKey::EnableLettering, CBLettering}};
    for (const auto& [key, box] : boxes) session.SetFlag(key, box->isChecked());
    // The rule boxes take their keys from the RuleFlags table, and RestoreSession walks the same
    // list, so a rule added there is both saved and restored.
    for (const auto& [key, box] : RuleBoxesByKey()) session.SetFlag(key, box->isChecked());
    session.SetNumber(HorizontalSpring, SEHorizontalSpring->Value());
    session.SetNumber(VerticalSpring, SEVerticalSpring->Value());
}

void TOptionsPanel::RestoreSession(const TSession& session) {
    using namespace SessionKey;
    // The boxes are set as the user would set them, their handlers changing the document; nothing
    // is lettered meanwhile.
    const QSignalBlocker quiet(this);
    // The blocker above silences the panel's own SettingChanged only; the boxes still signal, and
    // their handlers run. A key absent from the session gives no value and leaves its box as it
    // is.
    const auto restore = [&session](const QString& key, QCheckBox* box) {
        if (const auto ticked = session.Flag(key)) box->setChecked(*ticked);
    };
    for (const auto& [key, box] : RuleBoxesByKey()) restore(key, box);
    // Kerning is restored before its spring because ticking it forces the spring to 0. A saved
    // spring is applied only with kerning off: kerning on with a saved 2 stays at 0, kerning off
    // with 2 gives 2. Fitting and the vertical spring follow the same rule.
    restore(Kerning, CBKerning);
    if (const auto spring = session.Number(HorizontalSpring); spring && !CBKerning->isChecked()) {
        SEHorizontalSpring->SetValue(*spring);
    }
    restore(Fitting, CBFitting);
    if (const auto spring = session.Number(VerticalSpring); spring && !CBFitting->isChecked()) {
        SEVerticalSpring->SetValue(*spring);
    }
    restore(RightToLeft, CBPrintDirection);
    restore(Inverse, CBTextReverse);
    restore(ShowLineSpring, CBMarkInsertedLines);
    // Last on purpose: with lettering off, EnableLettering disables the other controls, and the
    // kerning and fitting handlers, if they ran later, would enable some of them again.
    restore(SessionKey::EnableLettering, CBLettering);
}

bool TOptionsPanel::LetteringEnabled() const {
    return CBLettering->isChecked();
}

void TOptionsPanel::SetWallpaper(const QPixmap& picture) {
    ImgTbFontDrive->setPixmap(picture);
}

// The settings are copied, altered by the caller's function and handed back as a whole, so fields
// the function does not touch keep their values and the document gets one call per change.
void TOptionsPanel::ChangeSettings(
    const std::function<void(lettering::TLetteringSettings&)>& change) {
    lettering::TLetteringSettings settings = FDocument.Engine().LetteringSettings();
    change(settings);
    FDocument.SetLetteringSettings(settings);
}

// Looks the box up by object name, so the Box text in the flag table must match the name given in
// the constructor. A name without a match gives a null pointer, which the callers do not test for.
QCheckBox* TOptionsPanel::RuleBox(const lettering::TRuleFlag& flag) const {
    return findChild<QCheckBox*>(QString::fromLatin1(flag.Box));
}

// This cannot go round in circles: when the change came from the box itself, it already has this
// state, and setChecked then emits no toggled signal.
void TOptionsPanel::FollowDocumentSettings() {
    CBLettering->setChecked(FDocument.Engine().Letterize());
}

// A horizontal rule box missing from this list would get no handler and would not be disabled with
// kerning or with lettering. Its label belongs in HorizontalRuleLabels in the same way.
QList<QCheckBox*> TOptionsPanel::HorizontalRuleBoxes() const {
    return {CBUniversalSmushH, CBLowLineH, CBEqualH, CBHierarchyH, CBPairH, CBHardblankH, CBBigXH};
}

std::vector<std::pair<QString, QCheckBox*>> TOptionsPanel::RuleBoxesByKey() const {
    std::vector<std::pair<QString, QCheckBox*>> byKey;
    for (const lettering::TRuleFlag& flag : lettering::RuleFlags) {
        // Flags in the group None have no box on the panel, so looking one up for them would find
        // nothing.
        if (flag.Group != lettering::TRuleGroup::None) {
            byKey.emplace_back(QString::fromLatin1(flag.Name), RuleBox(flag));
        }
    }
    return byKey;
}

QList<QLabel*> TOptionsPanel::HorizontalRuleLabels() const {
    return {LabelKerningUniversal, LabelKerningLowline,   LabelKerningEqual, LabelKerningHierarchy,
            LabelKerningPair,      LabelKerningHardblank, LabelKerningBigX};
}

// The counterpart for fitting, including the hidden supersmush box.
QList<QCheckBox*> TOptionsPanel::VerticalRuleBoxes() const {
    return {CBUniversalSmushV, CBLowlineV, CBEqualV, CBHierarchyV, CBMiddleLowV, CBSupersmushV};
}

QList<QLabel*> TOptionsPanel::VerticalRuleLabels() const {
    return {LabelFittingUniversal, LabelFittingLowline,   LabelFittingEqual,
            LabelFittingHierarchy, LabelFittingMiddleLow, LabelFittingSupersmush};
}

void TOptionsPanel::SetSpinWarning(TSpinEdit* spin, bool warning) {
    QPalette palette = spin->palette();
    // The normal colour comes from the application palette, not from the spin box, whose own base
    // colour may still be the red of an earlier warning.
    palette.setColor(QPalette::Base, warning ? WarningRed : QPalette().color(QPalette::Base));
    spin->setPalette(palette);
}

// Brings the document to the state the controls show at the start, a step the constructor leaves
// out because it connects the handlers only after setting the values.
void TOptionsPanel::InitStartValues() {
    ChangeSettings([this](lettering::TLetteringSettings& settings) {
        settings.RightToLeft = CBPrintDirection->isChecked();
        // The settings store springs in 8 bits, which the small ranges given to the spin boxes fit
        // into.
        settings.HorizontalSpring = static_cast<int8_t>(SEHorizontalSpring->Value());
        settings.VerticalSpring = static_cast<int8_t>(SEVerticalSpring->Value());
    });
    FDocument.SetLetterize(CBLettering->isChecked());
    FDocument.SetTextReverse(CBTextReverse->isChecked());
    CBUniversalSmushH->setChecked(true);
    CBUniversalSmushV->setChecked(true);
}

void TOptionsPanel::CBKerningClick() {
    FOptionsSettled = false;
    const bool kerning = CBKerning->isChecked();
    ChangeSettings(
        [kerning](lettering::TLetteringSettings& settings) { settings.Kerning = kerning; });
    if (kerning) {
        SEHorizontalSpring->setEnabled(false);
        SetLabelColor(LabelHorizontalSpring, InactiveGrey);
        SEHorizontalSpring->SetValue(0);
    } else {
        // The spring becomes usable again but does not get its former value back: a 3 set before
        // ticking is 0 after unticking.
        SEHorizontalSpring->setEnabled(true);
        SetLabelColor(LabelHorizontalSpring, WindowTextColor());
    }
    // The rule boxes are only disabled, not unticked, so the chosen rules are still there when
    // kerning is switched off.
    for (QCheckBox* box : HorizontalRuleBoxes()) box->setEnabled(!kerning);
    for (QLabel* label : HorizontalRuleLabels()) {
        SetLabelColor(label, kerning ? InactiveGrey : WindowTextColor());
    }
    FOptionsSettled = true;
    emit SettingChanged();
}

void TOptionsPanel::CBFittingClick() {
    FOptionsSettled = false;
    const bool fitting = CBFitting->isChecked();
    ChangeSettings(
        [fitting](lettering::TLetteringSettings& settings) { settings.Fitting = fitting; });
    if (fitting) {
        // The value is set before the label turns grey, because the spring's change handler gives
        // the label its active colour. In the other order the label would look active beside a
        // disabled spin box.
        SEVerticalSpring->SetValue(0);
        SEVerticalSpring->setEnabled(false);
        SetLabelColor(LabelVerticalSpring, InactiveGrey);
    } else {
        SEVerticalSpring->setEnabled(true);
        SetLabelColor(LabelVerticalSpring, WindowTextColor());
    }
    // As with kerning, the ticks survive while the boxes are disabled.
    for (QCheckBox* box : VerticalRuleBoxes()) box->setEnabled(!fitting);
    for (QLabel* label : VerticalRuleLabels()) {
        SetLabelColor(label, fitting ? InactiveGrey : WindowTextColor());
    }
    FOptionsSettled = true;
    emit SettingChanged();
}

void TOptionsPanel::CBSmushCompatibilityClick() {
    // Until DoAfterOpenFile has run once there are no font rules to change, so a tick is neither
    // passed on nor announced.
    if (!FFontReady) return;
    ChangeSettings([this](lettering::TLetteringSettings& settings) {
        for (const lettering::TRuleFlag& flag : lettering::RuleFlags) {
            if (flag.Group != lettering::TRuleGroup::None) {
                // Field is a pointer to a member of the settings, so the table itself says which
                // rule each box stands for, and no separate case per box is needed.
                settings.*flag.Field = RuleBox(flag)->isChecked();
            }
        }
    });
    emit SettingChanged();
}

void TOptionsPanel::SEHorizontalSpringChange() {
    FOptionsSettled = false;
    const auto spring = static_cast<int8_t>(SEHorizontalSpring->Value());
    ChangeSettings(
        [spring](lettering::TLetteringSettings& settings) { settings.HorizontalSpring = spring; });
    // Smushing deeper than one column only means something for the kerning fonts seen this run.
    const bool warning = spring < -1 && FKerningFontSeen;
    SetLabelColor(LabelHorizontalSpring, warning ? WarningRed : WindowTextColor());
    SetSpinWarning(SEHorizontalSpring, warning);
    FOptionsSettled = true;
    emit SettingChanged();
}

void TOptionsPanel::SEVerticalSpringChange() {
    FOptionsSettled = false;
    const auto spring = static_cast<int8_t>(SEVerticalSpring->Value());
    ChangeSettings(
        [spring](lettering::TLetteringSettings& settings) { settings.VerticalSpring = spring; });
    // Overlapping lines by more than the part below the baseline eats into the letters.
    const bool warning = spring < FDocument.Engine().FFontValues.BaselineOffset;
    SetLabelColor(LabelVerticalSpring, warning ? WarningRed : WindowTextColor());
    QFont labelFont = LabelVerticalSpring->font();
    // Set in both cases, so that the bold of an earlier warning goes away once the spring is large
    // enough again.
    labelFont.setBold(warning);
    LabelVerticalSpring->setFont(labelFont);
    SetSpinWarning(SEVerticalSpring, warning);
    FOptionsSettled = true;
    emit SettingChanged();
}

void TOptionsPanel::CBPrintDirectionClick() {
    // A lettering setting: the font's own direction, which a saved font keeps, stays as it is.
    const bool rightToLeft = CBPrintDirection->isChecked();
    ChangeSettings([rightToLeft](lettering::TLetteringSettings& settings) {
        settings.RightToLeft = rightToLeft;
    });
    emit SettingChanged();
}

void TOptionsPanel::CBTextReverseClick() {
    // Reversing the text has its own setter in the document and is not a field of
    // TLetteringSettings, hence no ChangeSettings here.
    FDocument.SetTextReverse(CBTextReverse->isChecked());
    emit SettingChanged();
}

void TOptionsPanel::CBMarkInsertedLinesClick() {
    const bool mark = CBMarkInsertedLines->isChecked();
    ChangeSettings(
        [mark](lettering::TLetteringSettings& settings) { settings.MarkInsertedLines = mark; });
    emit SettingChanged();
}

void TOptionsPanel::CBLetteringClick() {
    const bool lettering = CBLettering->isChecked();
    // The document is switched before SettingChanged goes out, so that whoever letters on that
    // signal already finds the new state.
    FDocument.SetLetterize(lettering);
    EnableLettering(lettering);
    emit SettingChanged();
}

void TOptionsPanel::MenuEnableLetteringClick() {
    // Works through the box instead of the document, so the menu command and a click on the box
    // take the same path through CBLetteringClick.
    CBLettering->setChecked(!CBLettering->isChecked());
}

void TOptionsPanel::EnableLettering(bool enabled) {
    // The lettering box is left out of the list, and its label out of the one below; otherwise
    // lettering, once off, could not be switched on again from the panel.
    QList<QWidget*> controls = {SEHorizontalSpring, SEVerticalSpring, CBKerning,          CBFitting,
                                CBPrintDirection,   CBTextReverse,    CBMarkInsertedLines};
    for (QCheckBox* box : HorizontalRuleBoxes() + VerticalRuleBoxes()) controls << box;
    for (QWidget* control : controls) control->setEnabled(enabled);

    QList<QLabel*> labels = {LabelKerning,        LabelHorizontalSpring, LabelFitting,
                             LabelVerticalSpring, LabelRightToLeft,      LabelInverse,
                             LabelShowLineSpring};
    labels << HorizontalRuleLabels() << VerticalRuleLabels();
    for (QLabel* label : labels) SetLabelColor(label, enabled ? WindowTextColor() : InactiveGrey);
}

// Call this once the engine holds the new font, since the baseline, the rules and the direction
// are read from it here.
void TOptionsPanel::DoAfterOpenFile() {
    const lettering::TBldEngine& engine = FDocument.Engine();
    FOptionsSettled = false;
    SEHorizontalSpring->SetValue(0);
    SEVerticalSpring->SetValue(0);
    // The lowest spring depends on the font: a Baseline of 6 allows overlaps down to -6. The value
    // was set to 0 first, so one left over from a font with a larger Baseline cannot fall below
    // the new minimum.
    SEVerticalSpring->SetMinValue(-engine.FFontValues.Baseline);

    // The boxes show the rules the font selected, universal smushing always on.
    ChangeSettings([](lettering::TLetteringSettings& settings) {
        settings.UniversalSmushH = true;
        settings.UniversalSmushV = true;
    });
    for (const lettering::TRuleFlag& flag : lettering::RuleFlags) {
        if (flag.Group != lettering::TRuleGroup::None)
            RuleBox(flag)->setChecked(engine.*flag.Field);
    }
    // So does the right-to-left box the direction the font selected.
    CBPrintDirection->setChecked(engine.RightToLeft);

    // Follows the rule boxes because the kerning handler decides whether they can be used.
    // FKerningFontSeen is not cleared in the other branch: one kerning font is enough for it to
    // stay set.
    if (engine.Kerning) {
        CBKerning->setChecked(true);
        FKerningFontSeen = true;
    } else {
        CBKerning->setChecked(false);
    }
    CBFitting->setChecked(engine.Fitting);

    FOptionsSettled = true;
    // Set last, so that while the first font is being shown, ticking the rule boxes above does not
    // write half-updated rules back into the document.
    FFontReady = true;
}
