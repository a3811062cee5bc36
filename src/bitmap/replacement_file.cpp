#include "bitmap/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "rom/error.h"

namespace kestrel {

namespace {

ErrorKind KindOfErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return ErrorKind::FileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return ErrorKind::PermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EIO:
            return ErrorKind::DeviceIoError;
        default:
            return ErrorKind::FileAccessError;
    }
}

}  // namespace

ReplacementFile::ReplacementFile(std::filesystem::path target) : target_(std::move(target)) {
    std::random_device random;
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on a chain of + here.
        std::string name = ".";
        name += target_.filename().string();
        name += ".part-";
        name += std::to_string(::getpid());
        name += '-';
        name += std::to_string(random());
        temporary_ = folder / name;
        // 0666 lets the user's umask decide, as for any file the program creates.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (const int err = errno; fd_ < 0 && err != EEXIST) {
            throw KestrelError(KindOfErrno(err), target_.string());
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
            throw KestrelError(n < 0 ? KindOfErrno(err) : ErrorKind::WriteFailed, target_.string());
        }
        done += static_cast<std::size_t>(n);
    }
}

void ReplacementFile::Commit() {
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        throw KestrelError(ErrorKind::DeviceIoError, target_.string());
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        throw KestrelError(ErrorKind::DeviceIoError, target_.string());
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        throw KestrelError(KindOfErrno(err), target_.string());
    }
    committed_ = true;
}

}  // namespace kestrel
