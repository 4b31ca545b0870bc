// The FIGfont writer: the font store as a FIGfont file that figlet and every FIGfont program read,
// and that our own reader reads back as the same font. A FIGfont reader strips the closing run of
// end marks from every row, so each character gets an end mark that none of its rows ends with.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BldEngine.h"
#include "TextUtil.h"
#include "WriterError.h"

namespace lettering {

namespace {

// End marks tried after the font's own, in this order.
constexpr std::u32string_view kEndMarks = U"@#%&*!|~^=:;<>?/\\_.,'`\"()[]{}$";

constexpr int kMaxLineLength = 255;

[[noreturn]] void Refuse(TWriterRefusal refusal, std::vector<std::string> arguments = {}) {
    throw TWriterError(TWriterFailure::FigFontRefused, refusal, std::nullopt,
                       std::move(arguments));
}

std::string Decimal(int64_t value) {
    return std::to_string(value);
}

// Printable ASCII that no code-tag line holds (they are made of digits, a minus sign, blanks and
// "U+" with hexadecimal digits), so that our reader never takes a code tag for a row.
bool CanEndRows(char32_t c, char32_t hardblank) {
    const bool alphanumeric =
        (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    return c > U' ' && c < 0x7F && !alphanumeric && c != U'+' && c != U'-' && c != hardblank;
}

bool IsControl(char32_t c) {
    return c < U' ' || (c >= 0x80 && c <= 0x9F);
}

// "9731  U+2603": the code in decimal as figlet and our reader take it, and the code point as the
// character's name.
Text CodeTagLine(int32_t code) {
    std::string line = std::to_string(code);
    if (code >= 0 && code <= 0x10FFFF) {
        char name[16];
        std::snprintf(name, sizeof name, "  U+%04X", static_cast<unsigned>(code));
        line += name;
    }
    return FromAscii(line);
}

struct TWrittenCharacter {
    int32_t Code = 0;
    bool Tagged = false;
    std::vector<Text> Rows;  // without end marks, one per row of the font's height
    char32_t Mark = 0;

    bool EndsARow(char32_t c) const {
        return std::any_of(Rows.begin(), Rows.end(),
                           [c](const Text& row) { return !row.empty() && row.back() == c; });
    }
    // The row as written, with its end mark, twice on the last row.
    Text Line(size_t row) const {
        Text line = Rows[row];
        line.append(row + 1 == Rows.size() ? 2 : 1, Mark);
        return line;
    }
};

// Gives every character the first candidate that none of its rows ends with; on failure the
// code of a character that has none. A first row that looks like a code tag needs no care: the
// required characters, the only untagged ones, are read without looking for code tags.
std::optional<int32_t> ChooseMarks(std::vector<TWrittenCharacter>& characters,
                                   const Text& candidates) {
    for (auto& c : characters) {
        const auto fits = std::find_if(candidates.begin(), candidates.end(),
                                       [&c](char32_t mark) { return !c.EndsARow(mark); });
        if (fits == candidates.end())
            return c.Code;
        c.Mark = *fits;
    }
    return std::nullopt;
}

}  // namespace

void TBldEngine::SaveFontAsFlf(const std::string& fileName) {
    const TFontValues& v = FFontValues;
    const size_t height = v.Height;
    if (height == 0) Refuse(TWriterRefusal::HeightZero);
    if (v.Hardblank == U' ') Refuse(TWriterRefusal::HardblankBlank);
    // A control character is refused unless the font was read with it, which then goes back as
    // the byte it was read from.
    if (IsControl(v.Hardblank) && v.Hardblank != FReadHardblank)
        Refuse(TWriterRefusal::HardblankControl, {Decimal(v.Hardblank)});
    if (FComments.size() > 65535) Refuse(TWriterRefusal::TooManyCommentLines, {Decimal(65535)});
    for (size_t i = 0; i < FComments.size(); ++i) {
        const auto line = static_cast<int64_t>(i + 1);
        if (FComments[i].find_first_of(U"\r\n") != Text::npos)
            Refuse(TWriterRefusal::CommentLineBreak, {Decimal(line)});
        if (FComments[i].find(U'\0') != Text::npos)
            Refuse(TWriterRefusal::CommentNul, {Decimal(line)});
    }
    if (FCharCount == 0) Refuse(TWriterRefusal::NoCharacters);

    // The characters as the lettering draws them: the rows without end marks, the rows a
    // character lacks blank rows of its width.
    auto character = [&](int slot, int32_t code, bool tagged) {
        TWrittenCharacter c;
        c.Code = code;
        c.Tagged = tagged;
        c.Rows = SplitCharacterRows(CharTextAt(slot));
        if (c.Rows.size() > height)
            Refuse(TWriterRefusal::TooManyRows,
                   {Decimal(code), Decimal(static_cast<int64_t>(height))});
        for (size_t r = 0; r < c.Rows.size(); ++r)
            if (c.Rows[r].find(U'\0') != Text::npos)
                Refuse(TWriterRefusal::RowNul,
                       {Decimal(static_cast<int64_t>(r + 1)), Decimal(code)});
        const size_t width = c.Rows.empty() ? 0 : c.Rows.front().size();
        c.Rows.resize(height, Text(width, U' '));
        return c;
    };
    // A required code's first slot stands in its fixed place; a required character the font
    // lacks is drawn with slot 0, as the lettering draws it. Every other slot follows in slot
    // order with its code tag, a later slot of a code too (FIGfonts often give the German
    // characters both ways).
    std::vector<TWrittenCharacter> characters;
    auto required = [&](int32_t code) {
        const int slot = IndexOfCode(code);
        const bool drawn = slot >= 0 && !CharTextAt(slot).empty();
        characters.push_back(character(drawn ? slot : 0, code, false));
    };
    for (int32_t code = 32; code <= 126; ++code) required(code);
    for (int32_t code : FigGermanCodes) required(code);
    for (int slot = 0; slot < FCharCount; ++slot) {
        YieldToWindow();
        const int32_t code = CharCodeAt(slot);
        if (code == -1 || CharTextAt(slot).empty() ||
            (IsRequiredCharacter(code) && IndexOfCode(code) == slot))
            continue;
        characters.push_back(character(slot, code, true));
    }

    Text candidates;
    if (v.CharDelimiter.size() == 1 && CanEndRows(v.CharDelimiter.front(), v.Hardblank))
        candidates += v.CharDelimiter;
    for (char32_t mark : kEndMarks)
        if (CanEndRows(mark, v.Hardblank) && candidates.find(mark) == Text::npos)
            candidates += mark;
    if (const auto code = ChooseMarks(characters, candidates))
        Refuse(TWriterRefusal::NoEndMarkLeft, {Decimal(*code)});

    // The header declares the longest line as written, end marks included, whatever the font
    // said before its glyphs were edited.
    size_t maxLength = 0;
    for (const auto& c : characters) {
        for (size_t r = 0; r < height; ++r) {
            const size_t length = c.Line(r).size();
            if (length > kMaxLineLength)
                Refuse(TWriterRefusal::RowTooLong,
                       {Decimal(static_cast<int64_t>(r + 1)), Decimal(c.Code),
                        Decimal(static_cast<int64_t>(length)), Decimal(kMaxLineLength)});
            maxLength = std::max(maxLength, length);
        }
    }

    // figlet takes the signature "tlf2a" (and UTF-8) from a file named ".tlf" only, and only
    // "flf2a" from any other.
    const bool toilet = fileName.ends_with(".tlf");
    const auto tagged = std::count_if(characters.begin(), characters.end(),
                                      [](const TWrittenCharacter& c) { return c.Tagged; });
    auto number = [](int64_t value) {
        Text shown = U" ";
        shown += FromAscii(std::to_string(value));
        return shown;
    };
    Text content = (toilet ? U"tlf2a" : U"flf2a") + Text(1, v.Hardblank) + number(v.Height) +
                   number(v.Baseline) + number(static_cast<int64_t>(maxLength)) +
                   number(v.OldLayout) + number(static_cast<int64_t>(FComments.size())) +
                   number(v.PrintDirection);
    // A font without a full layout says so by leaving it out (and the code-tag count after it):
    // written, -1 would ask FIGfont programs for every rule at once.
    if (v.FullLayout != -1) content += number(v.FullLayout) + number(tagged);
    content += U'\n';
    for (const auto& line : FComments) content += line + U'\n';
    for (const auto& c : characters) {
        if (c.Tagged) content += CodeTagLine(c.Code) + U'\n';
        for (size_t r = 0; r < height; ++r) content += c.Line(r) + U'\n';
    }

    // An 8-bit font stays 8-bit unless it now holds a character Windows-1252 lacks, or its bytes
    // would read back as UTF-8.
    std::string bytes;
    bool multiByte = false;
    const bool utf8 = toilet || FReadAsUtf8 || !EncodeCp1252(content, bytes) ||
                      (IsValidUtf8(bytes, &multiByte) && multiByte);
    if (utf8) {
        // FIGfont programs read the header line byte by byte.
        if (v.Hardblank >= 0x80)
            Refuse(TWriterRefusal::HardblankNotAscii,
                   {ToUtf8(Text(1, v.Hardblank)), Decimal(v.Hardblank)});
        bytes = EncodeUtf8(content);
        if (!IsValidUtf8(bytes)) Refuse(TWriterRefusal::NotUnicode);
    }
    ReplaceFile(fileName, bytes);
    FFontValues.FileExt = U".flf";
}

}  // namespace lettering
