#pragma once
// Turning mouse positions (single-precision pixels of a view, origin top left) into cells of
// the 16-pixel grids that the canvas, the sprite view and the palette picker share.

#include <cstdint>
#include <optional>

namespace kestrel {

// The view's pixels per grid cell: canvas cells, sprite-view tiles and swatches are 16 wide.
inline constexpr int kGridCell = 16;
// The canvas measures 128 x 128 pixels: 8 x 8 cells.
inline constexpr float kCanvasSize = 128.0f;

// The coordinate rounded to the nearest integer (halves to even), then divided by 16 with the
// quotient truncated toward zero, so -15 ... 15 all give 0. Coordinates beyond the 32-bit range
// saturate; nullopt only for a coordinate that is not a number.
std::optional<std::int32_t> GridStep(float v);

// The grid step limited to the cells 0 ... count - 1 of a view (0 when the view has none): a
// button held while the mouse leaves the view keeps the nearest cell.
std::int32_t ClampedGridStep(float v, std::int32_t count);

// X + 1 <= 128 and Y + 1 <= 128 and X >= 0 and Y >= 0.
bool InsideCanvas(float x, float y);

}  // namespace kestrel
