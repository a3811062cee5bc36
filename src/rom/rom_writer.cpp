#include "rom/rom_writer.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "rom/error.h"
#include "rom/replacement_file.h"

namespace kestrel {

namespace {

// The copy goes through memory a piece at a time: ROMs run to 32 MiB.
constexpr std::size_t kCopyChunk = 1 << 20;

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string Bytes(std::int64_t count) {
    return std::to_string(count) + " bytes";
}

int OpenRomForWriting(const FileOperations& files, const std::filesystem::path& rom) {
    const int fd = OpenRetrying(files, rom, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw KestrelError(err == EISDIR ? ErrorKind::FileAccessError : FileErrorKind(err),
                           rom.string());
    }
    return fd;
}

FileStamp StampOfOpenRom(int fd, const std::filesystem::path& rom) {
    const auto stamp = StampOf(fd);
    if (!stamp) {
        throw KestrelError(ErrorKind::FileAccessError, rom.string());
    }
    return *stamp;
}

void KeepOriginal(const FileOperations& files, int fd, std::int64_t size,
                  const std::filesystem::path& rom) {
    const std::filesystem::path original = OriginalCopyPathOf(rom);
    if (Exists(original)) {
        return;
    }
    try {
        ReplacementFile copy(original, files);
        std::vector<std::uint8_t> chunk;
        for (std::int64_t at = 0; at < size;) {
            chunk.resize(static_cast<std::size_t>(
                std::min<std::int64_t>(size - at, static_cast<std::int64_t>(kCopyChunk))));
            ReadAllAt(files, fd, chunk, at, rom.string());
            copy.Write(chunk);
            at += static_cast<std::int64_t>(chunk.size());
        }
        copy.Commit();
    } catch (const KestrelError& error) {
        throw KestrelError(ErrorKind::OriginalCopyFailed, original.string() + ": " + error.what());
    }
}

void WriteJournal(const FileOperations& files, const std::filesystem::path& journal,
                  const Journal& earlier) {
    try {
        ReplacementFile out(journal, files);
        out.Write(EncodeJournal(earlier));
        out.Commit();
    } catch (const KestrelError& error) {
        // A journal renamed into place before the failure would hold the bytes the ROM still
        // has; it goes, so that it blocks no later write.
        files.Unlink(journal.c_str());
        throw KestrelError(ErrorKind::JournalWriteFailed, journal.string() + ": " + error.what());
    }
}

void PutBack(const FileOperations& files, int fd, std::span<const RomRange> earlier,
             const std::string& what) {
    for (const RomRange& r : earlier) {
        WriteAllAt(files, fd, r.bytes, r.offset, what);
    }
    SyncFile(files, fd, what);
}

// Back to the size before a write that grew the file, synced.
void CutBack(const FileOperations& files, int fd, std::int64_t size, const std::string& what) {
    if (files.Ftruncate(fd, static_cast<off_t>(size)) != 0) {
        throw KestrelError(FileErrorKind(errno), what);
    }
    SyncFile(files, fd, what);
}

void RemoveJournal(const FileOperations& files, const std::filesystem::path& journal) {
    if (files.Unlink(journal.c_str()) != 0 && errno != ENOENT) {
        const int err = errno;
        throw KestrelError(FileErrorKind(err), journal.string());
    }
    SyncFolderOf(files, journal);
}

}  // namespace

std::filesystem::path OriginalCopyPathOf(const std::filesystem::path& rom) {
    std::filesystem::path original = rom;
    original += ".orig";
    return original;
}

FileStamp WriteRomRanges(const std::filesystem::path& rom, std::span<const RomRange> ranges,
                         const WritePolicy& policy, const UnderHandle& underHandle) {
    const FileOperations& files = *policy.files;
    const OwnedFd fd(files, OpenRomForWriting(files, rom));
    const FileStamp before = StampOfOpenRom(fd.Get(), rom);
    for (const RomRange& r : ranges) {
        const auto length = static_cast<std::int64_t>(r.bytes.size());
        if (r.offset < 0 || r.offset > before.size || length > before.size - r.offset) {
            throw KestrelError(ErrorKind::OffsetOutsideFile,
                               "The target range of " + Bytes(length) + " from offset " +
                                   std::to_string(r.offset) +
                                   " does not lie inside the ROM file of " + Bytes(before.size) +
                                   ".");
        }
    }
    std::vector<RomRange> kept;
    if (underHandle) {
        kept.assign(ranges.begin(), ranges.end());
        underHandle(files, fd.Get(), before, kept);
        ranges = kept;
    }
    if (ranges.empty()) {
        return before;
    }
    const std::filesystem::path journal = JournalPathOf(rom);
    // The waiting journal holds the only record of bytes an unfinished write replaced.
    if (Exists(journal)) {
        throw KestrelError(ErrorKind::JournalPending, journal.string());
    }
    Journal journalled{before.size, {}};
    std::vector<RomRange>& earlier = journalled.earlier;
    earlier.reserve(ranges.size());
    for (const RomRange& r : ranges) {
        RomRange old{r.offset, std::vector<std::uint8_t>(r.bytes.size())};
        ReadAllAt(files, fd.Get(), old.bytes, r.offset, rom.string());
        earlier.push_back(std::move(old));
    }
    if (policy.keepOriginal) {
        KeepOriginal(files, fd.Get(), before.size, rom);
    }
    WriteJournal(files, journal, journalled);
    try {
        for (const RomRange& r : ranges) {
            WriteAllAt(files, fd.Get(), r.bytes, r.offset, rom.string());
        }
        SyncFile(files, fd.Get(), rom.string());
        RemoveJournal(files, journal);
    } catch (const KestrelError& failure) {
        try {
            PutBack(files, fd.Get(), earlier, rom.string());
        } catch (const KestrelError& restore) {
            throw KestrelError(ErrorKind::RestoreFailed,
                               std::string(failure.what()) + "; " + restore.what());
        }
        try {
            RemoveJournal(files, journal);
        } catch (const KestrelError&) {
            // The journal holds what the ROM holds again: restoring it later changes nothing.
        }
        throw;
    }
    return StampOfOpenRom(fd.Get(), rom);
}

FileStamp GrowRomFile(const std::filesystem::path& rom, std::int64_t newSize,
                      const WritePolicy& policy) {
    const FileOperations& files = *policy.files;
    const OwnedFd fd(files, OpenRomForWriting(files, rom));
    const FileStamp before = StampOfOpenRom(fd.Get(), rom);
    if (newSize <= before.size) {
        return before;
    }
    const std::filesystem::path journal = JournalPathOf(rom);
    if (Exists(journal)) {
        throw KestrelError(ErrorKind::JournalPending, journal.string());
    }
    if (policy.keepOriginal) {
        KeepOriginal(files, fd.Get(), before.size, rom);
    }
    WriteJournal(files, journal, Journal{before.size, {}, newSize});
    try {
        // The new size first, in one step: a crash then leaves the file at its old size or at
        // the new one, which is what recovery expects.
        if (files.Ftruncate(fd.Get(), static_cast<off_t>(newSize)) != 0) {
            throw KestrelError(FileErrorKind(errno), rom.string());
        }
        const std::vector<std::uint8_t> free(kCopyChunk, 0xFF);
        for (std::int64_t at = before.size; at < newSize;) {
            const auto n =
                std::min<std::int64_t>(newSize - at, static_cast<std::int64_t>(kCopyChunk));
            WriteAllAt(files, fd.Get(), std::span(free).first(static_cast<std::size_t>(n)), at,
                       rom.string());
            at += n;
        }
        SyncFile(files, fd.Get(), rom.string());
        RemoveJournal(files, journal);
    } catch (const KestrelError& failure) {
        try {
            CutBack(files, fd.Get(), before.size, rom.string());
        } catch (const KestrelError& restore) {
            throw KestrelError(ErrorKind::RestoreFailed,
                               std::string(failure.what()) + "; " + restore.what());
        }
        try {
            RemoveJournal(files, journal);
        } catch (const KestrelError&) {
            // The file has its earlier size again: the journal's cut would change nothing.
        }
        throw;
    }
    return StampOfOpenRom(fd.Get(), rom);
}

Recovery RecoverInterruptedWrite(const std::filesystem::path& rom, const FileOperations& files) {
    const std::filesystem::path journal = JournalPathOf(rom);
    if (!Exists(journal)) {
        return {};
    }
    try {
        const OwnedFd in(files, OpenRetrying(files, journal, O_RDONLY | O_CLOEXEC));
        if (in.Get() < 0) {
            throw KestrelError(FileErrorKind(errno), journal.string());
        }
        const FileStamp journalStamp = StampOfOpenRom(in.Get(), journal);
        const OwnedFd fd(files, OpenRomForWriting(files, rom));
        const FileStamp romStamp = StampOfOpenRom(fd.Get(), rom);
        // Far larger than any write into this ROM can journal: not one of ours, and not read
        // into memory.
        if (journalStamp.size > 4 * romStamp.size + (1 << 20)) {
            return {Recovery::Kind::Damaged, {}};
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(journalStamp.size));
        ReadAllAt(files, in.Get(), bytes, 0, journal.string());
        const auto decoded = DecodeJournal(bytes);
        // A file of another size is not the one the journal was written for; a write that grew
        // the file leaves it at the size before or the size after.
        const bool grown =
            decoded && decoded->sizeAfter > decoded->romSize && romStamp.size == decoded->sizeAfter;
        if (!decoded || (decoded->romSize != romStamp.size && !grown)) {
            return {Recovery::Kind::Damaged, {}};
        }
        for (const RomRange& r : decoded->earlier) {
            if (r.offset > decoded->romSize ||
                static_cast<std::int64_t>(r.bytes.size()) > decoded->romSize - r.offset) {
                return {Recovery::Kind::Damaged, {}};
            }
        }
        if (grown) {
            CutBack(files, fd.Get(), decoded->romSize, rom.string());
        }
        PutBack(files, fd.Get(), decoded->earlier, rom.string());
        RemoveJournal(files, journal);
        return {Recovery::Kind::Restored, {}};
    } catch (const KestrelError& error) {
        return {Recovery::Kind::Failed, error.what()};
    }
}

}  // namespace kestrel
