/*
 * Builds the shared fixed-pitch font; zero or negative points keep the default size.
 */
#include "FixedPitchFont.h"

#include <QString>

QFont FixedPitchFont(int points) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (points > 0) font.setPointSize(points);
    return font;
}
