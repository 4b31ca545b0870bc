// The writers' refusals and failed writes as data: what was refused, its values in the order the
// wording takes them, and the system's reason of a file that cannot be written; the English
// wording made from the one table of refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BldEngine.h"
#include "Fixtures.h"
#include "WriterError.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Figfont;
using fixtures::Glyph;
using fixtures::TempDir;
using fixtures::WriteBytes;
using lettering::TBldEngine;
using lettering::Text;
using lettering::TFontField;
using lettering::TSaveFailure;
using lettering::TWriterError;
using lettering::TWriterFailure;
using lettering::TWriterRefusal;

// A FIGfont of the required characters, two rows each.
std::unique_ptr<TBldEngine> SmallFont(const TempDir& dir) {
    // The glyphs come in the order a FIGfont requires: the space, the 94 characters from "!" to
    // "~", then seven more, 102 in all. EXPECT is used for the load because ASSERT can stand only
    // in a function returning void, so the engine is returned even after a failed load.
    std::vector<std::vector<std::string>> glyphs;
    glyphs.push_back(Glyph({"$$", "$$"}));
    for (char c = '!'; c <= '~'; ++c) {
        // "@" is the end mark of these rows, so a drawing made of it could be read as marks; the
        // letter "a" stands in its place.
        const char d = c == '@' ? 'a' : c;
        glyphs.push_back(Glyph({std::string{d, ' '}, std::string{' ', d}}));
    }
    for (int n = 0; n < 7; ++n) glyphs.push_back(Glyph({"gg", "cd"}));
    // The header numbers are height 2, baseline 1, longest row 4, old layout 0 and one comment
    // line, which has to match the single comment given.
    WriteBytes(dir.File("in.flf"), Figfont("flf2a$ 2 1 4 0 1", {"a comment"}, glyphs));
    auto engine = std::make_unique<TBldEngine>();
    EXPECT_TRUE(engine->LoadFontFile(dir.File("in.flf")));
    return engine;
}

enum class TWriter { Fig, Xml };

// Lets a test case name its writer as data, so one loop can drive both save routines.
void Save(TBldEngine& engine, TWriter writer, const std::string& fileName) {
    if (writer == TWriter::Fig) {
        engine.SaveFontAsFlf(fileName);
    } else {
        engine.SaveFontAsXml(fileName);
    }
}

}  // namespace

// The table stands in the order of the refusals, each under a name of its own: a window finds a
// refusal's text by its place.
TEST(WriterError, TablesFollowTheirEnumerations) {
    // One set serves both tables, so a refusal and a field may not share a name either.
    std::set<std::string> names;
    const auto& refusals = lettering::WriterRefusals();
    // The expected size rests on RowTooLong being the last value; a refusal added after it has to
    // be named here. The size is asserted first because the loop checks just the rows that exist.
    ASSERT_EQ(refusals.size(), size_t(TWriterRefusal::RowTooLong) + 1);
    for (size_t i = 0; i < refusals.size(); ++i) {
        EXPECT_EQ(size_t(refusals[i].Refusal), i);
        EXPECT_TRUE(names.insert(refusals[i].Name).second) << refusals[i].Name;
    }
    const auto& fields = lettering::FontFields();
    // EndMark plays the same part for the fields as RowTooLong for the refusals: it has to be the
    // last value.
    ASSERT_EQ(fields.size(), size_t(TFontField::EndMark) + 1);
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(size_t(fields[i].Field), i);
        EXPECT_TRUE(names.insert(fields[i].Name).second) << fields[i].Name;
    }
}

TEST(WriterError, FillArgumentsTakesEachInTurn) {
    struct Case {
        std::string wording;
        std::vector<std::string> arguments;
        std::string filled;
    };
    // Filling goes on behind the text just put in, so the "%s" brought by the first argument stays
    // and "x" goes to the second place. Arguments left over are added at the end after spaces, and
    // a place with no argument is left as it stands.
    const std::vector<Case> cases = {
        {"row %s of %s", {"1", "65"}, "row 1 of 65"},
        // An argument holding "%s" is not filled in again.
        {"%s and %s", {"%s", "x"}, "%s and x"},
        // A wording that lost its %s still shows the values.
        {"refused", {"3", "4"}, "refused 3 4"},
        {"%s.", {}, "%s."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lettering::FillArguments(c.wording, c.arguments), c.filled) << c.wording;
}

TEST(WriterError, RefusalsCarryWhatWasRefusedAndItsValues) {
    struct Case {
        const char* name;
        TWriter writer;
        std::function<void(TBldEngine&)> change;
        TWriterRefusal refusal;
        std::optional<TFontField> field;
        std::vector<std::string> arguments;
        std::string english;
    };
    const std::vector<Case> cases = {
        {"row too long",
         TWriter::Fig,
         [](TBldEngine& e) { e.SetCharacterText('A', Text(300, U'x')); },
         TWriterRefusal::RowTooLong,
         std::nullopt,
         {"1", "65", "301", "255"},
         "row 1 of the character with code 65 is 301 characters long with its end marks, more "
         "than the 255 a FIGfont header can declare"},
        {"hardblank beyond ASCII in UTF-8",
         TWriter::Fig,
         [](TBldEngine& e) {
             // The sign has code 164 and does have a Windows-1252 byte. The snowman on the next
             // line has none, which makes the font need UTF-8, where a hardblank beyond ASCII is
             // refused.
             e.FFontValues.Hardblank = U'¤';
             e.SetCharacterText('A', U"☃");
         },
         TWriterRefusal::HardblankNotAscii,
         std::nullopt,
         {"¤", "164"},
         "the hardblank \"¤\" (code 164) is not an ASCII character, which a FIGfont in UTF-8 "
         "cannot declare"},
        {"control hardblank",
         TWriter::Fig,
         [](TBldEngine& e) { e.FFontValues.Hardblank = 9; },
         TWriterRefusal::HardblankControl,
         std::nullopt,
         {"9"},
         "the hardblank is a control character (code 9)"},
        {"tag in the author",
         TWriter::Xml,
         [](TBldEngine& e) { e.FFontValues.Author = U"a</author>b"; },
         TWriterRefusal::FieldHoldsTag,
         TFontField::Author,
         {"</author>"},
         "the author contains the tag text \"</author>\""},
        {"line break in the end mark",
         TWriter::Xml,
         [](TBldEngine& e) { e.FFontValues.CharDelimiter = U"\n"; },
         TWriterRefusal::FieldLineBreak,
         TFontField::EndMark,
         {},
         "the end mark contains a line break"},
        {"end of CDATA in a comment",
         TWriter::Xml,
         [](TBldEngine& e) { e.SetComments(U"ok\r\nsee ]]> here"); },
         TWriterRefusal::CommentHolds,
         std::nullopt,
         {"4", "]]>"},
         "comment line 4 contains \"]]>\""},
        {"more rows than the height",
         TWriter::Xml,
         [](TBldEngine& e) { e.FFontValues.Height = 1; },
         TWriterRefusal::TooManyRows,
         std::nullopt,
         {"32", "1"},
         "the character with code 32 has more rows than the font height 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Each case changes its font, so it gets a freshly loaded engine and a folder of its own.
        auto engine = SmallFont(dir);
        c.change(*engine);
        try {
            Save(*engine, c.writer, dir.File(c.writer == TWriter::Fig ? "out.flf" : "out.xml"));
            // ADD_FAILURE notes the failure without leaving the test, so the remaining cases still
            // run.
            ADD_FAILURE() << "saved";
        } catch (const TWriterError& error) {
            EXPECT_EQ(error.Failure(), c.writer == TWriter::Fig ? TWriterFailure::FigFontRefused
                                                                : TWriterFailure::XmlFontRefused);
            EXPECT_EQ(error.Refusal(), c.refusal);
            // The field is empty where the refusal concerns a row, a comment or the hardblank, and
            // such a case expects nullopt.
            EXPECT_EQ(error.Field(), c.field);
            EXPECT_EQ(error.Arguments(), c.arguments);
            EXPECT_EQ(error.EnglishRefusal(), c.english);
            // The full message is an opening chosen by the kind of failure, the refusal's words
            // and a full stop; EnglishRefusal gives the middle part alone.
            EXPECT_EQ(std::string(error.what()),
                      (c.writer == TWriter::Fig ? "The font cannot be saved as FIGfont: "
                                                : "The font cannot be saved as XML: ") +
                          c.english + ".");
        }
    }
}

// A file that cannot be written names the file and says why as the system's error code, or as
// the routine's own reason, besides its English words.
TEST(WriterError, FailedWriteCarriesTheSystemsReason) {
    struct Case {
        const char* name;
        // The target is a function because its path, and the file or folder some cases prepare
        // there, need the temporary folder made inside the loop.
        std::function<std::string(const TempDir&)> target;
        TSaveFailure failure;
        // The errno value when the system refused; 0 when the save routine gave its own reason.
        int errorCode;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"missing folder", [](const TempDir& d) { return d.File("missing/out.xml"); },
         TSaveFailure::System, ENOENT, "No such file or directory"},
        {"a file where a folder should be",
         [](const TempDir& d) {
             WriteBytes(d.File("plain"), "x");
             return d.File("plain/out.flf");
         },
         TSaveFailure::System, ENOTDIR, "Not a directory"},
        {"read-only file",
         [](const TempDir& d) {
             WriteBytes(d.File("locked.xml"), "old");
             // The file lacks write permission, and this is reported as ReadOnlyFile with code 0,
             // not as a system error such as EACCES.
             fs::permissions(d.File("locked.xml"), fs::perms::owner_read);
             return d.File("locked.xml");
         },
         TSaveFailure::ReadOnlyFile, 0, "the file is read-only"},
        {"a folder",
         [](const TempDir& d) {
             fs::create_directory(d.File("folder.flf"));
             return d.File("folder.flf");
         },
         TSaveFailure::NotAFile, 0, "it is not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto engine = SmallFont(dir);
        const std::string target = c.target(dir);
        // The target's ending picks the writer, so the table covers both: two cases end in .xml
        // and two in .flf.
        const TWriter writer = target.ends_with(".flf") ? TWriter::Fig : TWriter::Xml;
        try {
            Save(*engine, writer, target);
            ADD_FAILURE() << "saved";
        } catch (const TWriterError& error) {
            EXPECT_EQ(error.Failure(), TWriterFailure::CannotWrite);
            // The subject is the path exactly as it was passed in, and the message below quotes it
            // unchanged.
            EXPECT_EQ(error.Subject(), target);
            EXPECT_EQ(error.SaveFailure(), c.failure);
            EXPECT_EQ(error.ErrorCode(), c.errorCode);
            EXPECT_EQ(error.Detail(), c.detail);
            EXPECT_EQ(std::string(error.what()),
                      "Cannot write the font file \"" + target + "\": " + c.detail + ".");
        }
    }
}
