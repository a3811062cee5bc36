#pragma once
// The system calls through which the program changes files, behind one small interface, so
// that tests can make any of them fail, come back short or end the process at that call.
// Every call keeps the POSIX contract: a result below 0 means failure with errno set.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace kestrel {

class FileOperations {
  public:
    virtual ~FileOperations() = default;
    virtual int Open(const char* path, int flags, mode_t mode) const;
    virtual ssize_t Pread(int fd, void* buffer, size_t count, off_t offset) const;
    virtual ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) const;
    virtual int Fsync(int fd) const;
    virtual int Close(int fd) const;
    virtual int Rename(const char* from, const char* to) const;
    virtual int Unlink(const char* path) const;
    // Gives `fd`, a file opened with O_TMPFILE and so without a name, the name `to`; EEXIST
    // when `to` exists.
    virtual int Link(int fd, const char* to) const;
    // Starts writing the file's data to the disk without waiting for it (sync_file_range).
    virtual int StartWriteback(int fd) const;
    // flock(2): the advisory lock that lets one writer at a time into a ROM.
    virtual int Flock(int fd, int operation) const;
    // Renames `from` to `to` only while `to` does not exist; EEXIST otherwise. Where the file
    // system cannot rename that way, `to` is made a second name of `from`, which then loses its
    // own.
    virtual int RenameNoReplace(const char* from, const char* to) const;
    virtual int Ftruncate(int fd, off_t length) const;
};

// The calls as the system makes them.
const FileOperations& PosixFileOperations();

// Open, tried again when a signal interrupted it; -1 with errno set on failure.
int OpenRetrying(const FileOperations& files, const std::filesystem::path& path, int flags,
                 mode_t mode = 0);

// A descriptor closed through the calls that opened it, on every path.
class OwnedFd {
  public:
    OwnedFd(const FileOperations& files, int fd) : files_(files), fd_(fd) {}
    ~OwnedFd();
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int Get() const { return fd_; }
    // Closes now; a failed close is DeviceIoError (NoSpace on a full disk), as it may have lost
    // written data.
    void Close(const std::string& what);

  private:
    const FileOperations& files_;
    int fd_;
};

// The whole span at `offset`. EINTR and short transfers are retried; a failure throws
// KestrelError with the kind of its errno (WriteFailed when the call wrote nothing), `what`
// as detail.
void WriteAllAt(const FileOperations& files, int fd, std::span<const std::uint8_t> data,
                std::int64_t offset, const std::string& what);
void ReadAllAt(const FileOperations& files, int fd, std::span<std::uint8_t> out,
               std::int64_t offset, const std::string& what);
// Pushes the file's data to the disk; DeviceIoError (NoSpace on a full disk) on failure.
void SyncFile(const FileOperations& files, int fd, const std::string& what);
// Pushes the folder holding `path` to the disk, so that a rename or unlink in it survives a
// power cut; DeviceIoError on failure.
void SyncFolderOf(const FileOperations& files, const std::filesystem::path& path);

}  // namespace kestrel
