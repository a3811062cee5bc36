#pragma once
// A game's section of Sprites.ini and how the section of a ROM is chosen.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kestrel {

// Game IDs are one byte in the navigator, so a pointer table has at most this many entries.
inline constexpr std::int32_t kMaxSpritePointerCount = 256;

struct GameProfile {
    std::string Name;
    std::int32_t SpriteBank = 0;            // file offset of the sprite header table
    std::int32_t SpritePaletteHeaders = 0;  // file offset of the palette table
    std::uint8_t SpriteCount = 0;           // highest sprite index
    // The game's own numbering: a table of GBA pointers to headers, indexed by game ID. Both 0
    // when the section has neither key.
    std::int32_t SpritePointers = 0;
    std::int32_t SpritePointerCount = 0;  // 1 to 256 when SpritePointers is set
    // Where the game's code holds each table's address (file offsets of the words); 0 when the
    // section does not say. A hack that moves a table changes that word, so it is followed.
    std::int32_t SpritePointersRef = 0;
    std::int32_t SpritePaletteHeadersRef = 0;
};

// What the profile file says for one section. `profile` is set only when the section is
// complete: a Name, both offsets within 1 to 2^31-1 and SpriteCount within 0 to 255 (absent
// reads 0); SpritePointers and SpritePointerCount either both absent, or an offset as above and
// a count of 1 to 256; SpritePointersRef and SpritePaletteHeadersRef absent or an offset as
// above, SpritePointersRef only beside SpritePointers. `name` is the Name even when the rest is
// incomplete. Whether the pointer table lies inside the ROM is the open command's check.
struct ProfileLookup {
    std::string section;
    std::string name;
    std::optional<GameProfile> profile;
};
ProfileLookup ReadGameProfile(const std::filesystem::path& profileFile, const std::string& section);

// The revisions of one game code keep their tables at different offsets, so the section named
// "CODE-REVISION" (revision in decimal) is taken when it has a Name, else the plain "CODE"
// section. Without a revision byte (a ROM shorter than 0xBD bytes) only the plain section counts.
ProfileLookup FindGameProfile(const std::filesystem::path& profileFile, const std::string& gameCode,
                              std::optional<std::uint8_t> revision);

}  // namespace kestrel
