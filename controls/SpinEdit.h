// Spin edit whose value is whatever number is typed so far: the range is applied when the field
// loses the focus, when the arrows step and when the program sets the value. Option handlers see
// each keystroke, so a spring typed out of range can be warned about while it is being typed.
#pragma once

#include <QSpinBox>

class TSpinEdit : public QSpinBox {
    Q_OBJECT

public:
    explicit TSpinEdit(int minValue, int maxValue, int value, QWidget* parent = nullptr);

    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    // The range only; the value is left as it is.
    void SetMinValue(int minValue);
    void SetMaxValue(int maxValue);

    // The number typed so far; text that is no number counts as the minimum.
    int Value() const;
    // Brought into the range first.
    void SetValue(int value);

    void stepBy(int steps) override;

signals:
    // Every change of the text, typed or set.
    void Change();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int Clamped(int value) const;

    int FMinValue;
    int FMaxValue;
};
