/*
 * Fills a fonts folder that exists and is empty, in three steps: the *.flf files, the index file,
 * then an XML font made by loading standard.flf into a TBldEngine and saving it. A copy that fails
 * only lowers the returned count and the next step still runs. The two-argument overload just
 * supplies the system's sources.
 */
#include "FontSeeding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BldEngine.h"
#include "Common.h"

namespace {

QString WithSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

int SeedFontsFolder(const QString& fontsFolder, const QString& figletFolder,
                    const QString& indexFileName) {
    const QDir fonts(fontsFolder);
    // A missing folder is not created. Hidden and system entries count as content, so a single dot
    // file is enough to stop the seeding.
    if (!fonts.exists() ||
        !fonts.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        return 0;
    }
    const QString target = WithSeparator(fontsFolder);
    int written = 0;
    // QFile::copy never replaces an existing file.
    const QDir figlet(figletFolder);
    for (const QFileInfo& font :
         figlet.entryInfoList({QStringLiteral("*.flf")}, QDir::Files, QDir::Name)) {
        if (QFile::copy(font.filePath(), target + font.fileName())) ++written;
    }
    if (QFile::copy(indexFileName, target + QFileInfo(indexFileName).fileName())) ++written;

    const QString standard = WithSeparator(figletFolder) + QStringLiteral("standard.flf");
    const QString xmlName = target + QStringLiteral("flx_standard.xml");
    if (QFileInfo::exists(standard) && !QFileInfo::exists(xmlName)) {
        lettering::TBldEngine engine;
        try {
            if (engine.LoadFontFile(QFile::encodeName(standard).toStdString())) {
                engine.SaveFontAsXml(QFile::encodeName(xmlName).toStdString());
                // Counted only when neither the load nor the save threw.
                ++written;
            }
        } catch (const lettering::TEngineError&) {
            // The XML copy is a convenience: without it the program starts with another font.
        }
    }
    return written;
}

int SeedFontsFolder(const QString& fontsFolder, const QString& programFolder) {
    // programFolder is joined as it stands, so it must end with a separator.
    return SeedFontsFolder(fontsFolder, SystemFigletFolder,
                           programFolder + QStringLiteral("fonts/_Glyfor_Index_Font_Files.txt"));
}
