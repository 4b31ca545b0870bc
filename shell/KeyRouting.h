// Where the window's keys go: the editing keys (select all, paste, undo...) belong to the field the
// user types in while it has the focus, and the menu bar takes the keyboard from F10.
#pragma once

class QAction;
class QMenuBar;
class QObject;

// True for a text box, line edit, spin box or editable combo box that is not read-only, and for
// the line edit inside a spin box or combo box.
bool IsEditableField(const QObject* control);

// F10: the menu bar takes the keyboard as the Alt key gives it, so that the arrows go through all
// of its items (a command without a menu too), Enter runs the item and Escape gives the focus
// back; then the first menu opens.
void EnterMenuBar(QMenuBar* bar, QAction* first);
