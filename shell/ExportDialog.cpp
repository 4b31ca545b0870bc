/*
 * Lets the user choose an export format with its font, size and background, and keeps that choice
 * from one session to the next. The dialog's constructor fills the controls from a TExportChoice,
 * and Choice reads them into a new one, so the choice passed in is not altered. Look turns a
 * choice into the settings used for drawing, while SaveSession and RestoreSession write and read
 * it under the same session keys.
 */
#include "ExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "AppContext.h"
#include "FileDialogs.h"
#include "OutputFonts.h"
#include "PanelParts.h"
#include "Session.h"

namespace {

// Hands the widget back with its own type, so that naming it fits into the assignment to a member.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Searches the shared table of formats; a format with no row there gives an empty name.
QString FormatName(exporting::TExportFormat format) {
    for (const exporting::TExportFormatName& name : exporting::ExportFormats)
        if (name.Format == format) return QString::fromLatin1(name.Name);
    return QString();
}

// Names the formats that do without a font, so a format added to the enum gets the font controls
// unless it is excluded here.
bool UsesFont(exporting::TExportFormat format) {
    return format != exporting::TExportFormat::Ansi && format != exporting::TExportFormat::Txt;
}

// Works the other way round from UsesFont: a new format has no background until it is listed here.
bool UsesBackground(exporting::TExportFormat format) {
    using exporting::TExportFormat;
    return format == TExportFormat::Png || format == TExportFormat::Svg ||
           format == TExportFormat::Pdf || format == TExportFormat::Html;
}

}  // namespace

// Look and the dialog both ask this one function, so the tick box is offered for the same formats
// that honour it.
bool TExportChoice::CanBeTransparent(exporting::TExportFormat format) {
    return format == exporting::TExportFormat::Png || format == exporting::TExportFormat::Svg;
}

exporting::TExportLook TExportChoice::Look(const QColor& foreground) const {
    exporting::TExportLook look;
    // An empty family leaves the one that TExportLook starts with.
    if (!FontFamily.isEmpty()) look.FontFamily = FontFamily;
    look.FontSize = FontSize;
    // Transparent may stay set while the format cannot use it: with Pdf the result is Background,
    // and going back to Png makes it transparent again.
    look.Background =
        Transparent && CanBeTransparent(Format) ? QColor(Qt::transparent) : Background;
    look.Foreground = foreground;
    return look;
}

// The format is stored by name, so the saved value does not depend on the order of the enum. The
// background is stored as "#RRGGBB", without alpha.
void TExportChoice::SaveSession(TSession& session) const {
    session.SetText(SessionKey::ExportFormat, FormatName(Format));
    session.SetText(SessionKey::ExportFont, FontFamily);
    session.SetNumber(SessionKey::ExportFontSize, FontSize);
    session.SetText(SessionKey::ExportBackground, Background.name().toUpper());
    session.SetFlag(SessionKey::ExportTransparent, Transparent);
}

// Each value is taken over only when it is present and usable; otherwise the field keeps what it
// held before the call.
void TExportChoice::RestoreSession(const TSession& session) {
    if (const auto name = session.Text(SessionKey::ExportFormat)) {
        if (const auto format = exporting::ExportFormatNamed(name->toStdString())) Format = *format;
    }
    if (const auto family = session.Text(SessionKey::ExportFont)) FontFamily = *family;
    // Both limits are allowed. A size outside them is ignored, not moved to the nearest limit.
    if (const auto size = session.Number(SessionKey::ExportFontSize);
        size && *size >= MinFontSize && *size <= MaxFontSize) {
        FontSize = *size;
    }
    if (const auto background = session.Text(SessionKey::ExportBackground)) {
        const QColor color = QColor::fromString(*background);
        if (color.isValid()) Background = color;
    }
    if (const auto transparent = session.Flag(SessionKey::ExportTransparent))
        Transparent = *transparent;
}

TExportDialog::TExportDialog(const TExportChoice& choice, const TMessageTexts& texts,
                             const TColorButton::TChooser& chooser, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Export"));
    setWindowTitle(QStringLiteral("Export"));

    LabelExportFormat = NewLabel(this, "LabelExportFormat", QStringLiteral("Format :"));
    ComboExportFormat = Named(new QComboBox(this), "ComboExportFormat");
    // Each entry carries its format's number as data, so Format does not depend on the order or
    // wording of the list.
    for (const exporting::TExportFormatName& format : exporting::ExportFormats) {
        ComboExportFormat->addItem(TFileDialogs::ExportFormatCaption(texts, format.Format),
                                   static_cast<int>(format.Format));
    }
    LabelExportFont = NewLabel(this, "LabelExportFont", QStringLiteral("Font :"));
    ComboExportFont = Named(new QComboBox(this), "ComboExportFont");
    // The names as the fonts know them: pictures and pages name the family they are drawn in.
    ComboExportFont->addItems(FixedPitchFamilies());
    LabelExportSize = NewLabel(this, "LabelExportSize", QStringLiteral("Size :"));
    SpinExportSize = Named(new QSpinBox(this), "SpinExportSize");
    // Has to come before setValue further down: a spin box starts with the range 0 to 99 and would
    // cut a larger size to 99.
    SpinExportSize->setRange(TExportChoice::MinFontSize, TExportChoice::MaxFontSize);
    LabelExportBackground = NewLabel(this, "LabelExportBackground", QStringLiteral("Background :"));
    ButtonExportBackground = Named(new TColorButton(this), "ButtonExportBackground");
    ButtonExportBackground->Chooser = chooser;
    CBExportTransparent =
        Named(new QCheckBox(QStringLiteral("Transparent"), this), "CBExportTransparent");

    auto* buttons =
        Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this),
              "ButtonsExport");
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonExportOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ButtonExportCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout();
    form->addRow(LabelExportFormat, ComboExportFormat);
    form->addRow(LabelExportFont, ComboExportFont);
    form->addRow(LabelExportSize, SpinExportSize);
    form->addRow(LabelExportBackground, ButtonExportBackground);
    form->addRow(QString(), CBExportTransparent);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // findData gives -1 for a format that is not listed; std::max turns that into 0, the first
    // entry.
    ComboExportFormat->setCurrentIndex(
        std::max(ComboExportFormat->findData(static_cast<int>(choice.Format)), 0));
    // A family no longer installed is still named, so that the choice is not lost unseen.
    if (ComboExportFont->findText(choice.FontFamily) < 0 && !choice.FontFamily.isEmpty())
        ComboExportFont->insertItem(0, choice.FontFamily);
    // Searched again after the possible insertion, which shifts the other entries by one. An empty
    // family is not found and falls back to the first entry.
    ComboExportFont->setCurrentIndex(std::max(ComboExportFont->findText(choice.FontFamily), 0));
    SpinExportSize->setValue(choice.FontSize);
    ButtonExportBackground->SetColor(choice.Background);
    CBExportTransparent->setChecked(choice.Transparent);
    // Connected only now, so that filling the controls does not run FollowFormat on half-set
    // values; the call below then does it once for all of them.
    connect(ComboExportFormat, &QComboBox::currentIndexChanged, this, &TExportDialog::FollowFormat);
    connect(CBExportTransparent, &QCheckBox::toggled, this, &TExportDialog::FollowFormat);
    FollowFormat();
}

exporting::TExportFormat TExportDialog::Format() const {
    return static_cast<exporting::TExportFormat>(ComboExportFormat->currentData().toInt());
}

// Enables or disables controls without changing their values, so a font or a tick comes back when
// the format allows it again.
void TExportDialog::FollowFormat() {
    const exporting::TExportFormat format = Format();
    const bool transparent = TExportChoice::CanBeTransparent(format);
    const QList<QWidget*> fontControls = {LabelExportFont, ComboExportFont, LabelExportSize,
                                          SpinExportSize};
    for (QWidget* control : fontControls) control->setEnabled(UsesFont(format));
    CBExportTransparent->setEnabled(transparent);
    // A ticked box counts only where transparency is possible: with Png and a tick the background
    // is disabled, with Pdf and the same tick it stays enabled.
    const bool background =
        UsesBackground(format) && !(transparent && CBExportTransparent->isChecked());
    LabelExportBackground->setEnabled(background);
    ButtonExportBackground->setEnabled(background);
}

// Reads the disabled controls as well, so settings that the chosen format does not use are still
// kept for the next export.
TExportChoice TExportDialog::Choice() const {
    TExportChoice choice;
    choice.Format = Format();
    choice.FontFamily = ComboExportFont->currentText();
    choice.FontSize = SpinExportSize->value();
    choice.Background = ButtonExportBackground->Color();
    choice.Transparent = CBExportTransparent->isChecked();
    return choice;
}
