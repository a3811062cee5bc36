#pragma once
// Reading one frame of a sprite: the header, frame entry and palette table into the session's
// values and label texts, then the colours and tiles into its buffers.

#include <cstdint>
#include <vector>

#include "rom/bounded_file.h"
#include "rom/rom_session.h"
#include "rom/sprite_records.h"

namespace kestrel {

// The entries of the palette table from `tableOffset` up to its all-zero terminator, at most
// kPaletteTableLimit, none past the end of the file. Entry 0 must lie inside the file.
std::vector<PaletteEntry> ReadPaletteTable(const BoundedFile& rom, std::int64_t tableOffset);

// Reads the 16 colours and the rows x columns tiles into `sprite`. The tile range is checked
// against the file before anything is allocated, and the buffers change only when every read
// succeeded. A frame with no tiles (rows or columns 0 or below) gives empty buffers.
// Throws KestrelError.
void LoadSpriteGraphics(LoadedSprite& sprite, const BoundedFile& rom, std::int64_t graphicsOffset,
                        std::int64_t paletteOffset, std::int32_t rows, std::int32_t columns);

}  // namespace kestrel
