// The program's own pictures, compiled into it from glyfor.qrc.
#pragma once

#include <QPixmap>
#include <QString>

// The picture of that file name under images/ in the resources ("splash.png", "undo.png", ...).
// Registers the resources first, since they live in a static library that nothing else refers to.
QPixmap ResourcePicture(const QString& fileName);
