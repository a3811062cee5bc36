#include "rom/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <utility>

#include "rom/error.h"

namespace kestrel {

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// Naming an unnamed file goes through /proc; without it (a bare chroot) every file is named
// from the start.
bool UnnamedFilesCanBeNamed() {
    static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
    return proc;
}

// The ways a file system or kernel says it has no unnamed files.
bool NoUnnamedFiles(int err) {
    return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

}  // namespace

ReplacementFile::ReplacementFile(std::filesystem::path target, const FileOperations& files)
    : files_(files), target_(std::move(target)) {
    if (UnnamedFilesCanBeNamed()) {
        // 0666 lets the user's umask decide, as for any file the program creates.
        fd_ = OpenRetrying(files_, FolderOf(target_), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        if (const int err = errno; fd_ < 0 && !NoUnnamedFiles(err)) {
            throw KestrelError(FileErrorKind(err), target_.string());
        }
    }
    if (fd_ < 0) {
        fd_ = WithFreeTemporaryName([&] {
            return OpenRetrying(files_, temporary_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        });
    }
    // A file that is replaced keeps who may read and write it. Where the mode cannot be read or
    // given, the new file keeps the umask's, as a new name would.
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        static_cast<void>(::fchmod(fd_, existing.st_mode & 07777));
    }
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) {
        files_.Close(fd_);
    }
    if (!committed_ && !temporary_.empty()) {
        files_.Unlink(temporary_.c_str());
    }
}

template <typename Create>
int ReplacementFile::WithFreeTemporaryName(Create create) {
    std::random_device random;
    const std::filesystem::path folder = FolderOf(target_);
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary_ = folder / ("." + target_.filename().string() + ".part-" +
                               std::to_string(::getpid()) + "-" + std::to_string(random()));
        if (const int result = create(); result >= 0) {
            return result;
        }
        if (const int err = errno; err != EEXIST) {
            temporary_.clear();
            throw KestrelError(FileErrorKind(err), target_.string());
        }
    }
    temporary_.clear();
    throw KestrelError(ErrorKind::FileAccessError, target_.string());
}

void ReplacementFile::Write(std::span<const std::uint8_t> data) {
    WriteAllAt(files_, fd_, data, written_, target_.string());
    written_ += static_cast<std::int64_t>(data.size());
}

// The complete unnamed file takes the target's name in one step. A target that exists is
// replaced by rename, which needs a name to rename from: the file takes a temporary one first.
void ReplacementFile::CloseLinked() {
    try {
        OwnedFd(files_, std::exchange(fd_, -1)).Close(target_.string());
    } catch (const KestrelError&) {
        // A file that may have lost data on close is not left under a name that was free.
        files_.Unlink(target_.c_str());
        throw;
    }
    committed_ = true;
}

void ReplacementFile::LinkUnderTargetName() {
    if (files_.Link(fd_, target_.c_str()) == 0) {
        CloseLinked();
        return;
    }
    if (const int err = errno; err != EEXIST) {
        throw KestrelError(FileErrorKind(err), target_.string());
    }
    WithFreeTemporaryName([&] { return files_.Link(fd_, temporary_.c_str()); });
}

void ReplacementFile::Commit(Durability durability, const std::function<void()>& beforeReplacing) {
    if (durability == Durability::SyncedEach) {
        SyncFile(files_, fd_, target_.string());
    } else {
        // A head start for the caller's one sync, which otherwise finds the whole batch still
        // to write (a quarter of export-all's time). A failure here is only a lost head start:
        // that sync reports what did not reach the disk.
        files_.StartWriteback(fd_);
    }
    if (temporary_.empty()) {
        LinkUnderTargetName();
    }
    if (!committed_) {
        if (beforeReplacing) {
            beforeReplacing();
        }
        OwnedFd(files_, std::exchange(fd_, -1)).Close(target_.string());
        if (files_.Rename(temporary_.c_str(), target_.c_str()) != 0) {
            const int err = errno;
            throw KestrelError(FileErrorKind(err), target_.string());
        }
        committed_ = true;
    }
    if (durability == Durability::SyncedEach) {
        SyncFolderOf(files_, target_);
    }
}

bool ReplacementFile::CommitIfAbsent() {
    if (fd_ >= 0) {
        SyncFile(files_, fd_, target_.string());
    }
    if (temporary_.empty()) {
        if (files_.Link(fd_, target_.c_str()) != 0) {
            if (const int err = errno; err != EEXIST) {
                throw KestrelError(FileErrorKind(err), target_.string());
            }
            return false;
        }
        CloseLinked();
    } else {
        if (fd_ >= 0) {
            OwnedFd(files_, std::exchange(fd_, -1)).Close(target_.string());
        }
        if (files_.RenameNoReplace(temporary_.c_str(), target_.c_str()) != 0) {
            if (const int err = errno; err != EEXIST) {
                throw KestrelError(FileErrorKind(err), target_.string());
            }
            return false;
        }
        committed_ = true;
    }
    SyncFolderOf(files_, target_);
    return true;
}

}  // namespace kestrel
