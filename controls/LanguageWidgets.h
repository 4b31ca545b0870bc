// How a language text reaches a window's controls: the caption or hint of the control the key
// names, found by its object name inside the window, or an entry of a list control.
#pragma once

#include <QString>

#include "LanguageTexts.h"

class QObject;

void SetLanguageText(QObject* window, const TLanguageKey& key, const QString& value);
