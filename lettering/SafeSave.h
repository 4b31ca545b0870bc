// The one way the program writes a file: the new content goes into a temporary file beside the
// target, is written, flushed to the disk and closed with every step checked, and only then takes
// the target's place. Any failure removes the temporary file and leaves the old file as it was.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace lettering {

// Why a save failed: the system refused a step (its error code tells why), or the target is one
// this routine will not replace.
enum class TSaveFailure {
    System,
    NotAFile,
    ReadOnlyFile,
    Closed,
};

// Raised when a file cannot be saved; what() is the reason, in a few English words without a
// final stop; Failure and ErrorCode say it as data, for a window to word it in its language.
class TSaveError : public std::runtime_error {
public:
    TSaveError(const std::string& reason, TSaveFailure failure, int errorCode)
        : std::runtime_error(reason), FFailure(failure), FErrorCode(errorCode) {}

    TSaveFailure Failure() const { return FFailure; }
    // The system's error number (errno) when Failure is System, otherwise 0.
    int ErrorCode() const { return FErrorCode; }

private:
    TSaveFailure FFailure;
    int FErrorCode;
};

// Replaces the file's content with the bytes, or creates the file. A symbolic link stays a link:
// the file it leads to is replaced. An existing file keeps its permissions, and its owner and
// group as far as the user may set them; a read-only one is refused, as is anything that is not a
// plain file. The file is a new one: a hard link to the old file keeps the old content, and the
// folder must be writable.
void SaveFileSafely(const std::string& fileName, std::string_view bytes);

// The same routine for content written as it is made: Write the pieces, then Commit, which
// flushes, checks and renames. A file dropped before Commit (a failure, a cancelled save) leaves
// nothing behind and the old file as it was. Every step raises TSaveError as SaveFileSafely does.
class TSafeFile {
public:
    explicit TSafeFile(const std::string& fileName);
    ~TSafeFile();
    TSafeFile(const TSafeFile&) = delete;
    TSafeFile& operator=(const TSafeFile&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    void Flush();
    [[noreturn]] void Abandon(int error);

    std::string FTarget;
    std::string FTemporary;
    int FFile = -1;
    bool FExists = false;
    unsigned FMode = 0;
    std::string FBuffer;
};

}  // namespace lettering
