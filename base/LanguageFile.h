// Reading a language file: Key=Value lines that set the message texts, the names of the font
// kinds and the texts of the windows' controls.
#pragma once

#include <QString>

class TBaseContext;

// Puts the message texts back to their defaults, then reads the file into the context: the
// message texts, the font kinds' names (FontKind-KIND=NAME) and the windows' captions and hints;
// languageCode takes the code the file names. A missing file only resets the texts and gives
// false. Raises EShellError when the file exists but cannot be read.
bool ReadLanguageFile(const QString& fileName, TBaseContext& context, QString& languageCode);
