#pragma once
// What tells one state of a file on disk from another without reading it: which file it is
// (device and inode), its size and its modification time. Two equal stamps mean nobody
// replaced, truncated or rewrote the file in between, as far as the file system can tell.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kestrel {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path`; nullopt when nothing is there or it is not a regular file.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);
// The stamp of an open descriptor; nullopt when it cannot be read.
std::optional<FileStamp> StampOf(int fd);

}  // namespace kestrel
