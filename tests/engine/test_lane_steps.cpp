// The steps that work on all rows of a big line at once give what the row-by-row steps give, on
// random fonts of up to sixteen rows (one vector and two), wide and narrow, with and without the
// rule function's table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "LaneSteps.h"
#include "LayoutCore.h"

// The steps are made for x86-64 processors only.
#if defined(__x86_64__)

namespace layout = lettering::layout;
using layout::TGlyph;
using layout::TLaneStep;
using lettering::TCellRow;
using lettering::Text;

namespace {

// The rule function as a table of its answers for ASCII pairs (what a run learns pair by pair),
// and the same answers asked row by row.
struct Rules {
    layout::TRules rules;
    std::vector<uint8_t> table = std::vector<uint8_t>(128 * 128 + layout::kTableSlack, 0);

    uint8_t Entry(char32_t left, char32_t right) const {
        const layout::TJoinH join = layout::JoinH(rules, left, right, 2);
        return join.Kind == layout::TJoinH::Replace
                   ? static_cast<uint8_t>(layout::kTableReplace | join.Char)
                   : layout::kTableLeave;
    }
};

struct TableJoiner {
    static constexpr bool kSprings = false;
    const Rules* r;
    layout::TJoinH operator()(char32_t left, char32_t right, int previousWidth) const {
        return layout::JoinH(r->rules, left, right, previousWidth);
    }
};

struct LeaveJoiner {
    static constexpr bool kSprings = false;
    layout::TJoinH operator()(char32_t, char32_t, int) const { return {layout::TJoinH::Leave, 0}; }
};

TGlyph<char8_t> RandomGlyph(std::mt19937& rng, int height, bool wide) {
    const std::string alphabet = "   $$_|/\\[](){}<>-#";
    const size_t width = 1 + rng() % (wide ? 20 : 6);
    Text text;
    for (int r = 0; r < height; ++r) {
        // Now and then a row shorter than the first (less often in taller glyphs, so that many
        // of them are as even as most fonts'), or one that shows nothing.
        const size_t length =
            r > 0 && rng() % std::max(8, 2 * height) == 0 ? rng() % (width + 1) : width;
        const bool blank = rng() % 4 == 0;
        for (size_t i = 0; i < length; ++i)
            text += blank || rng() % 3 == 0
                        ? U' '
                        : static_cast<char32_t>(alphabet[rng() % alphabet.size()]);
        text += r + 1 < height ? U"@\n" : U"@@";
    }
    TGlyph<char8_t> glyph;
    glyph.Make(text, static_cast<size_t>(height));
    return glyph;
}

std::vector<std::string> Cells(const std::vector<TCellRow<char8_t>>& rows) {
    std::vector<std::string> cells;
    for (const auto& row : rows)
        cells.emplace_back(reinterpret_cast<const char*>(row.data()), row.size());
    return cells;
}

}  // namespace

// The test command runs the engine tests a second time with GLYFOR_ROW_BY_ROW=1, so that whole
// runs take the row-by-row steps on a processor with AVX2 too.
TEST(LaneSteps, TheEnvironmentTurnsThemOff) {
    const char* forced = std::getenv("GLYFOR_ROW_BY_ROW");
    if (!forced || std::string(forced) != "1") GTEST_SKIP() << "GLYFOR_ROW_BY_ROW is not 1";
    EXPECT_FALSE(layout::LaneStepsAvailable());
}

TEST(LaneSteps, AgreeWithRowByRow) {
    // Compared directly, also in the run that turns them off for the lettering.
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "the processor has no AVX2";
    size_t placed = 0, measured = 0, asked = 0;
    size_t placedTall = 0, measuredTall = 0;  // on more than eight rows: two vectors
    // on rows of different lengths
    size_t placedUneven = 0, placedUnevenTall = 0, measuredUneven = 0;
    for (unsigned seed = 0; seed < 600; ++seed) {
        std::mt19937 rng(seed);
        const int height = 1 + static_cast<int>(rng() % layout::kLaneRows);
        Rules r;
        const unsigned flags = rng();
        r.rules.HorizontalSpring = -1;
        r.rules.UniversalSmushH = flags & 1u;
        r.rules.HardblankH = flags & 2u;
        r.rules.EqualH = flags & 4u;
        r.rules.LowlineH = flags & 8u;
        r.rules.HierarchyH = flags & 16u;
        r.rules.PairH = flags & 32u;
        r.rules.BigXH = flags & 64u;
        r.rules.RightToLeft = flags & 128u;
        const bool leave = seed % 5 == 0;  // every pair left as it is, as in kerning
        // The whole table, and the one the steps start with, which lacks some pairs: a step asks
        // for them, changing nothing, and goes on once they are learnt.
        std::vector<uint8_t> known(r.table.size(), 0);
        for (char32_t a = 0; a < 128; ++a)
            for (char32_t b = 0; b < 128; ++b) {
                known[a * 128 + b] = r.Entry(a, b);
                r.table[a * 128 + b] = rng() % 4 == 0 ? 0 : known[a * 128 + b];
            }
        const uint8_t* table = leave ? nullptr : r.table.data();
        const TableJoiner joiner{&r};
        std::vector<TGlyph<char8_t>> glyphs;
        for (int g = 0; g < 8; ++g) glyphs.push_back(RandomGlyph(rng, height, seed % 3 == 0));

        std::vector<TCellRow<char8_t>> rowRows(height), laneRows(height);
        std::vector<int> rowLast(layout::kLaneRows, 0), laneLast(layout::kLaneRows, 0);
        std::vector<layout::TJunction> junctions;
        int rowColumn = 0, laneColumn = 0;
        layout::TRowEnds rowEnds, laneEnds;
        const auto placeRowByRow = [&](std::vector<TCellRow<char8_t>>& rows, std::vector<int>& last,
                                       const TGlyph<char8_t>& glyph, int position) {
            std::vector<int> lastOfRows(last.begin(), last.begin() + height);
            if (leave)
                layout::PlaceGlyph(rows, lastOfRows, glyph, position, 2, r.rules, junctions,
                                   LeaveJoiner());
            else
                layout::PlaceGlyph(rows, lastOfRows, glyph, position, 2, r.rules, junctions,
                                   joiner);
            std::copy(lastOfRows.begin(), lastOfRows.end(), last.begin());
        };
        bool measuring = false;     // the lanes' ends tell the line
        bool rowMeasuring = false;  // and the row-by-row measuring's
        int32_t laneChars[layout::kLaneRows] = {};
        bool charsKnown = false;
        for (int n = 1; n <= 40; ++n) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " character " + std::to_string(n));
            const TGlyph<char8_t>& glyph = glyphs[rng() % glyphs.size()];
            if (n == 1) {
                placeRowByRow(rowRows, rowLast, glyph, 1);
                placeRowByRow(laneRows, laneLast, glyph, 1);
            } else {
                if (measuring && glyph.HasLanes) {
                    bool rowDone = false;
                    if (rowMeasuring)
                        rowDone = leave ? layout::MeasureGlyph(rowColumn, rowEnds, height, glyph,
                                                               2, r.rules, LeaveJoiner())
                                        : layout::MeasureGlyph(rowColumn, rowEnds, height, glyph,
                                                               2, r.rules, joiner);
                    TLaneStep step;
                    while ((step = layout::MeasureLanes(laneColumn, laneEnds, height, glyph.Lanes,
                                                        table)) == TLaneStep::Ask) {
                        ++asked;
                        r.table = known;
                    }
                    // What the row-by-row measuring takes, the lanes take too, and alike; they
                    // also take rows of different lengths, checked against the rows below.
                    if (rowDone) {
                        ASSERT_EQ(step, TLaneStep::Done);
                        ++measured;
                        measuredTall += height > 8;
                        ASSERT_EQ(laneColumn, rowColumn);
                        for (int row = 0; row < height; ++row) {
                            ASSERT_EQ(laneEnds.Distance[row], rowEnds.Distance[row]) << row;
                            ASSERT_EQ(laneEnds.LastChar[row], rowEnds.LastChar[row]) << row;
                        }
                    }
                    rowMeasuring = rowDone;
                    measuring = step == TLaneStep::Done;
                } else {
                    measuring = false;
                }

                const std::vector<std::string> before = Cells(laneRows);
                const bool rowDone =
                    leave ? layout::PlaceDirect(rowRows.data(), rowLast.data(), height, glyph, 2,
                                                r.rules, LeaveJoiner())
                          : layout::PlaceDirect(rowRows.data(), rowLast.data(), height, glyph, 2,
                                                r.rules, joiner);
                TLaneStep step = TLaneStep::Replay;
                if (glyph.HasLanes && glyph.Narrow) {
                    while ((step = layout::PlaceLanes(laneRows.data(), laneLast.data(), laneChars,
                                                      charsKnown, height, glyph, table)) ==
                           TLaneStep::Ask) {
                        ++asked;
                        ASSERT_EQ(Cells(laneRows), before);
                        r.table = known;
                    }
                    // What PlaceDirect takes, the lanes take too; they also take rows of
                    // different lengths, which the row-by-row reference lays out cell by cell.
                    if (rowDone) {
                        ASSERT_EQ(step, TLaneStep::Done);
                    } else if (step == TLaneStep::Done) {
                        ++placedUneven;
                        placedUnevenTall += height > 8;
                    } else {
                        ASSERT_EQ(Cells(laneRows), before);
                    }
                }
                if (!rowDone) placeRowByRow(rowRows, rowLast, glyph, n);
                if (step != TLaneStep::Done) {
                    placeRowByRow(laneRows, laneLast, glyph, n);
                    charsKnown = false;
                }
                placed += rowDone;
                placedTall += rowDone && height > 8;
            }
            ASSERT_EQ(Cells(laneRows), Cells(rowRows));
            ASSERT_EQ(laneLast, rowLast);
            if (charsKnown) {
                for (int row = 0; row < height; ++row)
                    ASSERT_EQ(laneChars[row],
                              rowLast[row] > 0 ? rowRows[row][rowLast[row] - 1] : ' ')
                        << row;
            }
            // A line measured to here has the rows placed: their lengths and ends.
            if (measuring) {
                layout::TRowEnds placedEnds;
                const bool even = layout::RowEndsOf(rowRows, rowLast, placedEnds);
                measuredUneven += !even;
                ASSERT_EQ(laneColumn, static_cast<int>(rowRows[0].size()));
                if (rowMeasuring) {
                    ASSERT_EQ(rowColumn, static_cast<int>(rowRows[0].size()));
                }
                for (int row = 0; row < height; ++row) {
                    ASSERT_EQ(laneEnds.Distance[row], placedEnds.Distance[row]) << row;
                    ASSERT_EQ(laneEnds.LastChar[row], placedEnds.LastChar[row]) << row;
                    ASSERT_EQ(laneEnds.Longer[row], placedEnds.Longer[row]) << row;
                }
            }
            if (!measuring) {
                // The row-by-row measuring starts only on rows all as long, the lanes on any.
                rowMeasuring = layout::RowEndsOf(rowRows, rowLast, rowEnds);
                layout::RowEndsOf(laneRows, laneLast, laneEnds);
                rowColumn = laneColumn = static_cast<int>(rowRows[0].size());
                measuring = true;
            }
        }
    }
    // The cases the steps are made for came up often, and so did the pairs not yet known.
    EXPECT_GT(placed, 2000u);
    EXPECT_GT(measured, 2000u);
    EXPECT_GT(asked, 100u);
    EXPECT_GT(placedTall, 500u);
    EXPECT_GT(measuredTall, 500u);
    EXPECT_GT(placedUneven, 200u);
    EXPECT_GT(placedUnevenTall, 50u);
    EXPECT_GT(measuredUneven, 200u);
}

#endif
