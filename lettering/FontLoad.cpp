// Font file loading: plain or zip-packed files, the FIGfont readers, the reading steps both
// character readers share, and the rule flags a font selects.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>

#include "BldEngine.h"
#include "RuleFlags.h"
#include "TextUtil.h"
#include "ZipMcpt.h"

namespace lettering {

namespace {

// The 95 ASCII characters and the seven German ones, which figlet reads without looking for code
// tags.
constexpr int kRequiredCount = 95 + 7;

int32_t UntaggedCode(int position) {
    if (position >= 95 && position < kRequiredCount) return FigGermanCodes[position - 95];
    return 32 + position;
}

// The extension with its dot, in the file name's letter case; empty when there is none.
std::string FileExtension(const std::string& fileName) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// No font comes near this size; a larger file is refused before it is read, as a zip member is.
bool TooLarge(const std::string& fileName) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    return !ec && size > TBldEngine::MaxFontFileSize;
}

bool ReadWholeFile(const std::string& fileName, std::string& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec) || TooLarge(fileName)) return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    // In one read into room for the whole file, then in blocks whatever it has grown by since.
    const auto size = std::filesystem::file_size(fileName, ec);
    bytes.assign(ec ? 0 : static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    char block[1 << 12];
    while (in && (in.read(block, sizeof block) || in.gcount() > 0))
        bytes.append(block, static_cast<size_t>(in.gcount()));
    return !in.bad();
}

// A decoded font text line after line, each a view into it: CR LF, CR or LF ends a line, and a
// final break adds no empty line (as SplitLines splits). Nothing is copied: the FIGfont reader
// takes the lines straight from the text.
class TTextLines {
public:
    explicit TTextLines(std::u32string_view text) : FText(text) {}
    // At least count more lines; only the last one's start is looked for, so a count of 1 or 2
    // costs one line's walk at most.
    bool Has(size_t count) const {
        size_t at = FAt;
        for (size_t n = 1; n < count && at < FText.size(); ++n) at = AfterBreak(EndOfLine(at));
        return count == 0 || at < FText.size();
    }
    std::u32string_view Next() {
        const size_t end = EndOfLine(FAt);
        const std::u32string_view line = FText.substr(FAt, end - FAt);
        FAt = AfterBreak(end);
        return line;
    }

private:
    size_t EndOfLine(size_t from) const {
        const char32_t* p = FText.data() + from;
        const char32_t* end = FText.data() + FText.size();
        while (p != end && *p != U'\n' && *p != U'\r') ++p;
        return static_cast<size_t>(p - FText.data());
    }
    size_t AfterBreak(size_t end) const {
        if (end >= FText.size()) return end;
        const bool crLf =
            FText[end] == U'\r' && end + 1 < FText.size() && FText[end + 1] == U'\n';
        return end + (crLf ? 2 : 1);
    }

    std::u32string_view FText;
    size_t FAt = 0;
};

// The lines of a list, from the given one on, as TTextLines gives those of a text.
class TListLines {
public:
    explicit TListLines(const std::vector<Text>& lines, size_t from = 0)
        : FLines(lines), FAt(from) {}
    bool Has(size_t count) const { return FAt + count <= FLines.size(); }
    std::u32string_view Next() { return FLines[FAt++]; }

private:
    const std::vector<Text>& FLines;
    size_t FAt;
};

}  // namespace

void TBldEngine::YieldToWindow() const {
    if (ProcessMessages) ProcessMessages();
}

void TBldEngine::SetLoadFailure(TLoadFailure code) {
    FLoadFailureCode = code;
    switch (code) {
    case TLoadFailure::None: FLoadFailure.clear(); break;
    case TLoadFailure::TooLarge: FLoadFailure = "it is larger than 64 MiB"; break;
    case TLoadFailure::Unreadable: FLoadFailure = "the file cannot be read"; break;
    case TLoadFailure::NotAFont: FLoadFailure = "it is not a font"; break;
    case TLoadFailure::ZeroHeight: FLoadFailure = "its height is 0"; break;
    case TLoadFailure::TooManyCharacters: FLoadFailure = "it has too many characters"; break;
    case TLoadFailure::NoCharacter: FLoadFailure = "it holds no character"; break;
    case TLoadFailure::Damaged: FLoadFailure = "it is truncated or damaged"; break;
    case TLoadFailure::DamagedZip: FLoadFailure = "the zip archive is damaged"; break;
    case TLoadFailure::OutOfMemory: FLoadFailure = "there is not enough memory to read it"; break;
    case TLoadFailure::Unknown: FLoadFailure = "it cannot be read as a font"; break;
    }
}

bool TBldEngine::LoadFontFile(const std::string& fileName) {
    ClearCharacters();
    FReadHardblank.reset();
    bool ok = false;
    SetLoadFailure(TooLarge(fileName) ? TLoadFailure::TooLarge : TLoadFailure::Unreadable);
    try {
        std::string bytes;
        bool damagedZip = false;
        if (ReadWholeFile(fileName, bytes)) {
            if (bytes.starts_with("PK")) {
                archive::TMiniZip zip;
                zip.SetArchiveName(fileName);
                const std::string member = zip.FirstEntryName();
                // An archive that cannot be unpacked keeps its own bytes, which fail the header.
                const bool unpacked = !member.empty() && zip.ExtractToMemory(member);
                if (unpacked) bytes = zip.MemStream();
                damagedZip = !unpacked;
            }
            FFontValues.FileExt = DecodeUtf8(FileExtension(fileName));
            // Each form of the font goes as soon as the next is made, so that the characters
            // read into memory the others have left.
            const bool xml = FFontValues.FileExt == U".xml";
            Text decoded = xml ? DecodeXmlFontBytes(bytes, &FReadAsUtf8)
                               : DecodeFontBytes(bytes, &FReadAsUtf8);
            std::string().swap(bytes);
            // A FIGfont is read straight from its text; an XML font from its lines.
            std::vector<Text> lines;
            if (xml) {
                lines = SplitLines(decoded);
                Text().swap(decoded);
            }
            TTextLines figLines(decoded);
            // ReadFont's steps one by one, so that a failure can say which of them failed.
            const bool header = xml ? ReadFontHeader(lines) : ReadFontHeaderFrom(figLines);
            if (!header) {
                SetLoadFailure(TLoadFailure::NotAFont);
            } else if (FFontValues.Height == 0) {
                SetLoadFailure(TLoadFailure::ZeroHeight);
            } else {
                LineRows.assign(FFontValues.Height, Text());
                ok = xml ? ReadFontCharacters(lines) : ReadFontCharactersFrom(figLines);
                if (!ok) {
                    SetLoadFailure(FReadIndex >= LastSlot ? TLoadFailure::TooManyCharacters
                                   : FCharCount == 0 && FReadIndex == 0
                                       ? TLoadFailure::NoCharacter
                                       : TLoadFailure::Damaged);
                }
            }
            if (damagedZip) SetLoadFailure(TLoadFailure::DamagedZip);
        }
        if (ok) {
            ClearLayoutRules();
            ApplyFontLayout();
            UniversalSmushH = true;
            UniversalSmushV = true;
            FFontValues.FontName = DecodeUtf8(FileBaseName(fileName));
            FReadHardblank = FFontValues.Hardblank;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
        SetLoadFailure(TLoadFailure::OutOfMemory);
    } catch (...) {
        ok = false;
        SetLoadFailure(TLoadFailure::Unknown);
    }
    FFontLoaded = ok;
    if (ok) SetLoadFailure(TLoadFailure::None);
    if (!ok) {
        FFontValues.FileExt.clear();
        // Nothing of a half-read font stays behind, not even in the fallback slot.
        ClearCharacters();
        KeepSlots(0);
    }
    return ok;
}

bool TBldEngine::ReadFont(const std::vector<Text>& lines) {
    if (!ReadFontHeader(lines)) return false;
    LineRows.assign(FFontValues.Height, Text());
    return ReadFontCharacters(lines);
}

void TBldEngine::ResetFontValues() {
    const Text fileExt = FFontValues.FileExt;
    const int8_t baselineOffset = FFontValues.BaselineOffset;
    FFontValues = TFontValues();
    FFontValues.FileExt = fileExt;
    FFontValues.BaselineOffset = baselineOffset;
    FComments.clear();
}

bool TBldEngine::ReadFontHeader(const std::vector<Text>& lines) {
    ResetFontValues();
    if (FFontValues.FileExt == U".xml") return ReadFontHeaderXml(lines);
    TListLines figLines(lines);
    return ReadFigHeader(figLines);
}

template <class Lines>
bool TBldEngine::ReadFontHeaderFrom(Lines& lines) {
    ResetFontValues();
    return ReadFigHeader(lines);
}

bool TBldEngine::ReadFontCharacters(const std::vector<Text>& lines) {
    if (FFontValues.FileExt == U".xml")
        return ReadCharactersWith([&] { return ReadFontCharactersXml(lines); });
    TListLines figLines(lines, size_t{FFontValues.CommentLines} + 1);
    return ReadFontCharactersFrom(figLines);
}

template <class Lines>
bool TBldEngine::ReadFontCharactersFrom(Lines& lines) {
    return ReadCharactersWith([&] { return ReadFigCharacters(lines); });
}

template <class Read>
bool TBldEngine::ReadCharactersWith(const Read& read) {
    // Without rows no character can be read, and the FIGfont reader would never advance.
    if (FFontValues.Height == 0) return false;
    BeginCharacters();
    if (!read()) return false;
    EndCharacters();
    return FCharCount > 0;
}

template <class Lines>
bool TBldEngine::ReadFigHeader(Lines& lines) {
    if (!lines.Has(1)) return false;
    TFontValues& v = FFontValues;
    const std::u32string_view line = lines.Next();
    v.Signature = line.substr(0, 5);
    const std::vector<Text> items =
        SplitText(line.size() > 5 ? Text(line.substr(5)) : Text(), U' ');
    if (items.size() < 5) return false;
    // A field that is not a number ends the header there; the later fields keep their defaults.
    auto number = [&items](size_t i) { return ToInt32(DecToInt(items[i])); };
    [&] {
        if (items[0].empty()) return;
        v.Hardblank = items[0][0];
        const auto height = number(1);
        if (!height) return;
        v.Height = static_cast<uint8_t>(*height);
        const auto baseline = number(2);
        if (!baseline) return;
        v.Baseline = static_cast<uint8_t>(*baseline);
        const auto maxLength = number(3);
        if (!maxLength) return;
        v.MaxLength = static_cast<uint8_t>(*maxLength);
        const auto oldLayout = number(4);
        if (!oldLayout) return;
        v.OldLayout = *oldLayout;
        v.BaselineOffset = static_cast<int8_t>(v.Baseline - v.Height);
        if (items.size() <= 5) return;
        const auto commentLines = number(5);
        if (!commentLines) return;
        v.CommentLines = static_cast<uint16_t>(*commentLines);
        if (items.size() <= 6) return;
        const auto printDirection = number(6);
        if (!printDirection) return;
        v.PrintDirection = static_cast<uint8_t>(*printDirection);
        if (items.size() <= 7) return;
        const auto fullLayout = number(7);
        if (!fullLayout) return;
        v.FullLayout = *fullLayout;
        if (items.size() <= 8) return;
        const auto codetagCount = number(8);
        if (!codetagCount) return;
        v.CodetagCount = static_cast<int16_t>(*codetagCount);
    }();

    // The comment lines, all of them or none.
    FComments.reserve(v.CommentLines);
    for (size_t i = 0; i < v.CommentLines; ++i) {
        if (!lines.Has(1)) {
            FComments.clear();
            return false;
        }
        FComments.emplace_back(lines.Next());
    }
    return true;
}

template <class Lines>
bool TBldEngine::ReadFigCharacters(Lines& lines) {
    const size_t height = FFontValues.Height;
    if (!lines.Has(1)) return false;
    std::u32string_view line = lines.Next();
    if (line.empty()) return false;
    const char32_t mark = line.back();
    FFontValues.CharDelimiter = Text(1, mark);
    // A file that holds the rows of all the required characters has them first, untagged, and a
    // row of digits among them ("96", the glyph "9" with its own end mark) is a row, as figlet
    // reads it. Only a shorter font may give code tags before them.
    const bool requiredFirst = lines.Has(kRequiredCount * height - 1);
    int untagged = 0;
    for (;;) {
        if (!line.empty()) {
            int32_t code;
            const TFigCodeTag tag = requiredFirst && untagged < kRequiredCount
                                        ? TFigCodeTag{}
                                        : FigCodeTag(line, mark);
            if (tag.IsTag) {
                if (!tag.Code) return false;
                code = *tag.Code;
                if (!lines.Has(1)) return false;
                line = lines.Next();
            } else {
                code = UntaggedCode(untagged++);
            }
            if (!StartCharacter(code, line.size())) return false;
            AppendCharacterRow(line);
            for (size_t row = 1; row < height; ++row) {
                if (!lines.Has(1)) return false;
                AppendCharacterRow(lines.Next());
            }
            YieldToWindow();
        }
        // An empty line is skipped. A single line left over after the characters starts no
        // character, unless one line is a whole character (height 1).
        if (!lines.Has(std::min<size_t>(height, 2))) return true;
        line = lines.Next();
    }
}

void TBldEngine::BeginCharacters() {
    FLowestCode = INT32_MAX;
    FHighestCode = 0;
    FReadIndex = 0;
    FReadCodeZeroIndex = 0;
    FReadRowCount = 0;
}

bool TBldEngine::StartCharacter(int32_t code, size_t firstRowLength) {
    if (FReadIndex >= LastSlot) return false;
    ++FReadIndex;
    FLowestCode = std::min(FLowestCode, code);
    FHighestCode = std::max(FHighestCode, code);
    if (code == 0) FReadCodeZeroIndex = FReadIndex;
    UseSlots(FReadIndex + 1);
    Text& text = FCharTexts[FReadIndex];
    text.clear();
    // Room for rows about as long as the first, each with its line break (within reason: the
    // first row of a damaged file may be far longer than the others).
    text.reserve(std::min<size_t>(FFontValues.Height * (firstRowLength + 2), 1 << 12));
    SetSlotCode(FReadIndex, code);
    FMaxRowLength = static_cast<uint16_t>(
        std::max<size_t>(FMaxRowLength, std::min<size_t>(firstRowLength, UINT16_MAX)));
    FReadRowCount = 0;
    return true;
}

void TBldEngine::AppendCharacterRow(std::u32string_view row) {
    if (FReadIndex == 0) return;
    Text& text = FCharTexts[FReadIndex];
    if (FReadRowCount++ > 0) text += U"\r\n";
    // The row without its closing spaces, as TrimRowRight gives it, without a copy between.
    const size_t last = row.find_last_not_of(U' ');
    if (last != std::u32string_view::npos) text.append(row.substr(0, last + 1));
}

void TBldEngine::EndCharacters() {
    FCharCount = FReadIndex;
    const int codeZero = FReadCodeZeroIndex;
    if (codeZero >= 1) {
        FCharTexts[0] = FCharTexts[codeZero];
        SetSlotCode(0, 0);
        ++FCharCount;
        RemoveCharacterAt(codeZero);
    } else {
        RemoveCharacterAt(0);
    }
    FReadIndex = 0;
    FReadCodeZeroIndex = 0;
}

void TBldEngine::ClearLayoutRules() {
    for (const TRuleFlag& flag : RuleFlags) this->*flag.Field = false;
}

void TBldEngine::ApplyFontLayout() {
    RightToLeft = FFontValues.PrintDirection == 1;
    // Each value selects one entry by the range it lies in: only its highest bit counts.
    const int32_t old = FFontValues.OldLayout;
    if (old == -1) {
        FullWidth = true;
    } else if (old == 0) {
        Kerning = true;
        Fitting = true;
    } else if (old == 1) {
        EqualH = true;
    } else if (old >= 2 && old <= 3) {
        LowlineH = true;
    } else if (old >= 4 && old <= 7) {
        HierarchyH = true;
    } else if (old >= 8 && old <= 15) {
        PairH = true;
    } else if (old >= 16 && old <= 31) {
        BigXH = true;
    } else if (old >= 32 && old <= 63) {
        HardblankH = true;
    }

    const int32_t full = FFontValues.FullLayout;
    if (full <= 0 || full > 16384) return;
    if (full == 1) {
        EqualH = true;
    } else if (full <= 3) {
        LowlineH = true;
    } else if (full <= 7) {
        HierarchyH = true;
    } else if (full <= 15) {
        PairH = true;
    } else if (full <= 31) {
        BigXH = true;
    } else if (full <= 63) {
        HardblankH = true;
    } else if (full <= 127) {
        Kerning = true;
        Fitting = true;
    } else if (full <= 255) {
        UniversalSmushH = true;
        Kerning = false;
    } else if (full <= 511) {
        EqualV = true;
    } else if (full <= 1023) {
        LowlineV = true;
    } else if (full <= 2047) {
        HierarchyV = true;
    } else if (full <= 4095) {
        MiddleLowV = true;
    } else if (full <= 8191) {
        SupersmushV = true;
    } else if (full <= 16383) {
        Fitting = true;
    } else {
        UniversalSmushV = true;
        Fitting = false;
    }
}

}  // namespace lettering
