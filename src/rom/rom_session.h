#pragma once
// The state of the open ROM and of the loaded sprite: the one place the window (and the
// command-line tool) owns, and the operations of the ROM model that work on it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rom/file_stamp.h"
#include "rom/message.h"
#include "rom/rom_view.h"
#include "rom/rom_writer.h"
#include "rom/sprite_records.h"
#include "rom/table_origin.h"

namespace kestrel {

// The open-ROM state. GameCode changes exactly when the game caption does.
struct OpenRomState {
    std::string strCurrentROM;
    bool RomLoaded = false;
    std::int32_t SpriteBankOffset = 0;
    std::int32_t PaletteTableOffset = 0;
    std::uint8_t bytSpriteMax = 0;
    std::int32_t SpritePointers = 0;      // file offset of the game's pointer table; 0: none
    std::int32_t SpritePointerCount = 0;  // its entries, the game IDs 0 to count - 1
    std::string GameCode;  // the four characters read at 0xAC; empty while the caption is "None"
    std::string GameName;  // the profile's Name
    TableOrigins Origins;  // where SpriteBankOffset, SpritePointers, PaletteTableOffset came from
};

// The loaded sprite: values for the other parts and the colour indices of the frame.
struct LoadedSprite {
    std::int16_t WidthB = 0;
    std::int16_t HeightB = 0;
    std::int32_t SpriteOff = 0;
    std::int32_t PaletteOffset = 0;

    // One colour index per pixel, tile-major (tile * 64 + y * 8 + x); N + 1 elements.
    std::vector<std::uint8_t> Pixels;
    std::array<std::int16_t, 16> Palette{};
    // A colour was edited since the load: Save then writes the 16 colours with the tiles.
    bool PaletteEdited = false;
    std::int32_t TileColumns = 0;
    std::int32_t TileRows = 0;
    std::int32_t GraphicsOffset = 0;
    // The index given to the load that decoded Pixels; nullopt before any frame was decoded.
    std::optional<std::uint8_t> DecodedIndex;
    // The frame number given to that load.
    std::uint8_t DecodedFrame = 0;
    // The header-block slot of that frame's header; nullopt when the header lies elsewhere.
    std::optional<std::uint8_t> DecodedSlot;
    // The header on show, as decoded, and its frame entry. Each changes once it was read, so a
    // load that fails after the header shows the new header beside the earlier entry; nullopt
    // before the first read.
    std::optional<SpriteHeader> Header;
    std::optional<FrameEntry> Entry;
    // The index whose header is on show, in the numbering it was loaded with, and that header's
    // slot in the header block (nullopt when it lies elsewhere).
    std::optional<std::uint8_t> HeaderIndex;
    std::optional<std::uint8_t> HeaderSlot;
    // The game IDs naming that header, when GameIdsRead: the pointer table could be read then.
    // Without it GameIds is empty because nothing was looked up, not because no ID names it.
    std::vector<int> GameIds;
    bool GameIdsRead = false;

    // N: the pixel elements in use (the buffer less its extra element).
    std::size_t PixelCount() const { return Pixels.empty() ? 0 : Pixels.size() - 1; }
};

struct RomSession {
    OpenRomState rom;
    LoadedSprite sprite;
    std::vector<std::uint8_t> FrameLimits;  // highest frame of each sprite of the open game
    bool Changed = false;                   // unsaved pixel edits
    // The bytes of the open ROM as last read: a cache, so that readers of a const session
    // may fill it.
    mutable RomViewCache romView;
    WritePolicy writes;  // how the operations write into the ROM file
    // The ROM file as of the last read or write of the frame; another stamp on disk means
    // another program changed it since.
    std::optional<FileStamp> romStamp;
    // The user's choice to count sprites by game ID; it counts only while the open game's
    // profile has a pointer table (see IndexesByGameId).
    bool IndexByGameId = false;
};

// "BPRE - BPR English v1.0"; empty while no game was recognised (the window shows "None").
std::string GameCaption(const OpenRomState& rom);
// Characters 1 to 3 and 4 of the caption.
std::string GamePrefix(const OpenRomState& rom);
char LanguageLetter(const OpenRomState& rom);

}  // namespace kestrel
