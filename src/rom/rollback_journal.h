#pragma once
// The rollback journal of a ROM write: the earlier bytes of every range a write will change,
// kept beside the ROM as NAME.journal until the write is wholly on disk. Its own checksum tells
// a complete journal from a damaged one.
//
// Layout: "KESTRELJ", the ROM's size (u64), the range count (u32), per range its offset (u64)
// and length (u32) and the bytes, then the CRC-32 of everything before it (u32); numbers
// little-endian. A write that grows the file (expand) is journalled as "KESTRELG" with the size
// after the write (u64) right after the size before it; the rest is the same.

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

std::filesystem::path JournalPathOf(const std::filesystem::path& rom);

struct Journal {
    std::int64_t romSize = 0;  // before the write; a journal fits only the file it was written for
    std::vector<RomRange> earlier;
    // The size once the write is done when the write grows the file, which recovery undoes by
    // cutting the file back to romSize; 0 for a write that keeps the size.
    std::int64_t sizeAfter = 0;

    bool operator==(const Journal&) const = default;
};

// In the first form when the write keeps the size.
std::vector<std::uint8_t> EncodeJournal(const Journal& journal);
// Nothing when the bytes are not one whole journal with a matching checksum.
std::optional<Journal> DecodeJournal(std::span<const std::uint8_t> bytes);

}  // namespace kestrel
