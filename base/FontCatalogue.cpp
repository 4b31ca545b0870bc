#include "FontCatalogue.h"

#include <QDir>
#include <QFileInfo>

#include "Common.h"
#include "TextUtil.h"

const QString TFontCatalogue::IndexFileBaseName = QStringLiteral("_Glyfor_Index_Font_Files.txt");

namespace {

// Copy (text, start, count) with positions from 1: a start below 1 counts as 1, a count below 1
// gives nothing.
QString CopyText(const QString& text, qsizetype start, qsizetype count) {
    if (start < 1) start = 1;
    if (count < 1 || start > text.size()) return QString();
    return text.mid(start - 1, count);
}

// Position from 1 of the first occurrence, 0 when there is none.
qsizetype Pos(const QString& part, const QString& text) {
    return text.indexOf(part) + 1;
}

// A font file's name holds "xml" or "flf" among the four characters from its first "." (its first
// four characters when it has none).
bool IsFontFileName(const QString& name) {
    const QString part = CopyText(name, Pos(QStringLiteral("."), name), 4);
    return part.contains(QStringLiteral("xml")) || part.contains(QStringLiteral("flf"));
}

QStringList SplitTextLines(const QString& text) {
    QStringList lines;
    for (const lettering::Text& line : lettering::SplitLines(text.toStdU32String())) {
        lines << QString::fromStdU32String(line);
    }
    return lines;
}

QString IndexFileText(const QString& fontsFolder) {
    try {
        return ReadTextFileLines(TFontCatalogue::IndexFileName(fontsFolder))
            .join(QStringLiteral("\r\n"));
    } catch (const EShellError&) {
        return QString();
    }
}

QStringList ExistingFontsOfSection(const QString& fontsFolder, const QString& indexText,
                                   const QString& kind) {
    const lettering::Text section =
        lettering::TagValue(indexText.toStdU32String(), (u'<' + kind + u'>').toStdU32String(),
                            (QStringLiteral("</") + kind + u'>').toStdU32String());
    QStringList lines = SplitTextLines(QString::fromStdU32String(section));
    // The first line is what follows the opening tag on its own line.
    if (!lines.isEmpty()) lines.removeFirst();
    QStringList fonts;
    for (const QString& line : lines) {
        if (!line.isEmpty() && QFileInfo(fontsFolder + line).isFile()) fonts << line;
    }
    return fonts;
}

}  // namespace

QString TFontCatalogue::IndexFileName(const QString& fontsFolder) {
    return fontsFolder + IndexFileBaseName;
}

void TFontCatalogue::Clear() {
    FAllFonts.clear();
    FNewFonts.clear();
    FKinds.clear();
}

void TFontCatalogue::Read(const QString& fontsFolder) {
    Clear();
    // Sorted by name, as the desktop systems the catalogue was made for list a folder.
    const QFileInfoList entries = QDir(fontsFolder)
                                      .entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (IsFontFileName(entry.fileName())) FAllFonts << entry.fileName();
    }

    QStringList indexedFonts;
    if (QFileInfo(IndexFileName(fontsFolder)).isFile()) {
        const QString indexText = IndexFileText(fontsFolder);
        for (const QString& line : SplitTextLines(indexText)) {
            if (!line.contains(u'<') || !line.contains(u'>') || !line.contains(u'/') ||
                line.contains(QStringLiteral("comments"))) {
                continue;
            }
            // The kind's name stands between the closing tag's "</" and the first ">".
            const qsizetype slash = Pos(QStringLiteral("</"), line);
            const QString kind =
                CopyText(line, slash + 2, Pos(QStringLiteral(">"), line) - slash - 2);
            if (kind.isEmpty()) continue;
            const QStringList fonts = ExistingFontsOfSection(fontsFolder, indexText, kind);
            indexedFonts << fonts;
            if (!fonts.isEmpty()) FKinds << TKind{kind, int(fonts.size())};
        }
    }

    if (!FAllFonts.isEmpty() && !indexedFonts.isEmpty()) {
        for (const QString& font : FAllFonts) {
            if (!indexedFonts.contains(font)) FNewFonts << font;
        }
    }
}

QStringList TFontCatalogue::FontsOfKind(const QString& fontsFolder, const QString& kind) {
    if (!QFileInfo(IndexFileName(fontsFolder)).isFile()) return {};
    return ExistingFontsOfSection(fontsFolder, IndexFileText(fontsFolder), kind);
}
