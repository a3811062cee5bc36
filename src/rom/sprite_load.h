#pragma once
// Reading one frame of a sprite: the header, frame entry and palette table into the session's
// records and values, then the colours and tiles into its buffers.

#include <cstdint>
#include <optional>
#include <vector>

#include "rom/message.h"
#include "rom/rom_session.h"
#include "rom/rom_view.h"
#include "rom/sprite_records.h"

namespace kestrel {

// Reads header, frame entry, palette table, colours and tiles of one frame into the session;
// `index` counts slots or, with IndexesByGameId, game IDs.
// A failure returns the "... in procedure LoadSpriteStructure of frmKestrel" message; the records
// and values read before the failing step stay, while the frame buffers, tile counts and
// GraphicsOffset change only together, once the whole frame was read. No ROM open: returns
// nothing, changes nothing.
std::optional<Message> LoadSpriteStructure(RomSession& session, std::uint8_t index,
                                           std::uint8_t frame);
// The same from a view the caller holds for the whole of its command (the session's own view
// is neither used nor changed).
std::optional<Message> LoadSpriteStructure(RomSession& session, const RomView& rom,
                                           std::uint8_t index, std::uint8_t frame);

// The entries of the palette table from `tableOffset` up to its all-zero terminator, at most
// kPaletteTableLimit, none past the end of the file. Entry 0 must lie inside the file.
std::vector<PaletteEntry> ReadPaletteTable(const RomView& rom, std::int64_t tableOffset);

// Reads the 16 colours and the rows x columns tiles into `sprite`. The tile range is checked
// against the file before anything is allocated, and the buffers change only when every read
// succeeded. A frame with no tiles (rows or columns 0 or below) gives empty buffers.
// Throws KestrelError.
void LoadSpriteGraphics(LoadedSprite& sprite, const RomView& rom, std::int64_t graphicsOffset,
                        std::int64_t paletteOffset, std::int32_t rows, std::int32_t columns);

}  // namespace kestrel
