#pragma once
// How many sprites of the open game name a palette number in their headers, so an edit of that
// palette's colours can say how far it reaches.

#include <cstdint>
#include <optional>

#include "rom/rom_session.h"

namespace kestrel {

// Headers 0 ... bytSpriteMax whose palette number is `paletteNumber`; nullopt when no ROM is
// open or a header cannot be read. Reads through the session's view of the ROM.
std::optional<int> CountPaletteUsers(const RomSession& session, std::uint8_t paletteNumber);

// The palette number of the header on show, as decoded; nullopt when no frame is loaded.
std::optional<std::uint8_t> ShownPaletteNumber(const LoadedSprite& sprite);

// The palette number of the sprite loaded last (its header's, as shown) and how many other
// headers of the block name it: what a change of its colours changes besides. nullopt as
// CountPaletteUsers, or when no frame is loaded.
struct PaletteSharing {
    int number = 0;
    int others = 0;
};
std::optional<PaletteSharing> LoadedPaletteSharing(const RomSession& session);

}  // namespace kestrel
