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

// Codes of untagged FIGfont characters after 32..126, in the file order Ä Ö Ü ä ö ü ß.
constexpr int32_t kGermanCodes[] = {196, 214, 220, 228, 246, 252, 223};

int32_t UntaggedCode(int position) {
    if (position >= 95 && position <= 101) return kGermanCodes[position - 95];
    return 32 + position;
}

std::optional<int32_t> ToInt32(std::optional<int64_t> value) {
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*value);
}

char32_t LowerAscii(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

// The word without the first occurrence of an ASCII pattern, letter case ignored.
Text RemoveFirstNoCase(const Text& word, const Text& pattern) {
    const auto it =
        std::search(word.begin(), word.end(), pattern.begin(), pattern.end(),
                    [](char32_t a, char32_t b) { return LowerAscii(a) == LowerAscii(b); });
    Text out = word;
    if (it != word.end()) out.erase(static_cast<size_t>(it - word.begin()), pattern.size());
    return out;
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
    // In blocks: byte by byte, reading took longer than making the characters of the font.
    bytes.clear();
    char block[1 << 14];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, static_cast<size_t>(in.gcount()));
    return !in.bad();
}

}  // namespace

TFigCodeTag FigCodeTag(const Text& line, char32_t mark) {
    const Text word = FirstWord(line);
    const bool hasMark = line.find(mark) != Text::npos;
    if (IsDigits(word) && !hasMark) return {true, ToInt32(DecToInt(word))};
    // A negative decimal code, as FIGfonts give translation tables; -1 is no character's code and
    // the final pack drops the character.
    if (word.size() > 1 && word[0] == U'-' && IsDigits(word.substr(1)) && !hasMark)
        return {true, ToInt32(DecToInt(word))};
    if (word.find(U"-0x") != Text::npos)
        return {true, ToInt32(OctToInt(RemoveFirstNoCase(word, U"-0x")))};
    if (word.find(U"0x") != Text::npos)
        return {true, ToInt32(HexToInt(RemoveFirstNoCase(word, U"0x")))};
    return {};
}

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
            Text decoded = FFontValues.FileExt == U".xml" ? DecodeXmlFontBytes(bytes, &FReadAsUtf8)
                                                          : DecodeFontBytes(bytes, &FReadAsUtf8);
            std::string().swap(bytes);
            const std::vector<Text> lines = SplitLines(decoded);
            Text().swap(decoded);
            // ReadFont's steps one by one, so that a failure can say which of them failed.
            if (!ReadFontHeader(lines)) {
                SetLoadFailure(TLoadFailure::NotAFont);
            } else if (FFontValues.Height == 0) {
                SetLoadFailure(TLoadFailure::ZeroHeight);
            } else {
                LineRows.assign(FFontValues.Height, Text());
                ok = ReadFontCharacters(lines);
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

bool TBldEngine::ReadFontHeader(const std::vector<Text>& lines) {
    const Text fileExt = FFontValues.FileExt;
    const int8_t baselineOffset = FFontValues.BaselineOffset;
    FFontValues = TFontValues();
    FFontValues.FileExt = fileExt;
    FFontValues.BaselineOffset = baselineOffset;
    FComments.clear();
    if (FFontValues.FileExt == U".xml") return ReadFontHeaderXml(lines);
    return ReadFontHeaderFig(lines);
}

bool TBldEngine::ReadFontCharacters(const std::vector<Text>& lines) {
    // Without rows no character can be read, and the FIGfont reader would never advance.
    if (FFontValues.Height == 0) return false;
    BeginCharacters();
    const bool ok = FFontValues.FileExt == U".xml" ? ReadFontCharactersXml(lines)
                                                   : ReadFontCharactersFig(lines);
    if (!ok) return false;
    EndCharacters();
    return FCharCount > 0;
}

bool TBldEngine::ReadFontHeaderFig(const std::vector<Text>& lines) {
    if (lines.empty()) return false;
    TFontValues& v = FFontValues;
    const Text& line = lines[0];
    v.Signature = line.substr(0, 5);
    const std::vector<Text> items = SplitText(line.size() > 5 ? line.substr(5) : Text(), U' ');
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

    if (lines.size() < size_t{v.CommentLines} + 1) return false;
    FComments.assign(lines.begin() + 1, lines.begin() + 1 + v.CommentLines);
    return true;
}

bool TBldEngine::ReadFontCharactersFig(const std::vector<Text>& lines) {
    const size_t height = FFontValues.Height;
    size_t i = size_t{FFontValues.CommentLines} + 1;
    if (i >= lines.size() || lines[i].empty()) return false;
    const char32_t mark = lines[i].back();
    FFontValues.CharDelimiter = Text(1, mark);
    int untagged = 0;
    do {
        const Text& line = lines[i];
        if (line.empty()) {
            ++i;
            continue;
        }
        int32_t code;
        if (const TFigCodeTag tag = FigCodeTag(line, mark); tag.IsTag) {
            if (!tag.Code) return false;
            code = *tag.Code;
            ++i;
        } else {
            code = UntaggedCode(untagged++);
        }
        if (i >= lines.size() || !StartCharacter(code, lines[i].size())) return false;
        for (size_t row = 0; row < height; ++row) {
            if (i >= lines.size()) return false;
            AppendCharacterRow(lines[i++]);
        }
        YieldToWindow();
        // A single line left over after the characters starts no character, unless one line is
        // a whole character (height 1).
    } while (i + std::min<size_t>(height, 2) <= lines.size());
    return true;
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

void TBldEngine::AppendCharacterRow(const Text& row) {
    if (FReadIndex == 0) return;
    Text& text = FCharTexts[FReadIndex];
    if (FReadRowCount++ > 0) text += U"\r\n";
    // The row without its closing spaces, as TrimRowRight gives it, without a copy between.
    const size_t last = row.find_last_not_of(U' ');
    if (last != Text::npos) text.append(row, 0, last + 1);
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
