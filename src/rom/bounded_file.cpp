/*
 * Opens a regular file for reading, takes its size once and checks requests against that size.
 * ReadByte goes through Read and Read through CheckRead, so a bad range is refused before any byte
 * is fetched. Each read names its own offset and leaves no file position behind, so reads may come
 * in any order.
 */
#include "rom/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rom/error.h"

namespace kestrel {

BoundedFile::BoundedFile(const std::filesystem::path& path, Mode /*mode*/) {
    // Non-blocking, so that a FIFO given by mistake is refused below instead of waiting for a
    // writer for ever; reads of a regular file are not affected.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        throw KestrelError(FileErrorKind(errno), path.string());
    }
    struct stat st {};
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw KestrelError(ErrorKind::FileAccessError, path.string());
    }
    size_ = st.st_size;
}

BoundedFile::~BoundedFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool BoundedFile::Contains(std::int64_t offset, std::int64_t length) const {
    // Subtracting from size_ avoids the overflow offset + length could have. With size 10, offset
    // 8 takes length 2 but not 3, and offset 10 takes only 0.
    return offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset;
}

void BoundedFile::CheckRead(std::int64_t offset, std::int64_t length) const {
    if (offset < 0) {
        throw KestrelError(ErrorKind::OffsetOutsideFile, "offset " + std::to_string(offset));
    }
    if (!Contains(offset, length)) {
        throw KestrelError(ErrorKind::ReadPastEnd, "offset " + std::to_string(offset));
    }
}

void BoundedFile::Read(std::int64_t offset, std::span<std::uint8_t> out) const {
    CheckRead(offset, static_cast<std::int64_t>(out.size()));
    std::size_t done = 0;
    // pread may deliver fewer bytes than asked for, so the rest is fetched from where it stopped.
    while (done < out.size()) {
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file now ends earlier than size_ says; without this exit the loop would
        // not finish.
        if (n <= 0) {
            throw KestrelError(ErrorKind::ReadPastEnd, "offset " + std::to_string(offset));
        }
        done += static_cast<std::size_t>(n);
    }
}

std::uint8_t BoundedFile::ReadByte(std::int64_t offset) const {
    std::uint8_t b = 0;
    Read(offset, std::span(&b, 1));
    return b;
}

void MakeWritableByOwner(const std::filesystem::path& path) {
    // Passing an error code keeps a failure from throwing.
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
}

}  // namespace kestrel
