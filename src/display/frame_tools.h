#pragma once
// The frame editor's drawing tools as pure functions of the frame: which pixels a fill, a line,
// a rectangle or a colour replacement changes, and blocks of colour indices for selections and
// the clipboard. Positions are frame pixels (x right, y down, origin top left).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/stroke_line.h"
#include "rom/rom_session.h"

namespace kestrel {

enum class FrameTool : std::uint8_t {
    Pencil,
    Eraser,
    Line,
    Rectangle,
    Fill,
    Eyedropper,
    Select,
    ReplaceColour
};

struct ToolKey {
    FrameTool tool;
    char key;  // the one-key shortcut, upper case
};
inline constexpr ToolKey kToolKeys[] = {{FrameTool::Pencil, 'B'}, {FrameTool::Eraser, 'E'},
                                        {FrameTool::Line, 'L'},   {FrameTool::Rectangle, 'U'},
                                        {FrameTool::Fill, 'G'},   {FrameTool::Eyedropper, 'I'},
                                        {FrameTool::Select, 'M'}, {FrameTool::ReplaceColour, 'R'}};

// The frame's size in pixels; 0 x 0 for a frame without tiles.
GridCell FrameSize(const LoadedSprite& sprite);
// Index into Pixels (tile-major) of frame pixel (x, y); nullopt outside the frame.
std::optional<std::size_t> FramePixelIndex(const LoadedSprite& sprite, GridCell pixel);

// The 4-connected region of pixels holding the index of `start`, start first; empty when start
// lies outside the frame.
std::vector<GridCell> FillRegion(const LoadedSprite& sprite, GridCell start);
// The straight line from a to b with both ends.
std::vector<GridCell> LineCells(GridCell a, GridCell b);
// The rectangle with corners a and b (in any order): its outline, or every pixel when filled.
std::vector<GridCell> RectangleCells(GridCell a, GridCell b, bool filled);
// Every pixel of the frame holding `index`.
std::vector<GridCell> PixelsOfIndex(const LoadedSprite& sprite, std::uint8_t index);

struct FrameRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool Contains(GridCell p) const {
        return p.x >= x && p.y >= y && p.x - x < width && p.y - y < height;
    }
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const FrameRect&) const = default;
};
// The rectangle with corners a and b, both included, cut to the frame.
FrameRect RectBetween(GridCell a, GridCell b, const LoadedSprite& sprite);

// Colour indices, row-major.
struct PixelBlock {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> indices;
    std::uint8_t At(std::int32_t x, std::int32_t y) const {
        return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }
    bool operator==(const PixelBlock&) const = default;
};
// The pixels under `rect`, which must lie inside the frame.
PixelBlock CopyBlock(const LoadedSprite& sprite, const FrameRect& rect);
PixelBlock FlippedBlock(const PixelBlock& block, bool horizontal);
// The part of `block` under `rect`, which must lie inside it.
PixelBlock CopyOf(const PixelBlock& block, const FrameRect& rect);
// A block of `width` x `height` pixels of one index.
PixelBlock SolidBlock(std::int32_t width, std::int32_t height, std::uint8_t index);

// The clipboard's own form of a block, so that indices survive between sprites: width and height
// (16 bits each, little-endian), then one index a pixel, row-major.
std::vector<std::uint8_t> BlockBytes(const PixelBlock& block);
// nullopt for bytes that are not such a block: a size of 0, a length that does not match it, an
// index above 15.
std::optional<PixelBlock> BlockOfBytes(std::span<const std::uint8_t> bytes);

// One pixel write of a tool, already cut to the frame.
struct PixelWrite {
    std::size_t index = 0;  // into Pixels
    std::uint8_t value = 0;
};
// The writes that put `block` with its top-left corner at `at`; what falls outside the frame is
// left out.
std::vector<PixelWrite> BlockWrites(const LoadedSprite& sprite, const PixelBlock& block,
                                    GridCell at);

// The block as 0xAARRGGBB pixels in the sprite's colours, index 0 transparent.
std::vector<std::uint32_t> BlockImage(const PixelBlock& block, const LoadedSprite& sprite);
// An image of another program (0xAARRGGBB, row-major) as indices of the sprite's palette: alpha
// 0 is index 0, every other pixel the first palette colour it matches, shown or stored; the
// error names the first pixel that matches none, "x, y: #RRGGBB".
struct BlockOrError {
    std::optional<PixelBlock> block;
    std::string unmatched;
};
BlockOrError BlockOfImage(std::span<const std::uint32_t> argb, std::int32_t width,
                          std::int32_t height, const LoadedSprite& sprite);

}  // namespace kestrel
