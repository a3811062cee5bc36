#pragma once
// A file written beside its target and renamed over it once complete, so that a failed write
// never leaves a half-written file and an existing file is replaced only by a whole new one.

#include <cstdint>
#include <filesystem>
#include <span>

namespace kestrel {

// Whether Commit waits for the data to reach the disk, or the caller makes a whole batch of
// files durable at once afterwards (SyncFolderFileSystem).
enum class Durability { SyncedEach, SyncedByCaller };

class ReplacementFile {
  public:
    // Creates the temporary file in the target's folder. Throws KestrelError.
    explicit ReplacementFile(std::filesystem::path target);
    // Removes the temporary file unless Commit succeeded.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Appends all of `data`; a short write is WriteFailed.
    void Write(std::span<const std::uint8_t> data);
    // Flushes (unless the caller syncs), closes and renames the file over the target. Throws
    // KestrelError.
    void Commit(Durability durability = Durability::SyncedEach);

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace kestrel
