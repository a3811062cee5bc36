#pragma once
// What the benchmarks through the real window share: the main window on the window tests' game
// with no dialogs in the way, the 64 x 64 sprite opened, and a stroke of QTest mouse events.
// The program's main() is here too.

#include <benchmark/benchmark.h>

#include <QPoint>
#include <QWidget>
#include <vector>

#include "shell/frm_kestrel.h"
#include "support_game.h"

namespace kestrel::bench {

// File dialogs are cancelled and every question is answered No.
struct ShellBench {
    ShellBench();

    test::WindowGame game;
    frmKestrel window;
};

// Shows the window and opens the game at sprite 5; false with the reason given to `state`
// when the window or the 64 x 64 sprite did not show.
bool OpenSprite64(ShellBench& bench, benchmark::State& state);

// The centres of the top left `cells` x `cells` cells of `cellPixels` pixels each, once each,
// row by row, turning at the ends.
std::vector<QPoint> SnakePath(int cells, int cellPixels);

// One stroke along `path` with the left button, the events of every step handled before the
// next.
void Drag(QWidget& canvas, const std::vector<QPoint>& path);

// Items per iteration, and seconds per item (repaints included) as the per_cell counter.
void CountPerCell(benchmark::State& state, std::size_t cells);

}  // namespace kestrel::bench
