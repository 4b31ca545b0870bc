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
#include <utility>
#include <vector>

#include "Text.h"

namespace lettering {

class TBldEngine;

// A font or control file's bytes as figlet reads them: the first member of a zip archive, the
// file itself otherwise. Nothing when it cannot be read (or is over 64 MiB).
std::optional<std::string> ReadFigletFile(const std::string& fileName);

// A file's bytes, held without a copy where it can: a plain file is mapped into memory (read from
// the system's cache as it is used, where copying a large font would cost more than reading it);
// other bytes, such as a zip archive's member unpacked by the reader, are held as a copy.
class TFigletFile {
public:
    TFigletFile() = default;
    // Holds these bytes.
    explicit TFigletFile(std::string bytes) : copy_(std::move(bytes)) {}
    TFigletFile(TFigletFile&& other) noexcept;
    TFigletFile& operator=(TFigletFile&& other) noexcept;
    TFigletFile(const TFigletFile&) = delete;
    TFigletFile& operator=(const TFigletFile&) = delete;
    ~TFigletFile();

    // False when the file cannot be read (or is not a plain file, or is over 64 MiB).
    bool Open(const std::string& fileName);
    std::string_view Bytes() const {
        return map_ != nullptr ? std::string_view(static_cast<const char*>(map_), size_)
                               : std::string_view(copy_);
    }

private:
    void Release();

    void* map_ = nullptr;
    size_t size_ = 0;
    std::string copy_;
};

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
// else trimmed, the later of two characters with one code winning. The cells of all rows are kept
// one after the other in one store, so that reading a font costs a handful of allocations.
// Reading a font goes over its bytes once to find where each character lies; a character's cells
// are made when it is first asked for, so that a short text costs the few characters it uses. A
// font is used from one thread at a time.
class TFigletFont {
public:
    // One row of a character: where its cells lie in the font's store, the first cell that is
    // not a blank (the row's length when none is) and the last one (-1 when none is).
    struct TRow {
        uint32_t Start = 0;
        int Length = 0;
        int FirstVisible = 0;
        int LastVisible = -1;
    };
    // A character: Height() rows from FirstRow on in the font's list of rows.
    struct TGlyph {
        uint32_t FirstRow = 0;
        int Width = 0;  // the length of its first row
    };

    TFigletFont() = default;
    TFigletFont(const TFigletFont&) = delete;
    TFigletFont& operator=(const TFigletFont&) = delete;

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
    // Its rows and cells stay where they are while the font lives.
    const TGlyph& Glyph(TFigletCode code) const;
    const TRow& Row(const TGlyph& glyph, int row) const {
        return rows_[glyph.FirstRow + static_cast<uint32_t>(row)];
    }
    std::u32string_view Cells(const TRow& row) const {
        return {cells_.data() + row.Start, static_cast<size_t>(row.Length)};
    }

private:
    // A character whose rows are still in the file: FirstRow until its rows are made.
    static constexpr uint32_t kUnread = UINT32_MAX;

    // Reads the font from file_'s bytes.
    bool ReadFile(std::string& failure);
    // Loads a font that is not a FIGfont through the engine.
    bool LoadOther(const std::string& fileName, std::string& failure);
    // Read, with every row's buffer converted whole when wholeRows, else each row found up to its
    // end and its cells left for when the character is asked for; false with wholeRows set when
    // that is not enough.
    bool ReadRows(std::string& failure, bool& wholeRows);
    void Clear();
    // Starts the character of a code; Height() rows follow, each ended by EndRow.
    void BeginGlyph(TFigletCode code);
    // Adds the character of a code whose rows begin at source in the file, to be made when it is
    // first asked for.
    void LeaveGlyph(TFigletCode code, uint32_t source);
    // Makes the cells of the store from start on the glyph's next row.
    void EndRow(TGlyph& glyph, size_t start) const;
    // Makes the rows of a character left in the file.
    void ReadGlyph(TGlyph& glyph, uint32_t source) const;
    // Orders the codes beyond a byte for looking them up.
    void IndexCodes();

    int height_ = 1;
    int hardblank_ = '$';
    int layout_ = 0;
    bool rightToLeft_ = false;
    // The store, the rows and the characters grow as characters are first asked for, within room
    // made when the font is read, so that what Glyph, Row and Cells gave stays valid.
    mutable std::vector<char32_t> cells_;
    mutable std::vector<TRow> rows_;
    mutable std::vector<TGlyph> glyphs_;
    // Where each character's rows begin in the file, for those whose rows are not made yet.
    std::vector<uint32_t> sources_;
    TFigletFile file_;
    int byByte_[256];  // codes 0..255 to their glyph (-1: none)
    // Other codes with their glyph, by code once the font is read.
    std::vector<std::pair<TFigletCode, int>> byCode_;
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

// figlet's word wrapping, over any line of big characters: a blank or a line end breaks the line
// where it stands, a word that does not fit goes to the next line, a word wider than a whole line
// is broken where the line is full, blanks after a forced break are dropped. Lines provides:
//   bool AddChar(TFigletCode)  adds a character, false when it does not fit the width;
//   int LineLength()           the line's width so far (0: empty);
//   const std::vector<TFigletCode>& Input()  the characters of the line;
//   void ClearLine(), void PrintLine() (prints and clears), void PrintAlone() (prints the last
//   character that did not fit an empty line, cut to the width);
// and may provide bool BackToWordEnd(size_t count), which puts the line back as it stood with
// its first count characters, exactly as adding them again to an empty line would leave it, or
// answers false when it cannot.
template <class Lines>
class TFigletWordWrap {
public:
    explicit TFigletWordWrap(Lines& lines) : lines_(lines) {}

    // Takes the next character: ' ' for a blank, '\n' for a line end, any other code to letter.
    void Put(TFigletCode c) {
        bool notAdded;
        do {
            notAdded = false;
            if (wordBreak_ == -1) {
                if (c == ' ') return;
                if (c == '\n') {
                    wordBreak_ = 0;
                    return;
                }
                wordBreak_ = 0;
            }
            if (c == '\n') {
                lines_.PrintLine();
                wordBreak_ = 0;
            } else if (lines_.AddChar(c)) {
                if (c != ' ')
                    wordBreak_ = wordBreak_ >= 2 ? 3 : 1;
                else
                    wordBreak_ = wordBreak_ > 0 ? 2 : 0;
            } else if (lines_.LineLength() == 0) {
                lines_.PrintAlone();
                wordBreak_ = -1;
            } else if (c == ' ') {
                if (wordBreak_ == 2)
                    SplitLine();
                else
                    lines_.PrintLine();
                wordBreak_ = -1;
            } else {
                if (wordBreak_ >= 2)
                    SplitLine();
                else
                    lines_.PrintLine();
                wordBreak_ = wordBreak_ == 3 ? 1 : 0;
                notAdded = true;
            }
        } while (notAdded);
    }
    // Prints what the last line holds.
    void Finish() {
        if (lines_.LineLength() != 0) lines_.PrintLine();
    }

private:
    // Prints the line up to its last blank and starts the next one with the word after it.
    void SplitLine() {
        const std::vector<TFigletCode>& input = lines_.Input();
        const int n = static_cast<int>(input.size());
        bool gotSpace = false;
        int lastSpace = n - 1;
        int i;
        for (i = n - 1; i >= 0; --i) {
            if (!gotSpace && input[static_cast<size_t>(i)] == ' ') {
                gotSpace = true;
                lastSpace = i;
            }
            if (gotSpace && input[static_cast<size_t>(i)] != ' ') break;
        }
        if constexpr (requires(Lines& l) { l.BackToWordEnd(size_t{}); }) {
            // Lines that kept the line as it stood after that word go back to it instead of
            // laying the word's line out again.
            second_.assign(input.begin() + (lastSpace + 1), input.end());
            if (lines_.BackToWordEnd(static_cast<size_t>(i + 1))) {
                lines_.PrintLine();
                for (TFigletCode code : second_) lines_.AddChar(code);
                return;
            }
        }
        const std::vector<TFigletCode> first(input.begin(), input.begin() + (i + 1));
        const std::vector<TFigletCode> second(input.begin() + (lastSpace + 1), input.end());
        lines_.ClearLine();
        for (TFigletCode code : first) lines_.AddChar(code);
        lines_.PrintLine();
        for (TFigletCode code : second) lines_.AddChar(code);
    }

    Lines& lines_;
    std::vector<TFigletCode> second_;  // the word carried to the next line, kept for its room
    // How the line stands for breaking: 0 nothing yet, 1 in a word, 2 after a blank that
    // follows a word, 3 in a word after such a blank, -1 after a forced break (blanks dropped).
    int wordBreak_ = 0;
};

// The blanks figlet puts before an output line of length cells (already cut to width - 1) to
// justify it: justify 0 left, 1 centre, 2 right; none without a width (width 1 or less).
inline int FigletJustifyIndent(int length, int width, int justify) {
    if (width <= 1 || justify <= 0) return 0;
    const int room = width - (length + justify - 2);
    return room > 0 ? (room - 1) / (3 - justify) : 0;
}

// Letters the input as figlet does, handing every finished output line (UTF-8, LF ended) to out;
// false as soon as out answers false.
bool FigletLetter(const TFigletFont& font, const TFigletSettings& settings,
                  const TFigletControl& control, TFigletInput& input,
                  const std::function<bool(std::string_view)>& out);

// FigletLetter's output line by line, each line as the characters its UTF-8 bytes decode to
// (DecodeUtf8), without its line feed; false as soon as out answers false.
bool FigletLetterLines(const TFigletFont& font, const TFigletSettings& settings,
                       const TFigletControl& control, TFigletInput& input,
                       const std::function<bool(std::u32string_view)>& out);

// The layout bits for the command line's choice: override is 0 for the font's own layout, 1 for
// the requested bits alone, 2 for the requested bits added to the font's.
int FigletLayoutBits(int requested, int override, int fontLayout);

}  // namespace lettering
