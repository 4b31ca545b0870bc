// The one way the program writes a file: the new content goes into a temporary file beside the
// target, is written, flushed to the disk and closed with every step checked, and only then takes
// the target's place. Any failure removes the temporary file and leaves the old file as it was.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace lettering {

// Raised when a file cannot be saved; what() is the reason, in a few English words without a
// final stop.
class TSaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces the file's content with the bytes, or creates the file. A symbolic link stays a link:
// the file it leads to is replaced. An existing file keeps its permissions, and its owner and
// group as far as the user may set them; a read-only one is refused, as is anything that is not a
// plain file. The file is a new one: a hard link to the old file keeps the old content, and the
// folder must be writable.
void SaveFileSafely(const std::string& fileName, std::string_view bytes);

// The same save written piece by piece, for content made as it is written: the temporary file is
// made at once (raising TSaveError when it cannot be), Write adds to it, and Commit puts it in the
// target's place. Until Commit succeeds the target is untouched; a file destroyed uncommitted
// removes its temporary file.
class TSafeFile {
public:
    explicit TSafeFile(const std::string& fileName);
    ~TSafeFile();
    TSafeFile(const TSafeFile&) = delete;
    TSafeFile& operator=(const TSafeFile&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    [[noreturn]] void Abandon(int error);

    std::string FTarget;
    std::string FTemporary;
    int FDescriptor = -1;
    bool FExists = false;
    unsigned FMode = 0;
};

}  // namespace lettering
