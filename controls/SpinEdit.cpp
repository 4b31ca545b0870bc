/*
 * Keeps two ranges apart: the underlying QSpinBox accepts -9999 to 9999, so that typing is not
 * held back, while FMinValue and FMaxValue are applied through Clamped. Value() reads the text of
 * the field, not the box's own value, and so may lie outside the narrower range during typing.
 */
#include "SpinEdit.h"

#include <QLineEdit>
#include <algorithm>

namespace {
// Wide enough for anything a user types into the program's spin edits.
constexpr int TypedLimit = 9999;
}  // namespace

TSpinEdit::TSpinEdit(int minValue, int maxValue, int value, QWidget* parent)
    : QSpinBox(parent), FMinValue(minValue), FMaxValue(maxValue) {
    setRange(-TypedLimit, TypedLimit);
    setValue(Clamped(value));
    // Connected after the first setValue, so the starting value raises no Change.
    connect(this, &QSpinBox::textChanged, this, &TSpinEdit::Change);
}

void TSpinEdit::SetMinValue(int minValue) {
    FMinValue = minValue;
}

void TSpinEdit::SetMaxValue(int maxValue) {
    FMaxValue = maxValue;
}

int TSpinEdit::Value() const {
    bool ok = false;
    const int typed = lineEdit()->text().trimmed().toInt(&ok);
    return ok ? typed : FMinValue;
}

void TSpinEdit::SetValue(int value) {
    setValue(Clamped(value));
}

void TSpinEdit::stepBy(int steps) {
    // With a range of 1 to 10 and 50 typed, one step down gives 49, which is brought to 10.
    setValue(Clamped(Value() + steps));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    const int value = Value();
    StepEnabled enabled = StepNone;
    if (value < FMaxValue) enabled |= StepUpEnabled;
    if (value > FMinValue) enabled |= StepDownEnabled;
    return enabled;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QSpinBox::focusOutEvent(event);
    setValue(Clamped(Value()));
}

int TSpinEdit::Clamped(int value) const {
    // std::clamp is undefined when the bounds are reversed, so a maximum below the minimum counts
    // as equal to it.
    return std::clamp(value, FMinValue, std::max(FMinValue, FMaxValue));
}
