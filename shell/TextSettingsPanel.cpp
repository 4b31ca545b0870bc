/*
 * Lays out the text settings tab and links its controls to the output control and to the main
 * window. Font, size and boldness are written to the output first and then announced with
 * SettingChanged; margin, width and justification are only announced, and the listener fetches
 * them through Margin and Fit. InitCBFontFiles fills the font list, which the constructor leaves
 * empty. SaveSession and RestoreSession carry the same seven values, and restoring runs the
 * ordinary handlers with the panel's own signal blocked.
 */
#include "TextSettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

#include "BldEdit.h"
#include "ColorGroup.h"
#include "OutputFonts.h"
#include "PanelParts.h"
#include "Session.h"
#include "SpinEdit.h"

TTextSettingsPanel::TTextSettingsPanel(TBldEdit& output, QWidget* parent)
    : QWidget(parent), FOutput(output) {
    setObjectName(QStringLiteral("TBTextSettings"));
    QWidget* tab = this;
    ImgTBText = NewWallpaper(tab, "ImgTBText");
    LabelTextSettingsFont =
        NewLabel(tab, "LabelTextSettingsFont", QStringLiteral("Font settings"), true);
    LabelTextSettingsName = NewLabel(tab, "LabelTextSettingsName", QStringLiteral("Name :"));
    ComboTextFont = NewComboBox(tab, "ComboTextFont");
    SetComboText(ComboTextFont, QStringLiteral("Courier New"));
    LabelTextSettingsSize = NewLabel(tab, "LabelTextSettingsSize", QStringLiteral("Size :"));
    SpinTextFontSize = NewSpinEdit(tab, "SpinTextFontSize", 1, 70, 8);
    LabelTextSettingsMargin = NewLabel(tab, "LabelTextSettingsMargin", QStringLiteral("Margin :"));
    SpinTextFrameWidth = NewSpinEdit(tab, "SpinTextFrameWidth", 0, 200, 0);
    CBTextBold = NewCheckBox(tab, "CBTextBold", false);
    LabelTextSettingsBold = NewLabel(tab, "LabelTextSettingsBold", QStringLiteral("Bold"));
    LabelTextSettingsWidth =
        NewLabel(tab, "LabelTextSettingsWidth", QStringLiteral("Output width :"));
    // In the order of TOutputFit::TWidth.
    ComboOutputWidth = new QComboBox(tab);
    ComboOutputWidth->setObjectName(QStringLiteral("ComboOutputWidth"));
    // The position in the list is also what the session stores, so an entry put in between would
    // change the meaning of saved sessions.
    ComboOutputWidth->addItems({QStringLiteral("None"), QStringLiteral("Output area"),
                                QStringLiteral("Columns")});
    SpinOutputWidth = NewSpinEdit(tab, "SpinOutputWidth", 2, 10000, 80);
    LabelTextSettingsJustify =
        NewLabel(tab, "LabelTextSettingsJustify", QStringLiteral("Justification :"));
    // In the order of TOutputFit::TJustify.
    ComboJustify = new QComboBox(tab);
    ComboJustify->setObjectName(QStringLiteral("ComboJustify"));
    ComboJustify->addItems(
        {QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")});

    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->addWidget(LabelTextSettingsFont, 0, 0, 1, 2);
    grid->addWidget(LabelTextSettingsName, 1, 0);
    grid->addWidget(ComboTextFont, 1, 1);
    grid->addWidget(LabelTextSettingsSize, 1, 2);
    grid->addWidget(SpinTextFontSize, 1, 3);
    grid->addWidget(LabelTextSettingsMargin, 2, 0);
    // Keeps the field at its own width instead of filling the column, which is at least 120 pixels
    // wide.
    grid->addWidget(SpinTextFrameWidth, 2, 1, Qt::AlignLeft);
    auto* bold = new QHBoxLayout();
    bold->setSpacing(4);
    bold->addWidget(CBTextBold);
    bold->addWidget(LabelTextSettingsBold);
    bold->addStretch(1);
    grid->addLayout(bold, 2, 2, 1, 2);
    // Rows of their own: their labels are longer than the first column's.
    auto* width = new QHBoxLayout();
    width->setSpacing(6);
    width->addWidget(LabelTextSettingsWidth);
    width->addWidget(ComboOutputWidth);
    width->addWidget(SpinOutputWidth);
    width->addStretch(1);
    grid->addLayout(width, 3, 0, 1, 4);
    auto* justify = new QHBoxLayout();
    justify->setSpacing(6);
    justify->addWidget(LabelTextSettingsJustify);
    justify->addWidget(ComboJustify);
    justify->addStretch(1);
    grid->addLayout(justify, 4, 0, 1, 4);
    // Longer translations must not widen the window either.
    for (QComboBox* combo : {ComboOutputWidth, ComboJustify}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
    }
    GBColors = new TColorGroup(tab);
    // The colour group stands beside all the rows, from 0 to 5, so its height does not push the
    // rows of settings apart: the stretching row 5 takes up the difference.
    grid->addWidget(GBColors, 0, 4, 6, 1, Qt::AlignTop);
    // Long family names and longer translations must not widen the window: the list shows what
    // fits.
    ComboTextFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboTextFont->setMinimumContentsLength(10);
    grid->setColumnMinimumWidth(1, 120);
    // Column 5 and row 5 hold no setting of their own; they take the spare room, so the controls
    // stay together at the top left.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(5, 1);

    SetComboText(ComboTextFont, ComboTextFont->itemText(0));
    // The handlers are connected after the starting values are set, so that building the panel
    // does not overwrite the output's font.
    ConnectUserChange(ComboTextFont, this, [this] { ComboTextFontChange(); });
    connect(SpinTextFontSize, &TSpinEdit::Change, this,
            &TTextSettingsPanel::SpinTextFontSizeChange);
    connect(SpinTextFrameWidth, &TSpinEdit::Change, this,
            &TTextSettingsPanel::ButtonTextMarginApplyClick);
    connect(CBTextBold, &QCheckBox::toggled, this, &TTextSettingsPanel::CBOutputTextBoldClick);
    connect(ComboOutputWidth, &QComboBox::currentIndexChanged, this,
            &TTextSettingsPanel::ComboOutputWidthChange);
    connect(SpinOutputWidth, &TSpinEdit::Change, this, &TTextSettingsPanel::SpinOutputWidthChange);
    connect(ComboJustify, &QComboBox::currentIndexChanged, this,
            &TTextSettingsPanel::ComboJustifyChange);
    // Run once by hand to give the justification list its starting state, since no index change
    // has reached the handler yet.
    ComboOutputWidthChange();
}

// The casts are right only while the list entries and the enumerators keep the same order. Columns
// is filled in whatever width is chosen, so the reader has to look at Width first.
TOutputFit TTextSettingsPanel::Fit() const {
    TOutputFit fit;
    fit.Width = static_cast<TOutputFit::TWidth>(ComboOutputWidth->currentIndex());
    fit.Columns = SpinOutputWidth->Value();
    fit.Justify = static_cast<TOutputFit::TJustify>(ComboJustify->currentIndex());
    return fit;
}

int TTextSettingsPanel::Margin() const {
    return SpinTextFrameWidth->Value();
}

void TTextSettingsPanel::ShowOutputFont() {
    SetComboText(ComboTextFont, FOutput.FontName());
    SpinTextFontSize->SetValue(FOutput.FontSize());
    // The limit is lowered after the output's size has been shown. A size still above 15 then
    // becomes 8, not 15; a size of 12 stays.
    SpinTextFontSize->SetMaxValue(15);
    if (SpinTextFontSize->Value() > 15) SpinTextFontSize->SetValue(8);
}

// Turning lettering on lowers the limit from 70 to 15, and a size still above it falls back to 8.
// Turning it off only raises the limit: the earlier, bigger size does not come back.
void TTextSettingsPanel::FollowLettering(bool letterize) {
    SpinTextFontSize->SetMaxValue(letterize ? 15 : 70);
    if (SpinTextFontSize->Value() > SpinTextFontSize->MaxValue()) SpinTextFontSize->SetValue(8);
}

void TTextSettingsPanel::SetWallpaper(const QPixmap& picture) {
    ImgTBText->setPixmap(picture);
}

// Refills the list from the fixed-pitch families and selects the best one without running the
// change handler, so the text shown before is lost. ShowOutputFont is what makes the list follow
// the output's font.
void TTextSettingsPanel::InitCBFontFiles() {
    ComboTextFont->clear();
    const QStringList families = FixedPitchFamilies();
    ComboTextFont->addItems(families);
    const QString best = BestFixedPitchFamily(
        families, QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    SetComboText(ComboTextFont, best);
    // Without the output's own font installed, the output starts in the best one that is.
    bool installed = false;
    for (const QString& family : families) {
        // Case is ignored, so a family spelled with other capitals still counts as installed.
        if (family.compare(FOutput.FontName(), Qt::CaseInsensitive) == 0) installed = true;
    }
    // Goes straight to the output, so SettingChanged is not sent. With no family found, best may
    // be empty, and the output then keeps its font.
    if (!installed && !best.isEmpty()) FOutput.SetFontName(best);
}

// The font is saved as the text in the field, which may be a typed name that is not in the list.
// The two choices are saved as list positions.
void TTextSettingsPanel::SaveSession(TSession& session) const {
    session.SetText(SessionKey::OutputFont, ComboTextFont->currentText());
    session.SetNumber(SessionKey::OutputFontSize, SpinTextFontSize->Value());
    session.SetFlag(SessionKey::OutputBold, CBTextBold->isChecked());
    session.SetNumber(SessionKey::OutputMargin, SpinTextFrameWidth->Value());
    session.SetNumber(SessionKey::OutputWidth, ComboOutputWidth->currentIndex());
    session.SetNumber(SessionKey::OutputColumns, SpinOutputWidth->Value());
    session.SetNumber(SessionKey::OutputJustify, ComboJustify->currentIndex());
}

void TTextSettingsPanel::RestoreSession(const TSession& session) {
    // As the user would set them, nothing lettered meanwhile (the window letters at the end).
    const QSignalBlocker quiet(this);
    if (const auto font = session.Text(SessionKey::OutputFont); font && !font->isEmpty()) {
        SetComboText(ComboTextFont, *font);
        // SetComboText runs no handler, so the output gets the font by this call.
        ComboTextFontChange();
    }
    if (const auto size = session.Number(SessionKey::OutputFontSize))
        SpinTextFontSize->SetValue(*size);
    if (const auto bold = session.Flag(SessionKey::OutputBold)) CBTextBold->setChecked(*bold);
    if (const auto margin = session.Number(SessionKey::OutputMargin)) {
        SpinTextFrameWidth->SetValue(*margin);
    }
    const auto choose = [](QComboBox* combo, std::optional<int> index) {
        // A position outside the list is ignored: with three entries, 0 to 2 are taken, while 3 or
        // -1 keeps the present choice.
        if (index && *index >= 0 && *index < combo->count()) combo->setCurrentIndex(*index);
    };
    choose(ComboOutputWidth, session.Number(SessionKey::OutputWidth));
    if (const auto columns = session.Number(SessionKey::OutputColumns))
        SpinOutputWidth->SetValue(*columns);
    choose(ComboJustify, session.Number(SessionKey::OutputJustify));
    // An unchanged index sends no signal, so the justification list's state is brought up to date
    // here in any case.
    ComboOutputWidthChange();
}

// Connected through ConnectUserChange, so it runs at each edit of the text as well as when an
// entry is picked; the output is given the name as far as it is typed.
void TTextSettingsPanel::ComboTextFontChange() {
    FOutput.SetFontName(ComboTextFont->currentText());
    emit SettingChanged();
}

void TTextSettingsPanel::SpinTextFontSizeChange() {
    // The output is changed before the signal, so that whoever letters again on it already finds
    // the new size.
    FOutput.SetFontSize(SpinTextFontSize->Value());
    emit SettingChanged();
}

void TTextSettingsPanel::CBOutputTextBoldClick() {
    FOutput.SetFontBold(CBTextBold->isChecked());
    emit SettingChanged();
}

// The margin is not a property of the output control, so there is nothing to apply here; the
// listener reads it from Margin.
void TTextSettingsPanel::ButtonTextMarginApplyClick() {
    emit SettingChanged();
}

// Also called directly, by the constructor and by RestoreSession, so it must work without an
// actual change of the list.
void TTextSettingsPanel::ComboOutputWidthChange() {
    // Without a width there is nothing to justify in. The columns stay ready to be set.
    ComboJustify->setEnabled(static_cast<TOutputFit::TWidth>(ComboOutputWidth->currentIndex()) !=
                             TOutputFit::TWidth::None);
    emit SettingChanged();
}

// Announced in every width mode, since the columns can be edited even when another width is
// chosen.
void TTextSettingsPanel::SpinOutputWidthChange() {
    emit SettingChanged();
}

// The choice stays in the list itself, and Fit reads it from there when the lettering is made
// again.
void TTextSettingsPanel::ComboJustifyChange() {
    emit SettingChanged();
}
