// The font store: the character table of the loaded font and the editing operations on it.
#include <algorithm>
#include <iterator>

#include "BldEngine.h"

namespace lettering {

namespace {

// In ascending order, so that NewFont, which appends these behind 32 to 126, fills its slots by
// rising code.
constexpr int32_t kRequiredExtra[] = {196, 214, 220, 223, 228, 246, 252};

// Takes both letter cases; -1 for any other character is what lets HtmlToColor refuse the text.
int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    return -1;
}

}  // namespace

// Needed whenever slots have moved or codes were written past SetSlotCode. A code of -1 marks an
// empty slot and stays out of the index.
void TBldEngine::RebuildCodeIndex() {
    FCodeIndex.Clear();
    for (size_t slot = 0; slot < FCharCodes.size(); ++slot)
        if (FCharCodes[slot] != -1) FCodeIndex.Add(FCharCodes[slot], static_cast<int>(slot));
}

// Only grows the table. The new slots hold empty text and the code -1, which is not indexed, so
// the index stays right without a rebuild.
void TBldEngine::UseSlots(int count) {
    if (static_cast<size_t>(count) <= FCharCodes.size()) return;
    FCharTexts.resize(count);
    FCharCodes.resize(count, -1);
}

// Only shrinks the table, but rebuilds the index even when nothing is cut: AddCharacter and
// PackCharacters shift slots first and count on this call to index them anew.
void TBldEngine::KeepSlots(int count) {
    if (static_cast<size_t>(count) < FCharCodes.size()) {
        FCharTexts.resize(count);
        FCharCodes.resize(count);
    }
    RebuildCodeIndex();
}

// Changes one code without a full rebuild. When several slots hold the same code, the index names
// the lowest of them: with 65 in slots 3 and 7, giving slot 3 the code 66 makes the index point 65
// at slot 7.
void TBldEngine::SetSlotCode(int slot, int32_t code) {
    const int32_t old = CharCodeAt(slot);
    if (old == code) return;
    UseSlots(slot + 1);
    FCharCodes[slot] = code;
    if (old != -1) {
        // If the index names another slot for the old code, that entry is still right and must
        // stay.
        if (FCodeIndex.Find(old) == slot) {
            FCodeIndex.Erase(old);
            for (int s = slot + 1; s < static_cast<int>(FCharCodes.size()); ++s) {
                if (FCharCodes[s] == old) {
                    FCodeIndex.Set(old, s);
                    break;
                }
            }
        }
    }
    if (code != -1) {
        const int found = FCodeIndex.Find(code);
        // A lower slot that already holds the code keeps its entry.
        if (found < 0 || found > slot) FCodeIndex.Set(code, slot);
    }
}

int TBldEngine::IndexOfCode(int32_t code) const {
    if (code == -1) return -1;
    return FCodeIndex.Find(code);
}

bool TBldEngine::CharacterExists(int32_t code) const {
    const int slot = IndexOfCode(code);
    return slot >= 0 && !CharTextAt(slot).empty();
}

// A code without a slot or with empty text falls back to slot 0. If the text found has no end mark
// either, a blank character of the font's height is returned, so callers get text with end marks
// as long as the font has one.
Text TBldEngine::GetCharacterText(int32_t code) const {
    int slot = IndexOfCode(code);
    if (slot < 0 || CharTextAt(slot).empty()) slot = 0;
    const Text& text = CharTextAt(slot);
    const Text& mark = FFontValues.CharDelimiter;
    if (!mark.empty() && text.find(mark) != Text::npos) return text;
    return BlankCharacter();
}

// Turns stored text into bare rows, taking its last character as the end mark: "ab@", "cd@@"
// becomes "ab", "cd". A row made of end marks alone becomes empty.
std::vector<Text> TBldEngine::SplitCharacterRows(const Text& text) {
    std::vector<Text> rows = SplitLines(text);
    if (text.empty()) return rows;
    // Only the closing run of end marks goes: an end mark inside a row is part of the drawing.
    const char32_t mark = text.back();
    for (Text& row : rows) {
        const size_t keep = row.find_last_not_of(mark);
        row.erase(keep == Text::npos ? 0 : keep + 1);
    }
    return rows;
}

// Takes bare rows and adds the end marks, one per row and a second on the last: "ab", "cd" is
// stored as "ab@", "cd@@". A code that has no slot is ignored, not added.
void TBldEngine::SetCharacterText(int32_t code, const Text& rows) {
    const int slot = IndexOfCode(code);
    if (slot < 0) return;
    const Text& mark = FFontValues.CharDelimiter;
    Text text;
    const std::vector<Text> lines = SplitLines(rows);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += U"\r\n";
        text += lines[i] + mark;
    }
    FCharTexts[slot] = text + mark;
}

// Unlike SetCharacterText, expects text that already carries its end marks and stores it
// unchanged.
void TBldEngine::SetStoredCharacterText(int32_t code, const Text& stored) {
    const int slot = IndexOfCode(code);
    if (slot >= 0) FCharTexts[slot] = stored;
}

TFontState TBldEngine::FontState() const {
    // The values are matched by position, so their order must follow the members of TFontState.
    // The code index is left out because it can be rebuilt from the codes.
    return {FFontValues, FComments,    FCharTexts,    FCharCodes,  FCharCount,
            FLowestCode, FHighestCode, FMaxRowLength, FFontLoaded, FReadAsUtf8};
}

void TBldEngine::RestoreFontState(const TFontState& state) {
    FFontValues = state.Values;
    FComments = state.Comments;
    FCharTexts = state.CharTexts;
    FCharCodes = state.CharCodes;
    FCharCount = state.CharCount;
    FLowestCode = state.LowestCode;
    FHighestCode = state.HighestCode;
    FMaxRowLength = state.MaxRowLength;
    FFontLoaded = state.Loaded;
    FReadAsUtf8 = state.ReadAsUtf8;
    RebuildCodeIndex();
}

// The character is as wide as it is high: height 2 with the mark "@" gives two rows of two spaces,
// the first ending in "@" and the last in "@@".
Text TBldEngine::BlankCharacter() const {
    const int height = FFontValues.Height;
    const Text& mark = FFontValues.CharDelimiter;
    const Text row = Text(height, U' ') + mark;
    Text text;
    for (int i = 0; i < height; ++i) {
        if (i) text += U"\r\n";
        text += row;
    }
    return text + mark;
}

bool TBldEngine::IsRequiredCharacter(int32_t code) {
    return (code >= 32 && code <= 126) ||
           std::find(std::begin(kRequiredExtra), std::end(kRequiredExtra), code) !=
               std::end(kRequiredExtra);
}

// Finds the place by code, below, above or between those present, without sorting the table.
// Adding 68 to 32, 65, 70 scans from the end, stops at 65 in slot 1 and inserts at slot 2.
bool TBldEngine::AddCharacter(int32_t code) {
    // The last slot stays free so that the character after the last one is always empty.
    if (code == -1 || CharacterExists(code) || FCharCount >= LastSlot) return false;
    int insertAt;
    if (code < FLowestCode) {
        insertAt = 0;
    } else if (code > FHighestCode) {
        insertAt = IndexOfCode(FHighestCode) + 1;
    } else {
        // Stands if no slot holds a lower code: the new character then goes behind slot 0, which
        // remains the fallback.
        insertAt = 1;
        for (int slot = static_cast<int>(FCharCodes.size()) - 1; slot >= 0; --slot) {
            if (FCharCodes[slot] != -1 && FCharCodes[slot] < code) {
                insertAt = slot + 1;
                break;
            }
        }
    }
    // Past the last slot there is no room: the code is refused rather than lost.
    if (insertAt > LastSlot) return false;
    // The slots from insertAt on move up by one; what was in the last slot is lost.
    UseSlots(insertAt);
    FCharTexts.insert(FCharTexts.begin() + insertAt, BlankCharacter());
    FCharCodes.insert(FCharCodes.begin() + insertAt, code);
    // Cuts the table back to its limit and also re-indexes the slots that moved up.
    KeepSlots(SlotCount);
    FLowestCode = std::min(FLowestCode, code);
    FHighestCode = std::max(FHighestCode, code);
    ++FCharCount;
    return true;
}

// False means only that the code is required; deleting a code the font lacks still returns true.
bool TBldEngine::DeleteCharacter(int32_t code) {
    if (IsRequiredCharacter(code)) return false;
    const int slot = IndexOfCode(code);
    if (slot >= 0) RemoveCharacterAt(slot);
    return true;
}

// An index beyond the slots in use clears nothing, but the table is still packed and the count and
// code limits are recomputed.
void TBldEngine::RemoveCharacterAt(int index) {
    if (index < 0 || index > LastSlot) return;
    if (static_cast<size_t>(index) < FCharCodes.size()) {
        FCharTexts[index].clear();
        FCharCodes[index] = -1;
    }
    PackCharacters();
}

// Slides the used slots down over the empty ones in their present order: 32, -1, 65 becomes 32, 65
// with a count of 2. The write position never passes the read position, so no unread slot is
// overwritten.
void TBldEngine::PackCharacters() {
    int write = 0;
    int32_t highest = 0;
    for (int read = 0; read < static_cast<int>(FCharCodes.size()); ++read) {
        if (FCharCodes[read] == -1) continue;
        // Moving a string onto itself could lose its text, so a slot already in place is left
        // alone.
        if (read != write) {
            FCharTexts[write] = std::move(FCharTexts[read]);
            FCharCodes[write] = FCharCodes[read];
        }
        highest = std::max(highest, FCharCodes[write]);
        ++write;
    }
    KeepSlots(write);
    FCharCount = write;
    // The empty slot after the last character counts as the lowest code, so that AddCharacter
    // never puts a code of 0 or more in front of the fallback character in slot 0.
    FLowestCode = write < SlotCount ? -1 : *std::min_element(FCharCodes.begin(), FCharCodes.end());
    FHighestCode = highest;
}

void TBldEngine::ClearCharacters() {
    FCharCount = 0;
    // Slot 0 keeps its text and code if it has them, so GetCharacterText can still fall back on
    // it; LoadFontFile drops that one too when a load fails.
    KeepSlots(1);
}

void TBldEngine::NewFont(uint8_t height) {
    ClearCharacters();
    // Must come before BlankCharacter, which takes its size from this height.
    FFontValues.Height = height;
    const Text blank = BlankCharacter();
    // 95 ASCII codes and 7 extra ones make 102 slots; they are filled directly below, so the index
    // is rebuilt once at the end.
    UseSlots(126 - 32 + 1 + static_cast<int>(std::size(kRequiredExtra)));
    int slot = 0;
    for (int32_t code = 32; code <= 126; ++code, ++slot) {
        FCharTexts[slot] = blank;
        FCharCodes[slot] = code;
    }
    for (int32_t code : kRequiredExtra) {
        FCharTexts[slot] = blank;
        FCharCodes[slot++] = code;
    }
    FCharCount = slot;
    RebuildCodeIndex();
}

// Rows are kept from the top: going from 3 to 5 adds two blank rows at the bottom, going from 3 to
// 2 drops the last row. The end marks are stripped first and set again, since a different row may
// now be the last and need the double mark.
void TBldEngine::ChangeFontHeight(uint16_t oldHeight, uint16_t newHeight) {
    const Text& mark = FFontValues.CharDelimiter;
    for (int slot = 0; slot < FCharCount && slot < static_cast<int>(FCharTexts.size()); ++slot) {
        if (FCharTexts[slot].empty()) continue;
        const std::vector<Text> rows = SplitCharacterRows(FCharTexts[slot]);
        const size_t width = rows.empty() ? 0 : rows[0].size();
        Text text;
        for (size_t i = 0; i < newHeight; ++i) {
            if (i) text += U"\r\n";
            // Rows a character lacks count as blank rows of its width.
            text += (i < oldHeight && i < rows.size() ? rows[i] : Text(width, U' ')) + mark;
        }
        FCharTexts[slot] = text + mark;
    }
    FFontValues.Height = static_cast<uint8_t>(newHeight);
}

Text TBldEngine::GetComments() const {
    Text text;
    if (!FFontLoaded || FFontValues.CommentLines == 0) return text;
    for (const Text& line : FComments) text += line + U"\r\n";
    return text;
}

void TBldEngine::SetComments(const Text& text) {
    FComments = SplitLines(text);
    // The count is kept in 16 bits, so the list is cut to 65535 lines to keep both in step; 65536
    // would be stored as 0.
    if (FComments.size() > UINT16_MAX) FComments.resize(UINT16_MAX);
    FFontValues.CommentLines = static_cast<uint16_t>(FComments.size());
}

// The lowest byte is written first, so red sits in the low byte: 0x0080FF gives "#FF8000". Bits
// above the low 24 are ignored.
Text TBldEngine::ColorToHtml(uint32_t color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Text text = U"#";
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t byte = (color >> shift) & 0xFF;
        text += static_cast<char32_t>(kDigits[byte >> 4]);
        text += static_cast<char32_t>(kDigits[byte & 0xF]);
    }
    return text;
}

// The inverse of ColorToHtml. Empty text counts as color 0, while a wrong length, a missing "#" or
// a character that is no hex digit gives no value.
std::optional<uint32_t> TBldEngine::HtmlToColor(const Text& text) {
    if (text.empty()) return 0u;
    if (text.size() != 7 || text[0] != U'#') return std::nullopt;
    uint32_t color = 0;
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "#FF8000" the pairs give 255, 128 and 0, shifted by 0, 8 and 16 bits, which makes
        // 0x0080FF.
        color |= static_cast<uint32_t>(high * 16 + low) << (8 * i);
    }
    return color;
}

}  // namespace lettering
