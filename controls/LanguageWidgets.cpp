/*
 * Puts a language text on one control of a window. SetLanguageText finds the control by its object
 * name, then writes the text as a list entry when the key's item is 0 or more, and as a hint or
 * caption otherwise. A name that is not found, or an entry past the end of the list, is passed
 * over without an error.
 */
#include "LanguageWidgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace {

// Windows a window owns (its dialogs, the help viewer) have controls of their own; menus, although
// they are windows too, belong to the window.
bool IsOtherWindow(const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && widget->windowType() != Qt::Popup;
}

QObject* FindControl(QObject* window, const QString& name) {
    if (name.isEmpty()) return window;
    QObjectList pending = window->children();
    while (!pending.isEmpty()) {
        QObject* object = pending.takeFirst();
        // Skipping the object before its children are queued leaves out everything inside the
        // other window too. As children join the end of the queue, the search goes level by level,
        // and of two controls with the same name the one nearer the window is found.
        if (IsOtherWindow(object)) continue;
        if (object->objectName() == name) return object;
        pending += object->children();
    }
    return nullptr;
}

// The tab set of a tab page; null for any other widget.
QTabWidget* TabsOfPage(QWidget* page) {
    // QTabWidget keeps its pages in an inner stacked widget, so the tab set is the page's
    // grandparent, not its parent.
    QWidget* stack = page->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

void SetCaption(QObject* control, const QString& text) {
    // The order of the tests matters: menus, group boxes, labels and buttons are QWidgets too, so
    // the general widget case has to come last.
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* widget = qobject_cast<QWidget*>(control)) {
        if (QTabWidget* tabs = TabsOfPage(widget)) {
            tabs->setTabText(tabs->indexOf(widget), text);
        } else if (widget->isWindow()) {
            widget->setWindowTitle(text);
        }
    }
}

void SetHint(QObject* control, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setToolTip(text);
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        // A menu's hint belongs to the action that stands for it in the menu or menu bar above.
        menu->menuAction()->setToolTip(text);
    } else if (auto* widget = qobject_cast<QWidget*>(control)) {
        if (QTabWidget* tabs = TabsOfPage(widget)) {
            tabs->setTabToolTip(tabs->indexOf(widget), text);
        } else {
            widget->setToolTip(text);
        }
    }
}

}  // namespace

void SetLanguageText(QObject* window, const TLanguageKey& key, const QString& value) {
    QObject* control = FindControl(window, key.Control);
    if (!control) return;
    if (key.Item >= 0) {
        auto* list = qobject_cast<QComboBox*>(control);
        if (list && key.Item < list->count()) list->setItemText(key.Item, value);
    } else if (key.Effect == TLanguageEffect::Hint) {
        SetHint(control, value);
    } else {
        SetCaption(control, value);
    }
}
