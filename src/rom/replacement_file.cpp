#include "rom/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <utility>

#include "rom/error.h"

namespace kestrel {

ReplacementFile::ReplacementFile(std::filesystem::path target, const FileOperations& files)
    : files_(files), target_(std::move(target)) {
    std::random_device random;
    const std::filesystem::path folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temporary_ = folder / ("." + target_.filename().string() + ".part-" +
                               std::to_string(::getpid()) + "-" + std::to_string(random()));
        // 0666 lets the user's umask decide, as for any file the program creates.
        fd_ = OpenRetrying(files_, temporary_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
        files_.Close(fd_);
    }
    if (!renamed_) {
        files_.Unlink(temporary_.c_str());
    }
}

void ReplacementFile::Write(std::span<const std::uint8_t> data) {
    WriteAllAt(files_, fd_, data, written_, target_.string());
    written_ += static_cast<std::int64_t>(data.size());
}

void ReplacementFile::Commit(Durability durability) {
    if (durability == Durability::SyncedEach) {
        SyncFile(files_, fd_, target_.string());
    }
    OwnedFd(files_, std::exchange(fd_, -1)).Close(target_.string());
    if (files_.Rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        throw KestrelError(FileErrorKind(err), target_.string());
    }
    renamed_ = true;
    if (durability == Durability::SyncedEach) {
        SyncFolderOf(files_, target_);
    }
}

}  // namespace kestrel
