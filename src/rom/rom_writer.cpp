#include "rom/rom_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/replacement_file.h"
#include "rom/write_lock.h"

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

void CheckRangesInside(std::span<const RomRange> ranges, std::int64_t size) {
    for (const RomRange& r : ranges) {
        const auto length = static_cast<std::int64_t>(r.bytes.size());
        if (r.offset < 0 || r.offset > size || length > size - r.offset) {
            throw KestrelError(ErrorKind::OffsetOutsideFile,
                               "The target range of " + Bytes(length) + " from offset " +
                                   std::to_string(r.offset) +
                                   " does not lie inside the ROM file of " + Bytes(size) + ".");
        }
    }
}

// A name such as .game.gba.journal.part-4711-123456: a temporary file of ReplacementFile for
// NAME.orig or NAME.journal. Only a writer holding the lock makes them, so one found by the
// next holder is what a writer that died left behind.
bool IsLeftoverPart(const std::string& name, const std::string& rom) {
    for (const char* target : {".orig.part-", ".journal.part-"}) {
        const std::string prefix = "." + rom + target;
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        const std::size_t dash = rest.find('-');
        const auto digits = [](const std::string& s) {
            return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
        };
        return dash != std::string::npos && digits(rest.substr(0, dash)) &&
               digits(rest.substr(dash + 1));
    }
    return false;
}

void RemoveLeftoverParts(const FileOperations& files, const std::filesystem::path& canonical) {
    const std::string rom = canonical.filename().string();
    std::error_code ec;
    std::filesystem::directory_iterator entry(canonical.parent_path(), ec);
    for (; !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec)) {
        std::error_code kind;
        if (IsLeftoverPart(entry->path().filename().string(), rom) &&
            entry->symlink_status(kind).type() == std::filesystem::file_type::regular) {
            files.Unlink(entry->path().c_str());
        }
    }
}

// The earlier bytes of every range, and what tells this write's journal from any other.
Journal JournalOfWrite(const FileOperations& files, int fd, const FileStamp& rom,
                       std::span<const RomRange> ranges, const std::string& what) {
    Journal journal{rom.size, {}, FileIdentity{rom.device, rom.inode}, rom.size, {}};
    journal.earlier.reserve(ranges.size());
    for (const RomRange& r : ranges) {
        RomRange old{r.offset, std::vector<std::uint8_t>(r.bytes.size())};
        ReadAllAt(files, fd, old.bytes, r.offset, what);
        journal.earlier.push_back(std::move(old));
        journal.newChecksums.push_back(PieceChecksums(r));
    }
    return journal;
}

// An original shorter than the ROM is the file before an expand grew it: it starts with the same
// cartridge header, which no write of Kestrel changes.
bool GrownFrom(const FileOperations& files, int fd, const std::filesystem::path& original,
               std::int64_t originalSize, const FileStamp& rom) {
    if (originalSize < kCartridgeHeaderSize || originalSize >= rom.size) {
        return false;
    }
    try {
        std::vector<std::uint8_t> ours(static_cast<std::size_t>(kCartridgeHeaderSize));
        std::vector<std::uint8_t> kept(ours.size());
        ReadAllAt(files, fd, ours, 0, original.string());
        BoundedFile(original, BoundedFile::Mode::Read).Read(0, kept);
        return ours == kept;
    } catch (const KestrelError&) {
        return false;
    }
}

// True when a usable original is kept; false when none is there. Throws OriginalUnusable for
// anything else under its name: a copy that does not count must not pass for one.
bool OriginalIsKept(const FileOperations& files, int fd, const std::filesystem::path& original,
                    const FileStamp& rom) {
    if (!Exists(original)) {
        return false;
    }
    struct stat st {};
    std::string reason;
    if (::stat(original.c_str(), &st) != 0) {
        reason = errno == ENOENT ? "is a link to nothing" : "cannot be read";
    } else if (S_ISDIR(st.st_mode)) {
        reason = "is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        reason = "is not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_dev) == rom.device &&
               static_cast<std::uint64_t>(st.st_ino) == rom.inode) {
        reason = "is the ROM itself";
    } else if (st.st_size != rom.size && !GrownFrom(files, fd, original, st.st_size, rom)) {
        reason = "holds " + Bytes(st.st_size) + ", the ROM " + Bytes(rom.size);
    } else {
        return true;
    }
    throw KestrelError(ErrorKind::OriginalUnusable, original.string() + " " + reason);
}

void KeepOriginal(const FileOperations& files, int fd, const FileStamp& rom,
                  const std::filesystem::path& romPath) {
    const std::filesystem::path original = OriginalCopyPathOf(romPath);
    if (OriginalIsKept(files, fd, original, rom)) {
        return;
    }
    try {
        ReplacementFile copy(original, files);
        std::vector<std::uint8_t> chunk;
        for (std::int64_t at = 0; at < rom.size;) {
            chunk.resize(static_cast<std::size_t>(
                std::min<std::int64_t>(rom.size - at, static_cast<std::int64_t>(kCopyChunk))));
            ReadAllAt(files, fd, chunk, at, romPath.string());
            copy.Write(chunk);
            at += static_cast<std::int64_t>(chunk.size());
        }
        // The copy is named only where no file has the name, so a kept original is never
        // replaced; a name taken meanwhile counts once it passes the same checks.
        for (int attempt = 0; !copy.CommitIfAbsent(); ++attempt) {
            if (OriginalIsKept(files, fd, original, rom)) {
                return;
            }
            if (attempt == 2) {
                throw KestrelError(ErrorKind::FileAccessError, original.string());
            }
        }
    } catch (const KestrelError& error) {
        if (error.Kind() == ErrorKind::OriginalUnusable) {
            throw;
        }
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

// With the journal in place: `write`, the sync and the journal's removal. A failure runs `undo`
// (RestoreFailed when that fails too) and takes the journal away before it is reported: the file
// holds again what the journal would restore.
void WriteUnderJournal(const FileOperations& files, int fd, const std::filesystem::path& journal,
                       const std::string& what, const std::function<void()>& write,
                       const std::function<void()>& undo) {
    try {
        write();
        SyncFile(files, fd, what);
        RemoveJournal(files, journal);
    } catch (const KestrelError& failure) {
        try {
            undo();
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
}

}  // namespace

std::filesystem::path OriginalCopyPathOf(const std::filesystem::path& rom) {
    std::filesystem::path original = CanonicalPathOf(rom);
    original += ".orig";
    return original;
}

FileStamp WriteRomRanges(const std::filesystem::path& rom, std::span<const RomRange> ranges,
                         const WritePolicy& policy, const UnderHandle& underHandle) {
    const FileOperations& files = *policy.files;
    const OwnedFd fd(files, OpenRomForWriting(files, rom));
    if (!ranges.empty() && !LockForWriting(files, fd.Get(), policy.writerWait, rom.string())) {
        throw KestrelError(ErrorKind::AnotherWriter, rom.string());
    }
    const FileStamp before = StampOfOpenRom(fd.Get(), rom);
    CheckRangesInside(ranges, before.size);
    std::vector<RomRange> kept;
    if (underHandle && !ranges.empty()) {
        kept.assign(ranges.begin(), ranges.end());
        underHandle(files, fd.Get(), before, kept);
        ranges = kept;
    }
    if (ranges.empty()) {
        return before;
    }
    RemoveLeftoverParts(files, CanonicalPathOf(rom));
    const std::filesystem::path journal = JournalPathOf(rom);
    // The waiting journal holds the only record of bytes an unfinished write replaced.
    if (Exists(journal)) {
        throw KestrelError(ErrorKind::JournalPending, journal.string());
    }
    const Journal journalled = JournalOfWrite(files, fd.Get(), before, ranges, rom.string());
    if (policy.keepOriginal) {
        KeepOriginal(files, fd.Get(), before, rom);
    }
    WriteJournal(files, journal, journalled);
    WriteUnderJournal(
        files, fd.Get(), journal, rom.string(),
        [&] {
            for (const RomRange& r : ranges) {
                WriteAllAt(files, fd.Get(), r.bytes, r.offset, rom.string());
            }
        },
        [&] { PutBack(files, fd.Get(), journalled.earlier, rom.string()); });
    return StampOfOpenRom(fd.Get(), rom);
}

FileStamp GrowRomFile(const std::filesystem::path& rom, std::int64_t newSize,
                      const WritePolicy& policy) {
    const FileOperations& files = *policy.files;
    const OwnedFd fd(files, OpenRomForWriting(files, rom));
    if (!LockForWriting(files, fd.Get(), policy.writerWait, rom.string())) {
        throw KestrelError(ErrorKind::AnotherWriter, rom.string());
    }
    const FileStamp before = StampOfOpenRom(fd.Get(), rom);
    if (newSize <= before.size) {
        return before;
    }
    RemoveLeftoverParts(files, CanonicalPathOf(rom));
    const std::filesystem::path journal = JournalPathOf(rom);
    if (Exists(journal)) {
        throw KestrelError(ErrorKind::JournalPending, journal.string());
    }
    if (policy.keepOriginal) {
        KeepOriginal(files, fd.Get(), before, rom);
    }
    WriteJournal(files, journal,
                 Journal{before.size, {}, FileIdentity{before.device, before.inode}, newSize, {}});
    WriteUnderJournal(
        files, fd.Get(), journal, rom.string(),
        [&] {
            // The new size first, in one step: a crash then leaves the file at its old size or
            // at the new one, which is what recovery expects.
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
        },
        [&] { CutBack(files, fd.Get(), before.size, rom.string()); });
    return StampOfOpenRom(fd.Get(), rom);
}

namespace {

std::string HexOffset(std::int64_t offset) {
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, offset, 16).ptr;
    std::string text(digits, end);
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'a' ? c - 'a' + 'A' : c; });
    return "0x" + text;
}

bool FitsInside(std::span<const RomRange> ranges, std::int64_t size) {
    return std::ranges::all_of(ranges, [size](const RomRange& r) {
        return r.offset <= size && static_cast<std::int64_t>(r.bytes.size()) <= size - r.offset;
    });
}

// Whether any two ranges share a byte, in one sort instead of comparing every pair.
bool AnyOverlap(std::span<const RomRange> ranges) {
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const RomRange& r : ranges) {
        if (!r.bytes.empty()) {
            spans.emplace_back(r.offset, r.offset + std::ssize(r.bytes));
        }
    }
    std::ranges::sort(spans);
    std::int64_t end = std::numeric_limits<std::int64_t>::min();
    for (const auto& [first, last] : spans) {
        if (first < end) {
            return true;
        }
        end = std::max(end, last);
    }
    return false;
}

bool OverlapsAnother(std::span<const RomRange> ranges, std::size_t self, const Piece& piece) {
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const std::int64_t end = ranges[k].offset + std::ssize(ranges[k].bytes);
        if (k != self && !ranges[k].bytes.empty() &&
            ranges[k].offset < piece.offset + piece.length && piece.offset < end) {
            return true;
        }
    }
    return false;
}

// Why a journal that passed its checksum must still be left alone, or nothing when it is the
// journal of an unfinished write into exactly this file, as it is.
std::optional<Recovery> Mismatch(const FileOperations& files, int fd, const FileStamp& rom,
                                 const Journal& journal, const std::string& what) {
    if (!journal.identity) {
        // An old-format journal knows only the size of its file.
        if (journal.romSize != rom.size || !FitsInside(journal.earlier, rom.size)) {
            return Recovery{Recovery::Kind::Damaged, {}};
        }
        return std::nullopt;
    }
    // No write makes a ROM smaller: cutting the file back must never lengthen it.
    if (journal.sizeAfter < journal.romSize) {
        return Recovery{Recovery::Kind::Damaged, {}};
    }
    // Inode numbers tell files apart within one file system only. A device number of its own
    // is what a file system mounted anew after the crash gets (a card or a stick put back in
    // another order), and there some file systems (FAT) number their files anew too: the
    // journal lies beside this file's name, and its pieces must still hold this write's bytes.
    if (journal.identity->device == rom.device && journal.identity->inode != rom.inode) {
        return Recovery{Recovery::Kind::OtherFile, {}};
    }
    if (rom.size != journal.romSize && rom.size != journal.sizeAfter) {
        return Recovery{Recovery::Kind::Resized, std::to_string(rom.size)};
    }
    if (!FitsInside(journal.earlier, std::min(rom.size, journal.romSize))) {
        return Recovery{Recovery::Kind::Damaged, {}};
    }
    const bool overlapping = AnyOverlap(journal.earlier);
    std::vector<std::uint8_t> now;
    for (std::size_t i = 0; i < journal.earlier.size(); ++i) {
        const RomRange& r = journal.earlier[i];
        const std::vector<Piece> pieces = SectorPieces(r.offset, std::ssize(r.bytes));
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const Piece& piece = pieces[p];
            // Where ranges of one write overlap, a later one overwrote part of an earlier one:
            // such a piece holds a mixture of both, which tells nothing.
            if (overlapping && OverlapsAnother(journal.earlier, i, piece)) {
                continue;
            }
            now.resize(static_cast<std::size_t>(piece.length));
            ReadAllAt(files, fd, now, piece.offset, what);
            const auto earlier = r.bytes.begin() + (piece.offset - r.offset);
            if (!std::equal(now.begin(), now.end(), earlier) &&
                Crc32(now) != journal.newChecksums[i].at(p)) {
                return Recovery{Recovery::Kind::Changed, HexOffset(piece.offset)};
            }
        }
    }
    return std::nullopt;
}

// Through a descriptor that only reads, for a ROM this process may not write.
bool HeldByAnotherWriter(const FileOperations& files, const std::filesystem::path& rom,
                         std::chrono::milliseconds wait) {
    const OwnedFd reader(files, OpenRetrying(files, rom, O_RDONLY | O_CLOEXEC));
    try {
        return reader.Get() >= 0 && !LockForWriting(files, reader.Get(), wait, rom.string());
    } catch (const KestrelError&) {
        return false;
    }
}

}  // namespace

Recovery RecoverInterruptedWrite(const std::filesystem::path& rom, const FileOperations& files,
                                 std::chrono::milliseconds lockWait) {
    const std::filesystem::path journal = JournalPathOf(rom);
    if (!Exists(journal)) {
        return {};
    }
    try {
        const OwnedFd fd(files, OpenRomForWriting(files, rom));
        if (!LockForWriting(files, fd.Get(), lockWait, rom.string())) {
            return {Recovery::Kind::InProgress, {}};
        }
        // The write that was going on has ended and taken its journal along.
        if (!Exists(journal)) {
            return {};
        }
        // Not blocking: a FIFO under the journal's name must not hang the open.
        const OwnedFd in(files, OpenRetrying(files, journal, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (in.Get() < 0) {
            throw KestrelError(FileErrorKind(errno), journal.string());
        }
        struct stat st {};
        if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return {Recovery::Kind::NotAFile, {}};
        }
        const FileStamp romStamp = StampOfOpenRom(fd.Get(), rom);
        // Far larger than any write into this ROM can journal: not one of ours, and not read
        // into memory.
        if (st.st_size > 4 * romStamp.size + (1 << 20)) {
            return {Recovery::Kind::Damaged, {}};
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
        ReadAllAt(files, in.Get(), bytes, 0, journal.string());
        const auto decoded = DecodeJournal(bytes);
        if (!decoded) {
            return {Recovery::Kind::Damaged, {}};
        }
        if (auto mismatch = Mismatch(files, fd.Get(), romStamp, *decoded, rom.string())) {
            return *mismatch;
        }
        PutBack(files, fd.Get(), decoded->earlier, rom.string());
        // A write that grew the file is undone by cutting it back to its earlier size.
        if (decoded->identity && romStamp.size != decoded->romSize) {
            CutBack(files, fd.Get(), decoded->romSize, rom.string());
        }
        RemoveJournal(files, journal);
        return {Recovery::Kind::Restored, {}};
    } catch (const KestrelError& error) {
        // A ROM this process may only read cannot be put back, but may still be another
        // program's write going on, which the lock tells through a read-only descriptor too.
        if ((error.Kind() == ErrorKind::PermissionDenied ||
             error.Kind() == ErrorKind::ReadOnlyFileSystem) &&
            HeldByAnotherWriter(files, rom, lockWait)) {
            return {Recovery::Kind::InProgress, {}};
        }
        return {Recovery::Kind::Failed, error.what()};
    }
}

}  // namespace kestrel
