// The fonts of the fonts folder and the kinds its index file sorts them into, as the Home tab's
// lists show them: every font file, the kinds of the index file with the fonts of each that exist,
// and the fonts no kind names.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TFontCatalogue {
public:
    // The index file inside the fonts folder.
    static const QString IndexFileBaseName;
    static QString IndexFileName(const QString& fontsFolder);

    // A kind of the index file with the number of its fonts that exist.
    struct TKind {
        QString Name;
        int Count = 0;
    };

    // Reads the fonts folder and its index file again.
    void Read(const QString& fontsFolder);
    void Clear();

    // The folder's font files, sorted by name.
    const QStringList& AllFonts() const { return FAllFonts; }
    // The folder's fonts that no kind names; empty when the index file names none.
    const QStringList& NewFonts() const { return FNewFonts; }
    // The index file's kinds that have fonts, in the file's order.
    const QList<TKind>& Kinds() const { return FKinds; }

    // The fonts an index file's kind names that exist in the folder, in the file's order; nothing
    // without an index file.
    static QStringList FontsOfKind(const QString& fontsFolder, const QString& kind);

private:
    QStringList FAllFonts;
    QStringList FNewFonts;
    QList<TKind> FKinds;
};
