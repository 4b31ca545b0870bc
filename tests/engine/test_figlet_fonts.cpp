// Every FIGfont installed with figlet converts to an XML font that reads back as the same font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "BldEngine.h"
#include "Fixtures.h"

using lettering::TBldEngine;
using lettering::Text;

namespace {

const std::filesystem::path kFigletFolder = "/usr/share/figlet";

std::vector<std::filesystem::path> InstalledFigfonts() {
    std::vector<std::filesystem::path> fonts;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kFigletFolder, ec))
        if (entry.path().extension() == ".flf") fonts.push_back(entry.path());
    std::sort(fonts.begin(), fonts.end());
    return fonts;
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
