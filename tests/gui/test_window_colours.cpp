// The colours the window gives its output, compared with a reference written from an earlier
// build: every character (blanks too) keeps its colour, in every style, direction and form, for
// lettering streamed into the output (also of wide characters, codes and with a margin) and for
// output taken whole (unlettered text, the font editor's picture, lettering fitted to a width).
#include <QRegularExpression>
#include <QTest>

#include "ColourMap.h"
#include "LetteringJob.h"
#include "OutputDocument.h"

namespace {

const char* const StyleNames[] = {"none",     "regular", "mirror", "rainbow1", "rainbow2",
                                  "rasta1",   "rasta2",  "metal1", "metal2",   "elected1",
                                  "elected2", "kaki1",   "kaki2"};

// How the window letters a case: what it letters and with which of its settings.
struct TMode {
    const char* Name;
    TLetteringJob::TSource Source;
    const char* Text;  // UTF-8; for codes, each character a code and LF as 13
    bool Letterize = true;
    bool WideFont = false;
    int Margin = 0;
    int FitWidth = 0;
};

const TMode Modes[] = {
    {"lettered", TLetteringJob::TSource::Text, "abcdefg\nhi\n"},
    {"wide", TLetteringJob::TSource::Text, "axyb\nyx\n", true, true},
    {"margin", TLetteringJob::TSource::Text, "abc\nde\n", true, false, 2},
    {"codes", TLetteringJob::TSource::Codes, "ab\ncd"},
    {"unlettered", TLetteringJob::TSource::Text, "ab <c\n\nx&y  z\nlonger line\n", false},
    {"picture", TLetteringJob::TSource::Picture, " ab\ncd  e\n\n f"},
    {"fitted", TLetteringJob::TSource::Text, "abc def gh", true, false, 0, 12},
};

// The document's rows and the colour of every character, as the reference describes them.
std::string Describe(const TOutputDocument& document) {
    fixtures::ColourRows rows;
    for (qsizetype row = 0; row < document.RowCount(); ++row) {
        const QString text = document.RowText(row);
        rows.emplace_back();
        for (qsizetype column = 0; column < text.size(); ++column) {
            const bool pair = text[column].isHighSurrogate() && column + 1 < text.size();
            QRgb colour = 0;
            const std::string name =
                document.ColourAt(row, column, colour)
                    ? fixtures::HexColor(qRed(colour), qGreen(colour), qBlue(colour))
                    : std::string();
            rows.back().push_back({pair ? QChar::surrogateToUcs4(text[column], text[column + 1])
                                        : text[column].unicode(),
                                   name});
            if (pair) ++column;
        }
    }
    return fixtures::DescribeColours(rows, true);
}

}  // namespace

class TestWindowColours : public QObject {
    Q_OBJECT

private:
    fixtures::TempDir FDir;
    std::string FFont, FWideFont;
    std::map<std::string, std::string> FReference;

private slots:
    void initTestCase() {
        FFont = FDir.File("reference.flf");
        fixtures::WriteBytes(FFont, fixtures::ColourReferenceFont());
        FWideFont = FDir.File("wide.flf");
        fixtures::WriteBytes(FWideFont, fixtures::ColourReferenceFont(true));
        FReference =
            fixtures::ReadReference(std::string(GLYFOR_TEST_DATA) + "/window_colour_reference.txt");
        QCOMPARE(FReference.size(), std::size(Modes) * std::size(StyleNames) * 4);
    }

    void EveryCharacterKeepsItsColour_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("reversed");
        for (size_t mode = 0; mode < std::size(Modes); ++mode)
            for (size_t style = 0; style < std::size(StyleNames); ++style)
                for (const bool vertical : {false, true})
                    for (const bool reversed : {false, true}) {
                        const std::string key =
                            std::string(Modes[mode].Name) + ' ' + StyleNames[style] +
                            (vertical ? " vertical" : " across") + (reversed ? " reversed" : "");
                        QTest::newRow(key.c_str())
                            << int(mode) << int(style) << vertical << reversed;
                    }
    }

    void EveryCharacterKeepsItsColour() {
        QFETCH(int, mode);
        QFETCH(int, style);
        QFETCH(bool, vertical);
        QFETCH(bool, reversed);
        const TMode& m = Modes[mode];
        auto engine = std::make_shared<lettering::TBldEngine>();
        QVERIFY(engine->LoadFontFile(m.WideFont ? FWideFont : FFont));
        engine->FullWidth = true;
        engine->SetLetterize(m.Letterize);
        engine->SetColorizeText(true);
        engine->SetColorHtmlBegin(U"#FF2000");
        engine->SetColorHtmlEnd(U"#0030C0");
        engine->SetGradientStyle(static_cast<lettering::TGradientStyle>(style));
        engine->SetGradientDirection(vertical ? lettering::TGradientDirection::gdVertical
                                              : lettering::TGradientDirection::gdHorizontal);
        engine->SetColorReverse(reversed);

        TLetteringJob job;
        job.Engine = engine;
        job.Gradient = engine->Gradient;
        job.Colour = true;
        job.Source = m.Source;
        job.Text = lettering::DecodeUtf8(m.Text);
        if (m.Source == TLetteringJob::TSource::Codes)
            for (const char32_t c : job.Text) job.Codes.push_back(c == U'\n' ? 13 : int32_t(c));
        job.Margin = m.Margin;
        job.FitWidth = m.FitWidth;
        TRunControl control;
        const TRunOutcome outcome = job.Run(control);
        QVERIFY2(outcome.Document, qPrintable(outcome.Failure));
        QVERIFY(outcome.Document->Coloured());

        const auto expected = FReference.find(QTest::currentDataTag());
        QVERIFY2(expected != FReference.end(), QTest::currentDataTag());
        QCOMPARE(QString::fromStdString(Describe(*outcome.Document)),
                 QString::fromStdString(expected->second));
    }

    // Output taken whole is coloured by its characters, not its UTF-16 units: a picture with
    // characters beyond the first plane takes, character for character, the colours of one of
    // ASCII letters in the same places.
    void PictureColoursCountCharacters() {
        const auto describe = [](const char* picture) {
            auto engine = std::make_shared<lettering::TBldEngine>();
            engine->SetColorizeText(true);
            engine->SetGradientStyle(lettering::TGradientStyle::gsGradientRegular);
            TLetteringJob job;
            job.Engine = engine;
            job.Gradient = engine->Gradient;
            job.Colour = true;
            job.Source = TLetteringJob::TSource::Picture;
            job.Text = lettering::DecodeUtf8(picture);
            TRunControl control;
            const TRunOutcome outcome = job.Run(control);
            return outcome.Document ? Describe(*outcome.Document) : std::string();
        };
        const std::string wide = describe("\U0001F600a\U0001F600b\n b\U0001F600\U0001F600c");
        const std::string narrow = describe("xaxb\n bxxc");
        QVERIFY(!wide.empty());
        // The palettes and the letters naming each character's colour are the same.
        QCOMPARE(QString::fromStdString(wide.substr(wide.find("C ")))
                     .remove(QRegularExpression("T [^\n]*\n")),
                 QString::fromStdString(narrow.substr(narrow.find("C ")))
                     .remove(QRegularExpression("T [^\n]*\n")));
        QCOMPARE(wide.substr(0, wide.find('\n')), narrow.substr(0, narrow.find('\n')));
    }
};

QTEST_MAIN(TestWindowColours)
#include "test_window_colours.moc"
