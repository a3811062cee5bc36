/*
 * Walks from cell to cell in whole numbers, moving one column, one row or both per step, until the
 * end cell is reached.
 */
#include "display/stroke_line.h"

#include <cstdlib>

namespace kestrel {

std::vector<GridCell> StrokeLine(GridCell from, GridCell to) {
    std::vector<GridCell> cells;
    const std::int32_t dx = std::abs(to.x - from.x);
    const std::int32_t dy = -std::abs(to.y - from.y);
    const std::int32_t sx = from.x < to.x ? 1 : -1;
    const std::int32_t sy = from.y < to.y ? 1 : -1;
    std::int32_t error = dx + dy;
    GridCell at = from;
    while (at != to) {
        // Both tests judge the error from before this step; (0,0) to (3,1) gives (1,0), (2,1),
        // (3,1).
        const std::int32_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x += sx;
        }
        if (twice <= dx) {
            error += dx;
            at.y += sy;
        }
        cells.push_back(at);
    }
    return cells;
}

}  // namespace kestrel
