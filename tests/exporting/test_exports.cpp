// The exports read back: the PNG's pixels, the SVG parsed, the PDF's text extracted, the texts'
// colours; and the tool's exports against the colours it prints on a terminal.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <filesystem>

#include "ColourMap.h"
#include "RowExport.h"

namespace {

using exporting::TExportFormat;
using lettering::TColourRun;
using lettering::TRGB;

constexpr TRGB kRed{255, 0, 0};
constexpr TRGB kBlue{0, 0, 255};

// A row as the exporter takes it. A run is a start, a length and a colour, counted in characters
// of the text.
struct Row {
    std::u32string text;
    std::vector<TColourRun> runs;
};

// Two rows of full blocks: red then blue, then a blank and red.
std::vector<Row> BlockRows() {
    // The second row's run starts at 0 and so covers its two blanks as well; the tests rely on
    // blanks staying uncoloured even inside a run.
    return {{U"\u2588\u2588\u2588\u2588", {{0, 2, kRed}, {2, 2, kBlue}}},
            {U"  \u2588\u2588", {{0, 4, kRed}}}};
}

// Drives an exporter through its whole life: Begin with the shape, each row in order, then Finish.
// A TExportError from any of these steps passes through to the caller, which
// UnwritableTargetLeavesNothing relies on.
void Export(TExportFormat format, const std::string& file, const std::vector<Row>& rows,
            const exporting::TExportLook& look = {}) {
    const auto exporter = exporting::MakeExporter(format, file, look);
    exporting::TExportShape shape;
    shape.Rows = rows.size();
    // The width has to be known before the first row is handed over, so the widest row is found
    // first: rows of 5 and 2 characters give 5 columns.
    for (const Row& row : rows) shape.Columns = std::max(shape.Columns, row.text.size());
    // Both colours are declared whether or not the rows use them; their order decides the colour
    // numbers TextAndRtfKeepTheRowsAndColours expects.
    shape.Colours = {kRed, kBlue};
    exporter->Begin(shape);
    for (const Row& row : rows) exporter->Row(row.text, row.runs);
    exporter->Finish();
}

// How many pixels of a cell have exactly the colour.
int PixelsOf(const QImage& image, QRect cell, const QColor& color) {
    int count = 0;
    // Keeps pixelColor inside the image. The loops below run up to and including bottom() and
    // right(), since QRect counts those as the last pixels inside.
    cell = cell.intersected(image.rect());
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y) == color) ++count;
    return count;
}

TEST(Exports, PngCellsTakeTheirRunsColours) {
    fixtures::TempDir dir;
    const std::string file = dir.File("out.png");
    exporting::TExportLook look;
    look.FontSize = 20;
    look.Background = Qt::transparent;
    Export(TExportFormat::Png, file, BlockRows(), look);
    QImage image(QString::fromStdString(file));
    ASSERT_FALSE(image.isNull());
    // A fixed format with alpha, so that the comparisons do not depend on the format the file was
    // loaded in.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The cell size is taken from the picture, 4 columns by 2 rows, so the test does not depend on
    // the font's metrics.
    const int cellW = image.width() / 4, cellH = image.height() / 2;
    ASSERT_GT(cellW, 0);
    const auto cell = [&](int column, int row) {
        return QRect(column * cellW, row * cellH, cellW, cellH);
    };
    const QColor red(255, 0, 0), blue(0, 0, 255);
    // The outer cells are the ones checked for a foreign colour: columns 1 and 2 meet where red
    // turns to blue, and a glyph may reach a little over its cell's edge.
    EXPECT_GT(PixelsOf(image, cell(0, 0), red), 0);
    EXPECT_EQ(PixelsOf(image, cell(0, 0), blue), 0);
    EXPECT_GT(PixelsOf(image, cell(3, 0), blue), 0);
    EXPECT_EQ(PixelsOf(image, cell(3, 0), red), 0);
    // The run starts at column 0, but column 2 is the first that holds a block.
    EXPECT_GT(PixelsOf(image, cell(2, 1), red), 0);
    // A blank cell keeps the transparent background.
    EXPECT_EQ(PixelsOf(image, cell(0, 1), QColor(0, 0, 0, 0)), cellW * cellH);
}

// A picture of many bands, on an opaque background: every row keeps its colour and place, rows
// the shape promised and never came stay background, and the file is an RGB picture.
TEST(Exports, PngOfManyBandsKeepsEveryRow) {
    fixtures::TempDir dir;
    const std::string file = dir.File("tall.png");
    exporting::TExportLook look;
    look.FontSize = 20;
    look.Background = QColor(16, 32, 48);
    const auto exporter = exporting::MakeExporter(TExportFormat::Png, file, look);
    exporting::TExportShape shape;
    shape.Rows = 203;  // three rows more than come
    shape.Columns = 3;
    shape.Colours = {kRed, kBlue};
    exporter->Begin(shape);
    // A block at the left in red, then one at the right in blue; the middle column stays blank
    // (a block may reach into the rows above and below).
    for (size_t r = 0; r < 200; ++r) {
        const std::u32string text = r % 2 == 0 ? U"\u2588  " : U"  \u2588";
        // The run spans all three characters, blanks included, so the blank cells also show that a
        // run's colour does not fill the background.
        exporter->Row(text, {{0, text.size(), r % 2 == 0 ? kRed : kBlue}});
    }
    exporter->Finish();
    QImage image(QString::fromStdString(file));
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(image.hasAlphaChannel());
    // The height must divide by the 203 promised rows, not by the 200 that came; the cell
    // positions below are computed from it.
    ASSERT_EQ(image.height() % 203, 0);
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int cellW = image.width() / 3, cellH = image.height() / 203;
    ASSERT_GT(cellW, 0);
    const auto cell = [&](int column, int row) {
        return QRect(column * cellW, row * cellH, cellW, cellH);
    };
    const QColor red(255, 0, 0), blue(0, 0, 255), background(16, 32, 48);
    for (int r = 0; r < 200; ++r) {
        SCOPED_TRACE(r);
        if (r % 2 == 0)
            EXPECT_GT(PixelsOf(image, cell(0, r), red), 0);
        else
            EXPECT_GT(PixelsOf(image, cell(2, r), blue), 0);
        // Antialiasing may touch the pixels at a cell's edge.
        EXPECT_EQ(PixelsOf(image, cell(1, r).adjusted(2, 0, -2, 0), background),
                  (cellW - 4) * cellH);
    }
    // Row 200 is skipped although it never came: the block of row 199 may reach into it. Rows 201
    // and 202 must be background to the last pixel.
    for (int r = 201; r < 203; ++r)
        EXPECT_EQ(PixelsOf(image, QRect(0, r * cellH, image.width(), cellH), background),
                  image.width() * cellH);
}

TEST(Exports, PictureTooLargeIsRefusedNamingTheLimit) {
    fixtures::TempDir dir;
    const std::string file = dir.File("huge.png");
    const auto exporter = exporting::MakeExporter(TExportFormat::Png, file, {});
    exporting::TExportShape shape;
    // A million rows of 80 columns are 80 million cells, so at 4 pixels a cell the picture already
    // passes the limit of 268435456.
    shape.Rows = 1'000'000;
    shape.Columns = 80;
    try {
        exporter->Begin(shape);
        // FAIL returns from the test without throwing, so it cannot be caught by the handler
        // below. An exception of another type is not caught there either and fails the test.
        FAIL() << "a picture of a million rows was begun";
    } catch (const exporting::TExportError& error) {
        EXPECT_NE(std::string(error.what()).find("268435456 pixels"), std::string::npos) << error.what();
    }
    // The refusal comes from Begin, and by then no file may have been created.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Each row's text elements: the tspans' texts joined, and every character's fill.
fixtures::ColourRows ReadSvg(const std::string& file, int* textElements) {
    QXmlStreamReader xml(QByteArray::fromStdString(fixtures::ReadBytes(file)));
    fixtures::ColourRows rows;
    // The fill of the tspan being read, empty outside one. Characters met while it is empty, such
    // as line breaks between elements, are not counted as text.
    std::string fill;
    *textElements = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("text")) {
            ++*textElements;
            // Without this attribute a viewer may collapse runs of blanks, and the lettering would
            // lose its shape.
            EXPECT_EQ(xml.attributes().value(QLatin1String("xml:space")),
                      QLatin1String("preserve"));
            rows.emplace_back();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("tspan")) {
            fill = xml.attributes().value(QLatin1String("fill")).toString().toStdString();
        } else if (xml.isCharacters() && !rows.empty() && !fill.empty()) {
            // The reader has already resolved the entities, so "&lt;" arrives as one character.
            // Going through UTF-32 also keeps a character beyond the BMP as one entry with one
            // fill.
            for (char32_t c : xml.text().toString().toStdU32String()) rows.back().push_back({c, fill});
        } else if (xml.isEndElement() && xml.name() == QLatin1String("tspan")) {
            fill.clear();
        }
    }
    // A parse error also ends the loop above, leaving just the rows read so far, so it has to be
    // checked here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

TEST(Exports, SvgHasOneSelectableTextARowWithItsColours) {
    fixtures::TempDir dir;
    const std::string file = dir.File("out.svg");
    Export(TExportFormat::Svg, file, BlockRows());
    int texts = 0;
    // P lists the colours, T gives a row's text and C one letter per character: a is the first
    // colour, b the second, and a dot stands for a blank. The second row's run covers its blanks,
    // yet they are expected as dots.
    EXPECT_EQ(fixtures::DescribeColours(ReadSvg(file, &texts)),
              "P #FF0000 #0000FF\nT \u2588\u2588\u2588\u2588\nC aabb\nT   \u2588\u2588\nC ..aa\n");
    EXPECT_EQ(texts, 2);
}

TEST(Exports, PdfTextReadsBack) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    fixtures::TempDir dir;
    const std::string file = dir.File("out.pdf");
    std::vector<Row> rows;
    for (int i = 0; i < 130; ++i) {  // three pages
        // The colour changes after "row ", and the markup characters follow in the second colour.
        // For "row 129 <&>", 11 characters, the runs are 4 and 7 long. The searches below thus
        // need both runs to come back on one line.
        const std::u32string text = U"row " + lettering::DecodeUtf8(std::to_string(i)) + U" <&>";
        rows.push_back({text, {{0, 4, kRed}, {4, text.size() - 4, kBlue}}});
    }
    Export(TExportFormat::Pdf, file, rows);
    QProcess process;
    // The "-" makes pdftotext write to standard output, so no second file is needed.
    process.start(pdftotext, {QString::fromStdString(file), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("row 0 <&>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("row 129 <&>"))) << text.toStdString();
    // pdftotext ends each page with a form feed, so this counts the pages.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 3);
}

// The tool's exports show every character in the colour it prints on a terminal.
TEST(Exports, ToolExportsKeepTheTerminalsColours) {
    fixtures::TempDir dir;
    const std::string font = dir.File("reference.flf");
    fixtures::WriteBytes(font, fixtures::ColourReferenceFont());
    // Two lines, with characters that HTML and SVG must escape.
    const std::string input = "abc de\nf <&\n";
    for (const char* style : {"regular", "mirror", "rainbow2"}) {
        for (const bool vertical : {false, true}) {
            std::vector<std::string> args{"--classic-layout", "-f", font, "--color", style};
            if (vertical) args.push_back("--vertical-gradient");
            std::vector<std::string> terminal = args;
            // The output is captured and not shown on a terminal, so colour is asked for outright;
            // 24-bit depth keeps the exact values the files are compared with.
            terminal.insert(terminal.end(), {"--color-mode", "always", "--color-depth", "24bit"});
            const fixtures::RunResult shown = fixtures::RunProcess(GLYFOR_LETTER, terminal, input, dir);
            ASSERT_EQ(shown.exitCode, 0) << shown.err;
            const std::string expected = fixtures::DescribeColours(fixtures::ColoursOfAnsi(shown.out));
            for (const char* format : {"ansi", "html", "svg"}) {
                const std::string file = dir.File(std::string("out.") + format);
                std::vector<std::string> exported = args;
                exported.insert(exported.end(), {"--export", format, file});
                const fixtures::RunResult r = fixtures::RunProcess(GLYFOR_LETTER, exported, input, dir);
                ASSERT_EQ(r.exitCode, 0) << r.err;
                const std::string bytes = fixtures::ReadBytes(file);
                int texts = 0;
                // Each format has its own reader, but all give the same rows of characters and
                // colours, so one expected text serves the three. The count ReadSvg also returns
                // is not used here.
                const fixtures::ColourRows rows =
                    std::string(format) == "ansi"   ? fixtures::ColoursOfAnsi(bytes)
                    : std::string(format) == "html" ? fixtures::ColoursOfHtml(bytes)
                                                    : ReadSvg(file, &texts);
                EXPECT_EQ(fixtures::DescribeColours(rows), expected) << style << " " << format;
            }
        }
    }
}

// The tool hands its pictures to the helper: a PNG in the colour asked for and a PDF holding the
// rows the text export holds.
TEST(Exports, ToolPicturesGoThroughItsHelper) {
    fixtures::TempDir dir;
    const std::string font = dir.File("reference.flf");
    fixtures::WriteBytes(font, fixtures::ColourReferenceFont());
    // The list ends with --export, so exportTo has to add the format and the file right after it.
    const std::vector<std::string> args{"--classic-layout", "-f", font, "--color", "none",
                                        "--color-begin", "#FF0000", "--export-background",
                                        "transparent", "--export"};
    const auto exportTo = [&](const char* format) {
        const std::string file = dir.File(std::string("tool.") + format);
        std::vector<std::string> exported = args;
        exported.insert(exported.end(), {format, file});
        const fixtures::RunResult r = fixtures::RunProcess(GLYFOR_LETTER, exported, "ab <&\n", dir);
        // An EXPECT, since the ASSERT macros return without a value and cannot stand in a lambda
        // that returns the file name.
        EXPECT_EQ(r.exitCode, 0) << format << ": " << r.err;
        return file;
    };
    QImage image(QString::fromStdString(exportTo("png")));
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(PixelsOf(image, image.rect(), QColor(255, 0, 0)), 0);
    // Opaque black would mean that the requested red was not used for the whole lettering.
    // Transparent pixels do not count here, as the alpha is compared too.
    EXPECT_EQ(PixelsOf(image, image.rect(), QColor(0, 0, 0)), 0);
    EXPECT_GT(PixelsOf(image, image.rect(), QColor(0, 0, 0, 0)), 0);

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The skip stands after the PNG checks, so those run even where pdftotext is not installed.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string pdf = exportTo("pdf");
    const std::string txt = fixtures::ReadBytes(exportTo("txt"));
    QProcess process;
    process.start(pdftotext, {QString::fromStdString(pdf), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(60000));
    // Spacing aside, since a PDF's text keeps no blanks as such.
    QString shown = QString::fromUtf8(process.readAllStandardOutput());
    // This removes line breaks and form feeds along with the blanks, so neither page breaks nor
    // column gaps affect the comparison.
    shown.remove(QRegularExpression(QStringLiteral("\\s")));
    QString rows = QString::fromStdString(txt);
    rows.remove(QRegularExpression(QStringLiteral("\\s")));
    // Two empty texts would compare equal and prove nothing.
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(shown, rows);
}

// A tool without its helper still writes texts, and refuses pictures naming the helper.
TEST(Exports, ToolWithoutItsHelperRefusesPicturesNamingIt) {
    fixtures::TempDir dir;
    const std::string lone = dir.File("glyfor-letter");
    // The copy stands alone in the new folder, so no helper lies beside it.
    std::filesystem::copy_file(GLYFOR_LETTER, lone);
    const fixtures::RunResult shown = fixtures::RunProcess(lone, {}, "Hi\n", dir);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const fixtures::RunResult text =
        fixtures::RunProcess(lone, {"--export", "txt", dir.File("out.txt")}, "Hi\n", dir);
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(fixtures::ReadBytes(dir.File("out.txt")), shown.out);
    // SVG counts as a picture here: it is refused without the helper just like PNG and PDF.
    for (const char* format : {"png", "svg", "pdf"}) {
        const std::string file = dir.File(std::string("out.") + format);
        const fixtures::RunResult r =
            fixtures::RunProcess(lone, {"--export", format, file}, "Hi\n", dir);
        EXPECT_EQ(r.exitCode, 1) << format;
        // The message must name both places for the helper: beside the tool, and under
        // lib/glyfor-classic.
        EXPECT_NE(r.err.find(dir.File("glyfor-export-picture")), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("lib/glyfor-classic/glyfor-export-picture"), std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(file)) << format;
    }
}

// The helper takes only a whole stream: one cut short or garbled leaves the target untouched.
TEST(Exports, HelperRefusesACutOrGarbledStream) {
    fixtures::TempDir dir;
    const std::string file = dir.File("out.svg");
    fixtures::WriteBytes(file, "before");
    // The stream's form, as the whole one at the end shows: B with rows, columns and the number of
    // colours, then a line for each colour; R with the row's bytes and its number of runs, a line
    // for each run (start, length, red, green, blue), then the text; F closes it. In the fourth
    // stream the run starts at 1 and is 5 long, in a row of 2.
    const char* const streams[] = {
        "",                                  // nothing at all
        "B 1 2 0\nR 2 0\nab\n",              // no F
        "B 1 2 0\nR 5 0\nab\nF\n",           // fewer bytes than said
        "B 1 2 0\nR 2 1\n1 5 255 0 0\nab\nF\n",  // a run past the row
        "B 1 2 1\n300 0 0\nR 2 0\nab\nF\n",  // no such colour
        "R 2 0\nab\nF\n",                    // a row before the beginning
    };
    for (const char* stream : streams) {
        const fixtures::RunResult r = fixtures::RunProcess(
            GLYFOR_EXPORT_PICTURE, {"svg", file, "", "", ""}, stream, dir,
            {"QT_QPA_PLATFORM=offscreen"});
        EXPECT_EQ(r.exitCode, 1) << stream;
        EXPECT_NE(r.err.find("cut short or garbled"), std::string::npos) << r.err;
        // The old content must survive, so the target may not be opened for writing before the
        // stream has proved complete.
        EXPECT_EQ(fixtures::ReadBytes(file), "before") << stream;
    }
    // The same target with a sound stream: one row of 2 bytes and one red run over both. It shows
    // that the refusals above come from the streams and not from the way the helper is called.
    const fixtures::RunResult whole = fixtures::RunProcess(
        GLYFOR_EXPORT_PICTURE, {"svg", file, "", "", ""}, "B 1 2 0\nR 2 1\n0 2 255 0 0\nab\nF\n",
        dir, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_NE(fixtures::ReadBytes(file).find("fill=\"#FF0000\">ab</tspan>"), std::string::npos);
}

TEST(Exports, TextAndRtfKeepTheRowsAndColours) {
    fixtures::TempDir dir;
    const std::string txt = dir.File("out.txt"), rtf = dir.File("out.rtf");
    // The first row is five characters, a{b}\, with "a{" in red and the rest in blue; the braces
    // and the backslash are what RTF must escape. The second row has no runs and so takes the
    // foreground colour.
    const std::vector<Row> rows{{U"a{b}\\", {{0, 2, kRed}, {2, 3, kBlue}}}, {U"\u00e9\U0001F600", {}}};
    Export(TExportFormat::Txt, txt, rows);
    // Plain text escapes nothing, and each row ends with a line feed, the last one too.
    EXPECT_EQ(fixtures::ReadBytes(txt), "a{b}\\\n\u00e9\U0001F600\n");
    Export(TExportFormat::Rtf, rtf, rows);
    const std::string bytes = fixtures::ReadBytes(rtf);
    // Colour 1 is the foreground, then the runs' colours in the order given.
    EXPECT_NE(bytes.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
                         "\\red0\\green0\\blue255;}"),
              std::string::npos)
        << bytes;
    // Colour 1 is the foreground, so red is \cf2 and blue \cf3. Each brace and the backslash gets
    // a backslash before it.
    EXPECT_NE(bytes.find("\\cf2 a\\{\\cf3 b\\}\\\\\\par"), std::string::npos) << bytes;
    // A character of Windows-1252 as its byte, any other as UTF-16 units; \par only between rows.
    EXPECT_NE(bytes.find("\\cf1 \\'e9\\u-10179?\\u-8704?}\r\n"), std::string::npos) << bytes;
}

TEST(Exports, UnwritableTargetLeavesNothing) {
    fixtures::TempDir dir;
    const std::string file = dir.File("missing/out.svg");
    EXPECT_THROW(Export(TExportFormat::Svg, file, BlockRows()), exporting::TExportError);
    // The exporter must not create the missing folder on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

}  // namespace

// An own main, because the picture exporters need a QGuiApplication that lives as long as the
// tests run.
int main(int argc, char** argv) {
    // Must come before the application is made, which reads the variable to choose its platform;
    // offscreen lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Qt takes its own options out of argc and argv here, so GoogleTest sees what is left.
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
