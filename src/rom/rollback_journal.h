#pragma once
// The rollback journal of a ROM write: the earlier bytes of every range a write will change,
// kept beside the ROM as NAME.journal until the write is wholly on disk. Its own checksum tells
// a complete journal from a damaged one.
//
// Layout: "KESTRELJ", the range count (u32), per range its offset (u64) and length (u32) and
// the bytes, then the CRC-32 of everything before it (u32); numbers little-endian.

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

std::vector<std::uint8_t> EncodeJournal(std::span<const RomRange> ranges);
// Nothing when the bytes are not one whole journal with a matching checksum.
std::optional<std::vector<RomRange>> DecodeJournal(std::span<const std::uint8_t> bytes);

}  // namespace kestrel
