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

namespace kestrel {

// The open-ROM state. GameCode changes exactly when the game caption does.
struct OpenRomState {
    std::string strCurrentROM;
    bool RomLoaded = false;
    std::int32_t SpriteBankOffset = 0;
    std::int32_t PaletteTableOffset = 0;
    std::uint8_t bytSpriteMax = 0;
    std::string GameCode;  // the four characters read at 0xAC; empty while the caption is "None"
    std::string GameName;  // the profile's Name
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
};

// The loaded sprite: values for the other parts and the working buffers of the frame.
struct LoadedSprite {
    SpriteHeaderTexts texts;
    std::int16_t WidthB = 0;
    std::int16_t HeightB = 0;
    std::int32_t SpriteOff = 0;
    std::int32_t PaletteOffset = 0;

    // One colour index per pixel, tile-major (tile * 64 + y * 8 + x); N + 1 elements.
    std::vector<std::uint8_t> Pixels;
    // The frame as DIB pixels 0x00RRGGBB, row-major; N + 1 elements, filled by the display.
    std::vector<std::int32_t> SpriteBits;
    std::array<std::int16_t, 16> Palette{};
    std::int32_t TileColumns = 0;
    std::int32_t TileRows = 0;
    std::int32_t GraphicsOffset = 0;
    std::int32_t SelectedTile = 0;
    // The index given to the load that decoded Pixels; nullopt before any frame was decoded.
    std::optional<std::uint8_t> DecodedIndex;

    // N: the pixel elements in use (the buffer less its extra element).
    std::size_t PixelCount() const { return Pixels.empty() ? 0 : Pixels.size() - 1; }
};

struct RomSession {
    OpenRomState rom;
    LoadedSprite sprite;
    std::vector<std::uint8_t> FrameLimits;  // highest frame of each sprite of the open game
    bool Changed = false;                   // unsaved pixel edits
    RomViewCache romView;                   // the bytes of the open ROM as last read
    WritePolicy writes;                     // how the operations write into the ROM file
    // The ROM file as of the last read or write of the frame; another stamp on disk means
    // another program changed it since.
    std::optional<FileStamp> romStamp;
};

// "BPRE - BPR English v1.0"; empty while no game was recognised (the window shows "None").
std::string GameCaption(const OpenRomState& rom);
// Characters 1 to 3 and 4 of the caption.
std::string GamePrefix(const OpenRomState& rom);
char LanguageLetter(const OpenRomState& rom);

}  // namespace kestrel
