// The checked save routine every written file goes through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "Fixtures.h"
#include "SafeSave.h"

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::TempDir;
using fixtures::WriteBytes;
using lettering::SaveFileSafely;
using lettering::TSaveError;

namespace {

// The folder iterator gives entries in no set order, so the names are sorted to compare with a
// written-out list. Hidden files are listed too, which is how a leftover temporary file would
// show. Subfolders are named but not entered, so a test with a subfolder calls this again for it.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(SafeSave, CreatesAndReplacesKeepingPermissions) {
    TempDir dir;
    SaveFileSafely(dir.File("new.txt"), "first");
    EXPECT_EQ(ReadBytes(dir.File("new.txt")), "first");

    // The old content is 25 bytes and the new one 3, so a save that wrote over the file in place
    // without cutting it would leave a visible tail.
    WriteBytes(dir.File("old.txt"), "a much longer old content");
    // Mode 0640 differs from the 0600 and 0644 that new files commonly get, so a replacement that
    // did not copy the old mode would show.
    fs::permissions(dir.File("old.txt"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SaveFileSafely(dir.File("old.txt"), "new");
    EXPECT_EQ(ReadBytes(dir.File("old.txt")), "new");
    EXPECT_EQ(fs::status(dir.File("old.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Exactly the two targets remain, so neither the creating nor the replacing save left a
    // temporary file behind.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"new.txt", "old.txt"}));
}

// The superuser saving over another user's file leaves it that user's, with its group and mode.
TEST(SafeSave, KeepsTheOwnerAndGroupWhenTheUserMaySetThem) {
    // An ordinary user's chown below would be refused, so without superuser rights the test is
    // skipped instead of failing.
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another user";
    TempDir dir;
    const std::string file = dir.File("theirs.txt");
    WriteBytes(file, "old");
    const uid_t owner = 65534;  // nobody
    const gid_t group = 65534;  // nogroup
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(file.c_str(), 06640), 0);  // set-user and set-group bits, which chown clears
    SaveFileSafely(file, "new");
    EXPECT_EQ(ReadBytes(file), "new");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    // The mask drops the file type bits that st_mode also holds and keeps the set-user and
    // set-group bits. A chown made after the mode is set may clear those, and the loss would show
    // here.
    EXPECT_EQ(after.st_mode & 07777, 06640u);
}

TEST(SafeSave, FailureLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* name;
        std::string target;
    };
    TempDir dir;
    WriteBytes(dir.File("old.txt"), "old content");
    WriteBytes(dir.File("locked.txt"), "old content");
    fs::permissions(dir.File("locked.txt"), fs::perms::owner_read);
    fs::create_directory(dir.File("folder"));
    // Listed after the set-up, so a difference at the end can come from the failing saves alone.
    const std::vector<std::string> before = Entries(dir.Path());
    const std::string big(100000, 'x');
    {
        // Written past the limit as past a full disk: the buffered data fails at the flush.
        TFileSizeLimit limit(64);
        // Without the limit in force the save would succeed and replace old.txt, so the test stops
        // here. The limit object lives just in this block, which leaves the cases below to fail
        // for their own reasons.
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(SaveFileSafely(dir.File("old.txt"), big), TSaveError);
    }
    for (const Case& c :
         {Case{"read-only", dir.File("locked.txt")}, Case{"a folder", dir.File("folder")},
          Case{"inside a file", dir.File("old.txt") + "/x.txt"},
          Case{"missing folder", dir.File("missing/x.txt")}}) {
        EXPECT_THROW(SaveFileSafely(c.target, big), TSaveError) << c.name;
    }
    EXPECT_EQ(ReadBytes(dir.File("old.txt")), "old content");
    EXPECT_EQ(ReadBytes(dir.File("locked.txt")), "old content");
    // The same names as before mean no temporary file was left and the missing folder was not made
    // on the way.
    EXPECT_EQ(Entries(dir.Path()), before);
}

// Two kinds of reason are checked: the read-only refusal has the routine's own words, while the
// missing folder gives the C library's text for ENOENT.
TEST(SafeSave, ReasonIsTheSystemsWord) {
    TempDir dir;
    WriteBytes(dir.File("locked.txt"), "old");
    fs::permissions(dir.File("locked.txt"), fs::perms::owner_read);
    try {
        SaveFileSafely(dir.File("locked.txt"), "new");
        // FAIL returns from the test, so a save that wrongly succeeds is reported here and the
        // second half does not run.
        FAIL() << "a read-only file was replaced";
    } catch (const TSaveError& error) {
        EXPECT_STREQ(error.what(), "the file is read-only");
    }
    try {
        SaveFileSafely(dir.File("missing/x.txt"), "new");
        FAIL() << "a file was made in a missing folder";
    } catch (const TSaveError& error) {
        EXPECT_STREQ(error.what(), "No such file or directory");
    }
}

TEST(SafeSave, SymbolicLinkStaysAndItsTargetIsReplaced) {
    TempDir dir;
    fs::create_directory(dir.File("real"));
    WriteBytes(dir.File("real/font.xml"), "old");
    fs::permissions(dir.File("real/font.xml"), fs::perms::owner_read | fs::perms::owner_write);
    // A relative link, in another folder, reached through a second link.
    fs::create_symlink("real/font.xml", dir.File("link.xml"));
    // The chain is now second.xml to link.xml to real/font.xml. The last step is relative to the
    // folder holding link.xml, not to the working directory, so a save that resolved it elsewhere
    // would miss the file.
    fs::create_symlink(dir.File("link.xml"), dir.File("second.xml"));
    SaveFileSafely(dir.File("second.xml"), "new");
    // A rename onto the given name would turn the link into a plain file; both links have to
    // survive while the file at the end of the chain changes.
    EXPECT_TRUE(fs::is_symlink(dir.File("second.xml")));
    EXPECT_TRUE(fs::is_symlink(dir.File("link.xml")));
    EXPECT_EQ(fs::read_symlink(dir.File("link.xml")), fs::path("real/font.xml"));
    EXPECT_EQ(ReadBytes(dir.File("real/font.xml")), "new");
    EXPECT_EQ(fs::status(dir.File("real/font.xml")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // Both folders are listed, because a temporary file could be left beside the link as well as
    // beside its target.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"link.xml", "real", "second.xml"}));
    EXPECT_EQ(Entries(dir.File("real")), (std::vector<std::string>{"font.xml"}));

    // A link to a file not made yet makes it.
    fs::create_symlink("real/later.txt", dir.File("later.txt"));
    // The link dangles at this point, so the place to write has to be worked out from the link
    // itself and not from an existing file.
    SaveFileSafely(dir.File("later.txt"), "made");
    EXPECT_TRUE(fs::is_symlink(dir.File("later.txt")));
    EXPECT_EQ(ReadBytes(dir.File("real/later.txt")), "made");

    // A failure through a link leaves its target too.
    {
        TFileSizeLimit limit(16);
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(SaveFileSafely(dir.File("link.xml"), std::string(1000, 'x')), TSaveError);
    }
    EXPECT_EQ(ReadBytes(dir.File("real/font.xml")), "new");
    EXPECT_EQ(Entries(dir.File("real")), (std::vector<std::string>{"font.xml", "later.txt"}));
}

// Written piece by piece: the target keeps its old content until the commit, and a file given
// up before it leaves no trace.
TEST(SafeSave, StreamingFormReplacesOnlyAtTheCommit) {
    TempDir dir;
    const std::string target = dir.File("out.txt");
    WriteBytes(target, "old");
    {
        lettering::TSafeFile file(target);
        file.Write("new ");
        file.Write("content");
        EXPECT_EQ(ReadBytes(target), "old");
        // The second entry is the work file, which lies in the target's own folder until the
        // commit.
        EXPECT_EQ(Entries(dir.Path()).size(), 2u);
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(target), "new content");
    {
        // The block ends without a commit, so leaving the scope has to drop the work file; the two
        // checks below see the old content and a single entry.
        lettering::TSafeFile file(target);
        file.Write("abandoned");
    }
    EXPECT_EQ(ReadBytes(target), "new content");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"out.txt"});
    // A folder that does not exist is reported by the constructor, before a single byte is
    // written.
    EXPECT_THROW(lettering::TSafeFile(dir.File("missing/out.txt")), TSaveError);
}
