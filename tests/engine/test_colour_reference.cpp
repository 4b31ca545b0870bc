// The colours the tool prints, compared with a reference written from an earlier build that made
// the whole coloured result at once: the streamed output must show the same text with the same
// colour for every character, in every style, direction and form.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ColourMap.h"

namespace {

// The reference's cases by key: "== KEY" lines, each followed by its description.
std::map<std::string, std::string> ReadReference(const std::string& path) {
    std::map<std::string, std::string> cases;
    const std::string bytes = fixtures::ReadBytes(path);
    std::string* current = nullptr;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        if (line.rfind("== ", 0) == 0)
            current = &cases[line.substr(3)];
        else if (current != nullptr)
            *current += line + "\n";
        start = end + 1;
    }
    return cases;
}

TEST(ColourReference, EveryCharacterKeepsItsColour) {
    fixtures::TempDir dir;
    const std::string font = dir.File("reference.flf");
    fixtures::WriteBytes(font, fixtures::ColourReferenceFont());
    const std::map<std::string, std::string> reference =
        ReadReference(std::string(GLYFOR_TEST_DATA) + "/colour_reference.txt");
    const std::vector<fixtures::ColourCase> cases = fixtures::ColourCases(font);
    ASSERT_EQ(reference.size(), cases.size());
    for (const fixtures::ColourCase& c : cases) {
        const auto found = reference.find(c.Key);
        ASSERT_NE(found, reference.end()) << c.Key;
        EXPECT_EQ(fixtures::DescribeRun(GLYFOR_LETTER, c, dir), found->second) << c.Key;
    }
}

}  // namespace
