#pragma once
// A file written beside its target and renamed over it once complete, so that a failed write
// never leaves a half-written file and an existing file is replaced only by a whole new one.
// The folder is synced after the rename, so the new file survives a power cut too.

#include <cstdint>
#include <filesystem>
#include <span>

#include "rom/file_operations.h"

namespace kestrel {

// Whether Commit waits for the data to reach the disk, or the caller makes a whole batch of
// files durable at once afterwards (SyncFolderFileSystem).
enum class Durability { SyncedEach, SyncedByCaller };

class ReplacementFile {
  public:
    // Creates the temporary file in the target's folder. Throws KestrelError.
    explicit ReplacementFile(std::filesystem::path target,
                             const FileOperations& files = PosixFileOperations());
    // Removes the temporary file unless Commit succeeded.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Appends all of `data`; a failed or empty write throws KestrelError.
    void Write(std::span<const std::uint8_t> data);
    // Syncs, closes and renames the file over the target, then syncs the folder; with
    // SyncedByCaller it leaves both syncs to the caller, who makes a whole batch durable at once.
    // Throws KestrelError; after a failure before the rename the target is as it was.
    void Commit(Durability durability = Durability::SyncedEach);

  private:
    const FileOperations& files_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    std::int64_t written_ = 0;
    bool renamed_ = false;
};

}  // namespace kestrel
