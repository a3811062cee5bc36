#pragma once
// An anonymous file in memory that the program's own readers and writers open by name, so that
// a fuzz target feeds them its input without touching the disk: no file system, no sync.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrel::fuzz {

class MemoryFile {
  public:
    explicit MemoryFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
        if (fd_ < 0) {
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // The file becomes exactly these bytes.
    void Assign(const std::uint8_t* data, std::size_t size) const {
        if (::ftruncate(fd_, 0) != 0 ||
            (size > 0 && ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))) {
            std::abort();
        }
    }
    // Dated an hour back, as a ROM last changed long ago: its view is then kept between the
    // commands of one input, as the editor keeps it.
    void MakeOld() const {
        struct timespec times[2]{};
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        if (::futimens(fd_, times) != 0) {
            std::abort();
        }
    }
    std::vector<std::uint8_t> Contents() const {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            std::abort();
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
        if (!bytes.empty() &&
            ::pread(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
            std::abort();
        }
        return bytes;
    }

  private:
    int fd_;
    std::filesystem::path path_;
};

}  // namespace kestrel::fuzz
