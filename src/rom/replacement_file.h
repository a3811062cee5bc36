#pragma once
// A file written where no one sees it and given its target's name only once complete, so that
// a failed write never leaves a half-written file and an existing file is replaced only by a
// whole new one. Where the file system can, the file has no name at all until then (one
// directory operation per file); otherwise, and over an existing target, it is written or named
// beside the target and renamed over it. A file that must never replace another (the kept
// original of a ROM) takes the name only while it is free. The folder is synced after, so the
// new file survives a power cut too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "rom/file_operations.h"

namespace kestrel {

// Whether Commit waits for the data to reach the disk, or the caller makes a whole batch of
// files durable at once afterwards (SyncFolderFileSystem).
enum class Durability { SyncedEach, SyncedByCaller };

class ReplacementFile {
  public:
    // Creates the unnamed or temporary file in the target's folder. Throws KestrelError.
    explicit ReplacementFile(std::filesystem::path target,
                             const FileOperations& files = PosixFileOperations());
    // Removes the temporary file unless Commit succeeded.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Appends all of `data`; a failed or empty write throws KestrelError.
    void Write(std::span<const std::uint8_t> data);
    // Syncs and closes the file and gives it the target's name, then syncs the folder; with
    // SyncedByCaller it leaves both syncs to the caller, who makes a whole batch durable at once.
    // `beforeReplacing` runs when the target may exist and is about to be replaced, and may
    // throw to keep it. Throws KestrelError; after a failure the target is as it was.
    void Commit(Durability durability = Durability::SyncedEach,
                const std::function<void()>& beforeReplacing = {});
    // Syncs the file and gives it the target's name only while no file has it, then syncs the
    // folder: it never replaces one. False when the target exists; the file is kept for another
    // try. Throws KestrelError.
    bool CommitIfAbsent();

  private:
    // Runs `create` with fresh temporary names until one is free; returns its result.
    template <typename Create>
    int WithFreeTemporaryName(Create create);
    void LinkUnderTargetName();
    // After the link that named the unnamed file.
    void CloseLinked();

    const FileOperations& files_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty while the file has no name
    int fd_ = -1;
    std::int64_t written_ = 0;
    bool committed_ = false;
};

}  // namespace kestrel
