// Saving the output as RTF, as plain text and as an HTML page.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "ColourLines.h"
#include "Common.h"
#include "FileSizeLimit.h"
#include "OutputFiles.h"

namespace {

// An unreadable file gives the same empty result as an empty one. Callers compare with bytes that
// are not empty, so a file that is missing fails the comparison.
QByteArray ReadFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY in a helper returns from the helper and marks the running test as failed, but the caller
// goes on. WriteOnly drops any old content, and the file is closed at the end of the scope, so the
// bytes are there before the caller does anything else.
void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Collects the page in memory. The callback appends whatever it is handed, so the result does not
// depend on how the writer splits the page. The title has angle brackets in it so that comparing
// whole pages also covers the escaping of the title.
QByteArray OutputAsHtml(const TOutputDocument& output, const lettering::THtmlPage& page) {
    QByteArray html;
    WriteOutputHtml(output, page, QStringLiteral("Out <put>"), [&html](std::string_view bytes) {
        html.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return true;
    });
    return html;
}

// The body of an RTF document: what follows the font size and style up to the closing brace.
QByteArray RtfBody(const QByteArray& rtf) {
    // The blank is searched for from the font size on, because a font name such as Courier New has
    // a blank of its own further up. With bold the style ends in \b and its blank comes after
    // that, so both forms are skipped whole.
    const qsizetype start = rtf.indexOf("\\fs");
    const qsizetype blank = rtf.indexOf(' ', start);
    // The last brace closes the document; earlier ones may be escaped text such as \}. For an
    // empty text the brace follows the blank directly, the length comes to 0 and the body is
    // empty.
    return rtf.mid(blank + 1, rtf.lastIndexOf('}') - blank - 1);
}

}  // namespace

// Qt Test runs each slot on its own. A slot ending in _data fills a table, and the slot of the
// same name without the ending then runs once for each row, fetching the columns by name. The
// names of such a pair, and of its columns, have to change together.
class TestOutputFiles : public QObject {
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
    void rtfCharacters_data();
    void rtfCharacters();
    void rtfLinesAndHeader();
    void rtfFont_data();
    void rtfFont();
    void rtfColours();
    void htmlPageIsTheEnginesPage_data();
    void htmlPageIsTheEnginesPage();
    void htmlColours();
    void saveReplacesFile();
    void failedSaveKeepsFile_data();
    void failedSaveKeepsFile();
};

void TestOutputFiles::plainText_data() {
    // The values of a row must follow the order and types of the columns. A bare literal is stored
    // as QString, which is why the expected bytes are wrapped in QByteArray.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // No text means no bytes at all, not a lone line break.
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("one line") << "abc" << QByteArray("abc\r\n");
    QTest::newRow("LF lines") << "a\nb" << QByteArray("a\r\nb\r\n");
    QTest::newRow("final break adds no line") << "a\r\nb\r\n" << QByteArray("a\r\nb\r\n");
    // A single CR ends a line too, so two in a row enclose an empty line: three lines, three CR LF
    // pairs.
    QTest::newRow("CR and blank line") << "a\r\rb" << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("leading blanks kept") << "  _\n / " << QByteArray("  _\r\n / \r\n");
    // Each of these characters has a Windows-1252 code, so each takes one byte: E9, 80, a blank
    // and FF.
    QTest::newRow("Windows-1252") << QString::fromUtf8("é€ ÿ") << QByteArray("\xe9\x80 \xff\r\n");
    // U+2588, U+2580 and U+2584 are not in Windows-1252, so the text goes out as UTF-8, three
    // bytes for each block and no byte order mark in front.
    QTest::newRow("block characters in UTF-8")
        << QString::fromUtf8("█▀\n▄") << QByteArray("\xe2\x96\x88\xe2\x96\x80\r\n\xe2\x96\x84\r\n");
    // The encoding is chosen once for the whole text: the é on the first line becomes C3 A9
    // instead of E9 because of the block on the second.
    QTest::newRow("one wide character makes all UTF-8")
        << QString::fromUtf8("é\n█") << QByteArray("\xc3\xa9\r\n\xe2\x96\x88\r\n");
}

void TestOutputFiles::plainText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(OutputAsPlainText(text), bytes);
}

void TestOutputFiles::rtfCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("ASCII as it is") << "A b_|/()'" << QByteArray("A b_|/()'");
    // Backslash and both braces are RTF syntax. The text here is \{x} and each of the three gets a
    // backslash in front.
    QTest::newRow("reserved characters") << "\\{x}" << QByteArray("\\\\\\{x\\}");
    // The blank after \tab ends the control word and is not text. Without it the reader would see
    // the unknown word \tabb.
    QTest::newRow("tab") << "a\tb" << QByteArray("a\\tab b");
    QTest::newRow("Windows-1252 letter") << QString::fromUtf8("é") << QByteArray("\\'e9");
    QTest::newRow("Windows-1252 euro") << QString::fromUtf8("€x") << QByteArray("\\'80x");
    QTest::newRow("block character") << QString::fromUtf8("█") << QByteArray("\\u9608?");
    QTest::newRow("above 32767 is negative") << QString::fromUtf8("Ａ") << QByteArray("\\u-223?");
    // U+1F600 is the surrogate pair D83D DE00, that is 55357 and 56832; less 65536 each, these are
    // -10179 and -8704.
    QTest::newRow("outside the BMP as two units")
        << QString::fromUtf8("😀") << QByteArray("\\u-10179?\\u-8704?");
    QTest::newRow("control character") << QString(QChar(1)) << QByteArray("\\'01");
    // A \' escape is always two hex digits and needs no blank to end it, so the blank here is text
    // and must stay single.
    QTest::newRow("blank after escape") << QString::fromUtf8("é é") << QByteArray("\\'e9 \\'e9");
}

void TestOutputFiles::rtfCharacters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, body);
    QCOMPARE(RtfBody(OutputAsRtf(text, "Courier New", 8, false)), body);
}

void TestOutputFiles::rtfLinesAndHeader() {
    // RTF counts the font size in half points, so 10 becomes \fs20. Of the three blanks after \b
    // the first ends the control word and two belong to the text. The break at the end of the text
    // adds no \par: the last line runs straight into the closing brace.
    const QByteArray rtf = OutputAsRtf("  _\r\n |_|\n", "Courier New", 10, true);
    QCOMPARE(rtf, QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0"
                             "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n"
                             "\\uc1\\pard\\plain\\f0\\fs20\\b   _\\par\r\n |_|}\r\n"));
    QCOMPARE(RtfBody(OutputAsRtf("", "Courier New", 8, false)), QByteArray());
}

void TestOutputFiles::rtfFont_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QByteArray>("fontEntry");
    QTest::addColumn<QByteArray>("style");
    // The font entry begins with the character set's number because the test appends it directly
    // to \fcharset.
    QTest::newRow("plain 8") << "Courier New" << 8 << false << QByteArray("0 Courier New;")
                             << QByteArray("\\fs16 ");
    QTest::newRow("bold 15") << "DejaVu Sans Mono" << 15 << true
                             << QByteArray("0 DejaVu Sans Mono;") << QByteArray("\\fs30\\b ");
    // The name goes through the same escaping as the text; a bare brace in it would upset the
    // nesting of the font table.
    QTest::newRow("escaped name") << QString::fromUtf8("Fixé{1}") << 70 << false
                                  << QByteArray("0 Fix\\'e9\\{1\\};") << QByteArray("\\fs140 ");
}

void TestOutputFiles::rtfFont() {
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(QByteArray, fontEntry);
    QFETCH(QByteArray, style);
    const QByteArray rtf = OutputAsRtf("x", name, size, bold);
    QVERIFY2(rtf.contains("{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset" + fontEntry + "}}"), rtf);
    // The style is matched together with the text and closing brace after it, so a stray \b in the
    // row that is not bold would fail too.
    QVERIFY2(rtf.contains("\\f0" + style + "x}"), rtf);
}

void TestOutputFiles::rtfColours() {
    const QRgb red = qRgb(255, 0, 0);
    const QRgb cyan = qRgb(0, 255, 255);
    // Line 0: "ab" red, "c" plain, "de" cyan; line 1 plain; line 2: red from its second character.
    const std::vector<TLineColours> colours = {
        {{0, 2, red}, {3, 2, cyan}},
        {},
        {{1, 9, red}},
    };
    const QByteArray rtf = OutputAsRtf("abcde\n{x}\n_\\_", "Courier New", 8, false, colours);
    // The semicolon right after \colortbl leaves entry 0 to the reader's default colour. Red is
    // therefore 1, cyan 2, and \cf0 goes back to plain text.
    QVERIFY2(rtf.contains("{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue255;}\r\n"),
             rtf);
    QCOMPARE(RtfBody(rtf), QByteArray("\\cf1 ab\\cf0 c\\cf2 de\\par\r\n"
                                      "\\cf0 \\{x\\}\\par\r\n"
                                      "_\\cf1 \\\\_"));
    // Without colours there is no table and no colour change.
    QVERIFY(!OutputAsRtf("abc", "Courier New", 8, false).contains("colortbl"));
    QVERIFY(!OutputAsRtf("abc", "Courier New", 8, false).contains("\\cf"));
}

void TestOutputFiles::htmlPageIsTheEnginesPage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("framed");
    QTest::newRow("plain") << "a<b&\n c>d" << int(lettering::TGradientStyle::gsNone) << false;
    QTest::newRow("plain, framed marquee")
        << "  _\n |_|" << int(lettering::TGradientStyle::gsNone) << true;
    QTest::newRow("regular gradient")
        << "ab  cd <e>\n fg&h" << int(lettering::TGradientStyle::gsGradientRegular) << false;
    // The emoji is one character but two UTF-16 units, so on the second line the y is character 5
    // and unit 6. Spans given in characters would colour the wrong place.
    QTest::newRow("rainbow at random, framed marquee")
        << QString::fromUtf8("█▀ x\n ▄ 😀 y") << int(lettering::TGradientStyle::gsRainbow2) << true;
    QTest::newRow("control characters") << QString::fromUtf8("a\x01\tb\x7f\u0085c")
                                        << int(lettering::TGradientStyle::gsMetal1) << false;
}

// The page of the output, coloured as the window colours it, is the page the engine makes of the
// same text with the same colours, in the document the engine puts around it.
void TestOutputFiles::htmlPageIsTheEnginesPage() {
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(bool, framed);
    lettering::THtmlPage page;
    page.Width = U"80";
    page.FontFamily = U"Courier New";
    page.FontSize = U"9";
    page.Framed = framed;
    page.Marquee = framed;
    page.BorderStyle = U"solid";
    lettering::TColourSettings settings;
    settings.GradientStyle = static_cast<lettering::TGradientStyle>(style);
    const bool coloured = settings.GradientStyle != lettering::TGradientStyle::gsNone;

    const lettering::Text lines = text.toStdU32String();
    lettering::TGradient gradient;
    std::vector<TLineColours> colours;
    // Without a gradient the vector stays empty, which stands for an uncoloured output.
    if (coloured) {
        // The runs count characters, the document's spans UTF-16 units.
        for (const lettering::TColouredLine& line :
             lettering::ColourText(gradient, settings, lines)) {
            TLineColours spans;
            for (const lettering::TColourRun& run : line.Runs) {
                // Turns a count of characters into UTF-16 units by measuring that much of the
                // line's beginning. The length of a span is the difference of two such measures,
                // so a wide character before or inside the run is counted right.
                const auto units = [&line](size_t characters) {
                    return int(QString::fromStdU32String(line.Line.substr(0, characters)).size());
                };
                spans.push_back({units(run.Start), units(run.Start + run.Length) - units(run.Start),
                                 qRgb(run.Color.Red, run.Color.Green, run.Color.Blue)});
            }
            // Pushed even when the line has no runs, because the index in the vector is the line
            // number.
            colours.push_back(spans);
        }
    }
    const QByteArray html = OutputAsHtml(TOutputDocument::FromText(text, colours), page);

    // A separate, new gradient, so that nothing left in the first one by colouring can influence
    // the engine's own colours.
    lettering::TGradient engineGradient;
    // The title must be the one OutputAsHtml uses, as the two pages are compared byte for byte.
    const lettering::Text engine = lettering::HtmlDocument(
        lettering::MakeHtmlPage(engineGradient, settings, coloured, page, lines), U"Out <put>");
    QCOMPARE(html, QByteArray::fromStdString(lettering::EncodeUtf8(engine)));
    // Makes sure the coloured rows really compare coloured pages: two plain pages would be equal
    // as well.
    QCOMPARE(html.contains("<span"), coloured);
}

void TestOutputFiles::htmlColours() {
    const QRgb red = qRgb(255, 0, 0);
    const QRgb cyan = qRgb(0, 255, 255);
    // Characters outside the runs (typed by hand) stay without colour; blanks at a run's ends
    // stand outside its element.
    const std::vector<TLineColours> colours = {{{0, 2, red}, {3, 3, cyan}}, {}, {{1, 9, red}}};
    const QByteArray html =
        OutputAsHtml(TOutputDocument::FromText(QStringLiteral("abcde \n{x}\n_<_\n"), colours), {});
    // An HTML reader drops a line break that directly follows the opening pre tag, so the text can
    // start on a line of its own without showing an empty one.
    QVERIFY2(html.contains("\">\r\n<span style=\"color:#FF0000\">ab</span>c"
                           "<span style=\"color:#00FFFF\">de</span> \r\n"
                           "{x}\r\n"
                           "_<span style=\"color:#FF0000\">&lt;_</span></pre>\r\n"),
             html);
    // An empty output is a page without the text's block.
    const QByteArray empty = OutputAsHtml(TOutputDocument(), {});
    QVERIFY2(empty.endsWith("<body>\r\n</body>\r\n</html>\r\n"), empty);
    QVERIFY(!empty.contains("<pre"));
}

void TestOutputFiles::saveReplacesFile() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString txt = temp.path() + "/out.txt";
    // The old content is longer than the new, so writing over it without cutting it off would
    // leave a tail.
    WriteFile(txt, "a much longer old content than the new one");
    SaveOutputAsText(txt, "new\nlines");
    QCOMPARE(ReadFile(txt), QByteArray("new\r\nlines\r\n"));

    const QString rtf = temp.path() + "/out.rtf";
    SaveOutputAsRtf(rtf, "x", "Courier New", 8, false);
    QCOMPARE(ReadFile(rtf), OutputAsRtf("x", "Courier New", 8, false));
    // A third file listed here would be a leftover of the saving.
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files).size(), 2);
}

void TestOutputFiles::failedSaveKeepsFile_data() {
    QTest::addColumn<QString>("cause");
    QTest::newRow("missing folder") << "missing folder";
    QTest::newRow("read-only file") << "read-only file";
    QTest::newRow("write fails") << "write fails";
}

void TestOutputFiles::failedSaveKeepsFile() {
    QFETCH(QString, cause);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // The path to save to. It can change below, while the old content stays in out.txt and is read
    // back from there.
    QString name = temp.path() + "/out.txt";
    const QByteArray old("old content");
    WriteFile(name, old);
    std::optional<TFileSizeLimit> limit;
    if (cause == "missing folder") name = temp.path() + "/missing/out.txt";
    if (cause == "read-only file") {
        // On Unix a read-only file can still be replaced by renaming another over it, if the
        // folder is writable. The refusal must therefore come from the permissions of the file
        // itself.
        QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup));
    }
    if (cause == "write fails") {
        // Set after the old content is written, so that it affects the saves alone. The 1000
        // characters of the text are well beyond it.
        limit.emplace(64);
        QVERIFY(limit->Active());
    }
    const QString text(1000, 'x');
    // Both formats have to fail in the same way, one after the other on the same path.
    for (int kind = 0; kind < 2; ++kind) {
        try {
            if (kind == 0)
                SaveOutputAsText(name, text);
            else
                SaveOutputAsRtf(name, text, "Courier New", 8, false);
            // QFAIL returns from the test function, so a save that ends normally stops the test
            // here.
            QFAIL("a failed save reported success");
        } catch (const EShellError& error) {
            QVERIFY2(error.Message().contains(name), qPrintable(error.Message()));
        }
    }
    // Ended before the checks, which should see the files under ordinary conditions.
    limit.reset();
    QCOMPARE(ReadFile(temp.path() + "/out.txt"), old);
    // Nothing half-written stays behind.
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{"out.txt"});
    QVERIFY(!QFileInfo::exists(temp.path() + "/missing"));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc file has to be included after it.
QTEST_MAIN(TestOutputFiles)
#include "test_output_files.moc"
