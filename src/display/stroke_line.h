#pragma once
// The cells a fast drag passes over between two delivered mouse positions.

#include <cstdint>
#include <vector>

namespace kestrel {

struct GridCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const GridCell&) const = default;
};

// The cells of the straight line from `from` to `to` (Bresenham), in order, without `from` and
// with `to`; empty when both are the same cell.
std::vector<GridCell> StrokeLine(GridCell from, GridCell to);

}  // namespace kestrel
