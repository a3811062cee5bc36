#pragma once
// The images of the three drawn views, rebuilt from the loaded sprite and handed whole to the
// window. Each draw converts its colours afresh from Palette.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "display/views.h"
#include "rom/rom_session.h"
#include "rom/tile_codec.h"

namespace kestrel {

// Tile-major layout of Pixels: 8 x 8 pixels per tile, kTilePixels in all.
inline constexpr int kTileSide = 8;
static_assert(kTileSide * kTileSide == kTilePixels);

// The tiles of the frame, TileColumns x TileRows, counted only when Pixels holds all of them
// (besides its extra element): 0 for a frame without a whole tile or with buffers too short.
std::int32_t TilesInFrame(const LoadedSprite& sprite);

// PaletteBits[i] = DIB pixel of Palette[i]; drawn as 2 columns by 8 rows, swatch i at column
// i mod 2, row i / 2.
void DrawPalette(const LoadedSprite& sprite, std::span<std::int32_t, 16> paletteBits,
                 ViewSink& views);

// Tile `tile` as an 8 x 8 image. Nothing is drawn when it names no tile of the frame or a pixel
// holds no palette index.
void DrawTile(const LoadedSprite& sprite, std::int32_t tile, ViewSink& views);

// The whole frame into `screen` (the view's own buffer), row-major, TileColumns * 8 pixels per
// row, reading Pixels strictly in its own tile-major order. Nothing is drawn for a frame without
// tiles, when `screen` is too short or a pixel holds no palette index.
void DrawSprite(const LoadedSprite& sprite, std::span<std::int32_t> screen, ViewSink& views);

// The whole frame as DIB pixels, row-major, for the windows that draw it themselves; empty for a
// frame without tiles or with a pixel that holds no palette index.
std::vector<std::int32_t> FrameImage(const LoadedSprite& sprite);

}  // namespace kestrel
