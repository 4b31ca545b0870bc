// Small text routines shared by the font readers, the XML format and the layout. Positions are
// counted from 1, as the layout's rules are stated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Text.h"

namespace lettering {

// ---- Font file reading ----
// Every separator starts a new item; two separators in a row give an empty item; a final
// separator adds none.
std::vector<Text> SplitText(const Text& text, char32_t separator);
// Tabs count as spaces; leading spaces skipped; the word ends at the next space.
Text FirstWord(const Text& line);
bool IsDigits(std::u32string_view text);
// Nothing for an empty or malformed number.
std::optional<int64_t> DecToInt(std::u32string_view text);
std::optional<int64_t> HexToInt(std::u32string_view text);
// -1 for a digit outside 0..7 or a value past INT32_MAX; 0 for an empty text.
int64_t OctToInt(std::u32string_view text);
// Nothing for nothing or a value outside int32.
std::optional<int32_t> ToInt32(std::optional<int64_t> value);
Text TrimRowRight(const Text& row);
// The file name without its folder, up to its first ".".
std::string FileBaseName(const std::string& fileName);
// The codes of a FIGfont's untagged characters after 32..126, in the file order Ä Ö Ü ä ö ü ß.
inline constexpr int32_t FigGermanCodes[7] = {196, 214, 220, 228, 246, 252, 223};
// How the FIGfont reader takes a line where a character may start, the font's end mark being
// mark: a code tag (IsTag) with its code (nothing when the number cannot be read), or else the
// character's first row.
struct TFigCodeTag {
    bool IsTag = false;
    std::optional<int32_t> Code;
};
TFigCodeTag FigCodeTag(std::u32string_view line, char32_t mark);

// ---- XML font format ----
// The text between the first opening tag and the first closing tag, both searched from the start;
// empty when either tag is missing or the closing tag does not come after the opening one.
Text TagValue(const Text& text, const Text& openingTag, const Text& closingTag);
// Two spaces per level, then the text.
Text IndentLine(int level, const Text& text);
// Today's date in the short form of the C++ global locale ("%x"), as the conversion comment
// of a font saved as XML states it.
Text TodayShortDate();
// An XML font file's bytes as its declaration names them: UTF-8, or ISO-8859-1 / Windows-1252
// read as Windows-1252; as DecodeFontBytes when the first line declares neither. NUL ends the text.
// utf8, when given, tells which of the two it was.
Text DecodeXmlFontBytes(std::string_view bytes, bool* utf8 = nullptr);

// ---- Font files written ----
// Writes the bytes through the checked save routine (SaveFileSafely), so a failure at any point
// leaves the target as it was. Raises TEngineError naming the file and the reason.
void ReplaceFile(const std::string& fileName, const std::string& bytes);

// ---- Layout (blank is the only empty character) ----
int LastNonBlank(const Text& row, int from);
int FirstNonBlank(const Text& row, int from);
Text MirrorRow(const Text& row);
Text PadRight(const Text& row, int width);

}  // namespace lettering
