#pragma once
// How many sprites of the open game name a palette number in their headers, so an edit of that
// palette's colours can say how far it reaches.

#include <cstdint>
#include <optional>

#include "rom/rom_session.h"

namespace kestrel {

// Headers 0 ... bytSpriteMax whose palette number is `paletteNumber`; nullopt when no ROM is
// open or a header cannot be read. Reads through the session's view of the ROM.
std::optional<int> CountPaletteUsers(RomSession& session, std::uint8_t paletteNumber);

}  // namespace kestrel
