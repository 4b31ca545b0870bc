// The program's own font file: an XML-like text that is written and read with plain text searches,
// not with an XML parser. Nothing is escaped, so the writer refuses any value that would read back
// differently, and it replaces the target file only once the whole file has been written.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <iomanip>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BldEngine.h"
#include "SafeSave.h"
#include "TextUtil.h"
#include "WriterError.h"

namespace lettering {

namespace {

const Text kIso88591Declaration = U"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
const Text kUtf8Declaration = U"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const Text kCommentsOpen = U"<comments><![CDATA[";
const Text kCommentsClose = U"]]></comments>";
const Text kCommentsTag = U"<comments>";
const Text kCharactersTag = U"<characters>";
const Text kCharactersEnd = U"</characters>";
const Text kCdataEnd = U"]]>";

// Names of the elements the header reader searches for, in reading order.
constexpr std::array<std::string_view, 18> kInfoElements = {
    "signature",   "font-name",     "author",      "year",       "style",         "hardblank",
    "font-height", "baseline",      "max-length",  "old-layout", "comment-lines", "print-direction",
    "full-layout", "codetag-count", "color-begin", "color-end",  "char-opacity",  "char-delimiter"};

Text OpenTag(std::string_view name) {
    Text tag = U"<";
    tag += FromAscii(name);
    return tag + U">";
}
Text CloseTag(std::string_view name) {
    return U"</" + FromAscii(name) + U">";
}

bool Contains(const Text& text, const Text& part) {
    return text.find(part) != Text::npos;
}

// Every tag a reader looks for: a header value holding one of them would be found in its place.
const std::vector<Text>& SearchedTags() {
    static const std::vector<Text> tags = [] {
        std::vector<Text> t = {U"<info>",      U"</info>",     kCommentsTag,
                               U"</comments>", kCharactersTag, kCharactersEnd};
        for (auto name : kInfoElements) {
            t.push_back(OpenTag(name));
            t.push_back(CloseTag(name));
        }
        return t;
    }();
    return tags;
}

enum class TCodeBase { Decimal, Hexadecimal, Octal };

struct TCodeTag {
    const char32_t* tag;
    TCodeBase base;
};

// Tested in this order; a tag counts wherever it stands in the line.
constexpr std::array<TCodeTag, 5> kCodeTags = {{{U"UDC", TCodeBase::Decimal},
                                                {U"UHX", TCodeBase::Hexadecimal},
                                                {U"AHX", TCodeBase::Hexadecimal},
                                                {U"HEX", TCodeBase::Hexadecimal},
                                                {U"OCT", TCodeBase::Octal}}};

bool IsCodeLine(const Text& line) {
    for (const auto& t : kCodeTags)
        if (Contains(line, t.tag)) return true;
    return false;
}

Text TrimSpaces(const Text& text) {
    const size_t first = text.find_first_not_of(U' ');
    if (first == Text::npos) return Text();
    return text.substr(first, text.find_last_not_of(U' ') - first + 1);
}

std::optional<int32_t> ToCode(std::optional<int64_t> value) {
    if (!value || *value < -1 || *value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(*value);
}

// The code a code line gives; nothing when the line has no tag or its number cannot be read.
// An octal digit out of range gives -1, a code the final pack drops.
std::optional<int32_t> CodeOfLine(const Text& line) {
    for (const auto& t : kCodeTags) {
        const size_t at = line.find(t.tag);
        if (at == Text::npos) continue;
        const Text rest = line.substr(at + 3);
        switch (t.base) {
            case TCodeBase::Decimal: {
                if (rest.empty()) return 0;
                Text digits;
                for (char32_t c : rest)
                    if (c >= U'0' && c <= U'9') digits.push_back(c);
                if (digits.empty()) return std::nullopt;
                return ToCode(DecToInt(digits));
            }
            case TCodeBase::Hexadecimal:
                return ToCode(HexToInt(TrimSpaces(rest)));
            case TCodeBase::Octal:
                return ToCode(OctToInt(TrimSpaces(rest)));
        }
    }
    return std::nullopt;
}

// A row that ends a character before its last row, when a code line follows it.
bool EndsWithDoubleMark(const Text& row, std::optional<char32_t> mark) {
    return mark && row.size() >= 2 && row[row.size() - 1] == *mark && row[row.size() - 2] == *mark;
}

std::optional<char32_t> EndMarkOf(const Text& firstRow) {
    if (firstRow.empty()) return std::nullopt;
    return firstRow.back();
}

// A stored character text's rows: the text split at CR LF only.
std::vector<Text> RowsOfText(const Text& text) {
    std::vector<Text> rows;
    size_t start = 0;
    for (size_t at; (at = text.find(U"\r\n", start)) != Text::npos; start = at + 2)
        rows.push_back(text.substr(start, at - start));
    rows.push_back(text.substr(start));
    return rows;
}

std::optional<int64_t> HeaderNumber(const Text& text) {
    const auto value = DecToInt(text);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return value;
}

Text Number(int64_t value) {
    return FromAscii(std::to_string(value));
}

[[noreturn]] void Refuse(TWriterRefusal refusal, std::vector<std::string> arguments = {},
                         std::optional<TFontField> field = std::nullopt) {
    throw TWriterError(TWriterFailure::XmlFontRefused, refusal, field, std::move(arguments));
}

// A value written on one line between its tags must come back as it is.
void CheckHeaderValue(TFontField field, const Text& value) {
    if (value.find_first_of(U"\r\n") != Text::npos)
        Refuse(TWriterRefusal::FieldLineBreak, {}, field);
    if (Contains(value, Text(1, U'\0'))) Refuse(TWriterRefusal::FieldNul, {}, field);
    for (const auto& tag : SearchedTags())
        if (Contains(value, tag)) Refuse(TWriterRefusal::FieldHoldsTag, {ToUtf8(tag)}, field);
}

void CheckCommentLine(size_t number, const Text& line) {
    const std::string shown = std::to_string(number);
    if (line.find_first_of(U"\r\n") != Text::npos)
        Refuse(TWriterRefusal::CommentLineBreak, {shown});
    if (Contains(line, Text(1, U'\0'))) Refuse(TWriterRefusal::CommentNul, {shown});
    for (const auto& bad : {kCdataEnd, Text(U"</info>"), kCharactersTag})
        if (Contains(line, bad)) Refuse(TWriterRefusal::CommentHolds, {shown, ToUtf8(bad)});
}

// The rows as the character reader will read them back: each row on its own line, right-trimmed,
// Height rows unless a row ending in its end mark twice is followed by a code line.
std::vector<Text> CheckCharacter(int32_t code, const Text& text, int height) {
    const std::string shownCode = std::to_string(code);
    if (code < 0) Refuse(TWriterRefusal::NegativeCode, {shownCode});
    std::vector<Text> rows = RowsOfText(text);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Text& row = rows[r];
        const std::string shownRow = std::to_string(r + 1);
        if (row.find_first_of(U"\r\n") != Text::npos)
            Refuse(TWriterRefusal::RowLineBreak, {shownRow, shownCode});
        if (Contains(row, Text(1, U'\0'))) Refuse(TWriterRefusal::RowNul, {shownRow, shownCode});
        for (const Text& bad : {kCdataEnd, kCharactersEnd})
            if (Contains(row, bad))
                Refuse(TWriterRefusal::RowHolds, {shownRow, shownCode, ToUtf8(bad)});
        if (TrimRowRight(row) != row)
            Refuse(TWriterRefusal::RowEndsWithSpace, {shownRow, shownCode});
    }
    if (rows.size() > static_cast<size_t>(height))
        Refuse(TWriterRefusal::TooManyRows, {shownCode, std::to_string(height)});
    const auto mark = EndMarkOf(rows.front());
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        if (EndsWithDoubleMark(rows[r], mark) && IsCodeLine(rows[r + 1]))
            Refuse(TWriterRefusal::RowCodeTagAfterDoubleMark,
                   {std::to_string(r + 2), shownCode});
    // A character with fewer rows than the font whose last row does not end it (an XML font's
    // last character may be one) is written with blank rows as wide as its first, as the layout
    // draws it: the file then reads back whole. They end in the mark the text ends with, which
    // the lettering strips from every row; the first row's mark would change the drawing.
    if (rows.size() < static_cast<size_t>(height) && mark &&
        !EndsWithDoubleMark(rows.back(), mark)) {
        const size_t width = TBldEngine::SplitCharacterRows(text).front().size();
        const Text blank = Text(width, U' ') + text.back();
        while (rows.size() + 1 < static_cast<size_t>(height)) rows.push_back(blank);
        rows.push_back(blank + text.back());
    }
    return rows;
}

// The rest of the text after up to count leading spaces.
Text CutIndentation(const Text& line, size_t count) {
    size_t cut = 0;
    while (cut < count && cut < line.size() && line[cut] == U' ') ++cut;
    return line.substr(cut);
}

bool IsBlank(const Text& line) {
    return line.find_first_not_of(U' ') == Text::npos;
}

}  // namespace

void ReplaceFile(const std::string& fileName, const std::string& bytes) {
    try {
        SaveFileSafely(fileName, bytes);
    } catch (const TSaveError& error) {
        throw TWriterError(fileName, error);
    }
}

Text TagValue(const Text& text, const Text& openingTag, const Text& closingTag) {
    const size_t open = text.find(openingTag);
    const size_t close = text.find(closingTag);
    if (open == Text::npos || close == Text::npos) return Text();
    const size_t start = open + openingTag.size();
    if (close <= start) return Text();
    return text.substr(start, close - start);
}

Text IndentLine(int level, const Text& text) {
    return Text(static_cast<size_t>(level > 0 ? 2 * level : 0), U' ') + text;
}

Text TodayShortDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream out;
    out.imbue(std::locale());
    out << std::put_time(&local, "%x");
    return DecodeUtf8(out.str());
}

Text DecodeXmlFontBytes(std::string_view bytes, bool* utf8) {
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    std::string firstLine(bytes.substr(0, bytes.find_first_of("\r\n")));
    for (char& c : firstLine) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (firstLine.find("<?xml") != std::string::npos) {
        for (const char* quote : {"encoding=\"", "encoding='"}) {
            const size_t at = firstLine.find(quote);
            if (at == std::string::npos) continue;
            const size_t start = at + 10;
            const std::string name =
                firstLine.substr(start, firstLine.find(quote[9], start) - start);
            if (name == "utf-8") {
                if (utf8) *utf8 = true;
                return DecodeUtf8(bytes);
            }
            if (name == "iso-8859-1" || name == "windows-1252") {
                if (utf8) *utf8 = false;
                return DecodeCp1252(bytes);
            }
        }
    }
    return DecodeFontBytes(bytes, utf8);
}

bool TBldEngine::ReadFontHeaderXml(const std::vector<Text>& lines) {
    const Text info = TagValue(JoinLines(lines), U"<info>", U"</info>");
    // Without an info block every header value keeps its default.
    if (info.empty()) return true;
    auto value = [&](std::string_view name) {
        return TagValue(info, OpenTag(name), CloseTag(name));
    };
    auto& v = FFontValues;
    // The first field that cannot be read ends the header; the fields after it keep their defaults.
    [&] {
        v.Signature = value("signature");
        v.FontName = value("font-name");
        v.Author = value("author");
        v.Year = value("year");
        v.Style = value("style");
        const Text hardblank = value("hardblank");
        if (hardblank.empty()) return;
        v.Hardblank = hardblank.front();
        const auto height = HeaderNumber(value("font-height"));
        if (!height) return;
        v.Height = static_cast<uint8_t>(*height);
        const auto baseline = HeaderNumber(value("baseline"));
        if (!baseline) return;
        v.Baseline = static_cast<uint8_t>(*baseline);
        const auto maxLength = HeaderNumber(value("max-length"));
        if (!maxLength) return;
        v.MaxLength = static_cast<uint8_t>(*maxLength);
        const auto oldLayout = HeaderNumber(value("old-layout"));
        if (!oldLayout) return;
        v.OldLayout = static_cast<int32_t>(*oldLayout);
        v.BaselineOffset = static_cast<int8_t>(v.Baseline - v.Height);
        // The count is recounted from the lines found, but it must still be a number.
        if (!HeaderNumber(value("comment-lines"))) return;
        const auto printDirection = HeaderNumber(value("print-direction"));
        if (!printDirection) return;
        v.PrintDirection = static_cast<uint8_t>(*printDirection);
        const auto fullLayout = HeaderNumber(value("full-layout"));
        if (!fullLayout) return;
        v.FullLayout = static_cast<int32_t>(*fullLayout);
        const auto codetagCount = HeaderNumber(value("codetag-count"));
        if (!codetagCount) return;
        v.CodetagCount = static_cast<int16_t>(*codetagCount);
        v.ColorBegin = value("color-begin");
        v.ColorEnd = value("color-end");
        const Text opacity = value("char-opacity");
        if (opacity.empty()) return;
        v.CharOpacity = opacity.front();
        v.CharDelimiter = value("char-delimiter");

        // The comment lines stand between the two markers, indented like the line that opens
        // them; the text after the opening marker on its own line is a comment line too, and the
        // blank line before the closing marker is only its indentation.
        const std::vector<Text> parts = SplitLines(TagValue(info, kCommentsOpen, kCommentsClose));
        size_t indentation = 0;
        for (const auto& line : lines) {
            const size_t at = line.find(kCommentsTag);
            if (at != Text::npos) {
                indentation = at;
                break;
            }
        }
        std::vector<Text> comments;
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i == 0) {
                if (!parts[0].empty()) comments.push_back(parts[0]);
            } else {
                comments.push_back(CutIndentation(parts[i], indentation));
            }
        }
        if (parts.size() > 1 && IsBlank(parts.back())) comments.pop_back();
        FComments = std::move(comments);
    }();
    v.CommentLines = static_cast<uint16_t>(FComments.size());
    return true;
}

bool TBldEngine::ReadFontCharactersXml(const std::vector<Text>& lines) {
    const size_t height = FFontValues.Height;
    const size_t count = lines.size();
    size_t i = 0;
    for (size_t l = 0; l < count; ++l) {
        if (Contains(lines[l], kCharactersTag)) {
            i = l + 1;
            break;
        }
    }
    auto blockEnds = [&](size_t l) { return l >= count || Contains(lines[l], kCharactersEnd); };

    while (!blockEnds(i)) {
        if (lines[i].empty()) {
            ++i;
            continue;
        }
        const auto code = CodeOfLine(lines[i]);
        if (!code) return false;
        ++i;
        // A row ending in its end mark twice ends the character early only where a code line or
        // the end of the block follows, so a drawing that ends with the end-mark character stays.
        std::vector<Text> rows;
        size_t firstRowLength = 0;
        std::optional<char32_t> mark;
        while (rows.size() < height && !blockEnds(i)) {
            if (rows.empty()) firstRowLength = lines[i].size();
            rows.push_back(TrimRowRight(lines[i]));
            ++i;
            if (rows.size() == 1) mark = EndMarkOf(rows.front());
            if (EndsWithDoubleMark(rows.back(), mark) && !blockEnds(i) && IsCodeLine(lines[i]))
                break;
        }
        if (rows.empty()) return false;
        YieldToWindow();
        if (!StartCharacter(*code, firstRowLength)) return false;
        for (const auto& row : rows) AppendCharacterRow(row);
    }
    return true;
}

void TBldEngine::SaveFontAsXml(const std::string& fileName) {
    // Everything is prepared on copies; the store changes only once the file is in place.
    std::vector<Text> comments = FComments;
    if (FFontValues.FileExt != U".xml") {
        const Text conversion = U"This is a conversion from " + FFontValues.FontName +
                                U".flf to xml (" + TodayShortDate() + U").";
        comments.insert(comments.begin(), {conversion, Text()});
    }
    if (comments.size() > std::numeric_limits<uint16_t>::max())
        Refuse(TWriterRefusal::TooManyCommentLines,
               {std::to_string(std::numeric_limits<uint16_t>::max())});
    const auto commentLines = static_cast<uint16_t>(comments.size());

    const TFontValues& v = FFontValues;
    const Text hardblank(1, v.Hardblank);
    const Text opacity(1, v.CharOpacity);
    using F = TFontField;
    CheckHeaderValue(F::FontName, v.FontName);
    CheckHeaderValue(F::Author, v.Author);
    CheckHeaderValue(F::Year, v.Year);
    CheckHeaderValue(F::Style, v.Style);
    CheckHeaderValue(F::Signature, v.Signature);
    CheckHeaderValue(F::Hardblank, hardblank);
    CheckHeaderValue(F::SignatureAndHardblank, v.Signature + hardblank);
    CheckHeaderValue(F::ColorBegin, v.ColorBegin);
    CheckHeaderValue(F::ColorEnd, v.ColorEnd);
    CheckHeaderValue(F::Opacity, opacity);
    CheckHeaderValue(F::EndMark, v.CharDelimiter);
    for (size_t i = 0; i < comments.size(); ++i) CheckCommentLine(i + 1, comments[i]);
    if (v.Height == 0) Refuse(TWriterRefusal::HeightZero);

    const int maxLength = std::max<int>(FMaxRowLength, v.MaxLength);
    const int codetagCount = FCharCount - 102;
    std::vector<Text> out;
    auto element = [&](std::string_view name, const Text& value) {
        out.push_back(IndentLine(2, OpenTag(name) + value + CloseTag(name)));
    };
    out.push_back(kIso88591Declaration);
    out.push_back(U"<font xml:space=\"preserve\">");
    out.push_back(IndentLine(1, U"<info>"));
    element("font-name", v.FontName);
    element("author", v.Author);
    element("year", v.Year);
    element("style", v.Style);
    element("header", v.Signature + hardblank + U" " + Number(v.Height) + U" " +
                          Number(v.Baseline) + U" " + Number(maxLength) + U" " +
                          Number(v.OldLayout) + U" " + Number(commentLines) + U" " +
                          Number(v.PrintDirection) + U" " + Number(v.FullLayout) + U" " +
                          Number(codetagCount) + U" " + v.ColorBegin + U" " + v.ColorEnd + U" " +
                          opacity + U" " + v.CharDelimiter);
    element("signature", v.Signature);
    element("hardblank", hardblank);
    element("font-height", Number(v.Height));
    element("baseline", Number(v.Baseline));
    element("max-length", Number(maxLength));
    element("old-layout", Number(v.OldLayout));
    element("comment-lines", Number(commentLines));
    element("print-direction", Number(v.PrintDirection));
    element("full-layout", Number(v.FullLayout));
    element("codetag-count", Number(codetagCount));
    element("color-begin", v.ColorBegin);
    element("color-end", v.ColorEnd);
    element("char-opacity", opacity);
    element("char-delimiter", v.CharDelimiter);
    out.push_back(IndentLine(2, kCommentsOpen));
    for (const auto& line : comments) out.push_back(IndentLine(2, line));
    out.push_back(IndentLine(2, kCommentsClose));
    out.push_back(IndentLine(1, U"</info>"));
    out.push_back(IndentLine(1, U"<characters><![CDATA["));
    bool anyCharacter = false;
    for (int slot = 0; slot <= FCharCount && slot <= LastSlot; ++slot) {
        YieldToWindow();
        const Text& text = CharTextAt(slot);
        if (text.empty()) continue;
        const std::vector<Text> rows = CheckCharacter(CharCodeAt(slot), text, v.Height);
        out.push_back(U"UDC" + Number(CharCodeAt(slot)));
        out.insert(out.end(), rows.begin(), rows.end());
        anyCharacter = true;
    }
    if (!anyCharacter) Refuse(TWriterRefusal::NoCharacters);
    out.push_back(IndentLine(1, U"]]></characters>"));
    out.push_back(U"</font>");

    Text content;
    for (const auto& line : out) content += line + U"\r\n";
    // 8-bit text when every character has a Windows-1252 byte, UTF-8 otherwise.
    std::string bytes;
    if (!EncodeCp1252(content, bytes)) {
        content.replace(0, kIso88591Declaration.size(), kUtf8Declaration);
        bytes = EncodeUtf8(content);
        if (!IsValidUtf8(bytes)) Refuse(TWriterRefusal::NotUnicode);
    }
    ReplaceFile(fileName, bytes);

    FComments = std::move(comments);
    FFontValues.CommentLines = commentLines;
    FFontValues.FileExt = U".xml";
}

}  // namespace lettering
