#pragma once
// The game's own numbering of its sprites beside the slot numbering of the header block: the
// game keeps a table of GBA pointers to headers, and its scripts name a sprite by the position
// of its pointer there (its game ID). Slots and game IDs do not match one to one: a slot may
// have no game ID or several, and a game ID may point at a header outside the block.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rom/rom_session.h"
#include "rom/rom_view.h"

namespace kestrel {

inline constexpr std::int64_t kSpritePointerSize = 4;

bool HasPointerTable(const OpenRomState& rom);
// Navigation counts game IDs: the user chose so and the open game's profile has the table.
bool IndexesByGameId(const RomSession& session);
// The highest index the navigator reaches: bytSpriteMax, or the last game ID.
std::uint8_t HighestIndex(const RomSession& session);

// The `count` entries from `offset` lie wholly inside the ROM.
bool PointerTableFits(const RomView& rom, std::int64_t offset, std::int64_t count);
// The open game has a pointer table and it still fits in the ROM, which may have shrunk since.
bool PointerTableReadable(const RomView& rom, const OpenRomState& state);

// The header offset each entry of the pointer table names, by game ID. A pointer below
// 0x08000000 or past the file gives an offset no read accepts. Throws KestrelError when the
// table itself cannot be read.
std::vector<std::int64_t> ReadSpritePointers(const RomView& rom, const OpenRomState& state);

// Where the header of `index` lies in the session's numbering: SpriteBank + 36 x index by slot,
// the entry's pointer by game ID (GameIdOutsideTable past the last entry). The offset is not
// checked against the file; the read of the header does that.
std::int64_t SpriteHeaderOffset(const RomView& rom, const RomSession& session, std::uint8_t index);

// The slot 0 to bytSpriteMax whose header starts at `headerOffset`.
std::optional<std::uint8_t> SlotAt(const OpenRomState& state, std::int64_t headerOffset);
// The slot `index` reaches in the session's numbering; nothing when a game ID's pointer leaves
// the header block or the ROM cannot be read.
std::optional<std::uint8_t> SlotOfIndex(const RomSession& session, int index);

// The game IDs whose pointer names `headerOffset`, ascending.
std::vector<int> GameIdsAt(std::span<const std::int64_t> headerOffsets, std::int64_t headerOffset);

}  // namespace kestrel
