#pragma once
// The one way the image imports write the ROM: every range gathered first, then all written
// together, so that a refusal found while gathering leaves the ROM as it was.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace kestrel {

struct RomWrite {
    std::int64_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

// Checks that every range lies wholly inside the ROM file before the first byte goes out, then
// writes them in order and flushes. Throws KestrelError (OffsetOutsideFile for a range outside).
void WriteRomRanges(const std::filesystem::path& romPath, std::span<const RomWrite> writes);

}  // namespace kestrel
