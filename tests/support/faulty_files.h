#pragma once
// File calls for tests: every call is counted and logged, and one chosen call (or every call
// of a kind from one on) fails in a chosen way: an errno, a short or interrupted transfer, or
// the end of the process at that call, as on a power cut. Syncs can be skipped for speed.

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "rom/file_operations.h"

namespace kestrel::test {

enum class Call {
    Open,
    Pread,
    Pwrite,
    Fsync,
    Close,
    Rename,
    Unlink,
    Link,
    StartWriteback,
    Flock,
    RenameNoReplace,
    Ftruncate,
};

inline const char* CallName(Call call) {
    constexpr const char* kNames[] = {"open",      "pread",  "pwrite",           "fsync",
                                      "close",     "rename", "unlink",           "link",
                                      "writeback", "flock",  "rename-noreplace", "ftruncate"};
    return kNames[static_cast<int>(call)];
}

enum class Fault { Errno, Short, Interrupted, Crash };

struct FaultPlan {
    int at = -1;  // the call's place among all calls; -1: none fails
    Fault fault = Fault::Errno;
    int err = EIO;
    bool lasting = false;  // every later call of the same kind fails too (a disk that stays full)
};

// The exit status of a process ended by Fault::Crash.
inline constexpr int kCrashExit = 71;

class FaultyFiles : public FileOperations {
  public:
    explicit FaultyFiles(FaultPlan plan = {}, bool skipSync = false)
        : plan_(plan), skipSync_(skipSync) {}

    const std::vector<Call>& Log() const { return log_; }

    int Open(const char* path, int flags, mode_t mode) const override {
        if (Inject(Call::Open)) {
            return -1;
        }
        return FileOperations::Open(path, flags, mode);
    }
    ssize_t Pread(int fd, void* buffer, size_t count, off_t offset) const override {
        if (Inject(Call::Pread)) {
            return -1;
        }
        return FileOperations::Pread(fd, buffer, Shorten(count), offset);
    }
    ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) const override {
        if (Inject(Call::Pwrite)) {
            return -1;
        }
        return FileOperations::Pwrite(fd, buffer, Shorten(count), offset);
    }
    int Fsync(int fd) const override {
        if (Inject(Call::Fsync)) {
            return -1;
        }
        return skipSync_ ? 0 : FileOperations::Fsync(fd);
    }
    int Close(int fd) const override {
        if (Inject(Call::Close)) {
            FileOperations::Close(fd);
            return -1;
        }
        return FileOperations::Close(fd);
    }
    int Rename(const char* from, const char* to) const override {
        if (Inject(Call::Rename)) {
            return -1;
        }
        return FileOperations::Rename(from, to);
    }
    int Unlink(const char* path) const override {
        if (Inject(Call::Unlink)) {
            return -1;
        }
        return FileOperations::Unlink(path);
    }
    int Link(int fd, const char* to) const override {
        if (Inject(Call::Link)) {
            return -1;
        }
        return FileOperations::Link(fd, to);
    }
    int StartWriteback(int fd) const override {
        if (Inject(Call::StartWriteback)) {
            return -1;
        }
        return skipSync_ ? 0 : FileOperations::StartWriteback(fd);
    }
    int Flock(int fd, int operation) const override {
        if (Inject(Call::Flock)) {
            return -1;
        }
        return FileOperations::Flock(fd, operation);
    }
    int RenameNoReplace(const char* from, const char* to) const override {
        if (Inject(Call::RenameNoReplace)) {
            return -1;
        }
        return FileOperations::RenameNoReplace(from, to);
    }
    int Ftruncate(int fd, off_t length) const override {
        if (Inject(Call::Ftruncate)) {
            return -1;
        }
        return FileOperations::Ftruncate(fd, length);
    }

  private:
    // True when this call fails with errno set; a short transfer is left to Shorten.
    bool Inject(Call call) const {
        const int index = static_cast<int>(log_.size());
        log_.push_back(call);
        shorten_ = false;
        const bool hit = index == plan_.at || (plan_.lasting && plan_.at >= 0 && index > plan_.at &&
                                               call == log_[static_cast<std::size_t>(plan_.at)]);
        if (!hit) {
            return false;
        }
        switch (plan_.fault) {
            case Fault::Crash:
                ::_exit(kCrashExit);
            case Fault::Short:
                shorten_ = true;
                return false;
            case Fault::Interrupted:
                errno = EINTR;
                return true;
            case Fault::Errno:
                errno = plan_.err;
                return true;
        }
        return false;
    }
    size_t Shorten(size_t count) const { return shorten_ && count > 1 ? count / 2 : count; }

    FaultPlan plan_;
    bool skipSync_;
    mutable std::vector<Call> log_;
    mutable bool shorten_ = false;
};

}  // namespace kestrel::test
