// Lettering with every option the input chooses: springs, the sixteen rule flags, marked lines,
// mirrored text, print direction and margin. The whole result and the streamed rows must agree.
#include <cstdint>
#include <string>

#include "FuzzCommon.h"
#include "LetteringRun.h"

namespace {

using lettering::TBldEngine;
using lettering::Text;
using lettering::TRunStatus;

// Letters one input twice with the same engine, once into a whole text and once row by row into
// this sink, and checks that both runs end alike and give the same characters. The first five
// reads of the input set the engine's options and the margin, and the rest is the text. The
// options must be set before the first run and stay as they are until the second, or the two could
// not be compared.
class TCollectRows : public lettering::TRowSink {
public:
    bool PutRow(const lettering::TFinishedRow& row) override {
        Text += std::string(row.Indent, ' ');
        Text += row.Cells;
        Text += std::string(row.Padding, ' ');
        // The whole text breaks its lines with CR LF, so each collected row needs the same ending
        // to match.
        Text += "\r\n";
        return true;
    }
    std::string Text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TBldEngine& e = fuzz::OwnFontEngine();
    fuzz::TBytes in(data, size);
    // The cast makes negative springs possible: a byte of 255 gives -1.
    e.HorizontalSpring = static_cast<int8_t>(in.Next());
    e.VerticalSpring = static_cast<int8_t>(in.Next());
    const unsigned flags = in.Next() | in.Next() << 8;
    bool* rules[] = {&e.UniversalSmushH, &e.HardblankH,      &e.EqualH,      &e.LowlineH,
                     &e.HierarchyH,      &e.PairH,           &e.BigXH,       &e.FullWidth,
                     &e.Kerning,         &e.UniversalSmushV, &e.EqualV,      &e.LowlineV,
                     &e.HierarchyV,      &e.MiddleLowV,      &e.SupersmushV, &e.Fitting};
    // Bit n sets rules[n], so flags of 0x0101 turn on UniversalSmushH and Kerning.
    for (unsigned bit = 0; bit < 16; ++bit) *rules[bit] = flags & (1u << bit);
    const uint8_t more = in.Next();
    e.MarkInsertedLines = more & 1u;
    e.SetTextReverse(more & 2u);
    e.RightToLeft = (more >> 2) & 1u;
    // Two bits choose a margin of 0, 3, 6 or 9.
    const int margin = (more >> 3) % 4 * 3;
    const std::string_view bytes = in.Rest();

    Text whole;
    const TRunStatus status = e.LetterTextTo(lettering::DecodeUtf8(bytes), whole);
    TCollectRows rows;
    lettering::TUtf8TextSource source(bytes, e.FFontValues.Hardblank);
    fuzz::Check(e.StreamCodes(source, rows, margin) == status,
                "the streamed run ends otherwise than the whole one");
    // What a run that was not done left behind is not compared.
    if (status != TRunStatus::Done) return 0;
    const Text expected = margin > 0 ? TBldEngine::AddMargin(whole, margin) : whole;
    fuzz::Check(rows.Text == lettering::EncodeUtf8(expected),
                "the streamed rows differ from the whole result");
    return 0;
}
