// What the main window remembers of a run besides the language, the wallpaper and the run count:
// the last font, the input text, the lettering options, the output font, the window's place and
// the dialogs' last folders. Kept in the settings file under "[Session]", one Key=Value line each;
// a file without them gives no values, and the window then starts as it always did.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The keys, in the order they are written. None of them is, or contains, a key of the "[Files]"
// section (Language, WallpaperFile, Rns).
namespace SessionKey {
inline const QString LastFont = QStringLiteral("LastFont");
inline const QString FontKind = QStringLiteral("FontKind");
inline const QString InputText = QStringLiteral("InputText");
inline const QString LetterAsYouType = QStringLiteral("LetterAsYouType");
inline const QString Kerning = QStringLiteral("Kerning");
inline const QString HorizontalSpring = QStringLiteral("HorizontalSpring");
inline const QString Fitting = QStringLiteral("Fitting");
inline const QString VerticalSpring = QStringLiteral("VerticalSpring");
// The thirteen rule boxes, horizontal then vertical, as "0"/"1" in one value each: their keys are
// the flags' names in the rule flags table (RuleFlags.h).
inline const QString RightToLeft = QStringLiteral("RightToLeft");
inline const QString Inverse = QStringLiteral("Inverse");
inline const QString ShowLineSpring = QStringLiteral("ShowLineSpring");
inline const QString EnableLettering = QStringLiteral("EnableLettering");
inline const QString OutputFont = QStringLiteral("OutputFont");
inline const QString OutputFontSize = QStringLiteral("OutputFontSize");
inline const QString OutputBold = QStringLiteral("OutputBold");
inline const QString OutputMargin = QStringLiteral("OutputMargin");
// The output width: 0 none, 1 the output area's, 2 OutputColumns; the justification 0 left,
// 1 centre, 2 right.
inline const QString OutputWidth = QStringLiteral("OutputWidth");
inline const QString OutputColumns = QStringLiteral("OutputColumns");
inline const QString OutputJustify = QStringLiteral("OutputJustify");
// "left,top,width,height" of the window in its normal state.
// The font gallery's favourites: font file names separated by "/".
inline const QString GalleryFavourites = QStringLiteral("GalleryFavourites");
inline const QString WindowPlace = QStringLiteral("WindowPlace");
inline const QString WindowMaximized = QStringLiteral("WindowMaximized");
inline const QString FolderOpenFont = QStringLiteral("FolderOpenFont");
inline const QString FolderSaveOutput = QStringLiteral("FolderSaveOutput");
inline const QString FolderConvertFont = QStringLiteral("FolderConvertFont");
inline const QString FolderLanguage = QStringLiteral("FolderLanguage");
inline const QString FolderWallpaper = QStringLiteral("FolderWallpaper");
// The export: the format by its name (png, svg, pdf, html, ansi, txt, rtf), the font family and
// size, the background as #RRGGBB, whether it is transparent ("0"/"1"), and its dialog's folder.
inline const QString ExportFormat = QStringLiteral("ExportFormat");
inline const QString ExportFont = QStringLiteral("ExportFont");
inline const QString ExportFontSize = QStringLiteral("ExportFontSize");
inline const QString ExportBackground = QStringLiteral("ExportBackground");
inline const QString ExportTransparent = QStringLiteral("ExportTransparent");
inline const QString FolderExport = QStringLiteral("FolderExport");
}  // namespace SessionKey

class TSession {
public:
    static const QStringList& Keys();
    static const QString SectionHeader;

    // Takes the value of a trimmed settings line whose key is a session key; false for any other
    // line. The last line of a key wins.
    bool ReadLine(const QString& line);
    // The section header and one line per value held, in key order, each ended by CR LF.
    QString Lines() const;

    void Clear() { FValues.clear(); }
    bool IsEmpty() const { return FValues.isEmpty(); }

    std::optional<QString> Text(const QString& key) const;
    // Nothing when the value is absent or not a number / not "0" or "1".
    std::optional<int> Number(const QString& key) const;
    std::optional<bool> Flag(const QString& key) const;
    // A list of whole numbers separated by commas; nothing when any part is not one.
    std::optional<QList<int>> Numbers(const QString& key) const;

    void SetText(const QString& key, const QString& value);
    void SetNumber(const QString& key, int value);
    void SetFlag(const QString& key, bool value);
    void SetNumbers(const QString& key, const QList<int>& values);

    // A value on one line: "\" becomes "\\", CR "\r", LF "\n", tab "\t", and a blank ending the
    // value "\s" (the reader trims lines). Decoding leaves any other backslash as it is.
    static QString Encode(const QString& value);
    static QString Decode(const QString& value);

private:
    QMap<QString, QString> FValues;  // decoded values
};
