#pragma once
// Saving the frame's tiles, with the second copy of sprite 89 that BPR and BPG keep.

#include <cstdint>
#include <optional>
#include <string_view>

#include "rom/message.h"
#include "rom/rom_session.h"

namespace kestrel {

// Packs Pixels into tiles and writes them at `offset`, plus the copy of sprite 89 in BPR and BPG
// when the bytes at the copy's place equal the frame's current bytes, and the 16 colours at
// PaletteOffset when one was edited since the load. A range outside the file is refused before
// anything is written. All ranges go to WriteRomRanges as one transaction: on disk together
// before success, or none.
std::optional<Message> SaveSprite(RomSession& session, std::int32_t offset);

// Writes the 16 colours of the loaded frame at PaletteOffset through WriteRomRanges, refused
// like SaveSprite's writes.
std::optional<Message> SavePalette(RomSession& session);

inline constexpr std::uint8_t kTwinSprite = 89;

// Distance from sprite 89's tiles to their copy, by game prefix and language letter; 0 for
// any other game or letter (the second write then lands on the first).
std::int32_t Sprite89TwinDelta(std::string_view gamePrefix, char languageLetter);

}  // namespace kestrel
