// Coloured text for a terminal: SGR colour escapes in 24 bits, 256 or 16 colours, one per run of
// one colour.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ColourLines.h"
#include "Gradient.h"

namespace lettering {

// The escape that sets the text colour: the colour itself in 24 bits, else the nearest of the
// 256-colour palette (its 6x6x6 cube and its greys; the first 16 are the user's own) or of the 16
// basic colours, as xterm draws them.
std::string ColorEscape(const TRGB& color, int depth);

// Appends one line in UTF-8: a colour escape before every run, the colours reset at the end of a
// line that has any, LF at the end. Control characters are shown as ShownCharacter shows them,
// so that the text cannot drive the terminal.
void AppendAnsiLine(std::string& out, std::u32string_view line, const std::vector<TColourRun>& runs,
                    int depth);

// AppendAnsiLine for the lines of one text, each colour's escape made once.
class TAnsiLines {
public:
    explicit TAnsiLines(int depth) : FDepth(depth) {}
    void Append(std::string& out, std::u32string_view line, const std::vector<TColourRun>& runs);

private:
    // The escape of a colour, made at its first use.
    const std::string& Escape(const TRGB& color);

    int FDepth;
    std::unordered_map<uint32_t, std::string> FEscapes;
    // An escape in a block that can be copied whole, and its colour.
    struct TPaddedEscape {
        char Bytes[32] = {};
        size_t Size = 0;  // 0: none yet
        TRGB Color;
    };
    // Makes FRunEscapes the escapes of the runs; false when one does not fit its block.
    bool FastRuns(const std::vector<TColourRun>& runs);

    std::vector<TPaddedEscape> FRunEscapes;  // each run's, kept from the line before
    std::string FNarrow;                     // a line of ASCII as bytes
};

// Appends the characters in UTF-8, each as ShownCharacter shows it.
void AppendShown(std::string& out, std::u32string_view text);

}  // namespace lettering
