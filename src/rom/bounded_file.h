#pragma once
// File access at absolute offsets that never reads or writes outside the file.
// A read that would pass the end fails; a write must lie wholly inside the current file, so a
// ROM is never extended or truncated. The file is closed when the object goes away.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "rom/file_stamp.h"

namespace kestrel {

class BoundedFile {
  public:
    enum class Mode { Read, ReadWrite };

    // Throws KestrelError: FileNotFound, PermissionDenied or FileAccessError.
    BoundedFile(const std::filesystem::path& path, Mode mode);
    ~BoundedFile();
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;

    std::int64_t Size() const { return size_; }
    // The stamp of the open file, whatever has become of its name since.
    std::optional<FileStamp> Stamp() const { return StampOf(fd_); }

    // True when [offset, offset + length) lies inside the file.
    bool Contains(std::int64_t offset, std::int64_t length) const;

    // Fills `out` from `offset`; OffsetOutsideFile for a negative offset, ReadPastEnd when the
    // range passes the end of the file.
    void Read(std::int64_t offset, std::span<std::uint8_t> out) const;
    std::uint8_t ReadByte(std::int64_t offset) const;

    // Writes all of `data` at `offset`; OffsetOutsideFile unless the range lies inside the file.
    // A short write is WriteFailed.
    void Write(std::int64_t offset, std::span<const std::uint8_t> data);

    // Pushes written data to the disk; DeviceIoError on failure.
    void Flush();

  private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// Clears a read-only mark so that the owner may write the file (the Windows attribute reset).
// Silently does nothing when the file's mode cannot be read or changed.
void MakeWritableByOwner(const std::filesystem::path& path);

}  // namespace kestrel
