/*
 * Builds the HTML page settings form and converts between the page's text values and the widgets.
 * The constructor creates three groups (text, frame, marquee), lays them out and ends with
 * SetPage, which fills the widgets; Page() reads them back into a new THtmlPage. The widgets are
 * the only state between the two. Values are normalised on the way: a word missing from a list, a
 * number that cannot be read or a colour that cannot be parsed is replaced by a fallback, so
 * Page() can differ from the page passed in even when the user changes nothing.
 */
#include "HtmlPageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "OutputFonts.h"
#include "PanelParts.h"

namespace {

// The engine's text is UTF-32 and Qt's is UTF-16; this and ToText are the crossing points for the
// fields below.
QString FromText(const lettering::Text& text) {
    return QString::fromStdU32String(text);
}

lettering::Text ToText(const QString& text) {
    return text.toStdU32String();
}

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox* NewSpin(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(minimum, maximum);
    return spin;
}

// A list of the words CSS takes for a value; the words stay untranslated, as the page uses them.
QComboBox* NewChoice(QWidget* parent, const char* name, const QStringList& values) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->addItems(values);
    return combo;
}

// The match is exact and case-sensitive. An unknown word selects the first entry, so the order of
// each list decides its fallback: "Center" in an alignment list ends up as "left", and a border
// style of "none" as "solid".
void SetChoice(QComboBox* combo, const lettering::Text& value) {
    const int index = combo->findText(FromText(value));
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

// A number field's value as the page writes it; the special value (the minimum) gives an empty
// value where the field has one.
lettering::Text Number(const QSpinBox* spin) {
    // Only the marquee height sets a special text here: its 0 is returned as empty and 250 as
    // "250". A border width of 0 has no such text and stays "0".
    if (!spin->specialValueText().isEmpty() && spin->value() == spin->minimum()) return {};
    return ToText(QString::number(spin->value()));
}

// Reads whole numbers only: " 12 " gives 12, while "12px", "12.5" and an empty text give the
// field's minimum. A number outside the range is clamped by the spin box, so a width of "200"
// becomes 100. For the marquee height an empty text gives 0, shown as "auto", which Number turns
// back into an empty text.
void SetNumber(QSpinBox* spin, const lettering::Text& value) {
    bool ok = false;
    const int number = FromText(value).trimmed().toInt(&ok);
    spin->setValue(ok ? number : spin->minimum());
}

// Takes the forms QColor parses, such as "#F00" or "red"; an empty or unknown value gives the
// caller's default.
QColor ColorOf(const lettering::Text& value, const QColor& otherwise) {
    const QColor color = QColor::fromString(FromText(value));
    return color.isValid() ? color : otherwise;
}

// Written as "#RRGGBB" in capitals whatever form was read, so "red" comes back as "#FF0000". Any
// transparency is dropped.
lettering::Text ColorText(const QColor& color) {
    return ToText(color.name(QColor::HexRgb).toUpper());
}

}  // namespace

// The page is only read, to fill the fields at the end; the chooser is handed to both colour
// buttons.
THtmlPageDialog::THtmlPageDialog(const lettering::THtmlPage& page,
                                 const TColorButton::TChooser& chooser, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("HtmlPage"));
    setWindowTitle(QStringLiteral("HTML page"));
    // Shared by the block and text alignment lists; "left" stands first and is therefore what an
    // unknown alignment becomes.
    const QStringList alignments = {QStringLiteral("left"), QStringLiteral("center"),
                                    QStringLiteral("right")};

    GBHtmlText = Named(new QGroupBox(QStringLiteral("Text"), this), "GBHtmlText");
    LabelHtmlFontFamily = NewLabel(GBHtmlText, "LabelHtmlFontFamily", QStringLiteral("Font :"));
    ComboHtmlFontFamily = Named(new QComboBox(GBHtmlText), "ComboHtmlFontFamily");
    ComboHtmlFontFamily->setEditable(true);
    // A typed family stays in the edit field and is not added to the list.
    ComboHtmlFontFamily->setInsertPolicy(QComboBox::NoInsert);
    // A page may name several families, as CSS takes them.
    ComboHtmlFontFamily->setCompleter(nullptr);
    // The names as CSS knows them: Qt's "Family [foundry]" is no family a browser has.
    ComboHtmlFontFamily->addItems(FixedPitchFamilies());
    LabelHtmlFontSize = NewLabel(GBHtmlText, "LabelHtmlFontSize", QStringLiteral("Size (pt) :"));
    SpinHtmlFontSize = NewSpin(GBHtmlText, "SpinHtmlFontSize", 1, 144);
    CBHtmlBold = Named(new QCheckBox(QStringLiteral("Bold"), GBHtmlText), "CBHtmlBold");
    LabelHtmlWidth = NewLabel(GBHtmlText, "LabelHtmlWidth", QStringLiteral("Width (%) :"));
    SpinHtmlWidth = NewSpin(GBHtmlText, "SpinHtmlWidth", 1, 100);
    LabelHtmlAlign = NewLabel(GBHtmlText, "LabelHtmlAlign", QStringLiteral("Block alignment :"));
    ComboHtmlAlign = NewChoice(GBHtmlText, "ComboHtmlAlign", alignments);
    LabelHtmlTextAlign =
        NewLabel(GBHtmlText, "LabelHtmlTextAlign", QStringLiteral("Text alignment :"));
    ComboHtmlTextAlign = NewChoice(GBHtmlText, "ComboHtmlTextAlign", alignments);
    LabelHtmlPaddingTop =
        NewLabel(GBHtmlText, "LabelHtmlPaddingTop", QStringLiteral("Space above (px) :"));
    SpinHtmlPaddingTop = NewSpin(GBHtmlText, "SpinHtmlPaddingTop", 0, 500);
    LabelHtmlPaddingBottom =
        NewLabel(GBHtmlText, "LabelHtmlPaddingBottom", QStringLiteral("Space below (px) :"));
    SpinHtmlPaddingBottom = NewSpin(GBHtmlText, "SpinHtmlPaddingBottom", 0, 500);
    auto* text = new QFormLayout(GBHtmlText);
    text->addRow(LabelHtmlFontFamily, ComboHtmlFontFamily);
    text->addRow(LabelHtmlFontSize, SpinHtmlFontSize);
    // The empty label keeps the check box in the column of the other fields.
    text->addRow(QString(), CBHtmlBold);
    text->addRow(LabelHtmlWidth, SpinHtmlWidth);
    text->addRow(LabelHtmlAlign, ComboHtmlAlign);
    text->addRow(LabelHtmlTextAlign, ComboHtmlTextAlign);
    text->addRow(LabelHtmlPaddingTop, SpinHtmlPaddingTop);
    text->addRow(LabelHtmlPaddingBottom, SpinHtmlPaddingBottom);

    GBHtmlFrame = Named(new QGroupBox(QStringLiteral("Frame"), this), "GBHtmlFrame");
    // The box's own check mark is the setting for having a frame. Clearing it disables the fields
    // inside but leaves their values, which Page() still returns.
    GBHtmlFrame->setCheckable(true);
    LabelHtmlBorderStyle =
        NewLabel(GBHtmlFrame, "LabelHtmlBorderStyle", QStringLiteral("Border style :"));
    // "solid" comes first as the fallback for a style that is not listed.
    ComboHtmlBorderStyle =
        NewChoice(GBHtmlFrame, "ComboHtmlBorderStyle",
                  {QStringLiteral("solid"), QStringLiteral("dashed"), QStringLiteral("dotted"),
                   QStringLiteral("double"), QStringLiteral("groove"), QStringLiteral("ridge"),
                   QStringLiteral("inset"), QStringLiteral("outset")});
    LabelHtmlBorderWidth =
        NewLabel(GBHtmlFrame, "LabelHtmlBorderWidth", QStringLiteral("Border width (px) :"));
    SpinHtmlBorderWidth = NewSpin(GBHtmlFrame, "SpinHtmlBorderWidth", 0, 50);
    LabelHtmlBorderColor =
        NewLabel(GBHtmlFrame, "LabelHtmlBorderColor", QStringLiteral("Border colour :"));
    ButtonHtmlBorderColor = Named(new TColorButton(GBHtmlFrame), "ButtonHtmlBorderColor");
    LabelHtmlBackgroundColor =
        NewLabel(GBHtmlFrame, "LabelHtmlBackgroundColor", QStringLiteral("Background :"));
    ButtonHtmlBackgroundColor = Named(new TColorButton(GBHtmlFrame), "ButtonHtmlBackgroundColor");
    for (TColorButton* button : {ButtonHtmlBorderColor, ButtonHtmlBackgroundColor}) {
        button->Chooser = chooser;
    }
    auto* frame = new QFormLayout(GBHtmlFrame);
    frame->addRow(LabelHtmlBorderStyle, ComboHtmlBorderStyle);
    frame->addRow(LabelHtmlBorderWidth, SpinHtmlBorderWidth);
    frame->addRow(LabelHtmlBorderColor, ButtonHtmlBorderColor);
    frame->addRow(LabelHtmlBackgroundColor, ButtonHtmlBackgroundColor);

    GBHtmlMarquee = Named(new QGroupBox(QStringLiteral("Marquee"), this), "GBHtmlMarquee");
    // Works like the frame's check mark: it switches the marquee on or off and the fields inside
    // keep their values.
    GBHtmlMarquee->setCheckable(true);
    LabelHtmlMarqueeBehavior =
        NewLabel(GBHtmlMarquee, "LabelHtmlMarqueeBehavior", QStringLiteral("Behaviour :"));
    ComboHtmlMarqueeBehavior =
        NewChoice(GBHtmlMarquee, "ComboHtmlMarqueeBehavior",
                  {QStringLiteral("scroll"), QStringLiteral("slide"), QStringLiteral("alternate")});
    LabelHtmlMarqueeDirection =
        NewLabel(GBHtmlMarquee, "LabelHtmlMarqueeDirection", QStringLiteral("Direction :"));
    ComboHtmlMarqueeDirection = NewChoice(GBHtmlMarquee, "ComboHtmlMarqueeDirection",
                                          {QStringLiteral("left"), QStringLiteral("right"),
                                           QStringLiteral("up"), QStringLiteral("down")});
    LabelHtmlMarqueeScrollAmount =
        NewLabel(GBHtmlMarquee, "LabelHtmlMarqueeScrollAmount", QStringLiteral("Speed (px) :"));
    SpinHtmlMarqueeScrollAmount = NewSpin(GBHtmlMarquee, "SpinHtmlMarqueeScrollAmount", 1, 100);
    LabelHtmlMarqueeScrollDelay =
        NewLabel(GBHtmlMarquee, "LabelHtmlMarqueeScrollDelay", QStringLiteral("Delay (ms) :"));
    SpinHtmlMarqueeScrollDelay = NewSpin(GBHtmlMarquee, "SpinHtmlMarqueeScrollDelay", 0, 5000);
    LabelHtmlMarqueeHeight =
        NewLabel(GBHtmlMarquee, "LabelHtmlMarqueeHeight", QStringLiteral("Height (px) :"));
    // The minimum must stay 0: the special text stands for the minimum, and an empty height is
    // loaded as that value.
    SpinHtmlMarqueeHeight = NewSpin(GBHtmlMarquee, "SpinHtmlMarqueeHeight", 0, 5000);
    // No height lets the marquee take the text's own.
    SpinHtmlMarqueeHeight->setSpecialValueText(QStringLiteral("auto"));
    auto* marquee = new QFormLayout(GBHtmlMarquee);
    marquee->addRow(LabelHtmlMarqueeBehavior, ComboHtmlMarqueeBehavior);
    marquee->addRow(LabelHtmlMarqueeDirection, ComboHtmlMarqueeDirection);
    marquee->addRow(LabelHtmlMarqueeScrollAmount, SpinHtmlMarqueeScrollAmount);
    marquee->addRow(LabelHtmlMarqueeScrollDelay, SpinHtmlMarqueeScrollDelay);
    marquee->addRow(LabelHtmlMarqueeHeight, SpinHtmlMarqueeHeight);

    auto* buttons =
        Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this),
              "ButtonsHtmlPage");
    // The standard buttons are created by the box, so they are named afterwards through their
    // roles.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonHtmlPageOk"));
    buttons->button(QDialogButtonBox::Cancel)
        ->setObjectName(QStringLiteral("ButtonHtmlPageCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The text group takes the left column; the frame and the marquee are stacked to its right.
    auto* right = new QVBoxLayout();
    right->addWidget(GBHtmlFrame);
    right->addWidget(GBHtmlMarquee);
    auto* groups = new QHBoxLayout();
    groups->addWidget(GBHtmlText);
    groups->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);

    // Must come last, since it writes to the fields of all three groups, and each setter relies on
    // the ranges and list entries already being in place.
    SetPage(page);
}

void THtmlPageDialog::SetPage(const lettering::THtmlPage& page) {
    // Sets the edit text instead of choosing an entry, so a family that is not installed, or a
    // list such as "Consolas, monospace", is kept as written.
    ComboHtmlFontFamily->setEditText(FromText(page.FontFamily));
    SetNumber(SpinHtmlFontSize, page.FontSize);
    CBHtmlBold->setChecked(page.Bold);
    SetNumber(SpinHtmlWidth, page.Width);
    SetChoice(ComboHtmlAlign, page.Align);
    SetChoice(ComboHtmlTextAlign, page.TextAlign);
    SetNumber(SpinHtmlPaddingTop, page.PaddingTop);
    SetNumber(SpinHtmlPaddingBottom, page.PaddingBottom);
    GBHtmlFrame->setChecked(page.Framed);
    SetChoice(ComboHtmlBorderStyle, page.BorderStyle);
    SetNumber(SpinHtmlBorderWidth, page.BorderWidth);
    // Black on white stands in for border and background colours that cannot be parsed.
    ButtonHtmlBorderColor->SetColor(ColorOf(page.BorderColor, Qt::black));
    ButtonHtmlBackgroundColor->SetColor(ColorOf(page.BackgroundColor, Qt::white));
    GBHtmlMarquee->setChecked(page.Marquee);
    SetChoice(ComboHtmlMarqueeBehavior, page.MarqueeBehavior);
    SetChoice(ComboHtmlMarqueeDirection, page.MarqueeDirection);
    SetNumber(SpinHtmlMarqueeScrollAmount, page.MarqueeScrollAmount);
    SetNumber(SpinHtmlMarqueeScrollDelay, page.MarqueeScrollDelay);
    SetNumber(SpinHtmlMarqueeHeight, page.MarqueeHeight);
}

// Can be called at any time and changes nothing in the dialog. A new setting has to be added both
// here and in SetPage, otherwise it is lost when the dialog is accepted.
lettering::THtmlPage THtmlPageDialog::Page() const {
    lettering::THtmlPage page;
    page.Width = Number(SpinHtmlWidth);
    page.BorderWidth = Number(SpinHtmlBorderWidth);
    page.BorderStyle = ToText(ComboHtmlBorderStyle->currentText());
    // Only the outer spaces are trimmed; an emptied field gives an empty family.
    page.FontFamily = ToText(ComboHtmlFontFamily->currentText().trimmed());
    page.FontSize = Number(SpinHtmlFontSize);
    page.BorderColor = ColorText(ButtonHtmlBorderColor->Color());
    page.BackgroundColor = ColorText(ButtonHtmlBackgroundColor->Color());
    page.PaddingTop = Number(SpinHtmlPaddingTop);
    page.PaddingBottom = Number(SpinHtmlPaddingBottom);
    page.Align = ToText(ComboHtmlAlign->currentText());
    page.TextAlign = ToText(ComboHtmlTextAlign->currentText());
    page.MarqueeBehavior = ToText(ComboHtmlMarqueeBehavior->currentText());
    page.MarqueeDirection = ToText(ComboHtmlMarqueeDirection->currentText());
    page.MarqueeScrollAmount = Number(SpinHtmlMarqueeScrollAmount);
    page.MarqueeScrollDelay = Number(SpinHtmlMarqueeScrollDelay);
    page.MarqueeHeight = Number(SpinHtmlMarqueeHeight);
    page.Bold = CBHtmlBold->isChecked();
    // The frame and marquee values above are filled in even when these flags are false, so
    // switching a group off does not lose its settings.
    page.Framed = GBHtmlFrame->isChecked();
    page.Marquee = GBHtmlMarquee->isChecked();
    return page;
}
