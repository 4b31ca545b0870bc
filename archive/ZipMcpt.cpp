#include "ZipMcpt.h"

#include <unzip.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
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

namespace {

constexpr uint32_t kZip64Marker = 0xFFFFFFFFu;

uint64_t Little(const unsigned char* p, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// The uncompressed size a zip64 extra field (id 1) of the central directory gives, whose first
// value it is when the directory's own field holds the marker. minizip does not always find it
// among the other extra fields (as "zip -fz" writes them).
std::optional<uint64_t> Zip64UncompressedSize(const std::vector<unsigned char>& extra) {
    for (size_t at = 0; at + 4 <= extra.size();) {
        const auto id = Little(&extra[at], 2);
        const auto size = static_cast<size_t>(Little(&extra[at + 2], 2));
        if (at + 4 + size > extra.size()) break;
        if (id == 1 && size >= 8) return Little(&extra[at + 4], 8);
        at += 4 + size;
    }
    return std::nullopt;
}

}  // namespace

int TMiniZip::UnzipCurrent() {
    unz_file_info64 info;
    int rc = unzGetCurrentFileInfo64(FUnzipHandle, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK) return rc;
    uint64_t declaredSize = info.uncompressed_size;
    if (declaredSize == kZip64Marker) {
        std::vector<unsigned char> extra(info.size_file_extra);
        rc = unzGetCurrentFileInfo64(FUnzipHandle, &info, nullptr, 0, extra.data(),
                                     static_cast<uLong>(extra.size()), nullptr, 0);
        if (rc != UNZ_OK) return rc;
        const std::optional<uint64_t> size = Zip64UncompressedSize(extra);
        if (!size) return UNZ_BADZIPFILE;
        declaredSize = *size;
    }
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
    if (FMemStream.size() != declaredSize || crc != info.crc) return UNZ_CRCERROR;
    return UNZ_OK;
}

}  // namespace archive
