// First content of an empty fonts folder, and the index file the program ships.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "BldEngine.h"
#include "BuildPaths.h"
#include "Common.h"
#include "FontSeeding.h"

namespace {

// The check ends only this helper when the file can't be opened: the failure is recorded, but the
// calling test goes on to its next line. The file closes when the helper returns, so the bytes are
// on disk before the caller looks for them.
void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
    file.write(bytes);
}

// An unreadable file gives an empty array, just like an empty file, so callers compare with
// content that isn't empty or check isEmpty() themselves.
QByteArray ReadFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A FIGfont of one row per character holding every required character: codes 32 to 126 in order,
// then the seven German ones.
QByteArray SmallFigfont() {
    QByteArray font = "flf2a$ 1 1 3 0 0\n";
    for (int code = 32; code <= 126; ++code) {
        // Two codes can't draw themselves: '@' is the end mark here, so its picture is '#', and
        // the space is drawn as the hard blank. Code 65 simply gives "A@@".
        font += (code == '@' ? QByteArray("#") : QByteArray(1, char(code == 32 ? '$' : code)));
        font += "@@\n";
    }
    // With the 95 codes from 32 to 126 these seven make 102 characters, the number the tests
    // expect from CharCount().
    for (int i = 0; i < 7; ++i) font += "g@@\n";
    return font;
}

// Hidden files are listed too, so a stray one would show up in a comparison; subfolders are not.
// The order by name lets callers compare with a fixed list.
QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The name stands without its brackets, and the lines between the tags are kept as they are, blank
// ones included, so that the test can judge them.
struct IndexBlock {
    QString Kind;
    QStringList Files;
};

// The blocks of an index file, read by its format: "<Kind>" opens, "</Kind>" closes.
QList<IndexBlock> ReadIndexBlocks(const QByteArray& bytes) {
    QList<IndexBlock> blocks;
    // "\r\n" comes first in the pattern so that it counts as one line end; tried after "\r" it
    // would give an extra empty line.
    const QStringList lines = QString::fromLatin1(bytes).split(QRegularExpression("\r\n|\r|\n"));
    // Points into blocks while a block is open. Appending could move the list's items, but it
    // happens only while this is null, so the pointer stays valid as long as it is used.
    IndexBlock* open = nullptr;
    for (const QString& line : lines) {
        // The name may hold no '<', '>', '/' or '(', so a closing tag can't be taken for an
        // opening one. A line such as "<b>" inside an open block is one more entry, since blocks
        // don't nest.
        const QRegularExpression opening("^<([^</>(]+)>$");
        if (const auto match = opening.match(line); match.hasMatch() && !open) {
            blocks.append({match.captured(1), {}});
            open = &blocks.last();
        } else if (open && line == "</" + open->Kind + ">") {
            // Only the tag of the block that is open closes it: inside "<A>" the line "</B>" is
            // kept as an entry. A block that is not closed takes all lines to the end of the file.
            open = nullptr;
        } else if (open) {
            open->Files << line;
        }
    }
    return blocks;
}

}  // namespace

// Qt Test runs each private slot as a test, except the one ending in _data, which supplies the
// rows for leavesFolderWithContent. Each test makes its own temporary folders, so none depends on
// what another left behind.
class TestFontSeeding : public QObject {
    Q_OBJECT

private slots:
    void seedsEmptyFolder();
    void leavesFolderWithContent_data();
    void leavesFolderWithContent();
    void missingSourcesAreLeftOut();
    void seedsFromSystemFiglet();
    void shippedIndexFile();
};

void TestFontSeeding::seedsEmptyFolder() {
    QTemporaryDir source, fonts;
    QVERIFY(source.isValid() && fonts.isValid());
    const QByteArray font = SmallFigfont();
    WriteFile(source.path() + "/standard.flf", font);
    WriteFile(source.path() + "/other.flf", font);
    WriteFile(source.path() + "/utf8.flc", "flc2a\n");
    WriteFile(source.path() + "/index.txt", "<Kind>\nother.flf\n</Kind>\n");

    // The four are two fonts, the index file and the XML copy made from standard.flf. The list
    // below shows that utf8.flc is not brought along.
    QCOMPARE(SeedFontsFolder(fonts.path(), source.path(), source.path() + "/index.txt"), 4);
    QCOMPARE(Files(fonts.path()),
             (QStringList{"flx_standard.xml", "index.txt", "other.flf", "standard.flf"}));
    QCOMPARE(ReadFile(fonts.path() + "/other.flf"), font);
    QCOMPARE(ReadFile(fonts.path() + "/index.txt"), QByteArray("<Kind>\nother.flf\n</Kind>\n"));

    lettering::TBldEngine engine;
    // Loading the XML copy shows that it is a complete font and not just a file of that name: its
    // 102 characters are those of the small FIGfont. The path goes through encodeName because the
    // engine takes it as bytes.
    QVERIFY(
        engine.LoadFontFile(QFile::encodeName(fonts.path() + "/flx_standard.xml").toStdString()));
    QCOMPARE(engine.CharCount(), 102);
    QCOMPARE(engine.FFontValues.FileExt, lettering::Text(U".xml"));
}

// Each row puts one entry into the fonts folder, and each alone must stop the seeding, even a
// hidden file or an empty subfolder.
void TestFontSeeding::leavesFolderWithContent_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("user font") << "mine.flf" << false;
    QTest::newRow("hidden file") << ".keep" << false;
    QTest::newRow("subfolder") << "more" << true;
}

void TestFontSeeding::leavesFolderWithContent() {
    QFETCH(QString, entry);
    QFETCH(bool, isFolder);
    QTemporaryDir source, fonts;
    QVERIFY(source.isValid() && fonts.isValid());
    // The source has a font that loads, so the result 0 below comes from the entry in the fonts
    // folder and not from a lack of something to copy.
    WriteFile(source.path() + "/standard.flf", SmallFigfont());
    if (isFolder) {
        QVERIFY(QDir(fonts.path()).mkdir(entry));
    } else {
        WriteFile(fonts.path() + "/" + entry, "user data");
    }
    // The listing takes in hidden files and folders, since a plain one would miss the entries of
    // two of the three rows.
    const QStringList before =
        QDir(fonts.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(SeedFontsFolder(fonts.path(), source.path(), source.path() + "/index.txt"), 0);
    QCOMPARE(QDir(fonts.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
    // The same names could still hide an overwritten file, so the content is compared as well.
    if (!isFolder) QCOMPARE(ReadFile(fonts.path() + "/" + entry), QByteArray("user data"));
}

void TestFontSeeding::missingSourcesAreLeftOut() {
    QTemporaryDir source, fonts;
    QVERIFY(source.isValid() && fonts.isValid());
    // No figlet folder, no index file: nothing to copy, nothing fails.
    QCOMPARE(SeedFontsFolder(fonts.path(), source.path() + "/none", source.path() + "/none.txt"),
             0);
    // The next step also needs this: a file left here would make the folder count as filled, and
    // its seeding would give 0.
    QVERIFY(Files(fonts.path()).isEmpty());

    // A standard.flf that does not load gives no XML copy; the other files still come.
    WriteFile(source.path() + "/standard.flf", "not a font\n");
    WriteFile(source.path() + "/index.txt", "<Kind>\nstandard.flf\n</Kind>\n");
    // The broken font is copied unread and counted with the index file, which makes two; only the
    // XML copy needs a font that loads.
    QCOMPARE(SeedFontsFolder(fonts.path(), source.path(), source.path() + "/index.txt"), 2);
    QCOMPARE(Files(fonts.path()), (QStringList{"index.txt", "standard.flf"}));

    // A missing fonts folder is not made here (start-up makes it first).
    QCOMPARE(SeedFontsFolder(fonts.path() + "/absent", source.path(), source.path() + "/index.txt"),
             0);
    QVERIFY(!QFileInfo::exists(fonts.path() + "/absent"));
}

void TestFontSeeding::seedsFromSystemFiglet() {
    const QStringList system =
        QDir(SystemFigletFolder).entryList({"*.flf"}, QDir::Files, QDir::Name);
    // The XML copy comes from standard.flf, so without that font the count and the file list below
    // could not hold.
    if (!system.contains("standard.flf")) QSKIP("no FIGfonts in /usr/share/figlet");
    QTemporaryDir fonts;
    QVERIFY(fonts.isValid());

    // The two on top of the system's fonts are the index file and the XML copy: 18 fonts would
    // give 20.
    QCOMPARE(SeedFontsFolder(fonts.path(), BuildProgramFolder()), system.size() + 2);
    QStringList expected = system;
    expected << "_Glyfor_Index_Font_Files.txt"
             << "flx_standard.xml";
    // The two names were added at the end, but the lists are compared item by item, so they have
    // to move to their places in the order.
    expected.sort();
    QCOMPARE(Files(fonts.path()), expected);
    lettering::TBldEngine engine;
    QVERIFY(
        engine.LoadFontFile(QFile::encodeName(fonts.path() + "/flx_standard.xml").toStdString()));
    QCOMPARE(engine.FFontValues.FileExt, lettering::Text(U".xml"));
    // A real FIGfont may define further characters after the 102 required ones, so this is a lower
    // limit.
    QVERIFY(engine.CharCount() >= 102);
}

// Every font the seeding brings is in a kind, and every kind names only such fonts, so a fresh
// fonts folder shows no kind "New" and no empty kind.
void TestFontSeeding::shippedIndexFile() {
    const QByteArray index = ReadFile(BuildProgramFolder() + "fonts/_Glyfor_Index_Font_Files.txt");
    QVERIFY(!index.isEmpty());
    const QList<IndexBlock> blocks = ReadIndexBlocks(index);
    // One block for the comments, which has to come first, and at least one real kind.
    QVERIFY(blocks.size() >= 2);
    QCOMPARE(blocks.first().Kind, QString("comments"));

    QStringList indexed;
    for (const IndexBlock& block : blocks.mid(1)) {
        // The words may not appear even as part of a kind's name: "All fonts" fails just as "All"
        // does. The check after it keeps "comments" to the first block.
        QVERIFY2(!block.Kind.contains("All") && !block.Kind.contains("New"),
                 qPrintable(block.Kind));
        QVERIFY2(!block.Kind.contains("comments"), qPrintable(block.Kind));
        QVERIFY(!block.Files.isEmpty());
        for (const QString& file : block.Files) {
            // The reader doesn't trim lines, so a space at either end would become part of the
            // file name and match no font.
            QCOMPARE(file.trimmed(), file);
            // Also catches a blank line inside a block, which passes the comparison above.
            QVERIFY2(file.endsWith(".flf") || file.endsWith(".xml"), qPrintable(file));
        }
        indexed << block.Files;
    }
    // Free text never reads as a closing tag.
    for (const QString& line : blocks.first().Files) {
        // Stricter than the format asks: the three characters may not share a line in any order,
        // so "a/b <c>" is refused too.
        QVERIFY2(!(line.contains('<') && line.contains('>') && line.contains('/')),
                 qPrintable(line));
    }
    QVERIFY(indexed.contains("flx_standard.xml"));
    QVERIFY(indexed.contains("slant.flf"));
    // The checks above need only the shipped file and run on every machine; those from here on
    // need the system's fonts, which is why the skip comes this late.
    const QStringList system =
        QDir(SystemFigletFolder).entryList({"*.flf"}, QDir::Files, QDir::Name);
    if (system.isEmpty()) QSKIP("no FIGfonts in /usr/share/figlet");
    for (const QString& font : system) QVERIFY2(indexed.contains(font), qPrintable(font));
    // The other direction: an entry without a font would leave a name in a kind that the seeding
    // can't fill. The XML font is excepted, as the seeding makes it and the system's folder
    // doesn't hold it.
    for (const QString& font : indexed) {
        QVERIFY2(font == "flx_standard.xml" || system.contains(font), qPrintable(font));
    }
}

QTEST_MAIN(TestFontSeeding)
#include "test_font_seeding.moc"
