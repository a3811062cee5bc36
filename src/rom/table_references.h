#pragma once
// Following the words of the game's code that hold the tables' addresses (the profile's
// SpritePointersRef and SpritePaletteHeadersRef), and the words that say where each table came
// from.

#include <string>
#include <vector>

#include "rom/game_profile.h"
#include "rom/rom_session.h"
#include "rom/rom_view.h"
#include "rom/string_table.h"
#include "rom/table_origin.h"

namespace kestrel {

// A Ref word that points into the file at another place than the profile's offset means the
// table moved: `profile` then names the moved table (a pointer table with its length by the
// run rule). A word that is no pointer into the file, or a moved pointer table with no run of
// 16 entries there, keeps the profile's offset and is reported as not holding. Throws
// KestrelError when the file cannot be read.
TableOrigins FollowTableReferences(const RomView& rom, GameProfile& profile);

// Every table of `profile` as found by its shape.
TableOrigins StructureOrigins(const GameProfile& profile);

// "profile", "structure", "followed reference at 00000200, profile 00000400" or "profile; the
// reference at 00000200 did not hold", in the strings' language.
std::string TableOriginText(const TableOrigin& origin, const StringTable& strings);

// One line per table of the open game: "SpriteBank: 00001000 (profile)", then
// SpritePaletteHeaders and, when the game has one, SpritePointers and SpritePointerCount. Empty
// while no ROM is open.
std::vector<std::string> TableLines(const OpenRomState& rom, const StringTable& strings);

}  // namespace kestrel
