// Unpacking zip members into memory.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Fixtures.h"
#include "ZipFixture.h"
#include "ZipMcpt.h"

using archive::TMiniZip;
using fixtures::TempDir;
using fixtures::ZipMember;

namespace {

// Makes repeatable text of the letters a to z. The i / 13 term shifts the run every 13 characters:
// index 13 gives (91 + 1) % 26 = 14, an 'o', where 7 * i alone would give 'n'. The text therefore
// repeats after 169 characters, not after 26.
std::string Pattern(size_t size) {
    std::string s;
    for (size_t i = 0; i < size; ++i) s.push_back(static_cast<char>('a' + (i * 7 + i / 13) % 26));
    return s;
}

}  // namespace

TEST(Zip, FirstEntryNameIsTheStoredNameOfTheFirstMember) {
    TempDir dir;
    const std::string path = dir.File("fonts.zip");
    // The first name has a folder and capitals, so a reader that cut the path or lowered the case
    // would fail the comparisons below.
    ASSERT_TRUE(fixtures::WriteZip(path, {{"Folder/Big.FLF", "one"}, {"small.flf", "two"}}));
    TMiniZip zip;
    zip.SetArchiveName(path);
    EXPECT_EQ(zip.FirstEntryName(), "Folder/Big.FLF");
    // Asking again gives the same member: nothing was left open or moved on.
    EXPECT_EQ(zip.FirstEntryName(), "Folder/Big.FLF");
}

TEST(Zip, ExtractsMembersByNameWithoutRegardToCase) {
    TempDir dir;
    const std::string path = dir.File("fonts.zip");
    const std::string big = Pattern(100000);
    // A true third field asks for a stored member, as the stored flag of DamagedMembersAreRefused
    // does.
    ASSERT_TRUE(fixtures::WriteZip(
        path, {{"Big.flf", big}, {"small.flf", "small font", true}, {"empty.flf", ""}}));
    struct Case {
        std::string request;
        bool found;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"Big.flf", true, big},  {"BIG.FLF", true, big},
        {"big.flf", true, big},  {"SMALL.flf", true, "small font"},
        {"empty.flf", true, ""},
    };
    // One object serves all the cases, so each extraction has to replace what the one before left:
    // after 100000 bytes, "small font" must leave exactly 10, and the empty member none.
    TMiniZip zip;
    zip.SetArchiveName(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        // An ASSERT, because after a failed extraction the buffer would still hold the previous
        // member and the comparison below would mislead.
        ASSERT_EQ(zip.ExtractToMemory(c.request), c.found);
        EXPECT_EQ(zip.MemStream(), c.data);
    }
}

TEST(Zip, MissingMemberLeavesTheLastUnpackedOne) {
    TempDir dir;
    const std::string path = dir.File("a.zip");
    ASSERT_TRUE(fixtures::WriteZip(path, {{"a.flf", "alpha"}}));
    TMiniZip zip;
    zip.SetArchiveName(path);
    ASSERT_TRUE(zip.ExtractToMemory("a.flf"));
    EXPECT_FALSE(zip.ExtractToMemory("b.flf"));
    // The buffer alone does not tell a caller that the lookup failed; the return value does.
    EXPECT_EQ(zip.MemStream(), "alpha");
}

TEST(Zip, ArchivesThatCannotBeReadGiveNoName) {
    TempDir dir;
    struct Case {
        const char* name;
        // A std::string and not a char pointer, because the last case holds NUL bytes: 4 of
        // signature and 40 zeros, 44 in all.
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"PK but not a zip", "PK this is not an archive\n"},
        {"empty file", ""},
        {"cut after the local header", std::string("PK\x03\x04", 4) + std::string(40, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("bad.zip");
        fixtures::WriteBytes(path, c.bytes);
        // The path is the same in each round with new contents, so a new object keeps one case's
        // state out of the next.
        TMiniZip zip;
        zip.SetArchiveName(path);
        EXPECT_EQ(zip.FirstEntryName(), "");
        EXPECT_FALSE(zip.ExtractToMemory("bad.flf"));
    }
    TMiniZip missing;
    missing.SetArchiveName(dir.File("absent.zip"));
    EXPECT_EQ(missing.FirstEntryName(), "");
}

TEST(Zip, EmptyArchiveHasNoFirstMember) {
    TempDir dir;
    const std::string path = dir.File("empty.zip");
    ASSERT_TRUE(fixtures::WriteZip(path, {}));
    TMiniZip zip;
    zip.SetArchiveName(path);
    // The same answer as for an unreadable archive: an empty name does not tell the two apart.
    EXPECT_EQ(zip.FirstEntryName(), "");
}

TEST(Zip, SwitchingArchivesReadsTheNewOne) {
    TempDir dir;
    ASSERT_TRUE(fixtures::WriteZip(dir.File("one.zip"), {{"one.flf", "1"}}));
    ASSERT_TRUE(fixtures::WriteZip(dir.File("two.zip"), {{"two.flf", "2"}}));
    TMiniZip zip;
    zip.SetArchiveName(dir.File("one.zip"));
    // Reading from the first archive before the switch matters: a handle or a name kept from it
    // would show in the checks that follow.
    EXPECT_EQ(zip.FirstEntryName(), "one.flf");
    zip.SetArchiveName(dir.File("two.zip"));
    EXPECT_EQ(zip.FirstEntryName(), "two.flf");
    EXPECT_TRUE(zip.ExtractToMemory("TWO.flf"));
    EXPECT_EQ(zip.MemStream(), "2");
}

TEST(Zip, DamagedMembersAreRefused) {
    TempDir dir;
    const std::string data = Pattern(5000);
    struct Case {
        const char* name;
        bool stored;
        // Changes the archive bytes; gets the position of the member's data.
        void (*damage)(std::string& bytes, size_t dataAt);
    };
    const std::vector<Case> cases = {
        {"stored data changed (CRC mismatch)", true,
         [](std::string& b, size_t at) { b[at + 100] ^= 0x01; }},
        {"deflate data garbled", false,
         [](std::string& b, size_t at) {
             // A first byte of 0xFF announces deflate block type 3, which the format reserves as
             // invalid, so the stream is broken from its start.
             for (size_t i = at; i < at + 40; ++i) b[i] = static_cast<char>(0xFF);
         }},
        {"declared size larger than the data", true,
         [](std::string& b, size_t) { fixtures::DeclareUncompressedSize(b, 6000); }},
        {"declared size smaller than the data", false,
         [](std::string& b, size_t) { fixtures::DeclareUncompressedSize(b, 4000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("damaged.zip");
        ASSERT_TRUE(fixtures::WriteZip(path, {{"m.flf", data, c.stored}}));
        std::string bytes = fixtures::ReadBytes(path);
        // Local header: 30 bytes, then the name, then (no extra field) the data.
        const size_t dataAt = 30 + 5;
        // The damage is aimed by offset, so the name's place is checked before a byte is changed.
        ASSERT_EQ(bytes.substr(30, 5), "m.flf");
        c.damage(bytes, dataAt);
        fixtures::WriteBytes(path, bytes);
        TMiniZip zip;
        zip.SetArchiveName(path);
        // The archive must still open and list its member; the refusal below then comes from the
        // member's data or size and not from an unreadable archive.
        ASSERT_EQ(zip.FirstEntryName(), "m.flf");
        EXPECT_FALSE(zip.ExtractToMemory("m.flf"));
    }
}

TEST(Zip, MemberLargerThanTheCapIsRefused) {
    TempDir dir;
    const std::string path = dir.File("bomb.zip");
    // One byte over the cap is the smallest size that must be refused.
    ASSERT_TRUE(
        fixtures::WriteZip(path, {{"bomb.flf", std::string(TMiniZip::MaxMemberSize + 1, ' ')}}));
    TMiniZip zip;
    zip.SetArchiveName(path);
    EXPECT_FALSE(zip.ExtractToMemory(zip.FirstEntryName()));
    // A refusal must not leave more than the cap in memory either.
    EXPECT_LE(zip.MemStream().size(), TMiniZip::MaxMemberSize);
}

// "zip -fz" gives the member's uncompressed size only in a zip64 field of the central directory,
// among other extra fields; the size and the CRC are still checked.
TEST(Zip, Zip64MembersAreUnpackedAndChecked) {
    if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
    TempDir dir;
    const std::string data = Pattern(5000);
    fixtures::WriteBytes(dir.File("m.flf"), data);
    // Changing into the folder first makes the stored name plain "m.flf", which the checks below
    // expect.
    const std::string command = "cd '" + dir.Path().string() + "' && zip -q -fz good.zip m.flf";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string good = fixtures::ReadBytes(dir.File("good.zip"));
    const size_t central = good.find("PK\x01\x02");
    // Tag 1 and length 8, both little-endian: a zip64 field with a single 8-byte value. The length
    // 4 is given because the text holds NULs and would otherwise end after one byte. Starting at
    // the central directory skips such a field in the local header; if no directory was found,
    // this search fails too, so the one check below covers both.
    const size_t zip64 = good.find(std::string("\x01\x00\x08\x00", 4), central);
    ASSERT_NE(zip64, std::string::npos) << "no zip64 field in the central directory";

    struct Case {
        const char* name;
        bool readable;
        void (*change)(std::string& bytes, size_t central, size_t zip64);
    };
    const std::vector<Case> cases = {
        {"as written", true, [](std::string&, size_t, size_t) {}},
        {"size in the zip64 field larger than the data", false,
         [](std::string& b, size_t, size_t at) { fixtures::Put32(b, at + 4, 5001); }},
        {"CRC changed", false,
         [](std::string& b, size_t at, size_t) { b[at + 16] = static_cast<char>(b[at + 16] ^ 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy, so the changes do not add up.
        std::string bytes = good;
        c.change(bytes, central, zip64);
        const std::string path = dir.File("changed.zip");
        fixtures::WriteBytes(path, bytes);
        TMiniZip zip;
        zip.SetArchiveName(path);
        ASSERT_EQ(zip.FirstEntryName(), "m.flf");
        EXPECT_EQ(zip.ExtractToMemory("m.flf"), c.readable);
        if (c.readable) {
            EXPECT_EQ(zip.MemStream(), data);
        }
    }
}
