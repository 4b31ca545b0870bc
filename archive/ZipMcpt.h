// Reads members of a zip archive into memory through minizip. The font loader uses it for one
// thing: the first member of a packed font file.
#pragma once

#include <cstddef>
#include <string>

namespace archive {

class TMiniZip {
public:
    // A member that unpacks to more than this is refused, whatever size it declares.
    static constexpr std::size_t MaxMemberSize = 64u * 1024u * 1024u;
    static constexpr std::size_t BufferSize = 8192;

    TMiniZip();
    ~TMiniZip();
    TMiniZip(const TMiniZip&) = delete;
    TMiniZip& operator=(const TMiniZip&) = delete;

    void SetArchiveName(const std::string& fileName);
    // The stored name of the first member; empty when the archive cannot be read.
    std::string FirstEntryName();
    // Unpacks the member (name compared without regard to case) into FMemStream.
    bool ExtractToMemory(const std::string& memberName);
    // The member last unpacked.
    const std::string& MemStream() const { return FMemStream; }

private:
    void EnsureOpen();
    void CloseArchive();
    // Unpacks the current member into FMemStream; minizip's result code (0 success).
    int UnzipCurrent();

    std::string FArchiveName;
    void* FUnzipHandle = nullptr;
    std::string FMemStream;
};

}  // namespace archive
