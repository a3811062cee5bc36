#pragma once
// The captions and cells of the sprite overview: the table kestrel-cli list prints and the
// Sprite List window shows.

#include <array>
#include <string>

#include "rom/sprite_list.h"
#include "rom/string_table.h"

namespace kestrel {

// Column captions: slot or game ID, game IDs, header, size, palette number, last frame, frame 0.
std::array<std::string, kSpriteListColumns> SpriteListCaptions(bool byGameId,
                                                               const StringTable& strings);
// The cells of a row: "-" for what cannot be read; the game IDs column is empty without a
// pointer table.
std::array<std::string, kSpriteListColumns> SpriteListCells(const SpriteListRow& row,
                                                            bool hasPointerTable,
                                                            const StringTable& strings);

// The Sprite List window's table. By game ID its first column counts the game IDs already, so
// the second names the slot where kestrel-cli list names the game IDs.
std::array<std::string, kSpriteListColumns> SpriteListWindowCaptions(bool byGameId,
                                                                     const StringTable& strings);
std::array<std::string, kSpriteListColumns> SpriteListWindowCells(const SpriteListRow& row,
                                                                  bool byGameId,
                                                                  bool hasPointerTable,
                                                                  const StringTable& strings);

}  // namespace kestrel
