// Lettering runs apart from the window: statuses, progress and cancelling, worker threads, and
// streamed rows that are exactly the rows of the whole result.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BldEngine.h"
#include "Fixtures.h"
#include "LayoutFixtures.h"
#include "RowRoom.h"

using fixtures::T;
using fixtures::U8;
using lettering::TBldEngine;
using lettering::Text;
using lettering::TRunStatus;
using lettering::TTextUnicode;

namespace {

// The rows a streamed run hands on, as the whole result writes them.
class CollectRows : public lettering::TRowSink {
public:
    bool PutRow(const lettering::TFinishedRow& row) override {
        text += std::string(row.Indent, ' ');
        text += row.Cells;
        text += std::string(row.Padding, ' ');
        text += "\r\n";
        ++rows;
        return rows != failAt;
    }
    std::string text;
    size_t rows = 0;
    size_t failAt = 0;  // answer false at this row (0: never)
};

// The same rows written by the run straight into room the sink lends, as glyfor-letter takes
// them. The room is exactly as large as asked for (so that the sanitizers see a write past it)
// and full of bytes no row holds.
class CollectRowsInRoom : public CollectRows, public lettering::TRowRoom {
public:
    char* RowRoom(size_t bytes) override {
        room.assign(bytes, '\x01');
        return room.data();
    }
    bool RowWritten(char* end) override {
        EXPECT_TRUE(end >= room.data() && end <= room.data() + room.size());
        text.append(room.data(), end);
        text += "\r\n";
        ++rows;
        return rows != failAt;
    }
    bool PutRow(const lettering::TFinishedRow& row) override {
        ADD_FAILURE() << "a row handed on although the sink lends room";
        return CollectRows::PutRow(row);
    }
    std::vector<char> room;
};

// Codes from an array, telling how many have been read.
class CountingSource : public lettering::TCodeArraySource {
public:
    explicit CountingSource(const TTextUnicode& codes) : TCodeArraySource(codes) {}
    size_t Read(int32_t* codes, size_t max) override {
        const size_t count = TCodeArraySource::Read(codes, std::min<size_t>(max, 64));
        read += count;
        return count;
    }
    void Rewind() override {
        TCodeArraySource::Rewind();
        read = 0;
    }
    size_t read = 0;
};

std::vector<fixtures::TestGlyph> RandomFont(std::mt19937& rng, int height,
                                            const std::u32string& extra, bool showLittle) {
    // Mostly dashes, underscores, hardblanks and opacity characters make merged rows that show
    // nothing, so that joins reach back over rows a stream would already have handed on.
    const std::u32string alphabet = (showLittle ? U"$$%__---a" : U"#$%_-[](){}<>/\\|") + extra;
    std::vector<fixtures::TestGlyph> font;
    for (int g = 0; g < 6; ++g) {
        std::vector<std::string> rows;
        const size_t width = 1 + rng() % 4;
        for (int r = 0; r < height; ++r) {
            Text row(width, U' ');
            const bool blank = rng() % 3 == 0 || (r == height - 1 && rng() % 2 == 0);
            if (g > 0 && !blank)
                for (char32_t& ch : row)
                    ch = rng() % 3 == 0 ? U' ' : alphabet[rng() % alphabet.size()];
            rows.push_back(U8(row));
        }
        font.push_back({'A' + g, rows});
    }
    return font;
}

// Rule flags, springs, directions and the opacity character "%" as the bits of rules say.
void SetRandomRules(TBldEngine& e, unsigned rules, int height) {
    e.UniversalSmushV = rules & 1u;
    e.SupersmushV = rules & 2u;
    e.MiddleLowV = rules & 4u;
    e.UniversalSmushH = rules & 8u;
    e.HardblankH = rules & 16u;
    e.Fitting = rules & 32u;
    e.Kerning = (rules & 192u) == 192u;
    e.FullWidth = (rules & 768u) == 768u;
    e.HorizontalSpring = static_cast<int8_t>(static_cast<int>(rules >> 10) % 4 - 1);
    e.VerticalSpring = static_cast<int8_t>(static_cast<int>(rules >> 12) % (height + 4) - height);
    e.MarkInsertedLines = rules & (1u << 16);
    e.SetTextReverse(rules & (1u << 17));
    e.RightToLeft = (rules >> 18) & 1u;
    e.FFontValues.CharOpacity = U'%';
}

// Lines of the codes A to F of RandomFont, and z, which it lacks.
TTextUnicode RandomCodes(std::mt19937& rng) {
    TTextUnicode codes;
    for (size_t n = 1 + rng() % 60; n > 0; --n) {
        const unsigned pick = rng() % 10;
        codes.push_back(pick < 3 ? 13 : pick == 9 ? 'z' : 'A' + static_cast<int>(pick % 6));
    }
    return codes;
}

// The codes lettered into one text and streamed both give the expected rows.
void ExpectWholeAndStreamed(const TBldEngine& e, const TTextUnicode& codes,
                            const std::string& expected) {
    Text whole;
    ASSERT_EQ(e.LetterCodesTo(codes, whole), TRunStatus::Done);
    EXPECT_EQ(U8(whole), expected);
    CollectRows streamed;
    lettering::TCodeArraySource source(codes);
    ASSERT_EQ(e.StreamCodes(source, streamed), TRunStatus::Done);
    EXPECT_EQ(streamed.text, expected);
    CollectRowsInRoom written;
    source.Rewind();
    ASSERT_EQ(e.StreamCodes(source, written), TRunStatus::Done);
    EXPECT_EQ(written.text, expected);
}

}  // namespace

TEST(LetteringRun, StreamedRowsAreTheWholeResult) {
    // Cells of one byte (ASCII and not), and of four bytes.
    const std::vector<std::u32string> extras = {U"", U"\u00e9\u00a8", U"\u2588"};
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 rng(seed);
        const int height = 2 + static_cast<int>(rng() % 3);
        TBldEngine e;
        fixtures::LoadTestFont(
            e, height, RandomFont(rng, height, extras[seed % extras.size()], seed % 2 == 1));
        for (int run = 0; run < 15; ++run) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " run " + std::to_string(run));
            SetRandomRules(e, rng(), height);
            const TTextUnicode codes = RandomCodes(rng);
            Text whole;
            const TRunStatus status = e.LetterCodesTo(codes, whole);
            ASSERT_EQ(U8(whole), U8(e.LetterCodes(codes, false)));
            const int margin = static_cast<int>(rng() % 3) * 2;
            CollectRows rows;
            lettering::TCodeArraySource source(codes);
            ASSERT_EQ(e.StreamCodes(source, rows, margin), status);
            CollectRowsInRoom written;
            source.Rewind();
            ASSERT_EQ(e.StreamCodes(source, written, margin), status);
            if (status != TRunStatus::Done) continue;
            ASSERT_EQ(rows.text, U8(margin > 0 ? TBldEngine::AddMargin(whole, margin) : whole));
            ASSERT_EQ(written.text, rows.text);
        }
    }
}

// Before its rows are padded, a streamed run learns the widest row of the text from how each
// character joins, without the rows' cells; where that cannot tell, it lays the line out. Either
// way the rows come padded exactly as the whole result pads them. Each text's widest line is the
// one that needs the cells, and a shorter line shows its padding.
TEST(LetteringRun, StreamedRowsArePaddedToTheWidestRow) {
    struct Case {
        const char* what;
        int height;
        std::vector<fixtures::TestGlyph> glyphs;
        bool rightToLeft;
        TTextUnicode codes;
    };
    const std::vector<Case> cases = {
        {"a hardblank at a row's end joined into a blank",
         1,
         {{'a', {"a$"}}, {'b', {"  "}}},
         false,
         {'a', 'b', 'a', 'b', 'a', 13, 'a', 13}},
        {"rows of different lengths",
         3,
         {{'a', {"aa", "aa", "aa"}}, {'c', {"cc", "c", "ccc"}}},
         false,
         {'a', 'c', 'a', 'a', 'c', 'a', 13, 'a', 13}},
        {"a glyph with an empty row",
         2,
         {{'a', {"aa", "aa"}}, {'d', {"d", ""}}},
         false,
         {'a', 'd', 'a', 'd', 'a', 13, 'd', 13}},
        {"right to left, codes of four bytes",
         3,
         {{'a', {"aa", "aa", "aa"}},
          {0x2588, {"\u2588\u2588", "\u2588", "\u2588 \u2588"}},
          {300, {"x ", " x", "$ "}}},
         true,
         {'a', 0x2588, 300, 'a', 0x2588, 'a', 300, 13, 'a', 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBldEngine e;
        fixtures::LoadTestFont(e, c.height, c.glyphs);
        e.RightToLeft = c.rightToLeft;
        // Springs, and full width (2), where only the glyphs' lengths are read.
        for (const int spring : {-1, 0, 1, 2}) {
            e.FullWidth = spring == 2;
            e.HorizontalSpring = static_cast<int8_t>(std::min(spring, 1));
            e.UniversalSmushH = true;
            const Text whole = e.LetterCodes(c.codes, false);
            ASSERT_NE(whole, Text());
            CollectRows rows;
            lettering::TCodeArraySource source(c.codes);
            ASSERT_EQ(e.StreamCodes(source, rows), TRunStatus::Done);
            EXPECT_EQ(rows.text, U8(whole)) << "spring " << spring;
        }
    }
}

TEST(LetteringRun, KeptLinesKeepEveryCode) {
    // A line is kept whole and placed once it has ended while a stream measures it, and right to
    // left, last code first: codes of every size (one byte, the byte boundary, beyond 16 bits,
    // negative code tags) must come back in order. In full width each glyph shows whole, so the
    // result is the glyphs' rows in order or in reverse, padded to the widest row.
    const std::vector<int32_t> drawn = {'a', 254, 255, 256, 0x2588, 70000, -3};
    std::map<int32_t, std::vector<std::string>> rowsOf;
    std::vector<fixtures::TestGlyph> glyphs;
    for (size_t g = 0; g < drawn.size(); ++g) {
        const std::string mark(1, static_cast<char>('A' + g));
        rowsOf[drawn[g]] = {mark + "/", "_" + mark, mark + " "};
        glyphs.push_back({drawn[g], rowsOf[drawn[g]]});
    }
    TBldEngine e;
    fixtures::LoadTestFont(e, 3, glyphs);
    e.FullWidth = true;
    std::mt19937 rng(7);
    for (const int direction : {1, 0}) {
        e.RightToLeft = direction == 1;
        for (const size_t length : {1u, 2u, 40u, 5000u}) {
            SCOPED_TRACE("direction " + std::to_string(direction) + " length " +
                         std::to_string(length));
            TTextUnicode codes;
            std::vector<std::string> rows;
            for (const size_t lineLength : {length, length / 2 + 1, length}) {
                std::vector<std::string> line(3);
                for (size_t n = 0; n < lineLength; ++n) {
                    // Codes the font lacks (one past a drawn one) take the blank fallback
                    // character.
                    const int32_t code =
                        drawn[rng() % drawn.size()] + (n > 0 && rng() % 8 == 0 ? 1 : 0);
                    codes.push_back(code);
                    const auto glyph = rowsOf.find(code);
                    for (size_t r = 0; r < 3; ++r) {
                        const std::string cells = glyph == rowsOf.end() ? "  " : glyph->second[r];
                        line[r] = direction == 1 ? cells + line[r] : line[r] + cells;
                    }
                }
                codes.push_back(13);
                rows.insert(rows.end(), line.begin(), line.end());
            }
            std::string expected;
            for (const auto& row : rows)
                expected +=
                    row + std::string(std::min<size_t>(2 * length - row.size(), 255), ' ') + "\r\n";
            ExpectWholeAndStreamed(e, codes, expected);
        }
    }
}

// A UTF-8 text read in pieces of any size letters as LetterText letters the decoded text: runs of
// ASCII of every length between characters of two to four bytes, bytes that are not UTF-8 (read
// as Latin-1), the three kinds of line end, blank lines. In full width every character shows as a
// letter of its own.
TEST(LetteringRun, Utf8SourceLettersAsTheText) {
    const std::vector<int32_t> drawn = {'a', 'b', 'c', 'd',  'e',    'f',     'g',  'h',
                                        'i', 'j', '$', 0xE9, 0x2588, 0x1F600, 0xFF, 0xC3};
    std::vector<fixtures::TestGlyph> glyphs;
    for (size_t g = 0; g < drawn.size(); ++g)
        glyphs.push_back({drawn[g], {std::string(1, static_cast<char>('A' + g))}});
    TBldEngine e;
    fixtures::LoadTestFont(e, 1, glyphs);
    e.FullWidth = true;
    // The pieces of a text read a few codes at a time.
    class Capped : public lettering::TCodeSource {
    public:
        Capped(lettering::TCodeSource& source, size_t cap) : FSource(source), FCap(cap) {}
        size_t Read(int32_t* codes, size_t max) override {
            return FSource.Read(codes, std::min(max, FCap));
        }
        void Rewind() override { FSource.Rewind(); }
        size_t Size() const override { return FSource.Size(); }

    private:
        lettering::TCodeSource& FSource;
        size_t FCap;
    };
    const std::vector<std::string> pieces = {
        "a", "bcdefghij", " ", "$", "\xc3\xa9", "\xe2\x96\x88", "\xf0\x9f\x98\x80", "\xff", "\xc3",
        "\r\n", "\n", "\r",
        // A byte that is not UTF-8 where a run of ASCII begins (the escape ends at the quote).
        std::string("\xff") + "bcdefghij", std::string("\xc3\xa9\xff") + "bcdefghij"};
    std::mt19937 rng(5);
    for (int run = 0; run < 300; ++run) {
        std::string text;
        for (size_t n = rng() % 40; n > 0; --n) text += pieces[rng() % pieces.size()];
        const std::string expected = U8(e.LetterText(lettering::DecodeUtf8(text), false));
        for (const size_t cap : {1u, 3u, 8u, 4096u}) {
            lettering::TUtf8TextSource utf8(text, e.FFontValues.Hardblank);
            Capped source(utf8, cap);
            CollectRows rows;
            ASSERT_EQ(e.StreamCodes(source, rows), TRunStatus::Done);
            ASSERT_EQ(rows.text, expected) << "run " << run << " cap " << cap;
        }
    }
}

TEST(LetteringRun, StreamingHandsRowsOnBeforeTheTextEnds) {
    TBldEngine e;
    fixtures::LoadTestFont(e, 3, {{'a', {"aa", "a ", "aa"}}});
    e.VerticalSpring = -1;
    TTextUnicode codes;
    for (int line = 0; line < 200; ++line) codes.insert(codes.end(), {'a', 'a', 'a', 13});
    // The sink notes how much of the text had been read when the first padded row came.
    struct FirstRow : CollectRows {
        explicit FirstRow(const CountingSource& s) : source(s) {}
        bool PutRow(const lettering::TFinishedRow& row) override {
            if (readAtFirstRow == 0) readAtFirstRow = source.read;
            return CollectRows::PutRow(row);
        }
        const CountingSource& source;
        size_t readAtFirstRow = 0;
    };
    CountingSource source(codes);
    FirstRow rows(source);
    ASSERT_EQ(e.StreamCodes(source, rows), TRunStatus::Done);
    EXPECT_EQ(rows.text, U8(e.LetterCodes(codes, false)));
    EXPECT_GT(rows.readAtFirstRow, 0u);
    EXPECT_LT(rows.readAtFirstRow, codes.size() / 10);
}

TEST(LetteringRun, ProgressReportsAndCancels) {
    TBldEngine e;
    fixtures::LoadTestFont(e, 2, {{'a', {"a", "a"}}});
    const Text text(100000, U'a');
    std::vector<std::pair<size_t, size_t>> reports;
    Text result;
    ASSERT_EQ(e.LetterTextTo(text, result,
                             [&](size_t done, size_t total) {
                                 reports.emplace_back(done, total);
                                 return true;
                             }),
              TRunStatus::Done);
    EXPECT_EQ(result, e.LetterText(text, false));
    ASSERT_GE(reports.size(), 4u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, text.size() + 1);  // the characters and the line end
        EXPECT_LE(reports[i].first, reports[i].second);
        if (i > 0) {
            EXPECT_GT(reports[i].first, reports[i - 1].first);
        }
    }

    int calls = 0;
    const auto cancel = [&](size_t, size_t) { return ++calls < 2; };
    EXPECT_EQ(e.LetterTextTo(text, result, cancel), TRunStatus::Cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(result, Text());

    // A streamed run reads its text twice and reports both readings against twice the total.
    CollectRows rows;
    const TTextUnicode codes(text.begin(), text.end());
    lettering::TCodeArraySource source(codes);
    size_t last = 0, total = 0;
    EXPECT_EQ(e.StreamCodes(source, rows, 0,
                            [&](size_t done, size_t all) {
                                last = done;
                                total = all;
                                return done < codes.size() * 3 / 2;
                            }),
              TRunStatus::Cancelled);
    EXPECT_EQ(total, 2 * codes.size());
    EXPECT_GE(last, codes.size() * 3 / 2);
    EXPECT_EQ(rows.rows, 0u);
}

TEST(LetteringRun, StatusesTellFailuresFromEmptyResults) {
    Text result = U"old";
    TBldEngine none;
    EXPECT_EQ(none.LetterTextTo(U"a", result), TRunStatus::NoFont);
    EXPECT_EQ(result, Text());

    TBldEngine e;
    // "x" shows in its top row only.
    fixtures::LoadTestFont(e, 3, {{'x', {"x", " ", " "}}});
    EXPECT_EQ(e.LetterTextTo(U"  ", result), TRunStatus::Done);
    EXPECT_EQ(result, Text());

    e.VerticalSpring = -3;
    EXPECT_EQ(e.LetterTextTo(U"x\nx", result), TRunStatus::OverlapAboveFirstRow);
    EXPECT_EQ(result, Text());
    EXPECT_EQ(e.LetterText(U"x\nx", false), Text());
    CollectRows rows;
    lettering::TUtf8TextSource source("x\nx", e.FFontValues.Hardblank);
    EXPECT_EQ(e.StreamCodes(source, rows), TRunStatus::OverlapAboveFirstRow);
    EXPECT_EQ(rows.rows, 0u);

    e.VerticalSpring = 0;
    CollectRows failing;
    failing.failAt = 2;
    lettering::TUtf8TextSource again("x\nx", e.FFontValues.Hardblank);
    EXPECT_EQ(e.StreamCodes(again, failing), TRunStatus::OutputFailed);
    EXPECT_EQ(failing.rows, 2u);
    CollectRowsInRoom failingInRoom;
    failingInRoom.failAt = 2;
    again.Rewind();
    EXPECT_EQ(e.StreamCodes(again, failingInRoom), TRunStatus::OutputFailed);
    EXPECT_EQ(failingInRoom.rows, 2u);

    const int count = e.CharCount();
    for (int i = 0; i < count; ++i) e.RemoveCharacterAt(0);
    EXPECT_EQ(e.LetterTextTo(U"x", result), TRunStatus::NoFallbackCharacter);
    EXPECT_NE(std::string(lettering::RunStatusMessage(TRunStatus::NoFallbackCharacter)), "");
}

TEST(LetteringRun, WorkerThreadsShareOneEngine) {
    TBldEngine e;
    fixtures::LoadTestFont(e, 3, {{'a', {"/a\\", "|a|", "\\_/"}}, {'b', {"[b", "|b", "[_"}}});
    e.HorizontalSpring = -1;
    e.UniversalSmushH = true;
    e.VerticalSpring = -1;
    Text text;
    for (int line = 0; line < 300; ++line) text += U"abba ab\n";
    const Text expected = e.LetterText(text, false);
    std::vector<Text> results(4);
    std::vector<std::thread> workers;
    const TBldEngine& shared = e;
    for (Text& result : results)
        workers.emplace_back([&shared, &text, &result] { shared.LetterTextTo(text, result); });
    for (std::thread& worker : workers) worker.join();
    for (const Text& result : results) EXPECT_EQ(result, expected);
}

// A long text is lettered on two threads, every other part's big lines made meanwhile: the same
// result as one thread gives, whole or streamed, whatever the rules, with lines longer than a
// part, empty lines and joins across parts.
TEST(LetteringRun, TwoThreadsLetterAsOne) {
    std::mt19937 rng(11);
    const int height = 3;
    TBldEngine e;
    fixtures::LoadTestFont(e, height, RandomFont(rng, height, U"", false));
    e.FFontValues.CharOpacity = U'%';
    // Short lines, the widest of them in a part the worker makes; then the same with lines
    // longer than a part, which this thread makes alone, the text ending inside the last.
    std::vector<TTextUnicode> texts(2);
    for (TTextUnicode& codes : texts) {
        const auto line = [&](size_t length) {
            for (size_t n = 0; n < length; ++n) codes.push_back('A' + static_cast<int>(rng() % 6));
            codes.push_back(13);
        };
        for (int n = 0; n < 4000; ++n) {
            line(n == 3000 ? 200 : 1 + rng() % 40);
            if (rng() % 50 == 0) codes.push_back(13);
        }
        if (&codes == &texts[1]) {
            line(300000);
            line(70000);
            codes.pop_back();
        }
    }
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const TTextUnicode& codes = texts[run % 2];
        e.HorizontalSpring = static_cast<int8_t>(run % 3 - 1);
        e.UniversalSmushH = e.HardblankH = run % 4 < 2;
        e.VerticalSpring = static_cast<int8_t>(run < 6 ? -1 : 1);
        e.UniversalSmushV = true;
        e.RightToLeft = run / 2 == 4;
        const int margin = run / 2 == 5 ? 3 : 0;
        Text one, two;
        CollectRows oneStreamed, twoStreamed;
        for (const int threads : {1, 2}) {
            e.LetteringThreads = threads;
            ASSERT_EQ(e.LetterCodesTo(codes, threads == 1 ? one : two), TRunStatus::Done);
            lettering::TCodeArraySource source(codes);
            ASSERT_EQ(e.StreamCodes(source, threads == 1 ? oneStreamed : twoStreamed, margin),
                      TRunStatus::Done);
        }
        ASSERT_FALSE(one.empty());
        EXPECT_TRUE(one == two);
        EXPECT_TRUE(oneStreamed.text == twoStreamed.text);
        if (margin == 0) {
            EXPECT_TRUE(twoStreamed.text == U8(two));
        }
    }
}

// A long text is lettered on two threads, every other part's big lines made meanwhile: the same
// result as one thread gives, with progress, and failures reported.
TEST(LetteringRun, LongTextsOnTwoThreads) {
    TBldEngine e;
    e.LetteringThreads = 2;
    fixtures::LoadTestFont(
        e, 3, {{'a', {"/a", "|_", "  "}}, {'b', {"bb", "b ", " b"}}, {'t', {"t", " ", " "}}});
    e.HorizontalSpring = -1;
    e.UniversalSmushH = true;
    e.VerticalSpring = -1;
    // The first line shows in its top row only.
    TTextUnicode codes = {'t', 13};
    for (int line = 0; line < 20000; ++line) {
        codes.insert(codes.end(), {'a', 'b', line % 7 == 0 ? 'x' : 'a', 13});
        if (line % 1000 == 0) codes.push_back(13);
    }
    Text whole;
    size_t reports = 0;
    ASSERT_EQ(e.LetterCodesTo(codes, whole,
                              [&](size_t done, size_t total) {
                                  EXPECT_LE(done, total);
                                  ++reports;
                                  return true;
                              }),
              TRunStatus::Done);
    EXPECT_GT(reports, 0u);
    CollectRows rows;
    lettering::TCodeArraySource source(codes);
    ASSERT_EQ(e.StreamCodes(source, rows), TRunStatus::Done);
    EXPECT_EQ(U8(whole), rows.text);

    // A run that fails in its first half stops the second: the first failure is reported.
    e.VerticalSpring = -3;
    EXPECT_EQ(e.LetterCodesTo(codes, whole), TRunStatus::OverlapAboveFirstRow);
    EXPECT_EQ(whole, Text());
    const int count = e.CharCount();
    for (int i = 0; i < count; ++i) e.RemoveCharacterAt(0);
    EXPECT_EQ(e.LetterCodesTo(codes, whole), TRunStatus::NoFallbackCharacter);
}

TEST(LetteringRun, HardblanksAndOpacityTurnToBlanksAlongWholeRows) {
    // Rows of every length around the sixteen cells turned at a time, with hardblanks and
    // opacity characters at every place, in cells of one byte (ASCII and not) and of four.
    for (const std::string cell : {"o", "\u00e9", "\u2588"}) {
        TBldEngine e;
        const std::vector<fixtures::TestGlyph> glyphs = {{'A', {"x$" + cell, "%" + cell + "$"}},
                                                         {'B', {cell + "$%", "y%%"}}};
        fixtures::LoadTestFont(e, 2, glyphs);
        e.FullWidth = true;
        e.FFontValues.CharOpacity = U'%';
        for (const size_t count : {1, 5, 6, 7, 8, 11, 15, 16, 17, 31, 33, 64, 65}) {
            SCOPED_TRACE(cell + " " + std::to_string(count));
            TTextUnicode codes;
            std::string rows[2];
            for (size_t n = 0; n < count; ++n) {
                const auto& glyph = glyphs[(n * 7 / 3) % 2];
                codes.push_back(glyph.code);
                for (int r = 0; r < 2; ++r) rows[r] += glyph.rows[r];
            }
            std::string expected;
            for (std::string& row : rows) {
                std::replace(row.begin(), row.end(), '$', ' ');
                std::replace(row.begin(), row.end(), '%', ' ');
                expected += row + "\r\n";
            }
            // The rows are as long: no padding.
            ExpectWholeAndStreamed(e, codes, expected);
        }
    }
}

TEST(LetteringRun, LinesThatCannotWidenTheTextPadAsTheWholeResult) {
    // A streamed run does not measure a line whose glyphs side by side, springs between, are no
    // wider than the widest line so far. Lines as wide as that bound, or one column wider, and
    // the widest line last, in every way characters join.
    TBldEngine e;
    fixtures::LoadTestFont(e, 2, {{'A', {"aa", "aa"}}, {'B', {" bbb", "b   "}}, {'C', {"c", "cc"}}});
    const std::vector<std::string> texts = {"AA\nA\nAAA\nAA\nAAAA", "B\nBB\nCCC\nBBC\nCCCC\nBBBB",
                                            "C\nA\nCC\nAC\nBCB"};
    for (const int spring : {-1, 0, 1, 2, 20, 21}) {
        for (const bool kerning : {false, true}) {
            for (const std::string& text : texts) {
                SCOPED_TRACE(std::to_string(spring) + (kerning ? " kerning " : " ") + text);
                e.HorizontalSpring = static_cast<int8_t>(spring);
                e.Kerning = kerning;
                e.UniversalSmushH = true;
                TTextUnicode codes;
                for (char c : text) codes.push_back(c == '\n' ? 13 : c);
                Text whole;
                ASSERT_EQ(e.LetterCodesTo(codes, whole), TRunStatus::Done);
                ExpectWholeAndStreamed(e, codes, U8(whole));
            }
        }
    }
}

TEST(LetteringRun, FewCharactersBeyondAsciiLetterAsMany) {
    // A font drawn with characters beyond ASCII is laid out in codes of the run's own: control
    // codes for a few of them (four here), printable ASCII the font does not draw with as well
    // for more (64 here, spread over its glyphs), bytes from 128 on as well for still more (150).
    // The same font with one more character drawn in 128 others beyond ASCII, more than any
    // codes of one byte can stand for then (in one byte each, or not), is laid out as it is.
    // Both letter alike, in every way characters join.
    const auto characters = [](char32_t from, size_t count) {
        Text row;
        for (char32_t c = from; c < from + count; ++c) row += c;
        return row;
    };
    const std::vector<std::string> many = {U8(characters(0x80, 128)), U8(characters(0x100, 128))};
    const Text few = U"\u2588\u2550\u00a8\u00e9";
    const std::vector<Text> drawn = {few, few + characters(0x2500, 60),
                                     few + characters(0x2500, 146)};
    for (unsigned seed = 0; seed < 180; ++seed) {
        std::mt19937 rng(seed);
        const int height = 2 + static_cast<int>(rng() % 8);
        const Text& cells = drawn[seed / 2 % drawn.size()];
        auto glyphs = RandomFont(rng, height, cells, seed % 2 == 1);
        if (cells.size() > few.size())
            glyphs.push_back({'}', std::vector<std::string>(height, U8(cells))});
        TBldEngine coded, all;
        fixtures::LoadTestFont(coded, height, glyphs);
        glyphs.push_back({'~', std::vector<std::string>(height, many[seed % 2])});
        fixtures::LoadTestFont(all, height, glyphs);
        for (int run = 0; run < 6; ++run) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " run " + std::to_string(run));
            const unsigned rules = rng();
            SetRandomRules(coded, rules, height);
            SetRandomRules(all, rules, height);
            const TTextUnicode codes = RandomCodes(rng);
            Text expected;
            const TRunStatus status = all.LetterCodesTo(codes, expected);
            Text whole;
            ASSERT_EQ(coded.LetterCodesTo(codes, whole), status);
            ASSERT_EQ(U8(whole), U8(expected));
            CollectRows rows, expectedRows;
            lettering::TCodeArraySource source(codes), again(codes);
            ASSERT_EQ(coded.StreamCodes(source, rows, 2), all.StreamCodes(again, expectedRows, 2));
            ASSERT_EQ(rows.text, expectedRows.text);
            CollectRowsInRoom written;
            source.Rewind();
            ASSERT_EQ(coded.StreamCodes(source, written, 2), status);
            ASSERT_EQ(written.text, expectedRows.text);
        }
    }
}

TEST(LetteringRun, LinesBoundedByTheirGlyphsPadAsTheWholeResult) {
    // In kerning and smushing a streamed run also passes over a line whose glyphs' and pairs'
    // profiles show it cannot be wider than the widest so far. Random fonts with blank rows,
    // hardblanks at the rows' edges, rows of one visible cell and a blank glyph ending in a
    // hardblank, lines of about the same width (so that the profiles decide most of them), with
    // and without the universal, hardblank and other rules, in both directions: the streamed
    // rows are the whole result's.
    std::mt19937 rng(2612);
    const std::string cells = "  $$|_/x";
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const int height = 1 + static_cast<int>(rng() % 7);
        std::vector<fixtures::TestGlyph> glyphs;
        for (int g = 0; g < 5; ++g) {
            const size_t width = 1 + rng() % 5;
            std::vector<std::string> rows;
            for (int r = 0; r < height; ++r) {
                std::string row(width, ' ');
                if (rng() % 4 != 0)
                    for (char& c : row) c = cells[rng() % cells.size()];
                rows.push_back(row);
            }
            glyphs.push_back({'A' + g, rows});
        }
        glyphs.push_back({' ', std::vector<std::string>(static_cast<size_t>(height), " $")});
        TBldEngine e;
        fixtures::LoadTestFont(e, height, glyphs);
        const unsigned rules = rng();
        e.HorizontalSpring = -1;
        e.Kerning = rules & 1u;
        e.UniversalSmushH = rules & 2u;
        e.HardblankH = rules & 4u;
        e.EqualH = rules & 8u;
        e.LowlineH = rules & 16u;
        e.HierarchyH = rules & 32u;
        e.RightToLeft = rules & 64u;
        TTextUnicode codes;
        for (int line = 0; line < 14; ++line) {
            for (size_t n = 8 + rng() % 5; n > 0; --n)
                codes.push_back(rng() % 5 == 0 ? ' ' : 'A' + static_cast<int>(rng() % 5));
            codes.push_back(13);
        }
        Text whole;
        ASSERT_EQ(e.LetterCodesTo(codes, whole), TRunStatus::Done);
        ExpectWholeAndStreamed(e, codes, U8(whole));
    }
}
