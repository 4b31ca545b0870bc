/*
 * Helper routines for folders, the user's language, Key=Value text files and stored texts.
 * ReadTextFileLines turns a file into lines, which TrimLine, IsKeyLine and GetLineValue then take
 * apart one at a time. The language functions share one table: a locale gives an English name, and
 * that name gives the code. Failures the user must see are thrown as EShellError, whose message
 * travels as UTF-8 inside a standard exception.
 */
#include "Common.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <array>
#include <string_view>

#include "Text.h"

QString ExecutableFolder() {
    // Qt needs the QCoreApplication object to exist before it can tell this path.
    QString folder = QDir::fromNativeSeparators(QCoreApplication::applicationDirPath());
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

QString FindDocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The result of mkpath is ignored, so the returned folder may still not exist.
    if (!folder.isEmpty()) QDir().mkpath(folder);
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

QStringList ReadTextFileLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EShellError(fileName + QStringLiteral(" : ") + file.errorString());
    }
    const QByteArray bytes = file.readAll();
    std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    lettering::Text text;
    // UTF-8 has to be tested first, since Windows-1252 text with accents is rarely valid UTF-8,
    // while UTF-8 bytes read as Windows-1252 would give wrong letters. A lone byte E9 followed by
    // a blank fails the test and is read as "é".
    if (lettering::IsValidUtf8(view)) {
        if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
        text = lettering::DecodeUtf8(view);
    } else {
        text = lettering::DecodeCp1252(view);
    }
    QStringList lines;
    for (const lettering::Text& line : lettering::SplitLines(text)) {
        lines << QString::fromStdU32String(line);
    }
    return lines;
}

namespace {

// Name is both a result and a search key: LanguageCodeOfName finds a row by the exact name that
// LanguageNameOfLocale returned.
struct LanguageRow {
    const char* Name;
    const char* Code;
    QLocale::Language Language;
};

// The languages the program has texts for; any other gives English.
constexpr std::array<LanguageRow, 14> LanguageRows{{
    {"Basque", "eu", QLocale::Basque},
    {"Breton", "br", QLocale::Breton},
    {"Chinese", "zh", QLocale::Chinese},
    {"Corsican", "co", QLocale::Corsican},
    {"English", "en", QLocale::English},
    {"French", "fr", QLocale::French},
    {"German", "de", QLocale::German},
    {"Hebrew", "he", QLocale::Hebrew},
    {"Italian", "it", QLocale::Italian},
    {"Japanese", "ja", QLocale::Japanese},
    {"Portuguese", "pt", QLocale::Portuguese},
    {"Russian", "ru", QLocale::Russian},
    {"Spanish", "es", QLocale::Spanish},
    {"Ukrainian", "uk", QLocale::Ukrainian},
}};

}  // namespace

QString LanguageNameOfLocale(const QLocale& locale) {
    for (const LanguageRow& row : LanguageRows) {
        // Only the language is compared, not the country, so Portuguese of Brazil and of Portugal
        // share a row.
        if (row.Language == locale.language()) return QString::fromLatin1(row.Name);
    }
    return QStringLiteral("English");
}

QString LanguageCodeOfName(const QString& name) {
    for (const LanguageRow& row : LanguageRows) {
        if (name == QLatin1StringView(row.Name)) return QString::fromLatin1(row.Code);
    }
    return QStringLiteral("en");
}

QString GetSystemLanguageName() {
    return LanguageNameOfLocale(QLocale::system());
}

QString GetSystemLanguageCode() {
    return LanguageCodeOfName(GetSystemLanguageName());
}

EShellError::EShellError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EShellError::Message() const {
    return QString::fromUtf8(what());
}

void ForceFolder(const QString& path, const QString& cannotCreateText) {
    // Checked first because mkdir also reports failure for a folder that already exists.
    if (QFileInfo(path).isDir()) return;
    if (QDir().mkdir(path)) return;
    QString message = cannotCreateText;
    const qsizetype at = message.indexOf(QLatin1StringView("%s"));
    // Only the first "%s" is replaced; a translated text without one is thrown as it stands.
    if (at >= 0) message.replace(at, 2, path);
    throw EShellError(message);
}

bool IsKeyLine(const QString& key, const QString& line) {
    const qsizetype at = line.indexOf(u'=');
    // A line without "=" counts as having an empty key, so it matches only an empty key.
    return (at < 0 ? QString() : line.left(at)) == key;
}

QString GetLineValue(const QString& line) {
    const qsizetype at = line.indexOf(u'=');
    // Later "=" signs stay in the value: "Key=a=b" gives "a=b".
    return at < 0 ? QString() : line.mid(at + 1);
}

QString TrimLine(const QString& line) {
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && line.at(first).unicode() <= 32) ++first;
    while (last > first && line.at(last - 1).unicode() <= 32) --last;
    // For a line of blanks only, first has reached last and the result is empty.
    return line.mid(first, last - first);
}

namespace {

// The program's own substitution table: each code with three of its low bits flipped, so that the
// stored text reads as nothing in particular.
constexpr std::array<unsigned char, 256> UnscrambleTable = [] {
    std::array<unsigned char, 256> table{};
    // Flipping the same bits twice restores a code, so this table serves both directions.
    for (int code = 0; code < 256; ++code) table[code] = static_cast<unsigned char>(code ^ 0x15);
    return table;
}();

}  // namespace

QByteArray UnscrambleText(const QByteArray& text) {
    QByteArray result;
    result.reserve(text.size());
    for (const char scrambled : text) {
        // The cast to unsigned char keeps codes above 127 from becoming negative indexes where
        // char is signed. Prepending reverses the text: "AB" (41 42 hex) becomes 54 and then 57 in
        // front of it, which is "WT". A second call on that gives "AB" again.
        result.prepend(static_cast<char>(UnscrambleTable[static_cast<unsigned char>(scrambled)]));
    }
    return result;
}
