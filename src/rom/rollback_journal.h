#pragma once
// The rollback journal of a ROM write: the earlier bytes of every range a write will change,
// kept beside the ROM as NAME.journal until the write is wholly on disk. Its own checksum tells
// a complete journal from a damaged one.
//
// Layout: "KESTRELJ", the ROM's size (u64), the range count (u32), per range its offset (u64)
// and length (u32) and the bytes, then the CRC-32 of everything before it (u32); numbers
// little-endian.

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
    std::int64_t romSize = 0;  // a journal fits only the file it was written for
    std::vector<RomRange> earlier;

    bool operator==(const Journal&) const = default;
};

std::vector<std::uint8_t> EncodeJournal(const Journal& journal);
// Nothing when the bytes are not one whole journal with a matching checksum.
std::optional<Journal> DecodeJournal(std::span<const std::uint8_t> bytes);

}  // namespace kestrel
