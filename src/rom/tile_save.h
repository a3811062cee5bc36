#pragma once
// Saving the frame's tiles, with the second copy of sprite 89 that BPR and BPG keep.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "rom/bounded_file.h"

namespace kestrel {

inline constexpr std::uint8_t kTwinSprite = 89;

// Bytes to be written at an absolute offset of the ROM.
struct WriteRange {
    std::int64_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

// The write step of every save: checks that each range lies wholly inside the file, throws
// KestrelError OffsetOutsideFile before the first byte is written if one does not, then writes
// them in order and flushes.
void WriteRanges(BoundedFile& rom, std::span<const WriteRange> ranges);

// Distance from sprite 89's tiles to their copy, by game prefix and language letter; 0 for
// any other game or letter (the second write then lands on the first).
std::int32_t Sprite89TwinDelta(std::string_view gamePrefix, char languageLetter);

}  // namespace kestrel
