// figlet's own lettering, for glyfor-letter's figlet-compatible use: a FIGfont read the way figlet
// 2.2.5 reads one, its control files and input modes, and its line layout (smushing by the font's
// layout bits, word wrapping at the output width, justification, direction), byte for byte. The
// window's lettering (BldEngine) reads layout values and joins characters in its own way; both
// share nothing but the file formats.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Text.h"

namespace lettering {

class TBldEngine;

// A font or control file's bytes as figlet reads them: the first member of a zip archive, the
// file itself otherwise. Nothing when it cannot be read (or is over 64 MiB).
std::optional<std::string> ReadFigletFile(const std::string& fileName);

// A character code as figlet reads it: input modes make codes above 0x10FFFF (ISO 2022 sets).
using TFigletCode = int64_t;

// figlet's layout bits ("smush mode"): the six horizontal rules, then kerning and smushing.
enum TFigletLayoutBit : int {
    flEqual = 1,
    flLowline = 2,
    flHierarchy = 4,
    flPair = 8,
    flBigX = 16,
    flHardblank = 32,
    flKerning = 64,
    flSmushing = 128,
};

// A FIGfont as figlet holds it: every row of every character with its end marks removed, nothing
// else trimmed, the later of two characters with one code winning.
class TFigletFont {
public:
    struct TGlyph {
        std::vector<std::u32string> Rows;
        // Per row: the first cell that is not a blank (the row's length when none is) and the
        // last one (-1 when none is).
        std::vector<int> FirstVisible;
        std::vector<int> LastVisible;
        int Width() const { return Rows.empty() ? 0 : static_cast<int>(Rows[0].size()); }
    };

    // Loads a font file: a FIGfont (plain or the first member of a zip archive) read as figlet
    // reads it, any other font the engine reads (an XML font) taken from the engine. False with
    // a reason when it does not load.
    bool Load(const std::string& fileName, std::string& failure);
    // Reads a FIGfont's bytes (plain; a zip archive is unpacked by the caller) as figlet does,
    // rows read as UTF-8 whatever the signature. False with a reason when it is not a FIGfont.
    bool Read(std::string_view bytes, std::string& failure);
    // Takes the characters of a font the engine has loaded (an XML font), each row as wide as
    // the character's first row.
    void TakeFrom(const TBldEngine& engine);

    int Height() const { return height_; }
    // The hardblank as figlet compares it: a signed byte, so one above 127 never matches a cell.
    int Hardblank() const { return hardblank_; }
    // The layout bits the font asks for (the full layout, or what the old layout means).
    int Layout() const { return layout_; }
    bool RightToLeft() const { return rightToLeft_; }
    // The character of a code, or the font's code-0 character (empty unless the font draws one).
    const TGlyph& Glyph(TFigletCode code) const;

private:
    // Read, with every row's buffer converted whole when wholeRows, else each row up to its end;
    // false with wholeRows set when that is not enough.
    bool ReadRows(std::string_view bytes, std::string& failure, bool& wholeRows);
    void AddGlyph(TFigletCode code, std::vector<std::u32string> rows);

    int height_ = 1;
    int hardblank_ = '$';
    int layout_ = 0;
    bool rightToLeft_ = false;
    std::vector<TGlyph> glyphs_;
    std::vector<int> byByte_;  // codes 0..255 to their glyph
    std::unordered_map<TFigletCode, int> byCode_;
};

// A control file's commands and the input mode, as figlet keeps them over all its control files.
class TFigletControl {
public:
    // Adds one control file's commands (figlet reads any bytes; there is no failure).
    void Read(std::string_view bytes);
    // The code after every translation group's first matching range.
    TFigletCode Map(TFigletCode code) const;

    enum class Mode { Iso2022, Dbcs, Utf8, Hz, ShiftJis };
    Mode InputMode = Mode::Iso2022;
    // The ISO 2022 state the file sets: G0..G3 (set number << 16, 0x80 for a 96-set), whether
    // each is a double-byte set, and the sets invoked into GL and GR.
    TFigletCode Gn[4] = {0, 0x80, 0, 0};
    bool GnDouble[4] = {false, false, false, false};
    int Gl = 0;
    int Gr = 1;

private:
    struct TCommand {
        bool Translate = false;  // false: a freeze, which ends a group
        TFigletCode Low = 0, High = 0, Offset = 0;
    };
    std::vector<TCommand> commands_;
};

// figlet's reading of its input: bytes (the standard input, or the message words) to codes.
class TFigletInput {
public:
    static constexpr TFigletCode End = -1;
    TFigletInput(std::string_view bytes, const TFigletControl& control);
    // The message words as figlet reads them: joined by blanks, an empty word a line break.
    static std::string JoinWords(const std::vector<std::string>& words);
    TFigletCode Next();
    void PutBack(TFigletCode code);

private:
    int Byte();
    TFigletCode Iso2022();

    std::string_view bytes_;
    size_t at_ = 0;
    bool ended_ = false;
    TFigletControl::Mode mode_;
    TFigletCode gn_[4];
    bool gnDouble_[4];
    int gl_, gr_;
    bool hz_ = false;
    bool hasPutBack_ = false;
    TFigletCode putBack_ = 0;
};

struct TFigletSettings {
    int Layout = 0;   // layout bits
    int Width = 80;   // output width
    int Justify = 0;  // 0 left, 1 centre, 2 right
    bool RightToLeft = false;
    bool Paragraph = false;
    bool German = false;
};

// Letters the input as figlet does, handing every finished output line (UTF-8, LF ended) to out;
// false as soon as out answers false.
bool FigletLetter(const TFigletFont& font, const TFigletSettings& settings,
                  const TFigletControl& control, TFigletInput& input,
                  const std::function<bool(std::string_view)>& out);

// The layout bits for the command line's choice: override is 0 for the font's own layout, 1 for
// the requested bits alone, 2 for the requested bits added to the font's.
int FigletLayoutBits(int requested, int override, int fontLayout);

}  // namespace lettering
