// The colours the tool prints, compared with a reference written from an earlier build that made
// the whole coloured result at once: the streamed output must show the same text with the same
// colour for every character, in every style, direction and form.
#include <gtest/gtest.h>

#include "ColourMap.h"

namespace {

TEST(ColourReference, EveryCharacterKeepsItsColour) {
    fixtures::TempDir dir;
    const std::string font = dir.File("reference.flf");
    fixtures::WriteBytes(font, fixtures::ColourReferenceFont());
    const std::map<std::string, std::string> reference =
        fixtures::ReadReference(std::string(GLYFOR_TEST_DATA) + "/colour_reference.txt");
    const std::vector<fixtures::ColourCase> cases = fixtures::ColourCases(font);
    ASSERT_EQ(reference.size(), cases.size());
    for (const fixtures::ColourCase& c : cases) {
        const auto found = reference.find(c.Key);
        ASSERT_NE(found, reference.end()) << c.Key;
        EXPECT_EQ(fixtures::DescribeRun(GLYFOR_LETTER, c, dir), found->second) << c.Key;
    }
}

}  // namespace
