/*
 * Turns mouse coordinates into grid cells, rounding to a whole pixel before dividing, and tests
 * whether a point lies on the canvas.
 */
#include "display/canvas_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel {

std::optional<std::int32_t> GridStep(float v) {
    if (std::isnan(v)) {
        return std::nullopt;
    }
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const double rounded = std::clamp(std::nearbyint(static_cast<double>(v)),
                                      double{std::numeric_limits<std::int32_t>::min()},
                                      double{std::numeric_limits<std::int32_t>::max()});
    // The clamp above makes this cast defined for huge values. 15.4 gives cell 0, 15.5 rounds to
    // 16 and gives cell 1.
    return static_cast<std::int32_t>(rounded) / kGridCell;
}

std::int32_t ClampedGridStep(float v, std::int32_t count) {
    const std::int32_t last = count > 0 ? count - 1 : 0;
    // With 8 cells a position of 200 gives step 12 and so cell 7; a NaN counts as cell 0.
    return std::clamp(GridStep(v).value_or(0), 0, last);
}

bool InsideCanvas(float x, float y) {
    return x + 1.0f <= kCanvasSize && y + 1.0f <= kCanvasSize && x >= 0.0f && y >= 0.0f;
}

}  // namespace kestrel
