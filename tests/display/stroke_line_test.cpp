/*
 * Checks the cells a stroke passes through between two grid positions, first against written-out
 * paths and then as a property over a spread of end points. The start cell is left out of the
 * result and the end cell is included, so equal positions give an empty list.
 */
#include "display/stroke_line.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(StrokeLine, CellsBetweenTwoPositionsInOrder) {
    using Cells = std::vector<GridCell>;
    const struct {
        GridCell from, to;
        Cells cells;
    } cases[] = {
        {{3, 3}, {3, 3}, {}},
        {{0, 0}, {1, 0}, {{1, 0}}},
        {{0, 0}, {1, 1}, {{1, 1}}},
        {{0, 0}, {4, 0}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {{2, 5}, {2, 1}, {{2, 4}, {2, 3}, {2, 2}, {2, 1}}},
        {{0, 0}, {3, 3}, {{1, 1}, {2, 2}, {3, 3}}},
        {{7, 0}, {0, 7}, {{6, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 6}, {0, 7}}},
        {{0, 0}, {4, 2}, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // halfway ties step up
        {{4, 2}, {0, 0}, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {{0, 0}, {1, 3}, {{0, 1}, {1, 2}, {1, 3}}},
    };
    // A tie goes the way the line travels: from (0,0) to (4,2) y = 0.5 becomes 1, while on the way
    // back y = 1.5 at x = 3 becomes 1.
    for (const auto& c : cases) {
        EXPECT_EQ(StrokeLine(c.from, c.to), c.cells)
            << c.from.x << ',' << c.from.y << " -> " << c.to.x << ',' << c.to.y;
    }
}

// A line never skips a cell: each step moves to one of the eight neighbours.
TEST(StrokeLine, EveryStepIsToANeighbour) {
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            GridCell at{0, 0};
            // End points reach (63, 35) and cover flat, steep and straight lines. For x = y = 0
            // the list is empty and `at` still equals the target.
            const auto cells = StrokeLine(at, {x * 9, y * 5});
            for (const GridCell& next : cells) {
                ASSERT_LE(std::abs(next.x - at.x), 1);
                ASSERT_LE(std::abs(next.y - at.y), 1);
                at = next;
            }
            EXPECT_EQ(at, (GridCell{x * 9, y * 5}));
        }
    }
}

}  // namespace
}  // namespace kestrel
