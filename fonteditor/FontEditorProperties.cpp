// The "Font properties && comments" tab: the font's header values, its two layout values, its
// colours and comments, copied into the font when it is saved, and the height change of all
// characters.

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>

#include "WindowContext.h"
#include "Common.h"
#include "FontDocument.h"
#include "FontEditor.h"
#include "LayoutChoices.h"

using lettering::Text;

namespace {

// The buddy must exist before its label, which is why CreatePropertiesTab makes the fields first.
QLabel* NewFieldLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    // With a buddy a doubled ampersand shows as one, as the captions are written.
    label->setBuddy(buddy);
    return label;
}

// The default length is QLineEdit's own limit; the boxes for a single character pass 1.
QLineEdit* NewLineEdit(QWidget* parent, const char* name, int maxLength = 32767) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(maxLength);
    return box;
}

// Each entry keeps what it stands for as its data, whatever language its caption is in.
QComboBox* NewCombo(QWidget* parent, const char* name, const QStringList& items, bool editable) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(editable);
    // Without this, Enter in an editable box would add the typed text as an entry.
    // InitBoxFontLayout tells its own extra entry by position, so entries of the user's would
    // upset it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& item : items) combo->addItem(item, item);
    return combo;
}

// Entries go in the order of the choices, so an index from LayoutChoiceOfValue is also an index in
// the box. The data is the layout number itself, not the caption.
QComboBox* NewLayoutCombo(QWidget* parent, const char* name,
                          const std::vector<TLayoutChoice>& choices) {
    auto* combo = NewCombo(parent, name, {}, true);
    for (const TLayoutChoice& choice : choices) {
        combo->addItem(QString::fromLatin1(choice.Caption), choice.Value);
    }
    return combo;
}

// The data of the entry whose caption the box shows; nothing when the text is no entry's.
std::optional<QVariant> DataOfShownEntry(const QComboBox* combo) {
    // An editable box can show text that is not its current entry's, so the text decides. The
    // current entry is tried first, which settles it when two entries share a caption. With
    // "Banner" current and "Block" in the box, the search finds the data of "Block"; "block" finds
    // nothing because case counts.
    const QString text = combo->currentText();
    if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()) == text) {
        return combo->itemData(combo->currentIndex());
    }
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) return combo->itemData(index);
    return std::nullopt;
}

// A colour as the fonts hold it: #RRGGBB, or nothing at all.
bool IsColorText(const QString& text) {
    // Takes "#1a2B3c" but not "#fff" or "red". Callers trim the text first, as a space at either
    // end fails too.
    static const QRegularExpression color(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return text.isEmpty() || color.match(text).hasMatch();
}

// The range is set before the value because QSpinBox clamps a value to the range it has at that
// moment, which starts as 0 to 99.
QSpinBox* NewSpin(QWidget* parent, const char* name, int minValue, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // The font holds both values in one byte each.
    spin->setRange(minValue, 255);
    spin->setValue(value);
    return spin;
}

// The colour itself comes later, from SetFontColorSwatch.
QPushButton* NewSwatch(QWidget* parent, const char* name) {
    auto* swatch = new QPushButton(parent);
    swatch->setObjectName(QString::fromLatin1(name));
    swatch->setFixedSize(28, 22);
    swatch->setFlat(true);
    swatch->setAutoFillBackground(true);
    return swatch;
}

// Red sits in the lowest byte, the reverse of the #RRGGBB text: #FF8000 is the number 0x0080FF,
// giving red 255, green 128 and blue 0.
QColor ColorOfNumber(uint32_t number) {
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

// The inverse of ColorOfNumber, with red lowest again; the alpha of the colour is dropped.
uint32_t NumberOfColor(const QColor& color) {
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}

// The box must not be empty, as front() on an empty string is undefined. SetContentFile checks the
// three boxes concerned before it calls this.
char32_t FirstCharacter(const QLineEdit* box) {
    return box->text().toStdU32String().front();
}

}  // namespace

// Builds the fields, then their labels, then the grid, and connects the signals last. PCMain must
// exist already. The values set here are just starting ones, which ShowFontValues replaces with
// the font's.
void TFontEditor::CreatePropertiesTab() {
    TBFontProperties = new QWidget(PCMain);
    TBFontProperties->setObjectName(QStringLiteral("TBFontProperties"));
    PCMain->addTab(TBFontProperties, QStringLiteral("Font properties && comments"));
    QWidget* tab = TBFontProperties;
    auto* layout = new QGridLayout(tab);
    layout->setHorizontalSpacing(10);

    Label1 = new QLabel(QStringLiteral("Font header"), tab);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    // Qt's Tab key follows the order of creation unless told otherwise, so the order of these
    // fields is also the order the user walks them in.
    EditAuthor = NewLineEdit(tab, "EditAuthor");
    EditYear = NewLineEdit(tab, "EditYear");
    CBStyle =
        NewCombo(tab, "CBStyle",
                 {"Undefined", "3D", "Banner", "Block", "Contrast", "Framed", "Line", "Script",
                  "Outline", "Pattern", "Shadow", "Solid", "Turned", "Dingbats", "Codes"},
                 true);
    CBFontSignature = NewCombo(tab, "CBFontSignature", {"flx2a", "flf2a"}, true);
    // Not editable, and the index itself is what the font stores as PrintDirection: 0 for the
    // first entry, 1 for the second. Reordering the entries would change the meaning of saved
    // fonts.
    CBPrintDirection = NewCombo(tab, "CBPrintDirection", {"Left to right", "Right to left"}, false);
    EditHardblank = NewLineEdit(tab, "EditHardblank", 1);
    EditHardblank->setText(QStringLiteral("$"));
    EditCD = NewLineEdit(tab, "EditCD", 1);
    EditCD->setText(QStringLiteral("@"));
    EditOpacity = NewLineEdit(tab, "EditOpacity", 1);
    EditOpacity->setText(QString(QChar(0xA8)));
    // A height of 0 is ruled out, while a baseline of 0 is allowed.
    SEFontHeight = NewSpin(tab, "SEFontHeight", 1, 8);
    SEBaseline = NewSpin(tab, "SEBaseline", 0, 6);
    // Belongs to the height box in spite of its name: its click runs ApplyFontHeight. Changing the
    // number in SEFontHeight alone leaves the characters as they are.
    ButtonInputBgnColor = new QPushButton(tab);
    ButtonInputBgnColor->setObjectName(QStringLiteral("ButtonInputBgnColor"));
    ButtonInputBgnColor->setToolTip(QStringLiteral("Confirm Font Height change"));
    ButtonInputBgnColor->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ButtonInputBgnColor->setFixedSize(30, 26);
    EditBgnColor = NewLineEdit(tab, "EditBgnColor");
    FontColorBegin = NewSwatch(tab, "FontColorBegin");
    EditEndColor = NewLineEdit(tab, "EditEndColor");
    FontColorEnd = NewSwatch(tab, "FontColorEnd");
    CBSpringHorizontal = NewLayoutCombo(tab, "CBSpringHorizontal", HorizontalSpringChoices());
    CBSpringVertical = NewLayoutCombo(tab, "CBSpringVertical", VerticalSpringChoices());
    MemoFontComments = new QPlainTextEdit(tab);
    MemoFontComments->setObjectName(QStringLiteral("MemoFontComments"));
    MemoFontComments->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Each label takes its field as buddy, so all the fields have to be made by now.
    TBLabelAuthor = NewFieldLabel(tab, "TBLabelAuthor", QStringLiteral("Author :"), EditAuthor);
    TBLabelYear = NewFieldLabel(tab, "TBLabelYear", QStringLiteral("Year :"), EditYear);
    TBLabelStyle = NewFieldLabel(tab, "TBLabelStyle", QStringLiteral("Style :"), CBStyle);
    LabelSignature =
        NewFieldLabel(tab, "LabelSignature", QStringLiteral("Signature :"), CBFontSignature);
    LabelPrintDirection = NewFieldLabel(tab, "LabelPrintDirection",
                                        QStringLiteral("Print direction :"), CBPrintDirection);
    LabelHardblank =
        NewFieldLabel(tab, "LabelHardblank", QStringLiteral("Hardblank :"), EditHardblank);
    LabelCharDelimiter =
        NewFieldLabel(tab, "LabelCharDelimiter", QStringLiteral("Char delimiter :"), EditCD);
    LabelCharOpacity =
        NewFieldLabel(tab, "LabelCharOpacity", QStringLiteral("Char opacity :"), EditOpacity);
    LabelFontHeight =
        NewFieldLabel(tab, "LabelFontHeight", QStringLiteral("Font Height :"), SEFontHeight);
    LabelBaseline = NewFieldLabel(tab, "LabelBaseline", QStringLiteral("Baseline :"), SEBaseline);
    LabelBeginColor =
        NewFieldLabel(tab, "LabelBeginColor", QStringLiteral("Begin color :"), EditBgnColor);
    LabelEndColor =
        NewFieldLabel(tab, "LabelEndColor", QStringLiteral("End color :"), EditEndColor);
    LabelHSpringOptions = NewFieldLabel(tab, "LabelHSpringOptions",
                                        QStringLiteral("H spring options :"), CBSpringHorizontal);
    LabelHVSpringOptions = NewFieldLabel(
        tab, "LabelHVSpringOptions", QStringLiteral("H && V spring options :"), CBSpringVertical);
    LabelComments =
        NewFieldLabel(tab, "LabelComments", QStringLiteral("  Comments :"), MemoFontComments);

    // Puts a button to the right of a field, the field taking the spare width. The new layout has
    // no parent until addLayout takes it over.
    auto withButton = [](QWidget* field, QWidget* button) {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(field, 1);
        row->addWidget(button);
        return row;
    };
    layout->addWidget(Label1, 0, 0, 1, 4);
    // The last item of each line steps the counter with row++, so an item added to a line must go
    // before that one or take over the increment.
    int row = 1;
    layout->addWidget(TBLabelAuthor, row, 0);
    layout->addWidget(EditAuthor, row, 1);
    layout->addWidget(LabelFontHeight, row, 2);
    layout->addLayout(withButton(SEFontHeight, ButtonInputBgnColor), row++, 3);
    layout->addWidget(TBLabelYear, row, 0);
    layout->addWidget(EditYear, row, 1);
    layout->addWidget(LabelBaseline, row, 2);
    layout->addWidget(SEBaseline, row++, 3);
    layout->addWidget(TBLabelStyle, row, 0);
    layout->addWidget(CBStyle, row, 1);
    layout->addWidget(LabelBeginColor, row, 2);
    layout->addLayout(withButton(EditBgnColor, FontColorBegin), row++, 3);
    layout->addWidget(LabelSignature, row, 0);
    layout->addWidget(CBFontSignature, row, 1);
    layout->addWidget(LabelEndColor, row, 2);
    layout->addLayout(withButton(EditEndColor, FontColorEnd), row++, 3);
    layout->addWidget(LabelPrintDirection, row, 0);
    layout->addWidget(CBPrintDirection, row, 1);
    layout->addWidget(LabelHSpringOptions, row, 2);
    layout->addWidget(CBSpringHorizontal, row++, 3);
    layout->addWidget(LabelHardblank, row, 0);
    layout->addWidget(EditHardblank, row, 1);
    layout->addWidget(LabelHVSpringOptions, row, 2);
    layout->addWidget(CBSpringVertical, row++, 3);
    layout->addWidget(LabelCharDelimiter, row, 0);
    layout->addWidget(EditCD, row, 1);
    layout->addWidget(LabelCharOpacity, row, 2);
    layout->addWidget(EditOpacity, row++, 3);
    layout->addWidget(LabelComments, row++, 0, 1, 4);
    layout->addWidget(MemoFontComments, row, 0, 1, 4);
    // The counter still stands on the comments box here, so that row gets the spare height.
    layout->setRowStretch(row, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);

    connect(ButtonInputBgnColor, &QPushButton::clicked, this,
            &TFontEditor::ButtonInputBgnColorClick);
    connect(FontColorBegin, &QPushButton::clicked, this, &TFontEditor::ButtonHtmlBeginColorClick);
    connect(FontColorEnd, &QPushButton::clicked, this, &TFontEditor::ButtonHtmlEndColorClick);
    FontColorBegin->setToolTip(QStringLiteral("Choose the begin color"));
    FontColorEnd->setToolTip(QStringLiteral("Choose the end color"));
    // editingFinished comes on Enter and when the box loses focus, not on each key, so a half
    // typed colour is left alone. The captures are spelled out because C++17 lambdas cannot
    // capture structured bindings by name.
    for (const auto& [box, swatch] :
         {std::pair{EditBgnColor, FontColorBegin}, std::pair{EditEndColor, FontColorEnd}}) {
        connect(box, &QLineEdit::editingFinished, this,
                [this, box = box, swatch = swatch] { CheckColorBox(box, swatch); });
    }
}

// Accepts or takes back what was typed in a colour box. Good text is put in capitals and
// remembered in the acceptedColor property, the text a later bad entry falls back to. Returns
// false just when the text was refused.
bool TFontEditor::CheckColorBox(QLineEdit* box, QPushButton* swatch) {
    // Leaving the box for the message box must not check it a second time.
    if (FCheckingColor) return true;
    const QString text = box->text().trimmed();
    if (IsColorText(text)) {
        box->setText(text.toUpper());
        box->setProperty("acceptedColor", box->text());
        const std::optional<uint32_t> number =
            lettering::TBldEngine::HtmlToColor(box->text().toStdU32String());
        // Text that HtmlToColor gives no number for leaves the swatch as it was.
        if (number) SetFontColorSwatch(swatch, ColorOfNumber(*number));
        return true;
    }
    // Opening the message box takes the focus away, which fires editingFinished again; the flag
    // makes that inner call return at once. It stays up until the box holds accepted text again.
    FCheckingColor = true;
    FContext.ShowNotice(mkWarning, QString(FContext.Texts.FBadColor).replace(QStringLiteral("%s"), text));
    box->setText(box->property("acceptedColor").toString());
    FCheckingColor = false;
    box->setFocus();
    return false;
}

// Fills the boxes from the font's values. The swatches and the acceptedColor texts are InitColor's
// work and the two layout boxes InitBoxFontLayout's, so showing a font fully takes those as well.
void TFontEditor::ShowFontValues() {
    const lettering::TFontValues& v = FDocument.Engine().FFontValues;
    auto text = [](const Text& value) { return QString::fromStdU32String(value); };
    EditAuthor->setText(text(v.Author));
    EditYear->setText(text(v.Year));
    // A style the list names shows in the list's language.
    const QString style = v.Style.empty() ? QStringLiteral("Undefined") : text(v.Style);
    // Looked up by the data, since the caption may be in another language than the name in the
    // font.
    const int styleEntry = CBStyle->findData(style);
    if (styleEntry >= 0) CBStyle->setCurrentIndex(styleEntry);
    // For a style the list lacks, the current entry stays where it was and just the text changes.
    // DataOfShownEntry compares the two and so does not mistake the old entry for the style.
    CBStyle->setEditText(styleEntry >= 0 ? CBStyle->itemText(styleEntry) : style);
    CBFontSignature->setEditText(text(v.Signature));
    EditHardblank->setText(text(Text(1, v.Hardblank)));
    SEFontHeight->setValue(v.Height);
    SEBaseline->setValue(v.Baseline);
    // A value with no entry keeps the present choice: with two entries, 0 and 1 are selected and 7
    // changes nothing.
    CBPrintDirection->setCurrentIndex(v.PrintDirection < CBPrintDirection->count()
                                          ? v.PrintDirection
                                          : CBPrintDirection->currentIndex());
    EditBgnColor->setText(text(v.ColorBegin));
    EditEndColor->setText(text(v.ColorEnd));
    EditOpacity->setText(text(Text(1, v.CharOpacity)));
    EditCD->setText(text(v.CharDelimiter));
}

void TFontEditor::InitBoxFontLayout() {
    const lettering::TFontValues& v = FDocument.Engine().FFontValues;
    // Each list shows the font's value exactly: its entry, or an entry of its own that the next
    // font's showing takes away again.
    auto show = [](QComboBox* box, const std::vector<TLayoutChoice>& choices, int32_t value) {
        while (box->count() > static_cast<int>(choices.size())) box->removeItem(box->count() - 1);
        // By now any extra entry from the last font is gone, so the box holds exactly the choices
        // and their indexes match. A value without a choice goes behind them, with the number as
        // data so that saving gives it back unchanged.
        int index = 0;
        if (const auto choice = LayoutChoiceOfValue(choices, value)) {
            index = *choice;
        } else {
            box->addItem(QString::number(value), value);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
        box->setMaxVisibleItems(box->count());
    };
    show(CBSpringHorizontal, HorizontalSpringChoices(), v.OldLayout);
    show(CBSpringVertical, VerticalSpringChoices(), v.FullLayout);
    // The extra entry has a bare number as caption until this call gives it its wording.
    ShowLayoutEntries();
}

// Rebuilds the captions from the entries' data, so it can run again whenever the wording in
// FContext.Texts changes. Text typed into a box is replaced by the caption of its current entry.
void TFontEditor::ShowLayoutEntries() {
    for (const auto& [box, count] :
         {std::pair{CBSpringHorizontal, HorizontalSpringChoices().size()},
          std::pair{CBSpringVertical, VerticalSpringChoices().size()}}) {
        // Entries are counted from 0, so the first index past the choices is the extra entry's:
        // with 10 choices it is entry 10.
        const int own = static_cast<int>(count);
        if (box->count() > own) {
            box->setItemText(own, QString(FContext.Texts.FLayoutValue)
                                      .replace(QStringLiteral("%s"),
                                               QString::number(box->itemData(own).toInt())));
        }
        if (box->currentIndex() >= 0) box->setEditText(box->itemText(box->currentIndex()));
    }
}

// Keeps the colour twice: in the style sheet for show, and in the swatchColor property, where
// ChooseColor reads it as the dialog's starting colour.
void TFontEditor::SetFontColorSwatch(QPushButton* swatch, const QColor& color) {
    swatch->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid "
                                         "gray; }")
                              .arg(color.name()));
    swatch->setProperty("swatchColor", color);
}

// Shows both font colours and makes them the accepted texts, so a first bad entry falls back to
// the font's own colour. The text is not checked here.
void TFontEditor::InitColor() {
    const lettering::TFontValues& v = FDocument.Engine().FFontValues;
    const auto show = [this](const Text& value, QLineEdit* box, QPushButton* swatch) {
        box->setText(QString::fromStdU32String(value));
        box->setProperty("acceptedColor", box->text());
        const std::optional<uint32_t> number =
            lettering::TBldEngine::HtmlToColor(box->text().toStdU32String());
        // A colour without a number shows as black, so the swatch does not keep the previous
        // font's colour.
        SetFontColorSwatch(swatch, ColorOfNumber(number.value_or(0)));
    };
    show(v.ColorBegin, EditBgnColor, FontColorBegin);
    show(v.ColorEnd, EditEndColor, FontColorEnd);
}

// Lets the user pick a colour, starting from the swatch's present one. Cancelling gives no colour
// and changes nothing.
void TFontEditor::ChooseColor(QLineEdit* box, QPushButton* swatch) {
    const std::optional<QColor> color =
        ColorDialogRunner(swatch->property("swatchColor").value<QColor>());
    if (!color) return;
    SetFontColorSwatch(swatch, *color);
    box->setText(
        QString::fromStdU32String(lettering::TBldEngine::ColorToHtml(NumberOfColor(*color))));
    // Setting text from code does not fire editingFinished, so CheckColorBox does not run and the
    // accepted text has to be updated here.
    box->setProperty("acceptedColor", box->text());
}

void TFontEditor::ButtonHtmlBeginColorClick() {
    ChooseColor(EditBgnColor, FontColorBegin);
}

void TFontEditor::ButtonHtmlEndColorClick() {
    ChooseColor(EditEndColor, FontColorEnd);
}

// ---- Height of all characters ----

void TFontEditor::ButtonInputBgnColorClick() {
    ApplyFontHeight(true);
}

// Changes the height of the characters after asking. Returns false only when the user says no;
// with no font loaded or the same height there is nothing to do and it returns true. reportSuccess
// is off when the call is a step of something else, as in SettleFontHeight.
bool TFontEditor::ApplyFontHeight(bool reportSuccess) {
    const lettering::TBldEngine& engine = FDocument.Engine();
    const int newHeight = SEFontHeight->value();
    if (!engine.FontLoaded() || newHeight == engine.FFontValues.Height) return true;
    if (!FContext.AskYesNo(mkConfirmation, FContext.Texts.FModifyHeightChars)) return false;
    OwnFontEdit([&] { FDocument.ChangeFontHeight(newHeight); });
    FShownHeight = static_cast<int16_t>(newHeight);
    // The grid shows the character at the new height, as the font now holds it.
    FCells.SetRowCount(newHeight);
    LoadCharInFontEditor(FCharCode);
    // engine is a reference, so this reads the height after the change. Going from height 8 to 5
    // with a baseline of 6 brings the baseline box down to 5.
    if (SEBaseline->value() > engine.FFontValues.Height) {
        SEBaseline->setValue(engine.FFontValues.Height);
    }
    if (reportSuccess) FContext.ShowNotice(mkInformation, FContext.Texts.FSuccess);
    return true;
}

// Deals with a height that was entered but not confirmed: it is applied if the user agrees, else
// the box goes back to the font's height. SetContentFile writes the box into the header without
// touching the characters, so the height should be settled before that.
void TFontEditor::SettleFontHeight() {
    const lettering::TBldEngine& engine = FDocument.Engine();
    if (SEFontHeight->value() == engine.FFontValues.Height) return;
    if (!ApplyFontHeight(false)) SEFontHeight->setValue(engine.FFontValues.Height);
}

// ---- Into the font ----

bool TFontEditor::SetContentFile() {
    // Every check comes before the first change, so a false return leaves the font untouched.
    // These three boxes come first because FirstCharacter needs a character in each of them.
    for (const auto& [box, label] :
         {std::pair{EditHardblank, LabelHardblank}, std::pair{EditOpacity, LabelCharOpacity},
          std::pair{EditCD, LabelCharDelimiter}}) {
        if (!box->text().isEmpty()) continue;
        // Turns the caption into a plain name for the message: "Char opacity :" becomes "Char
        // opacity".
        QString name = label->text();
        name.remove(QStringLiteral(" :")).remove(u':').replace(QStringLiteral("&&"), QStringLiteral("&"));
        FContext.ShowNotice(mkWarning, QString(FContext.Texts.FBoxEmpty)
                                           .replace(QStringLiteral("%s"), name.trimmed()));
        // The page comes to the front first, so that the focus lands on a box the user can see.
        PCMain->setCurrentWidget(TBFontProperties);
        box->setFocus();
        return false;
    }
    for (const auto& [box, swatch] :
         {std::pair{EditBgnColor, FontColorBegin}, std::pair{EditEndColor, FontColorEnd}}) {
        if (IsColorText(box->text().trimmed())) continue;
        PCMain->setCurrentWidget(TBFontProperties);
        // Reports the bad colour and puts the accepted one back. The save still stops here, and
        // the user has to start it again after seeing the restored value.
        CheckColorBox(box, swatch);
        return false;
    }

    // Starts from a copy of the font's values, so those without a box on this tab keep what they
    // had.
    lettering::TFontValues v = FDocument.Engine().FFontValues;
    v.Author = EditAuthor->text().toStdU32String();
    v.Year = EditYear->text().toStdU32String();
    const std::optional<QVariant> style = DataOfShownEntry(CBStyle);
    // A listed style is stored by its data, whatever language it is shown in; other text is stored
    // as typed.
    v.Style = (style ? style->toString() : CBStyle->currentText()).toStdU32String();
    v.Signature = CBFontSignature->currentText().toStdU32String();
    v.Hardblank = FirstCharacter(EditHardblank);
    v.CharOpacity = FirstCharacter(EditOpacity);
    // The spin box range of 1 to 255 makes the cast to one byte lossless, as does 0 to 255 for the
    // baseline.
    v.Height = static_cast<uint8_t>(SEFontHeight->value());
    v.Baseline = static_cast<uint8_t>(SEBaseline->value());
    // An entry's caption stands for its value; typed text may name one in English or be a number.
    const auto layoutValue = [](const QComboBox* box, const std::vector<TLayoutChoice>& choices) {
        // The data comes first, which also covers the extra entry InitBoxFontLayout adds for a
        // value without a choice.
        if (const std::optional<QVariant> data = DataOfShownEntry(box)) {
            return std::optional<int32_t>(data->toInt());
        }
        return LayoutValueOfCaption(choices, box->currentText());
    };
    // Text that stands for no value leaves the font's old layout in place, without a message.
    if (const auto value = layoutValue(CBSpringHorizontal, HorizontalSpringChoices())) {
        v.OldLayout = *value;
    }
    // An index of -1, when nothing is selected, is stored as 0; cast directly it would become 255.
    v.PrintDirection = static_cast<uint8_t>(std::max(0, CBPrintDirection->currentIndex()));
    if (const auto value = layoutValue(CBSpringVertical, VerticalSpringChoices())) {
        v.FullLayout = *value;
    }
    // Trimmed and put in capitals here too, since a save can come while the cursor is still in the
    // box and CheckColorBox has not run.
    v.ColorBegin = EditBgnColor->text().trimmed().toUpper().toStdU32String();
    v.ColorEnd = EditEndColor->text().trimmed().toUpper().toStdU32String();
    v.CharDelimiter = Text(1, FirstCharacter(EditCD));
    // Values and comments go over in one call, so OwnFontEdit wraps them as a single edit.
    OwnFontEdit(
        [&] { FDocument.SetProperties(v, MemoFontComments->toPlainText().toStdU32String()); });
    return true;
}
