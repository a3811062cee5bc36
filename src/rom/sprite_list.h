#pragma once
// The overview of every sprite of the open game, one row per index in the navigator's
// numbering: the rows kestrel-cli list prints and the Sprite List window shows, and what
// each column sorts by.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rom/rom_session.h"
#include "rom/sprite_records.h"

namespace kestrel {

struct SpriteListRow {
    std::uint8_t index = 0;              // slot, or game ID when the session counts game IDs
    std::optional<std::uint8_t> slot;    // nothing for a header outside the block
    std::vector<int> gameIds;            // the game IDs naming the header; none without a table
    std::int64_t headerOffset = 0;       // may lie outside the file (a bad pointer)
    std::optional<SpriteHeader> header;  // nothing when the header cannot be read
    std::uint8_t frameLimit = 0;
    bool frame0Loads = false;  // LoadSpriteStructure of frame 0 succeeds
};

// Rows 0 to HighestIndex. Throws KestrelError when the ROM or its pointer table cannot be read;
// a single sprite that cannot be read is a row saying so.
std::vector<SpriteListRow> BuildSpriteList(const RomSession& session);

inline constexpr std::size_t kSpriteListColumns = 7;
// What each column sorts by, as numbers: the index, the first game ID (or slot, see
// `byGameId`), the header offset, the pixel count, the palette number, the last frame and
// whether frame 0 loads; what cannot be read sorts first.
std::array<double, kSpriteListColumns> SpriteListSortKeys(const SpriteListRow& row, bool byGameId);

}  // namespace kestrel
