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

// Texts of the header and frame-entry labels, exactly as the window shows them.
struct SpriteHeaderTexts {
    std::string lblSpriteNumber;
    std::string lblStarterBytes;
    std::string txtPaletteNumber;
    std::string lblUnknownData;
    std::string lblSpriteDataSize;
    std::string lblSpriteWidth;
    std::string lblSpriteHeight;
    std::string lblUnknownData2;
    std::string lblUnknownPointer1;
    std::string lblUnknownPointer2;
    std::string lblUnknownPointer3;
    std::string lblSpritePointer;
    std::string lblUnknownPointer4;
    std::string lblSpritePointerHdr2;
    std::string lblSpriteDataSizeHdr2;
    std::string lblUnknownHdr2;
    // The game IDs whose pointer names this header ("-" for none); empty without a pointer table.
    std::string lblGameId;
};

// The loaded sprite: values for the other parts and the colour indices of the frame.
struct LoadedSprite {
    SpriteHeaderTexts texts;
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
    // The index whose header the texts show, in the numbering it was loaded with, and the game
    // IDs naming that header (none without a pointer table).
    std::optional<std::uint8_t> HeaderIndex;
    // That header's slot in the header block (nullopt when it lies elsewhere) and the palette
    // number it holds, as decoded: what the texts show, for the commands to use as numbers.
    std::optional<std::uint8_t> HeaderSlot;
    std::uint8_t HeaderPaletteNumber = 0;
    std::vector<int> GameIds;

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
    WritePolicy writes;                     // how the operations write into the ROM file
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
