#pragma once
// Saving the frame's tiles, with the second copy of sprite 89 that BPR and BPG keep.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rom/bounded_file.h"
#include "rom/message.h"
#include "rom/rom_session.h"

namespace kestrel {

// Packs Pixels into tiles and writes them at `offset`, plus the copy of sprite 89 in BPR and BPG
// when the bytes at the copy's place equal the frame's current bytes, and the 16 colours at
// PaletteOffset when one was edited since the load. A range outside the file is refused before
// anything is written; the data is flushed before success.
std::optional<Message> SaveSprite(RomSession& session, std::int32_t offset);

// Writes the 16 colours of the loaded frame at PaletteOffset, refused like SaveSprite's writes.
std::optional<Message> SavePalette(RomSession& session);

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
