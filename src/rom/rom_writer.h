#pragma once
// The one way bytes go into a ROM file: a transaction of ranges. Every write path gathers all
// the ranges it changes and hands them over at once; either all of them reach the disk, or the
// file keeps exactly its earlier bytes and the caller gets the failure.
//
// In order: the ROM's write lock is taken (write_lock.h), every range is checked against the
// file, what a writer that died left of its temporary files beside the ROM is removed, the
// earlier bytes are read, NAME.orig is made when asked for and missing (or checked when there),
// the earlier bytes go into NAME.journal (synced), the ranges are written and synced, the journal
// is deleted, the lock is released. A failure after the first range puts the earlier bytes back
// before it is reported; a crash leaves the journal, from which the next open restores them.
// NAME.orig and NAME.journal lie beside the ROM's canonical path, whichever name it is given by.

#include <chrono>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "rom/file_operations.h"
#include "rom/file_stamp.h"
#include "rom/rollback_journal.h"

namespace kestrel {

// How writes treat the ROM file: whether the original is kept, and through which calls.
struct WritePolicy {
    bool keepOriginal = true;
    const FileOperations* files = &PosixFileOperations();
    // How long a write waits for another program's write to the same ROM to end, and how long
    // the open waits before it reads a ROM whose journal belongs to a write still going on.
    std::chrono::milliseconds writerWait{2000};
    std::chrono::milliseconds readerWait{3000};
};

// The cartridge header at the start of every ROM (title, game code, checksum), which no write of
// Kestrel changes.
inline constexpr std::int64_t kCartridgeHeaderSize = 0xC0;

// game.gba.orig beside game.gba: the file as it was before Kestrel first wrote into it. It has
// the ROM's size, or, once an expand grew the ROM, a smaller one and the same cartridge header.
std::filesystem::path OriginalCopyPathOf(const std::filesystem::path& rom);

// Throws KestrelError: the open's kind for a missing or locked file, AnotherWriter when another
// program's write holds the ROM past the wait, OffsetOutsideFile for a range not wholly inside
// the file (nothing written), OriginalUnusable when NAME.orig is there but is no regular file of
// the ROM's size (a folder, a link to nothing or to the ROM itself, a file of another size),
// OriginalCopyFailed, JournalPending while an earlier journal waits, JournalWriteFailed, or the
// kind of the failed write or sync (the earlier bytes back in place), RestoreFailed when even
// that failed. Returns the file's stamp once the write is on disk.
//
// `underHandle` runs on the writer's own handle, under the lock, once every range is known to lie
// inside the file and before anything is read for the journal: it may refuse the write by
// throwing, or drop ranges from the list.
using UnderHandle = std::function<void(const FileOperations& files, int fd, const FileStamp& before,
                                       std::vector<RomRange>& ranges)>;
FileStamp WriteRomRanges(const std::filesystem::path& rom, std::span<const RomRange> ranges,
                         const WritePolicy& policy, const UnderHandle& underHandle = {});

// Grows the file to `newSize` bytes of which the new ones are FF, journalled with both sizes:
// the lock is taken, NAME.orig is made when asked for and missing, the journal is written and
// synced, the file takes its new size at once and the FF is written and synced, the journal is
// deleted. A failure cuts the file back to its size before it is reported; after a crash the
// next open does. A size not larger than the file's changes nothing. Throws KestrelError as
// WriteRomRanges does.
FileStamp GrowRomFile(const std::filesystem::path& rom, std::int64_t newSize,
                      const WritePolicy& policy);

// What opening a ROM found of an unfinished write.
struct Recovery {
    enum class Kind {
        None,        // no journal
        Restored,    // the earlier bytes are back and the journal is gone
        Damaged,     // the journal fails its checksum or does not fit the file: left alone
        Failed,      // putting the bytes back failed; the journal stays for the next try
        InProgress,  // another program's write holds the ROM: the journal is its own, left alone
        OtherFile,   // written for another file of the same file system (inode): left alone
        Changed,     // a range holds neither its earlier nor its new bytes: left alone
        Resized,     // the ROM's size is neither the one before nor after the write: left alone
        NotAFile,    // the journal is a folder, a FIFO or another non-regular file: left alone
    };
    Kind kind = Kind::None;
    // For Failed, what failed; for Changed, the range's offset; for Resized, the ROM's size.
    std::string detail;
};
// Waits up to `lockWait` for a write still going on before it gives up with InProgress.
Recovery RecoverInterruptedWrite(const std::filesystem::path& rom, const FileOperations& files,
                                 std::chrono::milliseconds lockWait = WritePolicy{}.readerWait);

}  // namespace kestrel
