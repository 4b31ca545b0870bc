/*
 * Shows an engine's colour settings and passes the user's changes on to a document. ShowSettings
 * carries the values from the engine to the controls; in the other direction each handler writes
 * its setting to FDocument and then emits Changed. Until SetDocument has supplied a document, the
 * handlers write nothing and emit nothing. Colours travel as text on the engine's side and as
 * QColor on the buttons' side, with ColorOf and ColorText converting between them.
 */
#include "ColorGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "FontDocument.h"

namespace {

// Returns the widget with its own type, so that it can be created, named and stored in a member in
// one expression.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Text that QColor cannot read as a colour gives an invalid QColor, not an error.
QColor ColorOf(const lettering::Text& text) {
    return QColor::fromString(QString::fromStdU32String(text));
}

// Gives "#RRGGBB" in capitals and drops any alpha: red 255, green 128, blue 0 becomes "#FF8000".
lettering::Text ColorText(const QColor& color) {
    return color.name(QColor::HexRgb).toUpper().toStdU32String();
}

}  // namespace

TColorGroup::TColorGroup(QWidget* parent) : QGroupBox(QStringLiteral("Colours"), parent) {
    setObjectName(QStringLiteral("GBColors"));
    CBColorizeText = Named(new QCheckBox(this), "CBColorizeText");
    LabelColorizeText = Named(new QLabel(QStringLiteral("Colours on"), this), "LabelColorizeText");
    LabelGradientStyle = Named(new QLabel(QStringLiteral("Style :"), this), "LabelGradientStyle");
    ComboGradientStyle = Named(new QComboBox(this), "ComboGradientStyle");
    // The position of an item is its meaning: "Gradient" is at index 1, and that 1 is cast to
    // TGradientStyle. A style added or moved here needs the same place in the enum, while the
    // wording can change freely.
    ComboGradientStyle->addItems({QStringLiteral("None (one colour)"), QStringLiteral("Gradient"),
                                  QStringLiteral("Mirrored gradient"), QStringLiteral("Rainbow"),
                                  QStringLiteral("Rainbow, at random"), QStringLiteral("Rasta"),
                                  QStringLiteral("Rasta, at random"), QStringLiteral("Metal"),
                                  QStringLiteral("Metal, at random"), QStringLiteral("Elected"),
                                  QStringLiteral("Elected, at random"), QStringLiteral("Khaki"),
                                  QStringLiteral("Khaki, at random")});
    LabelGradientDirection =
        Named(new QLabel(QStringLiteral("Direction :"), this), "LabelGradientDirection");
    ComboGradientDirection = Named(new QComboBox(this), "ComboGradientDirection");
    ComboGradientDirection->addItems(
        {QStringLiteral("Across the columns"), QStringLiteral("Down the rows")});
    LabelColorBegin = Named(new QLabel(QStringLiteral("Begin :"), this), "LabelColorBegin");
    ButtonColorBegin = Named(new TColorButton(this), "ButtonColorBegin");
    LabelColorEnd = Named(new QLabel(QStringLiteral("End :"), this), "LabelColorEnd");
    ButtonColorEnd = Named(new TColorButton(this), "ButtonColorEnd");
    ButtonColorBegin->setToolTip(QStringLiteral("Choose the begin colour"));
    ButtonColorEnd->setToolTip(QStringLiteral("Choose the end colour"));
    CBColorReverse = Named(new QCheckBox(this), "CBColorReverse");
    LabelColorReverse = Named(new QLabel(QStringLiteral("Reverse"), this), "LabelColorReverse");

    // The closed lists show their items whole, in every language.
    ComboGradientStyle->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboGradientDirection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // findChildren sees only the labels that exist by now, so this has to stay after the last of
    // them is created.
    for (QLabel* label : findChildren<QLabel*>()) label->setWordWrap(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    auto* colorize = new QHBoxLayout();
    colorize->setSpacing(4);
    colorize->addWidget(CBColorizeText);
    colorize->addWidget(LabelColorizeText);
    colorize->addStretch(1);
    grid->addLayout(colorize, 0, 0, 1, 2);
    grid->addWidget(LabelGradientStyle, 1, 0);
    grid->addWidget(ComboGradientStyle, 1, 1);
    grid->addWidget(LabelGradientDirection, 2, 0);
    // Spans columns 1 and 2, which leaves column 3 of this row for the reverse box placed below.
    grid->addWidget(ComboGradientDirection, 2, 1, 1, 2);
    grid->addWidget(LabelColorBegin, 0, 2);
    grid->addWidget(ButtonColorBegin, 0, 3);
    grid->addWidget(LabelColorEnd, 1, 2);
    grid->addWidget(ButtonColorEnd, 1, 3);
    auto* reverse = new QHBoxLayout();
    reverse->setSpacing(4);
    reverse->addWidget(CBColorReverse);
    reverse->addWidget(LabelColorReverse);
    reverse->addStretch(1);
    grid->addLayout(reverse, 2, 3);

    // toggled and currentIndexChanged fire for changes made by the program as well as by the user,
    // which is why ShowSettings blocks these four controls.
    connect(CBColorizeText, &QCheckBox::toggled, this, &TColorGroup::CBColorizeTextClick);
    connect(ComboGradientStyle, &QComboBox::currentIndexChanged, this,
            &TColorGroup::ComboGradientStyleChange);
    connect(ComboGradientDirection, &QComboBox::currentIndexChanged, this,
            &TColorGroup::ComboGradientDirectionChange);
    connect(ButtonColorBegin, &TColorButton::ColorChosen, this,
            &TColorGroup::ButtonColorBeginChosen);
    connect(ButtonColorEnd, &TColorButton::ColorChosen, this, &TColorGroup::ButtonColorEndChosen);
    connect(CBColorReverse, &QCheckBox::toggled, this, &TColorGroup::CBColorReverseClick);
}

// Both buttons get the same chooser, so the begin and end colours are picked in the same way.
void TColorGroup::SetChooser(const TColorButton::TChooser& chooser) {
    ButtonColorBegin->Chooser = chooser;
    ButtonColorEnd->Chooser = chooser;
}

void TColorGroup::ShowSettings(const lettering::TBldEngine& engine) {
    // The blockers last until the method returns. Without them, showing the settings would run the
    // handlers, which would write the values back to the document and emit Changed.
    const QSignalBlocker blockColorize(CBColorizeText);
    const QSignalBlocker blockStyle(ComboGradientStyle);
    const QSignalBlocker blockDirection(ComboGradientDirection);
    const QSignalBlocker blockReverse(CBColorReverse);
    CBColorizeText->setChecked(engine.ColorizeText());
    ComboGradientStyle->setCurrentIndex(static_cast<int>(engine.GradientStyle()));
    ComboGradientDirection->setCurrentIndex(static_cast<int>(engine.GradientDirection()));
    ButtonColorBegin->SetColor(ColorOf(engine.ColorHtmlBegin()));
    ButtonColorEnd->SetColor(ColorOf(engine.ColorHtmlEnd()));
    CBColorReverse->setChecked(engine.ColorReverse());
    // The blocked style list does not run ComboGradientStyleChange, so the buttons have to be
    // brought in line here.
    EnableColors();
}

// Goes by the style list alone, whether colours are on or off. One flat colour enables the begin
// button only, the two gradients enable both, and a style such as "Rainbow" enables neither.
void TColorGroup::EnableColors() {
    const auto style = static_cast<lettering::TGradientStyle>(ComboGradientStyle->currentIndex());
    const bool begin = style == lettering::TGradientStyle::gsNone ||
                       style == lettering::TGradientStyle::gsGradientRegular ||
                       style == lettering::TGradientStyle::gsGradientMirror;
    // Building on begin keeps the rule that the end colour is never enabled without the begin
    // colour.
    const bool end = begin && style != lettering::TGradientStyle::gsNone;
    ButtonColorBegin->setEnabled(begin);
    LabelColorBegin->setEnabled(begin);
    ButtonColorEnd->setEnabled(end);
    LabelColorEnd->setEnabled(end);
}

void TColorGroup::CBColorizeTextClick() {
    if (!FDocument) return;
    FDocument->SetColorizeText(CBColorizeText->isChecked());
    // The page saved from the output is coloured as the output is.
    FDocument->SetColorizeHtml(CBColorizeText->isChecked());
    // Sent once, after both flags are set, so that a listener finds them equal.
    emit Changed();
}

void TColorGroup::ComboGradientStyleChange() {
    // Comes before the test for a document, so the buttons follow the chosen style even when there
    // is none to change.
    EnableColors();
    if (!FDocument) return;
    FDocument->SetGradientStyle(
        static_cast<lettering::TGradientStyle>(ComboGradientStyle->currentIndex()));
    emit Changed();
}

void TColorGroup::ComboGradientDirectionChange() {
    if (!FDocument) return;
    // The index is the value here too: "Down the rows" is passed on as 1.
    FDocument->SetGradientDirection(
        static_cast<lettering::TGradientDirection>(ComboGradientDirection->currentIndex()));
    emit Changed();
}

// The document receives the colour as text, so an alpha value chosen by the user does not reach
// it.
void TColorGroup::ButtonColorBeginChosen(const QColor& color) {
    if (!FDocument) return;
    FDocument->SetColorHtmlBegin(ColorText(color));
    emit Changed();
}

void TColorGroup::ButtonColorEndChosen(const QColor& color) {
    if (!FDocument) return;
    FDocument->SetColorHtmlEnd(ColorText(color));
    emit Changed();
}

void TColorGroup::CBColorReverseClick() {
    if (!FDocument) return;
    // Reversing exchanges the two colours; the buttons show them where they now are.
    FDocument->SetColorReverse(CBColorReverse->isChecked());
    // The colours are read back from the engine, and only after SetColorReverse; read earlier,
    // they would still be in the old order.
    ButtonColorBegin->SetColor(ColorOf(FDocument->Engine().ColorHtmlBegin()));
    ButtonColorEnd->SetColor(ColorOf(FDocument->Engine().ColorHtmlEnd()));
    emit Changed();
}
