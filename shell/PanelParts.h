// Making the controls of the main window's panels, all the same way, and the behaviour every
// panel's lists share.
#pragma once

#include <QString>
#include <functional>

class QCheckBox;
class QColor;
class QComboBox;
class QFrame;
class QLabel;
class QObject;
class QTabWidget;
class QWidget;
class TSpinEdit;

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, bool bold = false);
QCheckBox* NewCheckBox(QWidget* parent, const char* name, bool checked);
QComboBox* NewComboBox(QWidget* parent, const char* name);
TSpinEdit* NewSpinEdit(QWidget* parent, const char* name, int minValue, int maxValue, int value);
QFrame* NewSeparator(QWidget* parent, const char* name);
// Adds the page to the tab set under its caption, with the picture of the program's resources when
// one is named.
void AddTab(QTabWidget* tabs, QWidget* page, const QString& caption, const QString& picture);
// The page's wallpaper: a picture behind its controls that the page keeps at its own size.
QLabel* NewWallpaper(QWidget* page, const char* name);

// Sets a list's text without running its change handler; the list's entry follows the text, so
// that the field losing the focus picks nothing anew.
void SetComboText(QComboBox* combo, const QString& text);
// A list's change handler runs for what the user picks or types, never for what the program sets.
void ConnectUserChange(QComboBox* combo, QObject* receiver, const std::function<void()>& handler);

void SetLabelColor(QLabel* label, const QColor& color);
