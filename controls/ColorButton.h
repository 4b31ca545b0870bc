// A button that shows a colour as a swatch beside its #RRGGBB text and lets the user choose
// another one through the colour dialog.
#pragma once

#include <QColor>
#include <QPushButton>
#include <functional>
#include <optional>

class QColorDialog;

class TColorButton : public QPushButton {
    Q_OBJECT

public:
    // Runs a prepared colour dialog; true when the user chose its current colour.
    using TChooser = std::function<bool(QColorDialog& dialog)>;

    explicit TColorButton(QWidget* parent = nullptr);

    // How the dialog is run; the owner hands in the runner of its context.
    TChooser Chooser;

    QColor Color() const { return FColor; }
    // Shows the colour; no signal.
    void SetColor(const QColor& color);

signals:
    // The user chose a colour (also when it is the one shown).
    void ColorChosen(const QColor& color);

private:
    void Choose();

    QColor FColor = Qt::black;
};
