/*
 * Creates a uniquely named temporary file in the target's folder, appends to it, and renames it
 * over the target as the last step. One object serves one replacement: the constructor opens the
 * descriptor, Write may run many times, and Commit ends the sequence. The destructor reads fd_ and
 * committed_ to know what is left, closing an open descriptor and unlinking an uncommitted file.
 */
#include "bitmap/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "rom/error.h"

namespace kestrel {

ReplacementFile::ReplacementFile(std::filesystem::path target) : target_(std::move(target)) {
    std::random_device random;
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temporary_ = folder / ("." + target_.filename().string() + ".part-" +
                               std::to_string(::getpid()) + "-" + std::to_string(random()));
        // 0666 lets the user's umask decide, as for any file the program creates.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken earns another random draw, up to 16 in all; another error
        // would most likely repeat, so it is thrown at once.
        if (const int err = errno; fd_ < 0 && err != EEXIST) {
            throw KestrelError(FileErrorKind(err), target_.string());
        }
    }
    if (fd_ < 0) {
        throw KestrelError(ErrorKind::FileAccessError, target_.string());
    }
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_) {
        ::unlink(temporary_.c_str());
    }
}

void ReplacementFile::Write(std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (const int err = errno; n <= 0) {
            throw KestrelError(n < 0 ? FileErrorKind(err) : ErrorKind::WriteFailed,
                               target_.string());
        }
        done += static_cast<std::size_t>(n);
    }
}

void ReplacementFile::Commit(Durability durability) {
    if (durability == Durability::SyncedEach && ::fsync(fd_) != 0 && errno != EINVAL) {
        throw KestrelError(ErrorKind::DeviceIoError, target_.string());
    }
    // Cleared before close because a failing close throws, and the destructor would otherwise
    // close the same number again, which may by then belong to another file.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        throw KestrelError(ErrorKind::DeviceIoError, target_.string());
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        throw KestrelError(FileErrorKind(err), target_.string());
    }
    committed_ = true;
}

}  // namespace kestrel
