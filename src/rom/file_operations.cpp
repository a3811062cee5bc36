/*
 * Passes file calls to the system and builds on them the helpers that finish a transfer, sync or
 * close, or throw. The members of FileOperations hand back the raw result and leave errno to the
 * caller, while the free functions retry, translate errno to an ErrorKind and throw KestrelError
 * with `what` as the detail. The helpers reach the system only through the FileOperations they are
 * given, so a substitute sees each call. Because errno lasts only until the next call that sets
 * it, it is read directly after the call that failed.
 */
#include "rom/file_operations.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "rom/error.h"

namespace kestrel {

int FileOperations::Open(const char* path, int flags, mode_t mode) const {
    return ::open(path, flags, mode);
}

ssize_t FileOperations::Pread(int fd, void* buffer, size_t count, off_t offset) const {
    return ::pread(fd, buffer, count, offset);
}

ssize_t FileOperations::Pwrite(int fd, const void* buffer, size_t count, off_t offset) const {
    return ::pwrite(fd, buffer, count, offset);
}

int FileOperations::Fsync(int fd) const {
    return ::fsync(fd);
}

int FileOperations::Close(int fd) const {
    return ::close(fd);
}

int FileOperations::Rename(const char* from, const char* to) const {
    return ::rename(from, to);
}

int FileOperations::Unlink(const char* path) const {
    return ::unlink(path);
}

int FileOperations::Link(int fd, const char* to) const {
    // The descriptor's entry in /proc names the unnamed file to linkat without the privilege
    // that AT_EMPTY_PATH needs on older kernels.
    char name[32] = "/proc/self/fd/";
    // The prefix takes 14 of the 32 bytes, which leaves ample room for the digits of an int.
    // to_chars writes no terminator, so the zero goes where it stopped, and the last byte is held
    // back for it: descriptor 7 gives "/proc/self/fd/7".
    const std::size_t prefix = std::strlen(name);
    *std::to_chars(name + prefix, name + sizeof name - 1, fd).ptr = '\0';
    // The /proc entry is a symbolic link; without AT_SYMLINK_FOLLOW the call would try to link
    // that entry instead of the file behind it.
    return ::linkat(AT_FDCWD, name, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

int FileOperations::StartWriteback(int fd) const {
    // Offset 0 with length 0 means the whole file to its end. This only starts the writing and
    // gives no promise of durability, so SyncFile is still needed where the data must survive a
    // power cut.
    return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

int FileOperations::Flock(int fd, int operation) const {
    return ::flock(fd, operation);
}

int FileOperations::RenameNoReplace(const char* from, const char* to) const {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL and ENOSYS: a file system or kernel without the flag. A second name never
    // replaces a file either.
    if (errno != EINVAL && errno != ENOSYS) {
        // errno is still that of the rename, such as EEXIST for a taken name.
        return -1;
    }
    // link fails with EEXIST when `to` exists, which keeps the no-replace rule without a separate
    // check that another process could slip past. On failure `from` keeps its name.
    if (::link(from, to) != 0) {
        return -1;
    }
    ::unlink(from);
    return 0;
}

int FileOperations::Ftruncate(int fd, off_t length) const {
    return ::ftruncate(fd, length);
}

const FileOperations& PosixFileOperations() {
    // Built on first use and shared from then on; it holds no state, so references to it can be
    // kept for the program's life.
    static const FileOperations posix;
    return posix;
}

int OpenRetrying(const FileOperations& files, const std::filesystem::path& path, int flags,
                 mode_t mode) {
    int fd = -1;
    // Only EINTR repeats the call. Any other failure leaves the loop with errno as Open set it.
    do {
        fd = files.Open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

OwnedFd::~OwnedFd() {
    // A destructor must not throw, so a failed close goes unreported here. Code that has written
    // data calls Close first to learn of it; the descriptor is then -1 and nothing is closed
    // twice.
    if (fd_ >= 0) {
        files_.Close(fd_);
    }
}

namespace {

// Data that did not reach the disk: a full one says so, anything else is the device's fault.
ErrorKind LostDataKind(int err) {
    // A used-up quota also counts as a full disk, since FileErrorKind gives NoSpace for EDQUOT.
    const ErrorKind kind = FileErrorKind(err);
    return kind == ErrorKind::NoSpace ? kind : ErrorKind::DeviceIoError;
}

}  // namespace

void OwnedFd::Close(const std::string& what) {
    const int fd = fd_;
    // Given up before the close, not after: if the close fails and throws, the destructor would
    // otherwise close the same number again, which by then may belong to another file. It also
    // makes a second Close do nothing.
    fd_ = -1;
    if (fd >= 0 && files_.Close(fd) != 0) {
        throw KestrelError(LostDataKind(errno), what);
    }
}

namespace {

// A result of 0 sets no errno, so `err` is ignored and the caller's own kind applies. It also
// applies to an errno without a specific kind. A read that returns 0 is thus ReadPastEnd, while
// one that fails with EIO is DeviceIoError.
ErrorKind TransferErrorKind(ssize_t result, int err, ErrorKind otherwise) {
    if (result == 0) {
        return otherwise;
    }
    const ErrorKind kind = FileErrorKind(err);
    return kind == ErrorKind::FileAccessError ? otherwise : kind;
}

}  // namespace

void WriteAllAt(const FileOperations& files, int fd, std::span<const std::uint8_t> data,
                std::int64_t offset, const std::string& what) {
    std::size_t done = 0;
    // An empty span makes no call at all. With 10 bytes for offset 100 and a first write of 4, the
    // next round writes the remaining 6 at offset 104.
    while (done < data.size()) {
        const ssize_t n =
            files.Pwrite(fd, data.data() + done, data.size() - done,
                         static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 has to end the loop as well, because `done` would not grow and the loop
        // would never finish.
        if (const int err = errno; n <= 0) {
            throw KestrelError(TransferErrorKind(n, err, ErrorKind::WriteFailed), what);
        }
        done += static_cast<std::size_t>(n);
    }
}

void ReadAllAt(const FileOperations& files, int fd, std::span<std::uint8_t> out,
               std::int64_t offset, const std::string& what) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = files.Pread(fd, out.data() + done, out.size() - done,
                                      static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file before the span is full is an error, never a short result. The bytes read up
        // to then are already in `out`, so its contents are partial after a throw.
        if (const int err = errno; n <= 0) {
            throw KestrelError(TransferErrorKind(n, err, ErrorKind::ReadPastEnd), what);
        }
        done += static_cast<std::size_t>(n);
    }
}

void SyncFile(const FileOperations& files, int fd, const std::string& what) {
    // EINVAL: a file that cannot be synced at all (a pipe, some special file systems).
    if (files.Fsync(fd) != 0 && errno != EINVAL) {
        throw KestrelError(LostDataKind(errno), what);
    }
}

void SyncFolderOf(const FileOperations& files, const std::filesystem::path& path) {
    // A bare name such as "game.gba" has no parent path; its folder is the current one.
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const int fd = OpenRetrying(files, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw KestrelError(ErrorKind::DeviceIoError, folder.string());
    }
    // Closes the folder even when SyncFile throws. Nothing was written through this descriptor, so
    // the silent close of the destructor is enough.
    OwnedFd owned(files, fd);
    SyncFile(files, fd, folder.string());
}

}  // namespace kestrel
