#pragma once
// The one way bytes go into a ROM file: a transaction of ranges. Every write path gathers all
// the ranges it changes and hands them over at once; either all of them reach the disk, or the
// file keeps exactly its earlier bytes and the caller gets the failure.
//
// In order: every range is checked against the file, the earlier bytes are read, NAME.orig is
// made when asked for and missing, the earlier bytes go into NAME.journal (synced), the ranges
// are written and synced, the journal is deleted. A failure after the first range puts the
// earlier bytes back before it is reported; a crash leaves the journal, from which the next
// open restores them.

#include <filesystem>
#include <span>

#include "rom/file_operations.h"
#include "rom/file_stamp.h"
#include "rom/rollback_journal.h"

namespace kestrel {

// How writes treat the ROM file: whether the original is kept, and through which calls.
struct WritePolicy {
    bool keepOriginal = true;
    const FileOperations* files = &PosixFileOperations();
};

// game.gba.orig beside game.gba: the file as it was before Kestrel first wrote into it.
std::filesystem::path OriginalCopyPathOf(const std::filesystem::path& rom);

// Throws KestrelError: the open's kind for a missing or locked file, OffsetOutsideFile for a
// range not wholly inside the file (nothing written), OriginalCopyFailed, JournalPending while
// an earlier journal waits, JournalWriteFailed, or the kind of the failed write or sync (the
// earlier bytes back in place), RestoreFailed when even that failed. Returns the file's stamp
// once the write is on disk.
FileStamp WriteRomRanges(const std::filesystem::path& rom, std::span<const RomRange> ranges,
                         const WritePolicy& policy);

// What opening a ROM found of an unfinished write.
struct Recovery {
    enum class Kind {
        None,      // no journal
        Restored,  // the earlier bytes are back and the journal is gone
        Damaged,   // the journal fails its checksum or does not fit the file: left alone
        Failed,    // putting the bytes back failed; the journal stays for the next try
    };
    Kind kind = Kind::None;
    std::string detail;  // for Failed, what failed
};
Recovery RecoverInterruptedWrite(const std::filesystem::path& rom, const FileOperations& files);

}  // namespace kestrel
