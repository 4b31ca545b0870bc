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
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BldEngine.h"
#include "FigletLayout.h"
#include "FontLookup.h"
#include "RowRoom.h"
#include "RuleFlags.h"
#include "ColourLines.h"
#include "TerminalColours.h"
#include "TextUtil.h"
#include "ExportHelper.h"
#include "TextExport.h"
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
    // Printed by main after the program's name and followed by the hint to --help.
    std::string message;
};

// ---- Rule flags ----

std::string RuleWords(TRuleGroup group) {
    // The comma-separated words of one group, as an error message offers them and as SplitList
    // would read them back.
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

// The items are views into list, which has to outlive them. A blank list gives no items, but an
// empty place between commas gives an empty one: "a,,b" has three items, and ParseInteger refuses
// the middle one.
std::vector<std::string_view> SplitList(std::string_view list) {
    std::vector<std::string_view> items;
    if (Trim(list).empty()) return items;
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        // At the last item comma is npos; the count is then larger than what is left, and substr
        // stops at the end of the list.
        items.push_back(Trim(list.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return items;
}

// Reads into 64 bits and checks the bounds there, so the callers' casts to narrower types lose
// nothing.
int64_t ParseInteger(std::string_view option, std::string_view value, int64_t low, int64_t high) {
    const std::string_view digits = Trim(value);
    int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first character that is no digit, so the whole value counts as read
    // only when end reaches its end: "12x" is refused. A leading plus sign is refused too.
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
    // Filled while the arguments are read and run by Letter after the font has loaded. When two
    // options set the same field, the later one wins.
    std::vector<EngineChange> changes;
    int margin = 0;
    // When set, these codes are lettered and neither words nor the standard input are read.
    std::optional<lettering::TTextUnicode> codes;
    bool lettering = true;
    // Colours, set after every other change so that their order on the command line does not
    // matter (the reverse exchanges the colours as they are then).
    std::optional<lettering::TGradientStyle> colorStyle;
    // Nothing here leaves the engine's own begin colour in place.
    std::optional<Text> colorBegin;
    std::optional<Text> colorEnd;
    bool verticalGradient = false;
    bool colorReverse = false;
    bool html = false;
    // When terminal colours are printed and in how many colours.
    enum class ColorMode { Auto, Always, Never } colorMode = ColorMode::Auto;
    std::optional<int> colorDepth;  // 16, 256 or 24 (bits); nothing: as the terminal says
    // Set by --classic-layout and by each option marked ownLayout; Run chooses between Letter and
    // LetterAsFiglet by it.
    bool classicLayout = false;
    // --export FORMAT OUT: the lettering written to a file instead.
    std::optional<std::string> exportFormat;
    // Has a meaning only together with exportFormat.
    std::string exportFile;
    std::optional<std::string> exportFont;
    std::optional<int> exportSize;
    std::optional<std::string> exportBackground;  // #RRGGBB or "transparent"
};

using OptionAction =
    std::function<void(std::string_view option, std::string_view value, LetteringRequest& request)>;

// One row of the table that serves both the reading of the arguments and the help text, so a new
// option is added in one place.
struct Option {
    const char* name;
    const char* valueName;  // nullptr: the option takes no value
    // A line feed starts a further line, which PrintHelp indents to the help column.
    const char* help;
    OptionAction action;
    // An option of the program's own layout, which it then letters with (as --classic-layout).
    bool ownLayout = false;
};

// Works in two steps: the returned action runs while the arguments are read and queues a change,
// and the change runs once there is an engine. Both capture by value, because this call has
// returned long before.
OptionAction SetFlag(bool TBldEngine::*field, bool value) {
    return [field, value](std::string_view, std::string_view, LetteringRequest& request) {
        request.changes.push_back([field, value](TBldEngine& engine) { engine.*field = value; });
    };
}

// As SetFlag, for a setting that the engine changes through a method instead of a plain field.
OptionAction CallSetter(void (TBldEngine::*setter)(bool), bool value) {
    return [setter, value](std::string_view, std::string_view, LetteringRequest& request) {
        request.changes.push_back([setter, value](TBldEngine& engine) { (engine.*setter)(value); });
    };
}

OptionAction SetSpring(int8_t TBldEngine::*field) {
    return [field](std::string_view option, std::string_view value, LetteringRequest& request) {
        // The number is checked now and not in the queued change, so that a bad value is a usage
        // error before a font is loaded. The bounds are those of int8_t.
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
        // The words are resolved before a change is queued, so an unknown one stops the command
        // with nothing altered. An empty list leaves chosen empty, which clears the group.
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
        // Clearing has to come before setting. With --hrules equal the horizontal flags all go
        // off, then that one goes on, and the vertical flags stay as the font selected them.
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
    // Unlike a rule list, a code list must not be empty. Each item may be a whole number of 32
    // bits, negative ones included, and a later --codes replaces an earlier one.
    const std::vector<std::string_view> items = SplitList(value);
    if (items.empty()) throw UsageError{std::string(option) + ": the code list is empty"};
    lettering::TTextUnicode codes;
    codes.reserve(items.size());
    for (std::string_view item : items)
        codes.push_back(static_cast<int32_t>(ParseInteger(option, item, INT32_MIN, INT32_MAX)));
    request.codes = std::move(codes);
}

// Recorded twice on purpose: the request's flag sends Letter to UnletteredLines, and the engine's
// setting makes WriteLines pad the lines to one length.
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
    // Collects the words passed on the way, so that the list is complete exactly when no style has
    // matched and the error needs it.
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

// The member pointer says which colour the option fills, so --color-begin and --color-end share
// the check. A malformed colour is refused here, before the engine sees it.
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

// Sets the request at once, where SetFlag queues a change: these flags are read by this program's
// own code and need no engine.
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
    // The result is a number of colours for 16 and 256 but a number of bits for 24; both spellings
    // of true colour give 24.
    const std::string_view depth = Trim(value);
    if (depth == "16" || depth == "256")
        request.colorDepth = depth == "16" ? 16 : 256;
    else if (depth == "24bit" || depth == "truecolor")
        request.colorDepth = 24;
    else
        throw UsageError{std::string(option) + ": unknown depth '" + std::string(value) +
                         "' (choose from 16,256,24bit)"};
}

// Begin, end and style replace the engine's values only when given, while direction and reversal
// are passed on either way. The reversal comes after the colours because it exchanges those
// already set.
void ApplyColors(TBldEngine& engine, const LetteringRequest& request) {
    if (request.colorBegin) engine.SetColorHtmlBegin(*request.colorBegin);
    if (request.colorEnd) engine.SetColorHtmlEnd(*request.colorEnd);
    if (request.colorStyle) engine.SetGradientStyle(*request.colorStyle);
    engine.SetGradientDirection(request.verticalGradient
                                    ? lettering::TGradientDirection::gdVertical
                                    : lettering::TGradientDirection::gdHorizontal);
    engine.SetColorReverse(request.colorReverse);
    // Follows --color alone, so --html without a style writes an uncoloured page whatever the
    // colour mode says.
    engine.SetColorizeHtml(request.colorStyle.has_value());
}

const std::vector<Option>& Options() {
    // Built once, at the first call, and not changed afterwards, so the pointers FindOption
    // returns stay valid. The order of the rows is their order in the help.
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
        {"--export-font", "FAMILY", "the fixed-pitch font family of --export (default monospace)",
         [](std::string_view, std::string_view value, LetteringRequest& request) {
             request.exportFont = std::string(Trim(value));
         }},
        {"--export-size", "N",
         "the font size of --export: pixels for png and svg, points for pdf,\n"
         "html and rtf (default 16)",
         [](std::string_view option, std::string_view value, LetteringRequest& request) {
             request.exportSize = static_cast<int>(ParseInteger(option, value, 1, 1000));
         }},
        {"--export-background", "COLOUR",
         "the background of --export: #RRGGBB or transparent (default #FFFFFF)",
         [](std::string_view option, std::string_view value, LetteringRequest& request) {
             const std::string background(Trim(value));
             // Checked now, so that ExportLines and the export helper are handed a colour they can
             // read or the word transparent.
             if (background != "transparent" && !lettering::IsHtmlColor(lettering::DecodeUtf8(background)))
                 throw UsageError{std::string(option) + ": '" + background +
                                  "' is neither #RRGGBB nor transparent"};
             request.exportBackground = background;
         }},
    };
    return options;
}

// The name must match in full; abbreviations are not looked for. The result is nullptr for an
// unknown name.
const Option* FindOption(std::string_view name) {
    for (const Option& option : Options())
        if (name == option.name) return &option;
    return nullptr;
}

// ---- Output ----

// Writes everything or reports the failure: a full disk or a closed pipe is an error, not success.
bool WriteOut(const std::string& bytes) {
    // An empty string skips the write but not the flush, which Run uses to learn whether text
    // printed earlier went out.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        return false;
    return std::fflush(stdout) == 0;
}

// Reads errno, so it has to be called straight after the failed write, before another call can
// change it. It returns the exit status, which lets callers end with it.
int OutputFailed() {
    std::fprintf(stderr, "%s: cannot write the output: %s\n", kProgram, std::strerror(errno));
    return 1;
}

// Whether the terminal colours are printed: always, never, or by default only to a terminal and
// when NO_COLOR is not set (to anything but nothing).
bool ColorsWanted(const LetteringRequest& request) {
    if (!request.colorStyle || request.colorMode == LetteringRequest::ColorMode::Never)
        return false;
    // Decided before NO_COLOR and the terminal are looked at, so an explicit request outweighs
    // both. --color-mode alone does nothing without a --color style.
    if (request.colorMode == LetteringRequest::ColorMode::Always) return true;
    const char* noColor = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) && (noColor == nullptr || *noColor == '\0');
}

// 24 bits when asked for or when COLORTERM says the terminal has them, 256 colours otherwise.
int ColorDepth(const LetteringRequest& request) {
    // An explicit depth wins. Sixteen colours come from --color-depth alone, since the environment
    // leads to 24 or 256.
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
        // The star marks the options that set classicLayout; the two leading characters keep
        // starred and plain names in line.
        std::string head = std::string(option.ownLayout ? "* " : "  ") + option.name;
        if (option.valueName != nullptr) head += std::string(" ") + option.valueName;
        // A head too long for its column stands on a line of its own.
        if (head.size() >= 22) {
            help += head + "\n";
            head.clear();
        }
        // Fills the head up to the help column: "  --margin N" has 12 characters and gets 10
        // blanks, while "  --color-begin #RRGGBB" has 23 and was put on its own line above.
        head.resize(22, ' ');
        std::string_view text = option.help;
        // Each round writes one line of the help text; after the first, the head is blank, so the
        // later lines stand under the first one's text.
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
    // Reports the failure itself, so callers have nothing left to do but return 1.
    if (engine.LoadFontFile(fileName)) return true;
    std::fprintf(stderr, "%s: cannot load the font '%s': %s\n", kProgram, fileName.c_str(),
                 engine.LoadFailure().c_str());
    return false;
}

int ShowInfo(const std::string& fontFile) {
    // A bare engine, with no options applied: the values and rule flags shown are those the font
    // itself selects.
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
    // The report is gathered whole before it is written, so one check covers it.
    std::string out;
    for (const auto& [name, value] : lines) out += std::string(name) + ": " + value + "\n";
    std::string rules;
    // Lists the flags that are on, by the rule's Name and not by the Word that --hrules and
    // --vrules take.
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
    // The method to save with comes as a member pointer, so both conversions share the loading and
    // the error report. Saving signals failure by TEngineError, not by a result.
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
    // A shell may have read part of the file already, so the room is counted from the current
    // position: 1000 bytes at position 200 need 800. On a pipe lseek fails with -1 and nothing is
    // reserved.
    const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode) && at >= 0 &&
        status.st_size > at)
        bytes.reserve(static_cast<size_t>(status.st_size - at));
    char buffer[1 << 16];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, count);
    // fread returns 0 both at the end and on an error; without this check a failed read would pass
    // for a shorter text.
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
// the first time it fills them. The run writes the rows straight into the block, and each block
// goes out in one call, past stdio's buffer.
class StandardOutputRows : public lettering::TRowSink, public lettering::TRowRoom {
public:
    static constexpr size_t kBlock = 1 << 16;

    // This class writes to the descriptor directly, so what stdio still holds has to go out first
    // or it would appear after the rows.
    StandardOutputRows() : block_(new char[kBlock]) { std::fflush(stdout); }

    bool PutRow(const lettering::TFinishedRow& row) override {
        // The last 1 is the line feed. The block is emptied first when the row does not fit behind
        // what it holds: 65,000 bytes waiting and a row of 1,000 would make 66,000, more than
        // 65,536.
        const size_t size = row.Indent + row.Cells.size() + row.Padding + 1;
        if (failed_ || (used_ + size > kBlock && !Flush())) return false;
        if (size <= kBlock)
            return RowWritten(Blanks(Put(Blanks(At(), row.Indent), row.Cells), row.Padding));
        // A row longer than a block: its indent goes out through the block, which has just been
        // emptied, its cells straight to the output, and its padding and line feed start the next
        // block. The Flush between them keeps the bytes in order.
        used_ = static_cast<size_t>(Blanks(At(), row.Indent) - block_.get());
        if (!Flush() || !Write(row.Cells.data(), row.Cells.size())) return false;
        return RowWritten(Blanks(At(), row.Padding));
    }
    // Gives room for a row of up to the given size in the block itself, to be completed by
    // RowWritten; nullptr means no such room can be given. One byte more is kept for the line
    // feed, so 65,535 bytes just fit an empty block.
    char* RowRoom(size_t bytes) override {
        if (failed_ || bytes >= kBlock) return nullptr;
        if (used_ + bytes + 1 > kBlock && !Flush()) return nullptr;
        return At();
    }
    // end points behind the last byte of the row, inside the block. Moving used_ here is what
    // makes the row count; until then the bytes behind At() are scratch.
    bool RowWritten(char* end) override {
        *end++ = '\n';
        used_ = static_cast<size_t>(end - block_.get());
        return true;
    }

    // Must be called after the last row, since the final, partly filled block goes out here.
    bool Finish() { return Flush() && std::fflush(stdout) == 0; }

private:
    char* At() { return block_.get() + used_; }
    static char* Blanks(char* out, size_t count) {
        std::memset(out, ' ', count);
        return out + count;
    }
    static char* Put(char* out, std::string_view bytes) {
        std::memcpy(out, bytes.data(), bytes.size());
        return out + bytes.size();
    }
    // A write to a pipe may take fewer bytes than offered, so the loop goes on with the rest. An
    // interrupted call is repeated, and a result of 0 counts as failure, which keeps the loop from
    // turning forever.
    static bool Write(const char* bytes, size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            bytes += written;
            size -= static_cast<size_t>(written);
        }
        return true;
    }
    // After one failure nothing more is written and each later call answers false. The block is
    // marked empty in either case, so rows cannot pile up beyond its end.
    bool Flush() {
        failed_ = failed_ || !Write(block_.get(), used_);
        used_ = 0;
        return !failed_;
    }

    std::unique_ptr<char[]> block_;
    // Bytes waiting in the block, at most kBlock.
    size_t used_ = 0;
    bool failed_ = false;
};

// A text that cannot be lettered: a message, exit status 1.
int CannotLetter(lettering::TRunStatus status) {
    // The message comes from the engine's status and not from errno, which is why output failures
    // take OutputFailed instead.
    std::fprintf(stderr, "%s: %s\n", kProgram, lettering::RunStatusMessage(status));
    return 1;
}

// ---- Lines written as they are made ----

// Hands each line of a lettering to the callback, in order; the callback answers false to stop.
// A pass may be run twice: once to measure the lines, once to write them.
using LineCallback = std::function<bool(std::u32string_view line)>;
using LinePass = std::function<lettering::TRunStatus(const LineCallback& callback)>;

// What writing the lines needs to know beforehand: their number (a gradient down the lines),
// the longest (unlettered lines are padded to it) and the blanks every line has in front (which
// a margin replaces).
struct LinesShape {
    // The fields stay 0 when WriteLines finds no need to measure; the writers then get a line
    // count of 0.
    size_t count = 0;
    size_t longest = 0;
    size_t cut = 0;
};

// Writes to the standard output in blocks of 64 KiB, so that memory stays the same whatever the
// length of the text.
class BlockOutput {
public:
    static constexpr size_t kBlock = 1 << 16;
    std::string bytes;

    // A line is appended before Flush looks at the size, so the string passes 64 KiB by up to that
    // line; the spare room saves moving it for lines of ordinary length.
    BlockOutput() { bytes.reserve(kBlock + 1024); }
    // Writes only once a block is full, unless told otherwise. The bytes are dropped even when the
    // write fails, so the caller must stop at false and not try again.
    bool Flush(bool always = false) {
        if (!always && bytes.size() < kBlock) return true;
        const bool written =
            bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        bytes.clear();
        return written;
    }
    bool Finish() { return Flush(true) && std::fflush(stdout) == 0; }
    // A page text, its CR LF line ends as LF.
    void AppendPage(const Text& text) {
        char utf8[4];
        for (char32_t c : text)
            if (c != U'\r') bytes.append(utf8, lettering::PutUtf8(c, utf8));
    }
};

// Where the lines go: an HTML page, terminal colours or plain lines.
class LineWriter {
public:
    virtual ~LineWriter() = default;
    // Called once for each line, in order; false ends the pass that hands the lines over.
    virtual bool Line(std::u32string_view line) = 0;
    // Called once, after the last line and only when the pass succeeded, to write what is still
    // held back.
    virtual bool Finish() = 0;
};

// The page settings of the tool's HTML pages.
lettering::THtmlPage ToolPage() {
    lettering::THtmlPage page;
    page.Width = U"100";
    page.FontFamily = U"monospace";
    page.FontSize = U"10";
    page.PaddingTop = U"0";
    page.PaddingBottom = U"0";
    return page;
}

class HtmlLines : public LineWriter {
public:
    HtmlLines(TBldEngine& engine, size_t lineCount)
        : page_(ToolPage()),
          writer_(engine.Gradient, engine.ColourSettings(), engine.ColorizeHtml(), page_,
                  lineCount) {
        // Puts the page's head into the buffer; it goes out with the first full block or in
        // Finish, so a run that fails early may have written nothing.
        out_.AppendPage(lettering::HtmlDocumentHead(U"Glyfor Classic"));
    }
    bool Line(std::u32string_view line) override {
        writer_.Line(line, out_.bytes, "\n");
        return out_.Flush();
    }
    bool Finish() override {
        writer_.Finish(out_.bytes, "\n");
        out_.AppendPage(lettering::HtmlDocumentTail());
        return out_.Finish();
    }

private:
    // Declared before writer_, because members are initialised in this order and writer_ is
    // constructed from it.
    lettering::THtmlPage page_;
    lettering::THtmlPageWriter writer_;
    BlockOutput out_;
};

class AnsiLines : public LineWriter {
public:
    AnsiLines(TBldEngine& engine, size_t lineCount, int depth)
        : colourer_(engine.Gradient, engine.ColourSettings(), lineCount), lines_(depth) {}
    bool Line(std::u32string_view line) override {
        // The colourer turns the line into runs and lines_ turns the runs into terminal codes. It
        // is called once a line, in order, with runs_ reused to save an allocation each time.
        colourer_.Colour(line, runs_);
        lines_.Append(out_.bytes, line, runs_);
        return out_.Flush();
    }
    bool Finish() override { return out_.Finish(); }

private:
    lettering::TLineColourer colourer_;
    lettering::TAnsiLines lines_;
    std::vector<lettering::TColourRun> runs_;
    BlockOutput out_;
};

class PlainLines : public LineWriter {
public:
    bool Line(std::u32string_view line) override {
        // Goes through AppendShown, so the bytes are made in one step without a second string for
        // each line.
        lettering::AppendShown(out_.bytes, line);
        out_.bytes += '\n';
        return out_.Flush();
    }
    bool Finish() override { return out_.Finish(); }

private:
    BlockOutput out_;
};

// The lines exported to a file, coloured when a colour style is given; the exporter begins at the
// first line, once the colours it may take are known.
class ExportLines : public LineWriter {
public:
    ExportLines(TBldEngine& engine, const LetteringRequest& request, const LinesShape& shape)
        : coloured_(request.colorStyle.has_value()),
          colourer_(engine.Gradient, engine.ColourSettings(), shape.count) {
        // The exporter is told its size before the first row, which is why WriteLines runs a
        // measuring pass for each export.
        shape_.Rows = shape.count;
        shape_.Columns = shape.longest;
        // Can be dereferenced without a check because Run refuses an unknown format while it reads
        // the arguments.
        const exporting::TExportFormat format =
            *exporting::ExportFormatNamed(*request.exportFormat);
        exporting::TTextLook look;
        if (request.exportFont) look.FontFamily = lettering::DecodeUtf8(*request.exportFont);
        if (request.exportSize) look.FontSize = *request.exportSize;
        if (request.exportBackground)
            look.Background = *request.exportBackground == "transparent"
                                  ? std::nullopt
                                  : std::optional(lettering::HtmlToRGB(
                                        lettering::DecodeUtf8(*request.exportBackground)));
        // The texts written here; the pictures, which need fonts, by the helper.
        exporter_ = exporting::MakeTextExporter(format, request.exportFile, look);
        // A format that MakeTextExporter does not write comes back empty. The helper then starts
        // here, in the constructor, so its absence is reported before the lines are made for
        // writing.
        if (!exporter_)
            exporter_ = exporting::StartExportHelper(
                format, request.exportFile,
                {request.exportFont, request.exportSize, request.exportBackground});
    }
    bool Line(std::u32string_view line) override {
        // Has to come before Begin, which passes on the colours the colourer knows after its first
        // line. Without a style runs_ stays empty and the rows go out uncoloured.
        if (coloured_) colourer_.Colour(line, runs_);
        if (!begun_) {
            if (coloured_) shape_.Colours = colourer_.Colours();
            exporter_->Begin(shape_);
            begun_ = true;
        }
        exporter_->Row(line, runs_);
        // The result is true throughout: the exporters report trouble by TExportError, which
        // WriteLines catches.
        return true;
    }
    bool Finish() override {
        // A text without lines has not begun the export yet; Begin must still come before Finish,
        // here with no rows and no colours.
        if (!begun_) exporter_->Begin(shape_);
        exporter_->Finish();
        return true;
    }

private:
    bool coloured_;
    lettering::TLineColourer colourer_;
    std::vector<lettering::TColourRun> runs_;
    exporting::TExportShape shape_;
    std::unique_ptr<exporting::TRowExporter> exporter_;
    bool begun_ = false;
};

// The lines of a text passed through unlettered, without holding them decoded: split at CR LF,
// CR or LF, a final break adding no line; nothing for a text without a visible character.
LinePass UnletteredLines(const TBldEngine& engine, const std::string& input) {
    // Keeps references to the engine and the input, so both have to outlive the returned pass. The
    // pass holds no state of its own and can be run again with the same lines.
    return [&engine, &input](const LineCallback& callback) {
        const char32_t hardblank = engine.FFontValues.Hardblank;
        int hardblanks = 0;
        bool visible = false;
        // Looks for a first character that counts, and stops there. Blanks do not count,
        // hardblanks count from the third one in the whole text, and other characters, line ends
        // included, count at once. Two hardblanks among blanks therefore give no lines, three give
        // them.
        for (size_t p = 0; p < input.size() && !visible;) {
            char32_t c;
            p += lettering::DecodeUtf8At(input, p, c);
            visible = c != U' ' && (c != hardblank || ++hardblanks >= 3);
        }
        if (!visible) return lettering::TRunStatus::Done;
        size_t start = 0;
        // Splitting the undecoded bytes is sound because in UTF-8 the bytes of CR and LF do not
        // occur inside a longer character. "a\r\nb\n" gives "a" and "b".
        for (size_t i = 0; i < input.size(); ++i) {
            if (input[i] != '\r' && input[i] != '\n') continue;
            if (!callback(lettering::DecodeUtf8(std::string_view(input).substr(start, i - start))))
                return lettering::TRunStatus::OutputFailed;
            // Skips the LF of a CR LF pair, which would otherwise add an empty line.
            if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
            start = i + 1;
        }
        // The rest behind the last break. After a final break start equals the size, so no empty
        // line is added.
        if (start < input.size() &&
            !callback(lettering::DecodeUtf8(std::string_view(input).substr(start))))
            return lettering::TRunStatus::OutputFailed;
        return lettering::TRunStatus::Done;
    };
}

// Hands the rows of a streamed run on as lines.
class RowLines : public lettering::TRowSink {
public:
    // Keeps a reference to the callback, which must live as long as this object.
    explicit RowLines(const LineCallback& callback) : callback_(callback) {}
    bool PutRow(const lettering::TFinishedRow& row) override {
        // Rebuilds the row as one line of characters: its indent and padding come as counts and
        // its cells as UTF-8. line_ is reused, so the view given to the callback holds only until
        // the next row.
        line_.assign(row.Indent, U' ');
        line_ += lettering::DecodeUtf8(row.Cells);
        line_.append(row.Padding, U' ');
        return callback_(line_);
    }

private:
    const LineCallback& callback_;
    Text line_;
};

// Writes the lines of a pass, moved to the margin and padded as the shape says.
int WriteThrough(const LinePass& pass, const LinesShape& shape, size_t margin, bool padded,
                 LineWriter& writer) {
    Text moved;
    const lettering::TRunStatus status = pass([&](std::u32string_view line) {
        // With nothing to move or pad, the line goes on as it came, without a copy.
        if (margin == 0 && !padded) return writer.Line(line);
        moved.assign(margin, U' ');
        // The common blanks are replaced by the margin: with cut 3 and margin 2, a line of five
        // blanks and "ab" keeps two of its blanks behind the two new ones. The min covers a line
        // shorter than the cut, of which nothing is left.
        if (margin > 0)
            moved += line.substr(std::min(shape.cut, line.size()));
        else
            moved += line;
        if (padded && moved.size() < shape.longest) moved.resize(shape.longest, U' ');
        return writer.Line(moved);
    });
    // The two failures are told apart because one is explained by errno and the other by the
    // engine's status. Finish is not called after either.
    if (status == lettering::TRunStatus::OutputFailed) return OutputFailed();
    if (status != lettering::TRunStatus::Done) return CannotLetter(status);
    return writer.Finish() ? 0 : OutputFailed();
}

// Writes the lines of a pass as the request asks, as they are made: moved to the margin (when
// marginHere: the pass has not done so itself), then as an HTML page, in terminal colours or as
// plain lines. The lines are measured first by a pass of their own when the writing needs it.
int WriteLines(TBldEngine& engine, const LinePass& pass, bool marginHere,
               const LetteringRequest& request) {
    // Stays 0 when the pass has already applied the margin, as StreamCodes does; moving the lines
    // a second time would double it.
    const size_t margin = marginHere && request.margin > 0 ? static_cast<size_t>(request.margin) : 0;
    const bool padded = !engine.Letterize();
    LinesShape shape;
    // The count is needed for a vertical gradient, the longest line for padding, the cut for a
    // margin and the size for an export. Otherwise the lines are made once, not twice. A pass must
    // hand on the same lines both times.
    if (request.verticalGradient || padded || margin > 0 || request.exportFormat) {
        size_t widest = 0;
        int leftmost = 0;
        const lettering::TRunStatus status = pass([&](std::u32string_view line) {
            ++shape.count;
            widest = std::max(widest, line.size());
            // As AddMargin finds the blanks to cut.
            if (margin > 0 && !line.empty()) {
                const int first = lettering::FirstNonBlank(Text(line), 1);
                // 0 stands for no line measured yet, so the first line sets the value and later
                // ones can only lower it.
                leftmost = leftmost == 0 ? first : std::min(leftmost, first);
            }
            return true;
        });
        if (status != lettering::TRunStatus::Done) return CannotLetter(status);
        // Positions count from 1: lines starting at columns 4 and 6 share three blanks, so the cut
        // is 3. With a margin of 2 and a widest line of 10, the longest becomes 2 + 7 = 9.
        shape.cut = leftmost > 1 ? static_cast<size_t>(leftmost - 1) : 0;
        shape.longest = margin + (widest > shape.cut ? widest - shape.cut : 0);
    }
    // Comes before the other forms, so --export takes precedence over --html and terminal colours.
    if (request.exportFormat) {
        try {
            // Built inside the try because the constructor can raise TExportError as well, for
            // instance when the helper cannot be started.
            ExportLines writer(engine, request, shape);
            return WriteThrough(pass, shape, margin, padded, writer);
        } catch (const exporting::TExportError& error) {
            // An empty message: the export helper has given its own.
            if (*error.what() != '\0') std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
            return 1;
        }
    }
    std::unique_ptr<LineWriter> writer;
    // A page is chosen before the terminal is asked about, so --color-mode and NO_COLOR do not
    // change what --html writes.
    if (request.html)
        writer = std::make_unique<HtmlLines>(engine, shape.count);
    else if (ColorsWanted(request))
        writer = std::make_unique<AnsiLines>(engine, shape.count, ColorDepth(request));
    else
        writer = std::make_unique<PlainLines>();
    return WriteThrough(pass, shape, margin, padded, *writer);
}

int Letter(const std::string& fontFile, const LetteringRequest& request,
           const std::vector<std::string>& words) {
    TBldEngine engine;
    if (!LoadFont(engine, fontFile)) return 1;
    // The engine itself does not colour its text; the line writers lay the colours on afterwards
    // from its gradient and settings.
    engine.SetColorizeText(false);
    // After loading, so that the options replace what the font selected, and before ApplyColors,
    // whose settings do not depend on the order of the arguments.
    for (const EngineChange& change : request.changes) change(engine);
    ApplyColors(engine, request);

    std::string input;
    // With --codes the input stays empty and the standard input is not touched.
    if (!request.codes) {
        if (words.empty()) {
            std::optional<std::string> read = ReadInputOrReport();
            if (!read) return 1;
            input = std::move(*read);
        } else {
            for (const std::string& word : words) {
                // The blank is left out while the input is still empty, so leading empty words
                // leave no trace: "", "a" gives "a", while "a", "", "b" gives "a" and "b" with two
                // blanks between.
                if (!input.empty()) input += ' ';
                input += word;
            }
        }
    }
    // The pass does not know the margin, so WriteLines is told to apply it.
    if (!request.lettering)
        return WriteLines(engine, UnletteredLines(engine, input), true, request);
    if (request.html || ColorsWanted(request) || request.exportFormat) {
        // Coloured and paged big line by big line, as plain lettering is written.
        const LinePass pass = [&](const LineCallback& callback) {
            RowLines rows(callback);
            // The source is made inside the pass because lettering uses it up; a second pass,
            // after a measuring one, has to start at the beginning again.
            if (request.codes) {
                lettering::TCodeArraySource source(*request.codes);
                return engine.StreamCodes(source, rows, request.margin);
            }
            lettering::TUtf8TextSource source(input, engine.FFontValues.Hardblank);
            return engine.StreamCodes(source, rows, request.margin);
        };
        // false, since StreamCodes was given the margin already.
        return WriteLines(engine, pass, false, request);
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
    // The rows still in the block are written even when the lettering stopped half-way, so they
    // appear before the message. An output failure is reported ahead of a lettering failure.
    if (status == lettering::TRunStatus::OutputFailed || !rows.Finish()) return OutputFailed();
    if (status != lettering::TRunStatus::Done) return CannotLetter(status);
    return 0;
}

// ---- figlet's options ----

// What figlet's own options ask for, with figlet's defaults.
struct FigletRequest {
    std::string font = fontlookup::kDefaultFont;
    // Read from the environment when the request is made; -d replaces it.
    std::string folder = fontlookup::FontFolder();
    // The layout bits asked for and how they meet the font's: 0 the font's own (-s), 1 these
    // alone (-k -W -o -m), 2 these added to the font's (-S).
    int layout = 0;
    // Where it is 0, layout is left aside and need not be reset.
    int layoutOverride = 0;
    int width = 80;
    // 0 flush left, 1 centred, 2 flush right.
    int justify = -1;    // -1 by the direction
    int direction = -1;  // -1 the font's
    bool paragraph = false;
    bool german = false;
    // In the order given, which is also the order in which they are read; -N empties the list but
    // does not affect files named after it.
    std::vector<std::string> controlFiles;
    // The code of -I; below 0 nothing was asked and the text is lettered.
    int info = -1;
};

// C's atoi: blanks, a sign and the digits that follow; 0 when there are none.
int Atoi(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long long n = 0;
    // Stops adding digits once the number is past the 32-bit range but goes on reading them, so a
    // long row of digits cannot overflow: 99999999999 stops at 9999999999 and is clamped to
    // 2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (n <= INT32_MAX) n = n * 10 + (text[i] - '0');
    return static_cast<int>(std::clamp<long long>(negative ? -n : n, INT32_MIN, INT32_MAX));
}

// The terminal's width in columns, or 0 when the standard output is not a terminal.
int TerminalWidth() {
    struct winsize size {};
    // Answers for the standard output, so a redirected output gives 0 even when the command is
    // typed at a terminal.
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// figlet's short options, the letters after "-"; those of kFigletValued take a value.
constexpr std::string_view kFigletFlags = "ADEXLRxlcrpntvNskSWo";
// Run searches this string first: a letter found here takes the rest of its argument or the next
// argument as its value.
constexpr std::string_view kFigletValued = "Imwdf C";

// Expects a letter that Run has looked up in the two lists; for one without a value, value is
// empty. Opposed options write the same field, so the last one given holds.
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
        // Without a terminal the width stays what it was, 80 or an earlier -w.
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
        // Below -1 the mode falls back to the font's own layout, as -s does, and leaves f.layout
        // alone.
        if (mode < -1) {
            f.layoutOverride = 0;
            break;
        }
        // 0 is kerning and -1 full width; a positive number gives the six rule bits with smushing
        // switched on. -m 5 becomes 5 with flSmushing, and bits above 63 are dropped.
        f.layout = mode == 0 ? lettering::flKerning
                   : mode == -1 ? 0
                                : (mode & 63) | lettering::flSmushing;
        f.layoutOverride = 1;
        break;
    }
    case 'w':
        // A value that is no number reads as 0, and like a negative one it leaves the width
        // unchanged.
        if (const int columns = Atoi(value); columns > 0) f.width = columns;
        break;
    case 'd': f.folder = std::string(value); break;
    // The suffix goes here already, so -I3 prints the bare name and FindFont tries .flf before
    // .tlf even when .tlf was typed.
    case 'f': f.font = fontlookup::WithoutSuffix(std::string(value), {".flf", ".tlf"}); break;
    case 'C': f.controlFiles.push_back(fontlookup::WithoutSuffix(std::string(value), {".flc"}));
        break;
    }
}

// -I's answers (-v is -I0): what figlet would letter with, and what it is.
int PrintFigletInfo(const FigletRequest& f) {
    // An unknown code leaves the string empty: nothing is printed and the exit status is 0 all the
    // same.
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
    // The name is looked up in the folder first and then as a path; the closest names are worked
    // out only when both fail, since that reads the whole folder.
    if (auto found = fontlookup::FindFont(f.folder, f.font)) return found;
    std::string message = std::string(kProgram) + ": " + f.font + ": Unable to open font file";
    const std::vector<std::string> closest = fontlookup::ClosestFontNames(f.folder, f.font, 5);
    // Empty for a folder without fonts or one that cannot be read; the message then ends after its
    // first line.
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
    // The control files are read one after another into the same object. They come before the font
    // and the input, so a missing one ends the command before anything is written.
    lettering::TFigletControl control;
    for (const std::string& name : f.controlFiles) {
        const std::optional<std::string> path = fontlookup::FindWithSuffix(f.folder, name, ".flc");
        const std::optional<std::string> bytes =
            path ? lettering::ReadFigletFile(*path) : std::nullopt;
        // A file that is not found and one that cannot be read give the same message.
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
    // Without -l, -c or -r the text follows its direction: left to right gives 0, flush left, and
    // right to left gives 2, flush right. The direction must therefore be settled first.
    settings.Justify = f.justify < 0 ? 2 * static_cast<int>(settings.RightToLeft) : f.justify;
    settings.Paragraph = f.paragraph;
    settings.German = f.german;

    // Read last, so that a wrong font name is reported without waiting for text to be typed. An
    // empty message is still a message and does not lead to the standard input.
    const std::optional<std::string> input = message ? message : ReadInputOrReport();
    if (!input) return 1;
    // When the lines need no change, figlet's bytes go straight out. The other forms need whole
    // lines and take the longer way below.
    if (!request.html && request.margin == 0 && !ColorsWanted(request) && !request.exportFormat) {
        lettering::TFigletInput source(*input, control);
        const bool written =
            lettering::FigletLetter(font, settings, control, source, [](std::string_view bytes) {
                return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
            });
        return written && std::fflush(stdout) == 0 ? 0 : OutputFailed();
    }
    // figlet's lines, each handed on at its line end.
    const LinePass pass = [&](const LineCallback& callback) {
        // Made anew for each run of the pass, because WriteLines may run it twice and a source is
        // read through once.
        lettering::TFigletInput source(*input, control);
        // An empty line is handed on only once another follows: the lettering's last line end
        // ends the text, as the whole lettering was read.
        bool emptyHeld = false;
        const bool written = lettering::FigletLetterLines(
            font, settings, control, source, [&](std::u32string_view line) {
                // Lines "a", "", "b", "" are handed on as "a", "", "b": the first empty line
                // follows when "b" arrives, and the last one stays held and is dropped. Of two
                // empty lines at the end one remains.
                if (emptyHeld && !callback(U"")) return false;
                emptyHeld = line.empty();
                return emptyHeld || callback(line);
            });
        // The callback's false is what ends the lettering early, so a false result is passed on as
        // an output failure.
        return written ? lettering::TRunStatus::Done : lettering::TRunStatus::OutputFailed;
    };
    // Loads no font: it serves WriteLines for its gradient and colour settings, while the letters
    // come from the TFigletFont above.
    TBldEngine engine;
    ApplyColors(engine, request);
    return WriteLines(engine, pass, true, request);
}

// figlet's showfigfonts: every font of the folder, its name and a sample.
int ShowFonts(const FigletRequest& f, const LetteringRequest& request,
              const std::optional<std::string>& word) {
    int status = 0;
    for (const std::string& name : fontlookup::FontNames(f.folder)) {
        // WriteOut flushes, which puts the name ahead of the sample and shows a closed output
        // before the next font is loaded.
        if (!WriteOut(name + " :\n")) return OutputFailed();
        FigletRequest one = f;
        one.font = name;
        // The samples are lettered without the control files given by -C.
        one.controlFiles.clear();
        // A font that cannot be lettered has printed its message; the others are still shown and
        // the exit status remembers the failure. A failed WriteOut, in contrast, ends the loop at
        // once.
        if (LetterAsFiglet(one, request, word.value_or(name) + "\n") != 0) status = 1;
        if (!WriteOut("\n\n")) return OutputFailed();
    }
    return status;
}

int Run(std::span<char*> args) {
    // Looked for ahead of everything else, so help is given even when other arguments are wrong,
    // and even where the word stands as another option's value. Behind "--" it is text.
    for (std::string_view arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            // PrintHelp does not report its result; this empty write flushes the text and turns a
            // failure into exit status 1.
            return WriteOut("") ? 0 : OutputFailed();
        }
    }
    // These modes take a fixed number of arguments and mix with no options, so they are settled
    // before the general reading starts.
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
        // A lone "-" and an empty argument are words too, as neither has a letter to read.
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
                // kFigletValued contains a blank, which is no option: excluded here, it goes on to
                // the unknown-option error below.
                if (kFigletValued.find(letter) != std::string_view::npos && letter != ' ') {
                    // The rest of the argument is the value, so "-kcfsmall" means -k, -c and -f
                    // with "small". With no rest the next argument is taken, even when it starts
                    // with a dash.
                    std::string_view value = arg.substr(at + 1);
                    if (value.empty()) {
                        if (++i >= args.size())
                            throw UsageError{std::string("option -") + letter + " needs a value"};
                        value = args[i];
                    }
                    FigletOption(letter, value, figlet);
                    // The value used up the argument; going on would read its characters as
                    // further options.
                    break;
                }
                if (kFigletFlags.find(letter) == std::string_view::npos)
                    throw UsageError{std::string("unknown option -") + letter};
                FigletOption(letter, {}, figlet);
            }
            continue;
        }
        // Reached only when one of them was not the first argument, where it would have been
        // carried out above.
        if (arg == "--info" || arg == "--to-xml" || arg == "--to-flf")
            throw UsageError{std::string(arg) + " must come first"};
        // Both "--name value" and "--name=value" are taken.
        const size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::optional<std::string_view> value;
        // A value that is present but empty differs from none: "--hrules=" clears the rules, while
        // "--hrules" takes the next argument.
        if (equals != std::string_view::npos) value = arg.substr(equals + 1);

        if (name == "--font") {
            // Counts i on past the value, so that it is not read again as a word.
            if (!value && ++i < args.size()) value = args[i];
            if (!value || value->empty()) throw UsageError{"--font needs a font"};
            FigletOption('f', *value, figlet);
            continue;
        }
        if (name == "--export") {
            // Two values: the format and the file.
            if (value || i + 2 >= args.size())
                throw UsageError{"--export needs a format and a file: --export FORMAT OUT"};
            request.exportFormat = args[++i];
            request.exportFile = args[++i];
            // Checked while the arguments are read, so a wrong format costs no lettering, and
            // ExportLines can rely on it.
            if (!exporting::ExportFormatNamed(*request.exportFormat)) {
                std::string formats;
                for (const exporting::TExportFormatName& format : exporting::ExportFormats)
                    formats += std::string(formats.empty() ? "" : ",") + format.Name;
                throw UsageError{"--export: unknown format '" + *request.exportFormat +
                                 "' (choose from " + formats + ")"};
            }
            continue;
        }
        if (name == "--list-fonts" || name == "--show-fonts") {
            if (value) throw UsageError{std::string(name) + " takes no value"};
            (name == "--list-fonts" ? listFonts : showFonts) = true;
            continue;
        }
        const Option* option = FindOption(name);
        if (option == nullptr) throw UsageError{"unknown option '" + std::string(arg) + "'"};
        // An option without a value refuses one written with "=", and leaves the next argument
        // alone.
        if (option->valueName == nullptr) {
            if (value) throw UsageError{std::string(name) + " takes no value"};
        } else if (!value) {
            if (++i >= args.size())
                throw UsageError{std::string(name) + " needs a value " + option->valueName};
            value = args[i];
        }
        // One such option is enough to move the whole command to the program's own layout, where
        // width, justification and control files play no part.
        if (option->ownLayout) request.classicLayout = true;
        // The action checks the value and throws UsageError before it changes the request. value
        // is a view into the argument, so actions that keep text make their own copy.
        option->action(name, value.value_or(""), request);
    }
    // The combinations are checked after the last argument, since the options may come in any
    // order.
    if (request.codes && !words.empty())
        throw UsageError{"--codes and a text cannot be given together"};
    if (request.codes && !request.lettering)
        throw UsageError{"--no-lettering has no effect on --codes"};
    // Without a style these options would be accepted and change nothing, so they are refused.
    if (!request.colorStyle && (request.colorBegin || request.colorEnd ||
                                request.verticalGradient || request.colorReverse))
        throw UsageError{"the colour options need --color STYLE"};

    // Answered after the whole command line is read, so a -d behind --list-fonts still counts. It
    // comes before --show-fonts, and both come before -I.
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
        // Takes the font from -f and -d just as figlet's layout does; the remaining figlet
        // settings are not passed to Letter.
        const std::optional<std::string> fontFile = ResolveFont(figlet);
        if (!fontFile) return 1;
        return Letter(*fontFile, request, words);
    }
    // No words means the standard input, which is passed as nothing rather than as an empty
    // string.
    return LetterAsFiglet(figlet, request,
                          words.empty() ? std::nullopt
                                        : std::optional<std::string>(
                                              lettering::TFigletInput::JoinWords(words)));
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Leaves out the program's name; the check on argc keeps the count from going below 0 when
        // there are no arguments at all.
        return Run(std::span<char*>(argv + 1, argc > 0 ? argc - 1 : 0));
    } catch (const UsageError& error) {
        // The one place where a usage error is printed; the functions that find one just throw,
        // from however deep in the reading of an option.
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
