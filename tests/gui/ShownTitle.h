// A window's title as the desktop shows it.
#pragma once

#include <QString>
#include <QWidget>

// The "[*]" mark becomes "*" while the window is modified and goes otherwise.
inline QString ShownTitle(const QWidget* window) {
    return QString(window->windowTitle())
        .replace(QStringLiteral("[*]"),
                 window->isWindowModified() ? QStringLiteral("*") : QString());
}
