/*
 * A click runs Choose, which prepares a colour dialog, leaves the running of it to the Chooser
 * callback and hands an accepted, valid colour to SetColor before emitting ColorChosen, so a
 * handler already finds the new colour in Color().
 */
#include "ColorButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &TColorButton::Choose);
    SetColor(FColor);
}

void TColorButton::SetColor(const QColor& color) {
    FColor = color;
    QPixmap swatch(16, 12);
    swatch.fill(color);
    QPainter frame(&swatch);
    frame.setPen(palette().color(QPalette::WindowText));
    // drawRect reaches one pixel past the given width and height with this pen, so the 16 by 12
    // swatch is framed with 15 by 11.
    frame.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    frame.end();
    setIcon(QIcon(swatch));
    setText(color.name(QColor::HexRgb).toUpper());
}

void TColorButton::Choose() {
    if (!Chooser) return;
    QColorDialog dialog(FColor, window());
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (!Chooser(dialog)) return;
    const QColor chosen = dialog.currentColor();
    if (!chosen.isValid()) return;
    SetColor(chosen);
    emit ColorChosen(chosen);
}
