#pragma once
// Giving a sprite another size. The new frames and frame table go into free space; the header
// takes the new size and the two pointers that go with it from a header that already has that
// size (the template). The old frames and frame table stay where they are: other sprites may
// share them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rom/message.h"
#include "rom/rom_edit.h"
#include "rom/rom_session.h"
#include "rom/rom_view.h"
#include "rom/string_table.h"

namespace kestrel {

// One size the ROM's headers use, with the pointer pair at header bytes 16 and 20 that most of
// them carry (the first seen among equals), and how many headers have it.
struct HeaderSize {
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint32_t pointer1 = 0;
    std::uint32_t pointer2 = 0;
    int headers = 0;

    bool operator==(const HeaderSize&) const = default;
};

// The sizes of the header block's slots and of the headers the game-ID table names, by width
// then height. Only whole tiles of 8 to 64 pixels count, the sizes the hardware draws.
std::vector<HeaderSize> HeaderSizes(const RomView& rom, const RomSession& session);
// "16x16, 16x32, 32x32".
std::string SizesText(const std::vector<HeaderSize>& sizes);

// What a resize writes, or why it is refused.
struct ResizePlan {
    std::optional<Message> refusal;  // a warning; nothing to write then
    // Its first range is the block of the new tiles of every frame followed by the new frame
    // table, its second the header.
    RomEdit edit;
    static constexpr std::size_t kBlock = 0;
    std::int64_t headerOffset = 0;
    std::int64_t graphicsOffset = 0;  // frame 0's new tiles; the others follow
    std::int64_t frameTableOffset = 0;
    int frames = 0;
};

// Sprite `index` (in the session's numbering) at width x height. For every frame 0 to its frame
// limit: new tiles of width x height / 2 bytes holding the old picture at the top left (cut where
// the new size is smaller, index 0 elsewhere), and a new frame table entry (their pointer, that
// size, the old entry's last u16); then the header's width, height, data size, the template's
// two pointers and its frame table pointer. Refused: a size no header has (with the list), no
// free run for everything at once, sprite 89 of a game whose saves also write its copy. Throws
// KestrelError when the sprite's old frames cannot be read.
ResizePlan PlanResize(const RomView& rom, const RomSession& session, std::uint8_t index,
                      std::int16_t width, std::int16_t height, const StringTable& strings);

// Plans and writes the resize in one ROM edit; the refusal or the failure message, else nothing.
std::optional<Message> ResizeSprite(RomSession& session, std::uint8_t index, std::int16_t width,
                                    std::int16_t height, const StringTable& strings);

}  // namespace kestrel
