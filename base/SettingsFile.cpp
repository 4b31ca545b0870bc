/*
 * Splits a settings file into sections and hands each line to the reader registered for its
 * section, and saves the finished text back. TFileSettings is the reader and writer of one such
 * section; other sections plug in through the map of readers.
 */
#include "SettingsFile.h"

#include <QFile>
#include <string_view>

#include "Common.h"
#include "SafeSave.h"
#include "WriterMessages.h"

const QString TFileSettings::SectionHeader = QStringLiteral("[Files]");

void TFileSettings::ReadLine(const QString& line) {
    if (IsKeyLine(QStringLiteral("Language"), line)) LanguageCode = GetLineValue(line);
    if (IsKeyLine(QStringLiteral("WallpaperFile"), line)) WallpaperFileName = GetLineValue(line);
    if (IsKeyLine(QStringLiteral("Rns"), line)) {
        // Only the program writes this value; anything but a number leaves the count as it is.
        bool ok = false;
        const int runCount = GetLineValue(line).toInt(&ok);
        if (ok) RunCount = runCount;
    }
}

QString TFileSettings::Lines() const {
    // The three values are filled in together, so a "%3" inside a wallpaper's name stays as it is.
    return SectionHeader + QStringLiteral("\r\nLanguage=%1\r\nWallpaperFile=%2\r\nRns=%3\r\n\r\n")
                               .arg(LanguageCode, WallpaperFileName, QString::number(RunCount));
}

void ReadSettingsFile(const QString& fileName, const QMap<QString, TSectionReader>& readers) {
    // This stands at the end of the map when no such reader was given; the lines before the first
    // header are then skipped.
    auto reader = readers.constFind(TFileSettings::SectionHeader);
    for (const QString& rawLine : ReadTextFileLines(fileName)) {
        const QString line = TrimLine(rawLine);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(QStringLiteral("//"))) {
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // An unknown header moves this to the end of the map, so its lines do not fall to the
            // section before. A line such as InputText=[Files] is no header, as it does not begin
            // with the bracket.
            reader = readers.constFind(line);
            continue;
        }
        if (reader != readers.constEnd()) (*reader)(line);
    }
}

void WriteSettingsFile(const QString& fileName, const QString& text, const TMessageTexts& texts) {
    const QByteArray bytes = text.toUtf8();
    try {
        lettering::SaveFileSafely(QFile::encodeName(fileName).toStdString(),
                                  std::string_view(bytes.constData(), bytes.size()));
    } catch (const lettering::TSaveError& error) {
        // Callers then have one exception type to handle for reading and writing alike.
        throw EShellError(SettingsSaveFailureText(texts, fileName, error));
    }
}
