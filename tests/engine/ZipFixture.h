// Zip archives the tests write for themselves with minizip's writer.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace fixtures {

struct ZipMember {
    std::string name;
    std::string data;
    bool stored = false;  // method 0 instead of deflate
};

// Writes the members in order; false when minizip refuses.
inline bool WriteZip(const std::string& path, const std::vector<ZipMember>& members) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (const auto& m : members) {
        zip_fileinfo info = {};
        ok =
            ok && zipOpenNewFileInZip64(zf, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        m.stored ? 0 : Z_DEFLATED, Z_BEST_COMPRESSION, 0) == ZIP_OK;
        ok = ok && (m.data.empty() ||
                    zipWriteInFileInZip(zf, m.data.data(), static_cast<unsigned>(m.data.size())) ==
                        ZIP_OK);
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Overwrites a little-endian 32-bit value.
inline void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Sets the uncompressed size that the local header and the central directory declare for every
// member (the archives of the tests that use it hold one member).
inline void DeclareUncompressedSize(std::string& bytes, uint32_t size) {
    for (size_t p = bytes.find("PK\x03\x04"); p != std::string::npos;
         p = bytes.find("PK\x03\x04", p + 4))
        Put32(bytes, p + 22, size);
    for (size_t p = bytes.find("PK\x01\x02"); p != std::string::npos;
         p = bytes.find("PK\x01\x02", p + 4))
        Put32(bytes, p + 24, size);
}

}  // namespace fixtures
