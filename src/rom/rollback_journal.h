#pragma once
// The rollback journal of a ROM write: the earlier bytes of every range a write will change,
// kept beside the ROM as NAME.journal until the write is wholly on disk. Its own checksum tells
// a complete journal from a damaged one; the file's identity (its inode, where the file system
// is still the one it was written on) and each range's checksums of the new bytes tell the one
// file and the one write it belongs to.
//
// Layout: "KESTRELK", the ROM's device and inode (u64 each), its size before and after the write
// (u64 each), the range count (u32), per range its offset (u64), length (u32), the CRC-32 of the
// new bytes of each of its pieces (u32 each, see SectorPieces) and the earlier bytes, then the
// CRC-32 of everything before it (u32); numbers little-endian. Journals of earlier versions
// ("KESTRELJ": the size, the count, per range offset, length and bytes, the CRC-32) know neither
// identity nor new bytes; they are still read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace kestrel {

struct RomRange {
    std::int64_t offset = 0;
    std::vector<std::uint8_t> bytes;

    bool operator==(const RomRange&) const = default;
};

// The path with every symbolic link resolved, so that each name of one file leads to the same
// journal and original copy; the path as given where it cannot be resolved to an existing file.
std::filesystem::path CanonicalPathOf(const std::filesystem::path& path);

// Beside the ROM's canonical path.
std::filesystem::path JournalPathOf(const std::filesystem::path& rom);

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// A range cut where the file's 512-byte sectors begin: a power cut may leave some sectors of one
// write on the disk and not others, but tears none, so each piece holds either its earlier or its
// new bytes. Offsets and lengths of the pieces, in order.
struct Piece {
    std::int64_t offset = 0;
    std::int64_t length = 0;
};
std::vector<Piece> SectorPieces(std::int64_t offset, std::int64_t length);
// The CRC-32 of each piece of `range`.
std::vector<std::uint32_t> PieceChecksums(const RomRange& range);

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct Journal {
    std::int64_t romSize = 0;  // before the write; an old-format journal fits only this size
    std::vector<RomRange> earlier;
    // Nothing in an old-format journal. Otherwise the file it was written for, its size once the
    // write is done, and per range of `earlier` the PieceChecksums of the bytes the write puts
    // there.
    std::optional<FileIdentity> identity{};
    std::int64_t sizeAfter = 0;
    std::vector<std::vector<std::uint32_t>> newChecksums{};

    bool operator==(const Journal&) const = default;
};

// In the old format when the journal has no identity.
std::vector<std::uint8_t> EncodeJournal(const Journal& journal);
// Nothing when the bytes are not one whole journal with a matching checksum.
std::optional<Journal> DecodeJournal(std::span<const std::uint8_t> bytes);

}  // namespace kestrel
