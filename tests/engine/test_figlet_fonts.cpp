// Every FIGfont installed with figlet converts to an XML font that reads back as the same font,
// and letters the same with the steps on all rows at once as row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

#include "BldEngine.h"
#include "Fixtures.h"
#include "ProcessRun.h"

using lettering::TBldEngine;
using lettering::Text;

namespace {

const std::filesystem::path kFigletFolder = "/usr/share/figlet";

std::vector<std::filesystem::path> FontsIn(const std::filesystem::path& folder,
                                           std::initializer_list<const char*> extensions) {
    std::vector<std::filesystem::path> fonts;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        for (const char* extension : extensions)
            if (entry.path().extension() == extension) fonts.push_back(entry.path());
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

std::vector<std::filesystem::path> InstalledFigfonts() {
    return FontsIn(kFigletFolder, {".flf"});
}

// A FIGfont of the given height drawn at random with the cells the rules tell apart, each row of
// a character as wide as the others (now and then with blank rows or rows shorter than the
// first), in smushing with every rule.
std::string RandomFigfont(int height, unsigned seed) {
    std::mt19937 rng(seed);
    const std::string cells = "  _|/\\[](){}<>-#$";
    std::vector<std::vector<std::string>> glyphs;
    for (int code = ' '; code <= '~' + 7; ++code) {
        const size_t width = 1 + rng() % 9;
        std::vector<std::string> rows;
        for (int r = 0; r < height; ++r) {
            const size_t length = rng() % 10 == 0 ? rng() % (width + 1) : width;
            const size_t lead = rng() % (width + 1);
            std::string row;
            for (size_t i = 0; i < length; ++i)
                row += i < lead || rng() % 3 == 0 ? ' ' : cells[rng() % cells.size()];
            rows.push_back(row + (r + 1 < height ? "@" : "@@"));
        }
        glyphs.push_back(rows);
    }
    std::ostringstream header;
    header << "flf2a$ " << height << ' ' << height - 1 << " 20 15 0 0 191";
    return fixtures::Figfont(header.str(), {}, glyphs);
}

// The font folders named by GLYFOR_MORE_FONTS (separated by ':'), npm figlet's for instance.
std::vector<std::filesystem::path> MoreFontFolders() {
    std::vector<std::filesystem::path> folders;
    const char* more = std::getenv("GLYFOR_MORE_FONTS");
    std::istringstream list(more ? more : "");
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty()) folders.emplace_back(folder);
    return folders;
}

}  // namespace

TEST(FigletFonts, ConvertToXmlAndReadBack) {
    const auto fonts = InstalledFigfonts();
    if (fonts.empty()) GTEST_SKIP() << "no FIGfonts in " << kFigletFolder;
    fixtures::TempDir dir;
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.string());
        auto fig = std::make_unique<TBldEngine>();
        ASSERT_TRUE(fig->LoadFontFile(font.string()));
        const std::vector<Text> figComments = fig->FComments;
        const auto values = fig->FFontValues;
        const std::string xml = dir.File(font.stem().string() + ".xml");
        fig->SaveFontAsXml(xml);

        auto back = std::make_unique<TBldEngine>();
        ASSERT_TRUE(back->LoadFontFile(xml));
        ASSERT_EQ(back->CharCount(), fig->CharCount());
        for (int slot = 0; slot < fig->CharCount(); ++slot) {
            ASSERT_EQ(back->CharCodeAt(slot), fig->CharCodeAt(slot)) << "slot " << slot;
            ASSERT_EQ(back->CharTextAt(slot), fig->CharTextAt(slot)) << "slot " << slot;
        }
        ASSERT_GE(back->FComments.size(), 2u);
        EXPECT_EQ(std::vector<Text>(back->FComments.begin() + 2, back->FComments.end()),
                  figComments);
        EXPECT_EQ(back->FFontValues.CommentLines, figComments.size() + 2);
        EXPECT_EQ(back->FFontValues.FontName, values.FontName);
        EXPECT_EQ(back->FFontValues.Signature, values.Signature);
        EXPECT_EQ(back->FFontValues.Hardblank, values.Hardblank);
        EXPECT_EQ(back->FFontValues.Height, values.Height);
        EXPECT_EQ(back->FFontValues.Baseline, values.Baseline);
        EXPECT_EQ(back->FFontValues.OldLayout, values.OldLayout);
        EXPECT_EQ(back->FFontValues.FullLayout, values.FullLayout);
        EXPECT_EQ(back->FFontValues.PrintDirection, values.PrintDirection);
        EXPECT_EQ(back->FFontValues.CharDelimiter, values.CharDelimiter);

        // A font read from XML is an XML font: saving it again adds no conversion lines.
        back->SaveFontAsXml(xml);
        EXPECT_EQ(back->FComments.size(), figComments.size() + 2);
    }
}

// The lettering of every font present (figlet's, the folders of GLYFOR_MORE_FONTS, and fonts of
// 1 to 16 rows made here) in the modes that take the steps on all rows at once, against the same
// run with the row-by-row steps forced: byte-identical, errors and exit status too.
TEST(FigletFonts, LetterAsRowByRow) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no steps on all rows here";
    fixtures::TempDir dir;
    std::vector<std::filesystem::path> fonts = FontsIn(kFigletFolder, {".flf", ".tlf"});
    for (const auto& folder : MoreFontFolders()) {
        const auto more = FontsIn(folder, {".flf", ".tlf"});
        EXPECT_FALSE(more.empty()) << "no fonts in " << folder;
        fonts.insert(fonts.end(), more.begin(), more.end());
    }
    for (int height = 1; height <= 16; ++height) {
        const std::string font = dir.File("random" + std::to_string(height) + ".flf");
        fixtures::WriteBytes(font, RandomFigfont(height, static_cast<unsigned>(height)));
        fonts.emplace_back(font);
    }
    // Every printable ASCII character in several orders, repeated letters, the German ones and
    // characters beyond Latin-1 (the missing character), blank and empty lines.
    std::string text;
    for (const int step : {1, 2, 3, 7, 11}) {
        for (int i = 0; i < 95; ++i) text += static_cast<char>(' ' + i * step % 95);
        text += '\n';
    }
    text += "Hello, World!! __--||//\\\\ [[]] {{}} (()) <<>> ##$$\n\n   \n";
    text +=
        "\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f \xe2\x82\xac\xe2\x98\x83 quick\n";
    const std::vector<std::vector<std::string>> modes = {
        {"--hspring", "-1"},
        {"--kerning"},
        {"--hspring", "-1", "--hrules", "universal"},
        {"--hspring", "-1", "--hrules", "hardblank,equal,lowline,hierarchy,pair,bigx"},
        {"--rtl", "--hspring", "-1"},
        {"--margin", "5", "--hspring", "-1"},
    };
    size_t runs = 0;
    for (const auto& font : fonts) {
        for (const auto& mode : modes) {
            std::vector<std::string> args = {"--classic-layout", "-f", font.string()};
            args.insert(args.end(), mode.begin(), mode.end());
            SCOPED_TRACE(font.string() + " " + args.back());
            const auto lanes =
                fixtures::RunProcess(GLYFOR_LETTER, args, text, dir, {"GLYFOR_ROW_BY_ROW=0"});
            const auto rowByRow =
                fixtures::RunProcess(GLYFOR_LETTER, args, text, dir, {"GLYFOR_ROW_BY_ROW=1"});
            ASSERT_NE(lanes.exitCode, -1);
            ASSERT_EQ(lanes.exitCode, rowByRow.exitCode);
            ASSERT_EQ(lanes.err, rowByRow.err);
            ASSERT_EQ(lanes.out, rowByRow.out);
            runs += lanes.exitCode == 0 && !lanes.out.empty();
        }
    }
    // The fonts made here letter in every mode.
    EXPECT_GE(runs, 16 * modes.size());
}
