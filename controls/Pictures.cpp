/*
 * Loads a picture from the compiled-in resources, which are registered on the first call.
 */
#include "Pictures.h"

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stays at file level.
static void RegisterResources() {
    Q_INIT_RESOURCE(glyfor);
}

QPixmap ResourcePicture(const QString& fileName) {
    static const bool registered = (RegisterResources(), true);
    Q_UNUSED(registered);
    return QPixmap(QStringLiteral(":/images/") + fileName);
}
