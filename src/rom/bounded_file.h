#pragma once
// Reading at absolute offsets that never reads outside the file: a read that would pass the
// end fails. The file is closed when the object goes away. Writes into a ROM go through the
// one writer in rom_writer.h.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "rom/file_stamp.h"

namespace kestrel {

class BoundedFile {
  public:
    enum class Mode { Read };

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

    // The refusal of a read of `length` bytes at `offset`: OffsetOutsideFile for a negative
    // offset, ReadPastEnd when the range passes the end of the file.
    void CheckRead(std::int64_t offset, std::int64_t length) const;

    // Fills `out` from `offset`; throws as CheckRead does.
    void Read(std::int64_t offset, std::span<std::uint8_t> out) const;
    std::uint8_t ReadByte(std::int64_t offset) const;

  private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// Clears a read-only mark so that the owner may write the file (the Windows attribute reset).
// Silently does nothing when the file's mode cannot be read or changed.
void MakeWritableByOwner(const std::filesystem::path& path);

}  // namespace kestrel
