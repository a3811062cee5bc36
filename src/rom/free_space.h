#pragma once
// Free space in a ROM: runs of the free byte FF that nothing Kestrel knows of uses, where new
// frames and frame tables can go.
//
// A run counts from its first 4-aligned byte, holds at least 256 bytes, and lies outside the ROM
// header, the sprite header block, the palette table, the game-ID pointer table and everything
// the game's sprites reach: each header's frame table (frames 0 to the frame limit), those
// frames' tiles and every palette of the table. Words elsewhere that happen to read as pointers
// into a run do not make it used: the games' trailing FF holds hundreds of them. A run followed by
// a used byte gives up its last 16 bytes, a margin against data that ends in FF.

#include <cstdint>
#include <optional>
#include <vector>

#include "rom/rom_session.h"
#include "rom/rom_view.h"

namespace kestrel {

inline constexpr std::uint8_t kFreeByte = 0xFF;
inline constexpr std::int64_t kSmallestFreeRun = 256;
inline constexpr std::int64_t kFreeRunMargin = 16;
// The largest ROM the cartridge maps, and so the largest `expand` makes.
inline constexpr std::int64_t kLargestRomSize = 32 * 1024 * 1024;

struct FreeRun {
    std::int64_t offset = 0;
    std::int64_t size = 0;

    bool operator==(const FreeRun&) const = default;
};

// The byte ranges [offset, offset + size) the open game uses, as listed above (sorted, merged).
std::vector<FreeRun> UsedRanges(const RomView& rom, const RomSession& session);

// The free runs of the ROM, by offset.
std::vector<FreeRun> FindFreeSpace(const RomView& rom, const RomSession& session);

// Where `bytes` go: the start of the run at the highest offset that holds them.
std::optional<std::int64_t> PlaceInFreeSpace(const std::vector<FreeRun>& runs, std::int64_t bytes);

}  // namespace kestrel
