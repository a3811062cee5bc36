#pragma once
// Where one frame lives in the ROM: everything an export or import needs to find its tiles and
// its sprite's colours, carried as one value so that width and height cannot change places.

#include <cstdint>

#include "rom/rom_session.h"

namespace kestrel {

struct FramePlace {
    std::int32_t graphicsOffset = 0;  // the frame's first tile byte
    std::int16_t width = 0;           // pixels
    std::int16_t height = 0;          // pixels
    std::int32_t paletteOffset = 0;   // the sprite's 16 stored colours

    bool operator==(const FramePlace&) const = default;
};

// The frame the session loaded last.
inline FramePlace PlaceOf(const LoadedSprite& sprite) {
    return {sprite.SpriteOff, sprite.WidthB, sprite.HeightB, sprite.PaletteOffset};
}

}  // namespace kestrel
