// The settings file, read by section and key: a line counts only for the section it stands in, so
// that a value of one section (an input text kept in the session, say) never sets a key of another.
#pragma once

#include <QMap>
#include <QString>
#include <functional>

struct TMessageTexts;

// The "[Files]" section: the language, the wallpaper and the number of starts.
struct TFileSettings {
    static const QString SectionHeader;

    QString LanguageCode;
    QString WallpaperFileName;
    int RunCount = 0;

    // Takes a trimmed line of the section; a line of no key of it changes nothing.
    void ReadLine(const QString& line);
    // The section header, one line per key and an empty line, each ended by CR LF.
    QString Lines() const;
};

// Takes one trimmed line of a section.
using TSectionReader = std::function<void(const QString& line)>;

// Reads a settings file, giving each line to the reader of its section, named by its header
// ("[Files]"). Lines before any header belong to "[Files]"; empty and comment lines (";", "//")
// and the lines of a section without a reader are skipped. Raises EShellError when the file
// cannot be read.
void ReadSettingsFile(const QString& fileName, const QMap<QString, TSectionReader>& readers);

// Writes the text as UTF-8 through the checked save, the old file intact on failure. Raises
// EShellError naming the file and why, in the texts' words, when it cannot.
void WriteSettingsFile(const QString& fileName, const QString& text, const TMessageTexts& texts);
