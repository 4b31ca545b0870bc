#include "KeyRouting.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

bool IsEditableField(const QObject* control) {
    // A spin box and a combo box keep the focus themselves and hand the keys to their line edit.
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->isEditable();
    if (const auto* line = qobject_cast<const QLineEdit*>(control)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control)) return !text->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control)) return !rich->isReadOnly();
    return false;
}

void EnterMenuBar(QMenuBar* bar, QAction* first) {
    // Qt's menu bar keeps the keyboard only in the mode that a press and release of Alt alone
    // starts: opening a menu by itself leaves the keys with the focus once the highlight reaches
    // an item without a menu.
    QWidget* window = bar->window();
    QKeyEvent altPressed(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(window, &altPressed);
    QKeyEvent altReleased(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(window, &altReleased);
    bar->setActiveAction(first);
}
