// glyfor-letter: the lettering engine on the command line. Prints a font's header values,
// converts a font to an XML font or a FIGfont, or letters text from the arguments or the standard
// input.
#include <sys/ioctl.h>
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
#include "FigletLayout.h"
#include "FontLookup.h"
#include "RuleFlags.h"
#include "Text.h"

namespace {

using lettering::RuleFlags;
using lettering::TBldEngine;
using lettering::Text;
using lettering::TLetteringSettings;
using lettering::TRuleFlag;
using lettering::TRuleGroup;

constexpr const char* kProgram = "glyfor-letter";

// A command line that cannot be carried out as given (exit code 2).
struct UsageError {
    std::string message;
};

// ---- Rule flags ----

std::string RuleWords(TRuleGroup group) {
    std::string words;
    for (const TRuleFlag& rule : RuleFlags) {
        if (rule.Group != group) continue;
        if (!words.empty()) words += ',';
        words += rule.Word;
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
    // When terminal colours are printed and in how many colours.
    enum class ColorMode { Auto, Always, Never } colorMode = ColorMode::Auto;
    std::optional<int> colorDepth;  // 16, 256 or 24 (bits); nothing: as the terminal says
    bool classicLayout = false;
};

using OptionAction =
    std::function<void(std::string_view option, std::string_view value, LetteringRequest& request)>;

struct Option {
    const char* name;
    const char* valueName;  // nullptr: the option takes no value
    const char* help;
    OptionAction action;
    // An option of the program's own layout, which it then letters with (as --classic-layout).
    bool ownLayout = false;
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
OptionAction SetRules(TRuleGroup group) {
    return [group](std::string_view option, std::string_view value, LetteringRequest& request) {
        std::vector<bool TLetteringSettings::*> chosen;
        for (std::string_view word : SplitList(value)) {
            const TRuleFlag* found = nullptr;
            for (const TRuleFlag& rule : RuleFlags)
                if (rule.Group == group && word == rule.Word) found = &rule;
            if (found == nullptr) {
                throw UsageError{std::string(option) + ": unknown rule '" + std::string(word) +
                                 "' (choose from " + RuleWords(group) + ")"};
            }
            chosen.push_back(found->Field);
        }
        request.changes.push_back([group, chosen](TBldEngine& engine) {
            for (const TRuleFlag& rule : RuleFlags)
                if (rule.Group == group) engine.*rule.Field = false;
            for (bool TLetteringSettings::*field : chosen) engine.*field = true;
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

void SetColorMode(std::string_view option, std::string_view value, LetteringRequest& request) {
    using Mode = LetteringRequest::ColorMode;
    static constexpr std::pair<const char*, Mode> kModes[] = {
        {"auto", Mode::Auto}, {"always", Mode::Always}, {"never", Mode::Never}};
    for (const auto& [word, mode] : kModes) {
        if (Trim(value) == word) {
            request.colorMode = mode;
            return;
        }
    }
    throw UsageError{std::string(option) + ": unknown mode '" + std::string(value) +
                     "' (choose from auto,always,never)"};
}

void SetColorDepth(std::string_view option, std::string_view value, LetteringRequest& request) {
    const std::string_view depth = Trim(value);
    if (depth == "16" || depth == "256")
        request.colorDepth = depth == "16" ? 16 : 256;
    else if (depth == "24bit" || depth == "truecolor")
        request.colorDepth = 24;
    else
        throw UsageError{std::string(option) + ": unknown depth '" + std::string(value) +
                         "' (choose from 16,256,24bit)"};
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
         SetSpring(&TBldEngine::HorizontalSpring), true},
        {"--vspring", "N",
         "vertical spring: below 0 rows of overlap, 0 touching, above 0 empty rows",
         SetSpring(&TBldEngine::VerticalSpring), true},
        {"--kerning", nullptr, "kerning on", SetFlag(&TBldEngine::Kerning, true), true},
        {"--no-kerning", nullptr, "kerning off", SetFlag(&TBldEngine::Kerning, false), true},
        {"--fitting", nullptr, "vertical fitting on (vertical spring taken as 0)",
         SetFlag(&TBldEngine::Fitting, true), true},
        {"--no-fitting", nullptr, "vertical fitting off", SetFlag(&TBldEngine::Fitting, false),
         true},
        {"--full-width", nullptr, "full width on", SetFlag(&TBldEngine::FullWidth, true), true},
        {"--no-full-width", nullptr, "full width off", SetFlag(&TBldEngine::FullWidth, false),
         true},
        {"--hrules", "LIST",
         "exactly these horizontal smushing rules (comma-separated, empty for none):\n"
         "universal,hardblank,equal,lowline,hierarchy,pair,bigx",
         SetRules(TRuleGroup::Horizontal), true},
        {"--vrules", "LIST",
         "exactly these vertical smushing rules (comma-separated, empty for none):\n"
         "universal,equal,lowline,hierarchy,middlelow,supersmush",
         SetRules(TRuleGroup::Vertical), true},
        {"--rtl", nullptr, "print right to left", SetPrintDirection(1), true},
        {"--ltr", nullptr, "print left to right", SetPrintDirection(0), true},
        {"--reverse", nullptr, "mirror every big line",
         CallSetter(&TBldEngine::SetTextReverse, true), true},
        {"--mark-lines", nullptr, "mark the rows the vertical spring inserts or merges",
         SetFlag(&TBldEngine::MarkInsertedLines, true), true},
        {"--no-lettering", nullptr, "pass the text through unlettered", NoLettering, true},
        {"--margin", "N", "move the result to a left margin of N blanks (0 to 200)", SetMargin},
        {"--threads", "N", "letter a long text on at most N threads (1 or 2; default 1)",
         SetThreads, true},
        {"--codes", "LIST",
         "letter these comma-separated character codes instead of a text;\n13 ends a line",
         SetCodes, true},
        {"--classic-layout", nullptr,
         "letter as the program's window does, not as figlet does: the font's\n"
         "layout read by ranges, universal smushing, vertical rules",
         SetRequestFlag(&LetteringRequest::classicLayout), true},
        {"--color", "STYLE",
         "colour the lettering in terminal colours: none (the begin colour),\n"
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
        {"--color-mode", "MODE",
         "when to colour: auto (default: when the output is a terminal and\n"
         "NO_COLOR is not set), always, never",
         SetColorMode},
        {"--color-depth", "DEPTH",
         "16, 256 or 24bit colours (default: 24bit when COLORTERM is truecolor\n"
         "or 24bit, 256 otherwise)",
         SetColorDepth},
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

// The terminal's colour for an RGB colour: itself in 24 bits, else the nearest of the 256-colour
// palette (its 6x6x6 cube and its greys; the first 16 are the user's own) or of the 16 basic
// colours, as xterm draws them.
std::string ColorEscape(const lettering::TRGB& color, int depth) {
    const int r = color.Red, g = color.Green, b = color.Blue;
    if (depth == 24)
        return "\x1b[38;2;" + std::to_string(r) + ';' + std::to_string(g) + ';' +
               std::to_string(b) + 'm';
    const auto distance = [&](int r2, int g2, int b2) {
        return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
    };
    if (depth == 16) {
        static constexpr int kBasic[16][3] = {
            {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
            {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
            {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
            {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        int best = 0;
        for (int i = 1; i < 16; ++i)
            if (distance(kBasic[i][0], kBasic[i][1], kBasic[i][2]) <
                distance(kBasic[best][0], kBasic[best][1], kBasic[best][2]))
                best = i;
        return "\x1b[" + std::to_string(best < 8 ? 30 + best : 90 + best - 8) + 'm';
    }
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    const auto level = [](int v) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::abs(kLevels[i] - v) < std::abs(kLevels[best] - v)) best = i;
        return best;
    };
    const int lr = level(r), lg = level(g), lb = level(b);
    const int cube = 16 + 36 * lr + 6 * lg + lb;
    const int greyStep = std::clamp(((r + g + b) / 3 - 8 + 5) / 10, 0, 23);
    const int grey = 8 + 10 * greyStep;
    const int index = distance(grey, grey, grey) < distance(kLevels[lr], kLevels[lg], kLevels[lb])
                          ? 232 + greyStep
                          : cube;
    return "\x1b[38;5;" + std::to_string(index) + 'm';
}

// Prints coloured lines with terminal colours of the given depth: a colour escape before every
// run, the colours reset at the end of every line that has any, LF line ends.
bool WriteColored(const lettering::TColouredText& lines, int depth) {
    constexpr size_t kPiece = 1 << 16;
    std::string bytes;
    bytes.reserve(kPiece + 256);
    for (const lettering::TColouredLine& line : lines) {
        for (const lettering::TColourRun& run : line.Runs) {
            bytes += ColorEscape(run.Color, depth);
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

// Whether the terminal colours are printed: always, never, or by default only to a terminal and
// when NO_COLOR is not set (to anything but nothing).
bool ColorsWanted(const LetteringRequest& request) {
    if (!request.colorStyle || request.colorMode == LetteringRequest::ColorMode::Never)
        return false;
    if (request.colorMode == LetteringRequest::ColorMode::Always) return true;
    const char* noColor = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) && (noColor == nullptr || *noColor == '\0');
}

// 24 bits when asked for or when COLORTERM says the terminal has them, 256 colours otherwise.
int ColorDepth(const LetteringRequest& request) {
    if (request.colorDepth) return *request.colorDepth;
    const char* colorTerm = std::getenv("COLORTERM");
    const std::string_view term = colorTerm != nullptr ? colorTerm : "";
    return term == "truecolor" || term == "24bit" ? 24 : 256;
}

void PrintHelp() {
    std::string help =
        "Usage:\n"
        "  glyfor-letter [ -cklnoprstvxDELNRSWX ] [ -d fontdirectory ] [ -f fontfile ]\n"
        "                [ -m smushmode ] [ -w outputwidth ] [ -C controlfile ]\n"
        "                [ -I infocode ] [ OPTION ... ] [ message ]\n"
        "  glyfor-letter --list-fonts | --show-fonts [WORD]\n"
        "  glyfor-letter --info FONT\n"
        "  glyfor-letter --to-xml FONT OUT\n"
        "  glyfor-letter --to-flf FONT OUT\n"
        "  glyfor-letter --help | -h\n"
        "\n"
        "Letters the message (the words joined by blanks, an empty word a line break), or the\n"
        "standard input, as figlet 2.2.5 does, byte for byte: its options, font lookup, layout,\n"
        "width and control files. Input bytes are Latin-1 unless a control file says otherwise\n"
        "(-C utf8); output is UTF-8. Fonts: FIGfonts (.flf, .tlf, also zip-packed) and XML fonts.\n"
        "\n"
        "figlet's options (they may be joined: -kcR, -fsmall, -w250):\n"
        "  -f FONT    the font: a name looked up in the font folder, then as a path (.flf/.tlf\n"
        "             may be left off); default standard\n"
        "  -d DIR     the font folder (default $FIGLET_FONTDIR, else /usr/share/figlet)\n"
        "  -s -S -k -W -o   smushing as the font says, smushing forced, kerning, full width,\n"
        "             overlapping; -m N  layout bits (0 kerning, -1 full width, 1 to 63 rules)\n"
        "  -w N, -t   output width (default 80), the terminal's width\n"
        "  -c -l -r -x   centred, flush left, flush right, by the direction (default)\n"
        "  -L -R -X   left to right, right to left, as the font says (default)\n"
        "  -p -n      paragraph mode (line ends within a paragraph are blanks), normal\n"
        "  -D -E      German characters for [\\]{|}~, normal\n"
        "  -C FILE -N   add a control file (.flc), clear the control files\n"
        "  -I N -v    information: 0 version, 1 version number, 2 font folder, 3 font,\n"
        "             4 width, 5 font formats\n"
        "\n"
        "  --list-fonts        the font folder's fonts, one name a line\n"
        "  --show-fonts [WORD] every font of the folder with a sample, as showfigfonts\n"
        "  --info FONT         print the font's header values, character count and rule flags\n"
        "  --to-xml FONT OUT   convert FONT to an XML font written to OUT\n"
        "  --to-flf FONT OUT   convert FONT to a FIGfont written to OUT\n"
        "  --font FONT         the same as -f\n"
        "  --                  end of options: every later argument is text\n"
        "\n"
        "The program's own options; those marked * letter with the program's own layout (as\n"
        "--classic-layout), where the text is not wrapped and input is UTF-8 (what is not given\n"
        "stays as the font selects it):\n";
    for (const Option& option : Options()) {
        std::string head = std::string(option.ownLayout ? "* " : "  ") + option.name;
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
    std::fprintf(stderr, "%s: cannot load the font '%s': %s\n", kProgram, fileName.c_str(),
                 engine.LoadFailure().c_str());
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
    for (const TRuleFlag& rule : RuleFlags) {
        if (!(engine.*rule.Field)) continue;
        if (!rules.empty()) rules += ' ';
        rules += rule.Name;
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

// The standard input, or a message and nothing when it cannot be read.
std::optional<std::string> ReadInputOrReport() {
    std::optional<std::string> read = ReadStandardInput();
    if (!read)
        std::fprintf(stderr, "%s: cannot read the standard input: %s\n", kProgram,
                     std::strerror(errno));
    return read;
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

// Writes a whole lettering (CR LF line ends) as the request asks: moved to its margin, then as an
// HTML page, in terminal colours or as plain text.
int WriteWhole(TBldEngine& engine, Text result, const LetteringRequest& request) {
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
    } else if (ColorsWanted(request)) {
        written = WriteColored(engine.ColouredLines(result), ColorDepth(request));
    } else {
        written = WriteText(result);
    }
    return written ? 0 : OutputFailed();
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
            std::optional<std::string> read = ReadInputOrReport();
            if (!read) return 1;
            input = std::move(*read);
        } else {
            for (const std::string& word : words) {
                if (!input.empty()) input += ' ';
                input += word;
            }
        }
    }
    if (!request.lettering || request.html || ColorsWanted(request)) {
        // Colours and the page are made from the whole lettering.
        Text result;
        const lettering::TRunStatus status =
            request.codes ? engine.LetterCodesTo(*request.codes, result)
                          : engine.LetterTextTo(lettering::DecodeUtf8(input), result);
        if (status != lettering::TRunStatus::Done) return CannotLetter(status);
        return WriteWhole(engine, std::move(result), request);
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

// ---- figlet's options ----

// What figlet's own options ask for, with figlet's defaults.
struct FigletRequest {
    std::string font = fontlookup::kDefaultFont;
    std::string folder = fontlookup::FontFolder();
    // The layout bits asked for and how they meet the font's: 0 the font's own (-s), 1 these
    // alone (-k -W -o -m), 2 these added to the font's (-S).
    int layout = 0;
    int layoutOverride = 0;
    int width = 80;
    int justify = -1;    // -1 by the direction
    int direction = -1;  // -1 the font's
    bool paragraph = false;
    bool german = false;
    std::vector<std::string> controlFiles;
    int info = -1;
};

// C's atoi: blanks, a sign and the digits that follow; 0 when there are none.
int Atoi(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (n <= INT32_MAX) n = n * 10 + (text[i] - '0');
    return static_cast<int>(std::clamp<long long>(negative ? -n : n, INT32_MIN, INT32_MAX));
}

// The terminal's width in columns, or 0 when the standard output is not a terminal.
int TerminalWidth() {
    struct winsize size {};
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// figlet's short options, the letters after "-"; those of kFigletValued take a value.
constexpr std::string_view kFigletFlags = "ADEXLRxlcrpntvNskSWo";
constexpr std::string_view kFigletValued = "Imwdf C";

void FigletOption(char letter, std::string_view value, FigletRequest& f) {
    switch (letter) {
    case 'A': break;  // figlet takes the message words anyway
    case 'D': f.german = true; break;
    case 'E': f.german = false; break;
    case 'X': f.direction = -1; break;
    case 'L': f.direction = 0; break;
    case 'R': f.direction = 1; break;
    case 'x': f.justify = -1; break;
    case 'l': f.justify = 0; break;
    case 'c': f.justify = 1; break;
    case 'r': f.justify = 2; break;
    case 'p': f.paragraph = true; break;
    case 'n': f.paragraph = false; break;
    case 't':
        if (const int columns = TerminalWidth(); columns > 0) f.width = columns;
        break;
    case 'v': f.info = 0; break;
    case 'I': f.info = Atoi(value); break;
    case 'N': f.controlFiles.clear(); break;
    case 's': f.layoutOverride = 0; break;
    case 'k': f.layout = lettering::flKerning; f.layoutOverride = 1; break;
    case 'S': f.layout = lettering::flSmushing; f.layoutOverride = 2; break;
    case 'o': f.layout = lettering::flSmushing; f.layoutOverride = 1; break;
    case 'W': f.layout = 0; f.layoutOverride = 1; break;
    case 'm': {
        const int mode = Atoi(value);
        if (mode < -1) {
            f.layoutOverride = 0;
            break;
        }
        f.layout = mode == 0 ? lettering::flKerning
                   : mode == -1 ? 0
                                : (mode & 63) | lettering::flSmushing;
        f.layoutOverride = 1;
        break;
    }
    case 'w':
        if (const int columns = Atoi(value); columns > 0) f.width = columns;
        break;
    case 'd': f.folder = std::string(value); break;
    case 'f': f.font = fontlookup::WithoutSuffix(std::string(value), {".flf", ".tlf"}); break;
    case 'C': f.controlFiles.push_back(fontlookup::WithoutSuffix(std::string(value), {".flc"}));
        break;
    }
}

// -I's answers (-v is -I0): what figlet would letter with, and what it is.
int PrintFigletInfo(const FigletRequest& f) {
    std::string out;
    switch (f.info) {
    case 0:
        out = std::string(kProgram) +
              ": Glyfor Classic's lettering on the command line, with the options, font lookup\n"
              "and output of figlet 2.2.5. Fonts: FIGfonts (.flf, .tlf, zipped) and XML fonts.\n"
              "Usage: glyfor-letter [ -cklnoprstvxDELNRSWX ] [ -d fontdirectory ]\n"
              "              [ -f fontfile ] [ -m smushmode ] [ -w outputwidth ]\n"
              "              [ -C controlfile ] [ -I infocode ] [ message ]\n"
              "Its own options: glyfor-letter --help\n";
        break;
    case 1: out = "20205\n"; break;  // the figlet version whose behaviour it follows
    case 2: out = f.folder + "\n"; break;
    case 3: out = f.font + "\n"; break;
    case 4: out = std::to_string(f.width) + "\n"; break;
    case 5: out = "flf2 tlf2\n"; break;
    default: break;
    }
    return WriteOut(out) ? 0 : OutputFailed();
}

// The font's file, or a message naming the closest fonts of the folder.
std::optional<std::string> ResolveFont(const FigletRequest& f) {
    if (auto found = fontlookup::FindFont(f.folder, f.font)) return found;
    std::string message = std::string(kProgram) + ": " + f.font + ": Unable to open font file";
    const std::vector<std::string> closest = fontlookup::ClosestFontNames(f.folder, f.font, 5);
    if (!closest.empty()) {
        message += "\nThe closest fonts in " + f.folder + ":";
        for (const std::string& name : closest) message += " " + name;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    return std::nullopt;
}

// Letters as figlet does: the font's layout read as figlet reads it, lines wrapped at the width.
int LetterAsFiglet(const FigletRequest& f, const LetteringRequest& request,
                   const std::optional<std::string>& message) {
    lettering::TFigletControl control;
    for (const std::string& name : f.controlFiles) {
        const std::optional<std::string> path = fontlookup::FindWithSuffix(f.folder, name, ".flc");
        const std::optional<std::string> bytes =
            path ? lettering::ReadFigletFile(*path) : std::nullopt;
        if (!bytes) {
            std::fprintf(stderr, "%s: %s: Unable to open control file\n", kProgram, name.c_str());
            return 1;
        }
        control.Read(*bytes);
    }
    const std::optional<std::string> fontFile = ResolveFont(f);
    if (!fontFile) return 1;
    lettering::TFigletFont font;
    std::string failure;
    if (!font.Load(*fontFile, failure)) {
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, fontFile->c_str(), failure.c_str());
        return 1;
    }
    lettering::TFigletSettings settings;
    settings.Layout = lettering::FigletLayoutBits(f.layout, f.layoutOverride, font.Layout());
    settings.Width = f.width;
    settings.RightToLeft = f.direction < 0 ? font.RightToLeft() : f.direction == 1;
    settings.Justify = f.justify < 0 ? 2 * static_cast<int>(settings.RightToLeft) : f.justify;
    settings.Paragraph = f.paragraph;
    settings.German = f.german;

    const std::optional<std::string> input = message ? message : ReadInputOrReport();
    if (!input) return 1;
    lettering::TFigletInput source(*input, control);
    const bool whole = request.html || request.margin > 0 || ColorsWanted(request);
    std::string lettered;
    const bool written = lettering::FigletLetter(
        font, settings, control, source, [&](std::string_view bytes) {
            if (whole) {
                lettered.append(bytes);
                return true;
            }
            return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        });
    if (!written || std::fflush(stdout) != 0) return OutputFailed();
    if (!whole) return 0;
    Text result;
    for (char32_t c : lettering::DecodeUtf8(lettered)) {
        if (c == U'\n') result += U'\r';
        result += c;
    }
    if (!result.empty()) result.resize(result.size() - 2);  // the engine's texts end unended
    TBldEngine engine;
    ApplyColors(engine, request);
    return WriteWhole(engine, std::move(result), request);
}

// figlet's showfigfonts: every font of the folder, its name and a sample.
int ShowFonts(const FigletRequest& f, const LetteringRequest& request,
              const std::optional<std::string>& word) {
    int status = 0;
    for (const std::string& name : fontlookup::FontNames(f.folder)) {
        if (!WriteOut(name + " :\n")) return OutputFailed();
        FigletRequest one = f;
        one.font = name;
        one.controlFiles.clear();
        if (LetterAsFiglet(one, request, word.value_or(name) + "\n") != 0) status = 1;
        if (!WriteOut("\n\n")) return OutputFailed();
    }
    return status;
}

int Run(std::span<char*> args) {
    for (std::string_view arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return WriteOut("") ? 0 : OutputFailed();
        }
    }
    if (!args.empty()) {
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
    }

    FigletRequest figlet;
    LetteringRequest request;
    std::vector<std::string> words;
    bool optionsEnded = false;
    bool listFonts = false;
    bool showFonts = false;
    // Options and words in any order, as figlet's option reader takes them.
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
        if (arg[1] != '-') {
            // Short options, figlet's, joined or not: -kcR, -fsmall, -f small, -w250.
            for (size_t at = 1; at < arg.size(); ++at) {
                const char letter = arg[at];
                if (kFigletValued.find(letter) != std::string_view::npos && letter != ' ') {
                    std::string_view value = arg.substr(at + 1);
                    if (value.empty()) {
                        if (++i >= args.size())
                            throw UsageError{std::string("option -") + letter + " needs a value"};
                        value = args[i];
                    }
                    FigletOption(letter, value, figlet);
                    break;
                }
                if (kFigletFlags.find(letter) == std::string_view::npos)
                    throw UsageError{std::string("unknown option -") + letter};
                FigletOption(letter, {}, figlet);
            }
            continue;
        }
        if (arg == "--info" || arg == "--to-xml" || arg == "--to-flf")
            throw UsageError{std::string(arg) + " must come first"};
        // Both "--name value" and "--name=value" are taken.
        const size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) value = arg.substr(equals + 1);

        if (name == "--font") {
            if (!value && ++i < args.size()) value = args[i];
            if (!value || value->empty()) throw UsageError{"--font needs a font"};
            FigletOption('f', *value, figlet);
            continue;
        }
        if (name == "--list-fonts" || name == "--show-fonts") {
            if (value) throw UsageError{std::string(name) + " takes no value"};
            (name == "--list-fonts" ? listFonts : showFonts) = true;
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
        if (option->ownLayout) request.classicLayout = true;
        option->action(name, value.value_or(""), request);
    }
    if (request.codes && !words.empty())
        throw UsageError{"--codes and a text cannot be given together"};
    if (request.codes && !request.lettering)
        throw UsageError{"--no-lettering has no effect on --codes"};
    if (!request.colorStyle && (request.colorBegin || request.colorEnd ||
                                request.verticalGradient || request.colorReverse))
        throw UsageError{"the colour options need --color STYLE"};

    if (listFonts) {
        std::string out;
        for (const std::string& name : fontlookup::FontNames(figlet.folder)) out += name + "\n";
        return WriteOut(out) ? 0 : OutputFailed();
    }
    if (showFonts) {
        if (words.size() > 1) throw UsageError{"--show-fonts takes at most one word"};
        return ShowFonts(figlet, request,
                         words.empty() ? std::nullopt : std::optional<std::string>(words[0]));
    }
    if (figlet.info >= 0) return PrintFigletInfo(figlet);
    if (request.classicLayout) {
        const std::optional<std::string> fontFile = ResolveFont(figlet);
        if (!fontFile) return 1;
        return Letter(*fontFile, request, words);
    }
    return LetterAsFiglet(figlet, request,
                          words.empty() ? std::nullopt
                                        : std::optional<std::string>(
                                              lettering::TFigletInput::JoinWords(words)));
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
