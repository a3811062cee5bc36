#pragma once
// The texts of the header and frame-entry labels, computed from the records the loaded sprite
// holds: the window shows them and kestrel-cli prints them.

#include <string>

#include "rom/rom_session.h"

namespace kestrel {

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
    // The game IDs whose pointer names the header ("-" for none); empty without a pointer table.
    std::string lblGameId;
};

// The header's labels from sprite.Header (the sprite number is its slot, "-" when it lies
// outside the header block), the frame entry's from sprite.Entry; a record not read yet leaves
// its labels empty.
SpriteHeaderTexts HeaderTexts(const LoadedSprite& sprite);

}  // namespace kestrel
