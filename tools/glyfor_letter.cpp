// glyfor-letter: the lettering engine on the command line. Prints a font's header values,
// converts a font to an XML font or a FIGfont, or letters text from the arguments or the standard
// input.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BldEngine.h"
#include "Text.h"

namespace {

using lettering::TBldEngine;
using lettering::Text;

constexpr const char* kProgram = "glyfor-letter";

// A command line that cannot be carried out as given (exit code 2).
struct UsageError {
    std::string message;
};

// ---- Rule flags ----

enum class RuleGroup { None, Horizontal, Vertical };

struct RuleFlag {
    const char* name;  // as --info prints it
    bool TBldEngine::*field;
    RuleGroup group;   // which of --hrules / --vrules sets it
    const char* word;  // its word in those lists
};

// In declared order, which is the order --info lists them in.
constexpr RuleFlag kRuleFlags[] = {
    {"UniversalSmushH", &TBldEngine::UniversalSmushH, RuleGroup::Horizontal, "universal"},
    {"HardblankH", &TBldEngine::HardblankH, RuleGroup::Horizontal, "hardblank"},
    {"EqualH", &TBldEngine::EqualH, RuleGroup::Horizontal, "equal"},
    {"LowlineH", &TBldEngine::LowlineH, RuleGroup::Horizontal, "lowline"},
    {"HierarchyH", &TBldEngine::HierarchyH, RuleGroup::Horizontal, "hierarchy"},
    {"PairH", &TBldEngine::PairH, RuleGroup::Horizontal, "pair"},
    {"BigXH", &TBldEngine::BigXH, RuleGroup::Horizontal, "bigx"},
    {"FullWidth", &TBldEngine::FullWidth, RuleGroup::None, ""},
    {"Kerning", &TBldEngine::Kerning, RuleGroup::None, ""},
    {"UniversalSmushV", &TBldEngine::UniversalSmushV, RuleGroup::Vertical, "universal"},
    {"EqualV", &TBldEngine::EqualV, RuleGroup::Vertical, "equal"},
    {"LowlineV", &TBldEngine::LowlineV, RuleGroup::Vertical, "lowline"},
    {"HierarchyV", &TBldEngine::HierarchyV, RuleGroup::Vertical, "hierarchy"},
    {"MiddleLowV", &TBldEngine::MiddleLowV, RuleGroup::Vertical, "middlelow"},
    {"SupersmushV", &TBldEngine::SupersmushV, RuleGroup::Vertical, "supersmush"},
    {"Fitting", &TBldEngine::Fitting, RuleGroup::None, ""},
};

std::string RuleWords(RuleGroup group) {
    std::string words;
    for (const RuleFlag& rule : kRuleFlags) {
        if (rule.group != group) continue;
        if (!words.empty()) words += ',';
        words += rule.word;
    }
    return words;
}

// ---- Option values ----

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> SplitList(std::string_view list) {
    std::vector<std::string_view> items;
    if (Trim(list).empty()) return items;
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        items.push_back(Trim(list.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return items;
}

int64_t ParseInteger(std::string_view option, std::string_view value, int64_t low, int64_t high) {
    const std::string_view digits = Trim(value);
    int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        number < low || number > high) {
        throw UsageError{std::string(option) + ": '" + std::string(value) +
                         "' is not a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high)};
    }
    return number;
}

// ---- The lettering options ----

using EngineChange = std::function<void(TBldEngine&)>;

// What the lettering options ask for. Engine changes are kept in command-line order and made
// once the font is loaded, so that they replace what the font selected.
struct LetteringRequest {
    std::vector<EngineChange> changes;
    int margin = 0;
    std::optional<lettering::TTextUnicode> codes;
    bool lettering = true;
    // Colours, set after every other change so that their order on the command line does not
    // matter (the reverse exchanges the colours as they are then).
    std::optional<lettering::TGradientStyle> colorStyle;
    std::optional<Text> colorBegin;
    std::optional<Text> colorEnd;
    bool verticalGradient = false;
    bool colorReverse = false;
    bool html = false;
};

using OptionAction =
    std::function<void(std::string_view option, std::string_view value, LetteringRequest& request)>;

struct Option {
    const char* name;
    const char* valueName;  // nullptr: the option takes no value
    const char* help;
    OptionAction action;
};

OptionAction SetFlag(bool TBldEngine::*field, bool value) {
    return [field, value](std::string_view, std::string_view, LetteringRequest& request) {
        request.changes.push_back([field, value](TBldEngine& engine) { engine.*field = value; });
    };
}

OptionAction CallSetter(void (TBldEngine::*setter)(bool), bool value) {
    return [setter, value](std::string_view, std::string_view, LetteringRequest& request) {
        request.changes.push_back([setter, value](TBldEngine& engine) { (engine.*setter)(value); });
    };
}

OptionAction SetSpring(int8_t TBldEngine::*field) {
    return [field](std::string_view option, std::string_view value, LetteringRequest& request) {
        const auto spring = static_cast<int8_t>(ParseInteger(option, value, -128, 127));
        request.changes.push_back([field, spring](TBldEngine& engine) { engine.*field = spring; });
    };
}

OptionAction SetPrintDirection(uint8_t direction) {
    return [direction](std::string_view, std::string_view, LetteringRequest& request) {
        request.changes.push_back(
            [direction](TBldEngine& engine) { engine.RightToLeft = direction == 1; });
    };
}

// Exactly the listed flags of the group are set; the others of the group are cleared.
OptionAction SetRules(RuleGroup group) {
    return [group](std::string_view option, std::string_view value, LetteringRequest& request) {
        std::vector<bool TBldEngine::*> chosen;
        for (std::string_view word : SplitList(value)) {
            const RuleFlag* found = nullptr;
            for (const RuleFlag& rule : kRuleFlags)
                if (rule.group == group && word == rule.word) found = &rule;
            if (found == nullptr) {
                throw UsageError{std::string(option) + ": unknown rule '" + std::string(word) +
                                 "' (choose from " + RuleWords(group) + ")"};
            }
            chosen.push_back(found->field);
        }
        request.changes.push_back([group, chosen](TBldEngine& engine) {
            for (const RuleFlag& rule : kRuleFlags)
                if (rule.group == group) engine.*rule.field = false;
            for (bool TBldEngine::*field : chosen) engine.*field = true;
        });
    };
}

void SetThreads(std::string_view option, std::string_view value, LetteringRequest& request) {
    const auto threads = static_cast<int>(ParseInteger(option, value, 1, 2));
    request.changes.push_back([threads](TBldEngine& engine) { engine.LetteringThreads = threads; });
}

void SetMargin(std::string_view option, std::string_view value, LetteringRequest& request) {
    request.margin = static_cast<int>(ParseInteger(option, value, 0, 200));
}

void SetCodes(std::string_view option, std::string_view value, LetteringRequest& request) {
    const std::vector<std::string_view> items = SplitList(value);
    if (items.empty()) throw UsageError{std::string(option) + ": the code list is empty"};
    lettering::TTextUnicode codes;
    codes.reserve(items.size());
    for (std::string_view item : items)
        codes.push_back(static_cast<int32_t>(ParseInteger(option, item, INT32_MIN, INT32_MAX)));
    request.codes = std::move(codes);
}

void NoLettering(std::string_view, std::string_view, LetteringRequest& request) {
    request.lettering = false;
    request.changes.push_back([](TBldEngine& engine) { engine.SetLetterize(false); });
}

// ---- Colours ----

struct ColorStyle {
    const char* word;
    lettering::TGradientStyle style;
};

constexpr ColorStyle kColorStyles[] = {
    {"none", lettering::TGradientStyle::gsNone},
    {"regular", lettering::TGradientStyle::gsGradientRegular},
    {"mirror", lettering::TGradientStyle::gsGradientMirror},
    {"rainbow1", lettering::TGradientStyle::gsRainbow1},
    {"rainbow2", lettering::TGradientStyle::gsRainbow2},
    {"rasta1", lettering::TGradientStyle::gsRasta1},
    {"rasta2", lettering::TGradientStyle::gsRasta2},
    {"metal1", lettering::TGradientStyle::gsMetal1},
    {"metal2", lettering::TGradientStyle::gsMetal2},
    {"elected1", lettering::TGradientStyle::gsElected1},
    {"elected2", lettering::TGradientStyle::gsElected2},
    {"kaki1", lettering::TGradientStyle::gsKaki1},
    {"kaki2", lettering::TGradientStyle::gsKaki2},
};

void SetColorStyle(std::string_view option, std::string_view value, LetteringRequest& request) {
    std::string words;
    for (const ColorStyle& style : kColorStyles) {
        if (Trim(value) == style.word) {
            request.colorStyle = style.style;
            return;
        }
        words += std::string(words.empty() ? "" : ",") + style.word;
    }
    throw UsageError{std::string(option) + ": unknown colour style '" + std::string(value) +
                     "' (choose from " + words + ")"};
}

OptionAction SetColor(std::optional<Text> LetteringRequest::*field) {
    return [field](std::string_view option, std::string_view value, LetteringRequest& request) {
        const Text color = lettering::DecodeUtf8(Trim(value));
        if (!lettering::IsHtmlColor(color)) {
            throw UsageError{std::string(option) + ": '" + std::string(value) +
                             "' is not a colour of the form #RRGGBB"};
        }
        request.*field = color;
    };
}

OptionAction SetRequestFlag(bool LetteringRequest::*field) {
    return [field](std::string_view, std::string_view, LetteringRequest& request) {
        request.*field = true;
    };
}

void ApplyColors(TBldEngine& engine, const LetteringRequest& request) {
    if (request.colorBegin) engine.SetColorHtmlBegin(*request.colorBegin);
    if (request.colorEnd) engine.SetColorHtmlEnd(*request.colorEnd);
    if (request.colorStyle) engine.SetGradientStyle(*request.colorStyle);
    engine.SetGradientDirection(request.verticalGradient
                                    ? lettering::TGradientDirection::gdVertical
                                    : lettering::TGradientDirection::gdHorizontal);
    engine.SetColorReverse(request.colorReverse);
    engine.SetColorizeHtml(request.colorStyle.has_value());
}

const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"--hspring", "N", "horizontal spring: -1 smushing, 0 fitting, above 0 blank columns",
         SetSpring(&TBldEngine::HorizontalSpring)},
        {"--vspring", "N",
         "vertical spring: below 0 rows of overlap, 0 touching, above 0 empty rows",
         SetSpring(&TBldEngine::VerticalSpring)},
        {"--kerning", nullptr, "kerning on", SetFlag(&TBldEngine::Kerning, true)},
        {"--no-kerning", nullptr, "kerning off", SetFlag(&TBldEngine::Kerning, false)},
        {"--fitting", nullptr, "vertical fitting on (vertical spring taken as 0)",
         SetFlag(&TBldEngine::Fitting, true)},
        {"--no-fitting", nullptr, "vertical fitting off", SetFlag(&TBldEngine::Fitting, false)},
        {"--full-width", nullptr, "full width on", SetFlag(&TBldEngine::FullWidth, true)},
        {"--no-full-width", nullptr, "full width off", SetFlag(&TBldEngine::FullWidth, false)},
        {"--hrules", "LIST",
         "exactly these horizontal smushing rules (comma-separated, empty for none):\n"
         "universal,hardblank,equal,lowline,hierarchy,pair,bigx",
         SetRules(RuleGroup::Horizontal)},
        {"--vrules", "LIST",
         "exactly these vertical smushing rules (comma-separated, empty for none):\n"
         "universal,equal,lowline,hierarchy,middlelow,supersmush",
         SetRules(RuleGroup::Vertical)},
        {"--rtl", nullptr, "print right to left", SetPrintDirection(1)},
        {"--ltr", nullptr, "print left to right", SetPrintDirection(0)},
        {"--reverse", nullptr, "mirror every big line",
         CallSetter(&TBldEngine::SetTextReverse, true)},
        {"--mark-lines", nullptr, "mark the rows the vertical spring inserts or merges",
         SetFlag(&TBldEngine::MarkInsertedLines, true)},
        {"--no-lettering", nullptr, "pass the text through unlettered", NoLettering},
        {"--margin", "N", "move the result to a left margin of N blanks (0 to 200)", SetMargin},
        {"--threads", "N", "letter a long text on at most N threads (1 or 2; default 1)",
         SetThreads},
        {"--codes", "LIST",
         "letter these comma-separated character codes instead of a text;\n13 ends a line",
         SetCodes},
        {"--color", "STYLE",
         "colour the lettering in 24-bit terminal colours: none (the begin colour),\n"
         "regular, mirror, rainbow1, rainbow2, rasta1, rasta2, metal1, metal2,\n"
         "elected1, elected2, kaki1, kaki2 (1: palette in order, 2: at random)",
         SetColorStyle},
        {"--color-begin", "#RRGGBB", "begin colour of the gradient (default #00FFFF)",
         SetColor(&LetteringRequest::colorBegin)},
        {"--color-end", "#RRGGBB", "end colour of the gradient (default #0000FF)",
         SetColor(&LetteringRequest::colorEnd)},
        {"--vertical-gradient", nullptr, "run the colours down the lines instead of across",
         SetRequestFlag(&LetteringRequest::verticalGradient)},
        {"--color-reverse", nullptr, "reverse the order of the colours",
         SetRequestFlag(&LetteringRequest::colorReverse)},
        {"--html", nullptr,
         "write a complete HTML page (UTF-8) instead of text, coloured\nwhen --color is given",
         SetRequestFlag(&LetteringRequest::html)},
    };
    return options;
}

const Option* FindOption(std::string_view name) {
    for (const Option& option : Options())
        if (name == option.name) return &option;
    return nullptr;
}

// ---- Output ----

// Writes everything or reports the failure: a full disk or a closed pipe is an error, not success.
bool WriteOut(const std::string& bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        return false;
    return std::fflush(stdout) == 0;
}

int OutputFailed() {
    std::fprintf(stderr, "%s: cannot write the output: %s\n", kProgram, std::strerror(errno));
    return 1;
}

// Prints the text as UTF-8 with LF line ends (the engine ends lines with CR LF), the last line
// ended too. Encoded straight into one small buffer: a lettered text can be hundreds of megabytes.
bool WriteText(const Text& text) {
    constexpr size_t kPiece = 1 << 16;
    std::string bytes;
    bytes.reserve(kPiece + 4);
    const auto flush = [&bytes] {
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        bytes.clear();
        return written;
    };
    char32_t last = U'\n';
    for (size_t i = 0; i < text.size(); ++i) {
        last = text[i];
        if (last == U'\r') {
            last = U'\n';
            if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        }
        if (last < 0x80)
            bytes += static_cast<char>(last);
        else
            bytes += lettering::EncodeUtf8(Text(1, last));
        if (bytes.size() >= kPiece && !flush()) return false;
    }
    if (last != U'\n') bytes += '\n';
    if (!bytes.empty() && !flush()) return false;
    return std::fflush(stdout) == 0;
}

// Prints coloured lines with 24-bit terminal colours: a colour escape before every run, the
// colours reset at the end of every line that has any, LF line ends.
bool WriteColored(const lettering::TColouredText& lines) {
    constexpr size_t kPiece = 1 << 16;
    std::string bytes;
    bytes.reserve(kPiece + 256);
    for (const lettering::TColouredLine& line : lines) {
        for (const lettering::TColourRun& run : line.Runs) {
            bytes += "\x1b[38;2;" + std::to_string(run.Color.Red) + ';' +
                     std::to_string(run.Color.Green) + ';' + std::to_string(run.Color.Blue) + 'm';
            bytes += lettering::EncodeUtf8(line.Line.substr(run.Start, run.Length));
        }
        bytes += line.Runs.empty() ? "\n" : "\x1b[0m\n";
        if (bytes.size() >= kPiece) {
            if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return false;
            bytes.clear();
        }
    }
    return WriteOut(bytes);
}

void PrintHelp() {
    std::string help =
        "Usage:\n"
        "  glyfor-letter -f FONT [OPTION ...] [TEXT ...]\n"
        "  glyfor-letter --info FONT\n"
        "  glyfor-letter --to-xml FONT OUT\n"
        "  glyfor-letter --to-flf FONT OUT\n"
        "  glyfor-letter --help | -h\n"
        "\n"
        "Sets TEXT (the words joined by one blank) in big letters with FONT, a FIGfont (.flf,\n"
        "also zip-packed) or an XML font (.xml). Without TEXT the whole standard input is\n"
        "lettered, one big line per input line. Input is UTF-8 (bytes that are not UTF-8 count as\n"
        "Latin-1); output is UTF-8 with LF line ends.\n"
        "\n"
        "  --info FONT         print the font's header values, character count and rule flags\n"
        "  --to-xml FONT OUT   convert FONT to an XML font written to OUT\n"
        "  --to-flf FONT OUT   convert FONT to a FIGfont written to OUT\n"
        "  -f, --font FONT     the font to letter with\n"
        "  --                  end of options: every later argument is text\n"
        "\n"
        "Lettering options (what is not given stays as the font selects it):\n";
    for (const Option& option : Options()) {
        std::string head = std::string("  ") + option.name;
        if (option.valueName != nullptr) head += std::string(" ") + option.valueName;
        // A head too long for its column stands on a line of its own.
        if (head.size() >= 22) {
            help += head + "\n";
            head.clear();
        }
        head.resize(22, ' ');
        std::string_view text = option.help;
        for (size_t nl; (nl = text.find('\n')) != std::string_view::npos;) {
            help += head + std::string(text.substr(0, nl)) + "\n";
            head.assign(22, ' ');
            text.remove_prefix(nl + 1);
        }
        help += head + std::string(text) + "\n";
    }
    help +=
        "\n"
        "Exit status: 0 done; 1 the font cannot be loaded, the input cannot be read, the text\n"
        "cannot be lettered (not enough memory, a vertical overlap above the first row) or the\n"
        "output cannot be written; 2 usage error.\n";
    std::fputs(help.c_str(), stdout);
}

// ---- Modes ----

bool LoadFont(TBldEngine& engine, const std::string& fileName) {
    if (engine.LoadFontFile(fileName)) return true;
    std::fprintf(stderr, "%s: cannot load the font '%s'\n", kProgram, fileName.c_str());
    return false;
}

int ShowInfo(const std::string& fontFile) {
    TBldEngine engine;
    if (!LoadFont(engine, fontFile)) return 1;
    const lettering::TFontValues& v = engine.FFontValues;
    const auto text = [](const Text& t) { return lettering::EncodeUtf8(t); };
    const auto character = [](char32_t c) { return lettering::EncodeUtf8(Text(1, c)); };
    const std::pair<const char*, std::string> lines[] = {
        {"font-name", text(v.FontName)},
        {"author", text(v.Author)},
        {"year", text(v.Year)},
        {"style", text(v.Style)},
        {"signature", text(v.Signature)},
        {"hardblank", character(v.Hardblank)},
        {"font-height", std::to_string(v.Height)},
        {"baseline", std::to_string(v.Baseline)},
        {"max-length", std::to_string(v.MaxLength)},
        {"old-layout", std::to_string(v.OldLayout)},
        {"comment-lines", std::to_string(v.CommentLines)},
        {"print-direction", std::to_string(v.PrintDirection)},
        {"full-layout", std::to_string(v.FullLayout)},
        {"codetag-count", std::to_string(v.CodetagCount)},
        {"color-begin", text(v.ColorBegin)},
        {"color-end", text(v.ColorEnd)},
        {"char-opacity", character(v.CharOpacity)},
        {"char-delimiter", text(v.CharDelimiter)},
        {"file-ext", text(v.FileExt)},
        {"char-count", std::to_string(engine.CharCount())},
    };
    std::string out;
    for (const auto& [name, value] : lines) out += std::string(name) + ": " + value + "\n";
    std::string rules;
    for (const RuleFlag& rule : kRuleFlags) {
        if (!(engine.*rule.field)) continue;
        if (!rules.empty()) rules += ' ';
        rules += rule.name;
    }
    out += "rules: " + rules + "\n";
    return WriteOut(out) ? 0 : OutputFailed();
}

int Convert(const std::string& fontFile, const std::string& outFile,
            void (TBldEngine::*save)(const std::string&)) {
    TBldEngine engine;
    if (!LoadFont(engine, fontFile)) return 1;
    try {
        (engine.*save)(outFile);
    } catch (const lettering::TEngineError& error) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
        return 1;
    }
    return 0;
}

std::optional<std::string> ReadStandardInput() {
    std::string bytes;
    // A file read in full is read into room of its own size: growing by doubling would hold the
    // text twice while it moves.
    struct stat status;
    const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) && at >= 0 &&
        status.st_size > at)
        bytes.reserve(static_cast<size_t>(status.st_size - at));
    char buffer[1 << 16];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, count);
    if (std::ferror(stdin)) return std::nullopt;
    return bytes;
}

// Writes the lettered rows as UTF-8 lines (LF ends) in blocks of 64 KiB, so that memory stays the
// same whatever the length of the text; a row longer than a block goes out directly. A block the
// size of a pipe's buffer writes as fast as a larger one, whose pages a short text would pay for
// the first time it fills them.
class StandardOutputRows : public lettering::TRowSink {
public:
    static constexpr size_t kBlock = 1 << 16;

    StandardOutputRows() { buffer_.reserve(kBlock); }

    bool PutRow(const lettering::TFinishedRow& row) override {
        const size_t size = row.Indent + row.Cells.size() + row.Padding + 1;
        if (buffer_.size() + size > kBlock && !Flush()) return false;
        if (size <= kBlock) {
            buffer_.append(row.Indent, ' ');
            buffer_.append(row.Cells);
            buffer_.append(row.Padding, ' ');
            buffer_ += '\n';
            return true;
        }
        buffer_.append(row.Indent, ' ');
        if (!Flush() || !Write(row.Cells)) return false;
        buffer_.append(row.Padding, ' ');
        buffer_ += '\n';
        return true;
    }

    bool Finish() { return Flush() && std::fflush(stdout) == 0; }

private:
    static bool Write(std::string_view bytes) {
        return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    }
    bool Flush() {
        const bool written = Write(buffer_);
        buffer_.clear();
        return written;
    }

    std::string buffer_;
};

// A text that cannot be lettered: a message, exit status 1.
int CannotLetter(lettering::TRunStatus status) {
    std::fprintf(stderr, "%s: %s\n", kProgram, lettering::RunStatusMessage(status));
    return 1;
}

int Letter(const std::string& fontFile, const LetteringRequest& request,
           const std::vector<std::string>& words) {
    TBldEngine engine;
    if (!LoadFont(engine, fontFile)) return 1;
    engine.SetColorizeText(false);
    for (const EngineChange& change : request.changes) change(engine);
    ApplyColors(engine, request);

    std::string input;
    if (!request.codes) {
        if (words.empty()) {
            std::optional<std::string> read = ReadStandardInput();
            if (!read) {
                std::fprintf(stderr, "%s: cannot read the standard input: %s\n", kProgram,
                             std::strerror(errno));
                return 1;
            }
            input = std::move(*read);
        } else {
            for (const std::string& word : words) {
                if (!input.empty()) input += ' ';
                input += word;
            }
        }
    }
    if (!request.lettering || request.html || request.colorStyle) {
        // Colours and the page are made from the whole lettering.
        Text result;
        const lettering::TRunStatus status =
            request.codes ? engine.LetterCodesTo(*request.codes, result)
                          : engine.LetterTextTo(lettering::DecodeUtf8(input), result);
        if (status != lettering::TRunStatus::Done) return CannotLetter(status);
        if (request.margin > 0) result = TBldEngine::AddMargin(result, request.margin);
        bool written = false;
        if (request.html) {
            lettering::THtmlPage& page = engine.FHtmlPage;
            page.Width = U"100";
            page.FontFamily = U"monospace";
            page.FontSize = U"10";
            page.PaddingTop = U"0";
            page.PaddingBottom = U"0";
            written =
                WriteText(lettering::HtmlDocument(engine.MakeHtmlPage(result), U"Glyfor Classic"));
        } else if (request.colorStyle) {
            written = WriteColored(engine.ColouredLines(result));
        } else {
            written = WriteText(result);
        }
        return written ? 0 : OutputFailed();
    }

    // The rows go out as they are made: the text is never held lettered.
    StandardOutputRows rows;
    lettering::TRunStatus status;
    if (request.codes) {
        lettering::TCodeArraySource source(*request.codes);
        status = engine.StreamCodes(source, rows, request.margin);
    } else {
        lettering::TUtf8TextSource source(input, engine.FFontValues.Hardblank);
        status = engine.StreamCodes(source, rows, request.margin);
    }
    if (status == lettering::TRunStatus::OutputFailed || !rows.Finish()) return OutputFailed();
    if (status != lettering::TRunStatus::Done) return CannotLetter(status);
    return 0;
}

int Run(std::span<char*> args) {
    for (std::string_view arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return WriteOut("") ? 0 : OutputFailed();
        }
    }
    if (args.empty()) throw UsageError{"no font given (-f FONT)"};
    const std::string_view first = args[0];
    if (first == "--info") {
        if (args.size() != 2) throw UsageError{"--info takes exactly one font file"};
        return ShowInfo(args[1]);
    }
    if (first == "--to-xml") {
        if (args.size() != 3) throw UsageError{"--to-xml takes a font file and an output file"};
        return Convert(args[1], args[2], &TBldEngine::SaveFontAsXml);
    }
    if (first == "--to-flf") {
        if (args.size() != 3) throw UsageError{"--to-flf takes a font file and an output file"};
        return Convert(args[1], args[2], &TBldEngine::SaveFontAsFlf);
    }

    std::optional<std::string> fontFile;
    LetteringRequest request;
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            words.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--info" || arg == "--to-xml" || arg == "--to-flf")
            throw UsageError{std::string(arg) + " must come first"};
        // Both "--name value" and "--name=value" are taken.
        const size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = arg.substr(equals + 1);

        if (name == "-f" || name == "--font") {
            if (!value && ++i < args.size()) value = args[i];
            if (!value || value->empty()) throw UsageError{"-f needs a font file"};
            if (fontFile) throw UsageError{"only one font can be given"};
            fontFile = std::string(*value);
            continue;
        }
        const Option* option = FindOption(name);
        if (option == nullptr) throw UsageError{"unknown option '" + std::string(arg) + "'"};
        if (option->valueName == nullptr) {
            if (value) throw UsageError{std::string(name) + " takes no value"};
        } else if (!value) {
            if (++i >= args.size())
                throw UsageError{std::string(name) + " needs a value " + option->valueName};
            value = args[i];
        }
        option->action(name, value.value_or(""), request);
    }
    if (!fontFile) throw UsageError{"no font given (-f FONT)"};
    if (request.codes && !words.empty())
        throw UsageError{"--codes and a text cannot be given together"};
    if (request.codes && !request.lettering)
        throw UsageError{"--no-lettering has no effect on --codes"};
    if (!request.colorStyle && (request.colorBegin || request.colorEnd ||
                                request.verticalGradient || request.colorReverse))
        throw UsageError{"the colour options need --color STYLE"};
    return Letter(*fontFile, request, words);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::span<char*>(argv + 1, argc > 0 ? argc - 1 : 0));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
                     error.message.c_str(), kProgram);
        return 2;
    } catch (const std::bad_alloc&) {
        // Reading the input or loading the font may run out of memory too.
        std::fprintf(stderr, "%s: %s\n", kProgram,
                     lettering::RunStatusMessage(lettering::TRunStatus::OutOfMemory));
        return 1;
    }
}
