#include "SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace lettering {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& reason, TSaveFailure failure) {
    throw TSaveError(reason, failure, 0);
}

[[noreturn]] void FailWithError(int error) {
    throw TSaveError(std::strerror(error), TSaveFailure::System, error);
}

[[noreturn]] void FailWithErrno() {
    FailWithError(errno);
}

// The file a name finally stands for: a chain of symbolic links followed to its end, which need
// not exist yet.
fs::path FinalTarget(const fs::path& name) {
    fs::path path = name;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        if (hops == 40)
            throw TSaveError("too many levels of symbolic links", TSaveFailure::System, ELOOP);
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) throw TSaveError(ec.message(), TSaveFailure::System, ec.value());
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

// Creates a new file beside the target with a name no file has; its descriptor.
int CreateBeside(const fs::path& target, fs::path& temporary) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        std::string name = ".";
        name += target.filename().string();
        name += std::string(".") + suffix + ".tmp";
        temporary = target.parent_path() / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Gives the new file the old one's owner and group, as far as the system lets this user: the
// superuser keeps both, another user the group when it belongs to it; the new file is otherwise
// the user's own, as any new file is. Before the mode is set, which a change of owner may clear.
void KeepOwner(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither: the file is now the user's, which saving another's file may well make it.
    }
}

}  // namespace

TSafeFile::TSafeFile(const std::string& fileName) {
    const fs::path target = FinalTarget(fs::path(fileName));
    struct stat old {};
    FExists = ::stat(target.c_str(), &old) == 0;
    if (FExists && !S_ISREG(old.st_mode)) Fail("it is not a file", TSaveFailure::NotAFile);
    // Renaming would replace a read-only file, and even the superuser keeps to its mode here.
    if (FExists && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        Fail("the file is read-only", TSaveFailure::ReadOnlyFile);
    if (!FExists && errno != ENOENT) FailWithErrno();
    fs::path temporary;
    FFile = CreateBeside(target.parent_path().empty() ? fs::path(".") / target : target, temporary);
    if (FFile < 0) FailWithErrno();
    FTarget = target.string();
    FTemporary = temporary.string();
    FMode = old.st_mode & 07777;
    if (FExists) KeepOwner(FFile, old);
}

TSafeFile::~TSafeFile() {
    if (FFile < 0) return;
    ::close(FFile);
    ::unlink(FTemporary.c_str());
}

void TSafeFile::Abandon(int error) {
    if (FFile >= 0) ::close(FFile);
    FFile = -1;
    ::unlink(FTemporary.c_str());
    errno = error;
    FailWithErrno();
}

void TSafeFile::Flush() {
    if (!WriteAll(FFile, FBuffer)) Abandon(errno);
    FBuffer.clear();
}

void TSafeFile::Write(std::string_view bytes) {
    if (FFile < 0) Fail("the file is closed", TSaveFailure::Closed);
    // Pieces are gathered into writes of about a megabyte.
    constexpr size_t chunk = 1 << 20;
    if (FBuffer.size() + bytes.size() < chunk) {
        FBuffer += bytes;
        return;
    }
    Flush();
    if (!WriteAll(FFile, bytes)) Abandon(errno);
}

void TSafeFile::Commit() {
    if (FFile < 0) Fail("the file is closed", TSaveFailure::Closed);
    Flush();
    if ((FExists && ::fchmod(FFile, FMode) != 0) || ::fsync(FFile) != 0) Abandon(errno);
    const int file = FFile;
    FFile = -1;
    if (::close(file) != 0) {
        const int error = errno;
        ::unlink(FTemporary.c_str());
        errno = error;
        FailWithErrno();
    }
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) {
        const int error = errno;
        ::unlink(FTemporary.c_str());
        errno = error;
        FailWithErrno();
    }
}

void SaveFileSafely(const std::string& fileName, std::string_view bytes) {
    TSafeFile file(fileName);
    file.Write(bytes);
    file.Commit();
}

}  // namespace lettering
