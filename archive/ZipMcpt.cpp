#include "ZipMcpt.h"

#include <unzip.h>
#include <zlib.h>

#include <filesystem>
#include <vector>

namespace archive {

TMiniZip::TMiniZip() = default;

TMiniZip::~TMiniZip() {
    CloseArchive();
}

void TMiniZip::SetArchiveName(const std::string& fileName) {
    if (fileName == FArchiveName) return;
    CloseArchive();
    FArchiveName = fileName;
}

void TMiniZip::EnsureOpen() {
    if (FUnzipHandle) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FArchiveName, ec)) return;
    FUnzipHandle = unzOpen64(FArchiveName.c_str());
}

void TMiniZip::CloseArchive() {
    if (!FUnzipHandle) return;
    unzClose(FUnzipHandle);
    FUnzipHandle = nullptr;
}

std::string TMiniZip::FirstEntryName() {
    EnsureOpen();
    if (!FUnzipHandle) return {};
    unz_global_info64 global;
    if (unzGetGlobalInfo64(FUnzipHandle, &global) != UNZ_OK) return {};
    if (unzGoToFirstFile(FUnzipHandle) != UNZ_OK) return {};
    char name[257] = {};
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(FUnzipHandle, &info, name, 256, nullptr, 0, nullptr, 0) != UNZ_OK)
        return {};
    return std::string(name);
}

bool TMiniZip::ExtractToMemory(const std::string& memberName) {
    EnsureOpen();
    if (!FUnzipHandle) return false;
    // 2: names compared without regard to letter case.
    if (unzLocateFile(FUnzipHandle, memberName.c_str(), 2) != UNZ_OK) return false;
    FMemStream.clear();
    return UnzipCurrent() == UNZ_OK;
}

int TMiniZip::UnzipCurrent() {
    unz_file_info64 info;
    int rc = unzGetCurrentFileInfo64(FUnzipHandle, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK) return rc;
    rc = unzOpenCurrentFile(FUnzipHandle);
    if (rc != UNZ_OK) return rc;

    std::vector<char> buffer(BufferSize);
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const int count = unzReadCurrentFile(FUnzipHandle, buffer.data(), BufferSize);
        if (count < 0) {
            unzCloseCurrentFile(FUnzipHandle);
            return count;
        }
        if (count == 0) break;
        // The declared size is not trusted: the cap counts what really comes out.
        if (FMemStream.size() + static_cast<std::size_t>(count) > MaxMemberSize) {
            unzCloseCurrentFile(FUnzipHandle);
            return UNZ_BADZIPFILE;
        }
        FMemStream.append(buffer.data(), static_cast<std::size_t>(count));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(count));
    }
    rc = unzCloseCurrentFile(FUnzipHandle);
    if (rc != UNZ_OK) return rc;
    // minizip checks the CRC only when the member gave all its declared bytes; a member that
    // ends early must fail as well.
    if (FMemStream.size() != info.uncompressed_size || crc != info.crc) return UNZ_CRCERROR;
    return UNZ_OK;
}

}  // namespace archive
