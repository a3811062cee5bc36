// Cost per painted cell of a drag across the canvas through the real window: QTest mouse events
// on picEditTile, offscreen, with the repaints of the canvas and of a 64 x 64 frame view that
// each painted cell causes.
#include <benchmark/benchmark.h>

#include "support_shell.h"

namespace {

using kestrel::bench::ShellBench;

void BM_DragPaintPerCell(benchmark::State& state) {
    ShellBench bench;
    if (!kestrel::bench::OpenSprite64(bench, state)) {
        return;
    }
    kestrel::frmKestrel& window = bench.window;

    // Every cell of the tile.
    const std::vector<QPoint> path = kestrel::bench::SnakePath(8, 16);
    for (auto _ : state) {
        kestrel::bench::Drag(window.picEditTile, path);
        // Reload keeps the history from filling up between iterations.
        state.PauseTiming();
        if (window.Editor().History().UndoPos() != static_cast<int>(path.size())) {
            state.SkipWithError("the drag did not paint every cell once");
            break;
        }
        window.mnuReloadSprite.trigger();
        state.ResumeTiming();
    }
    // Seconds per painted cell.
    kestrel::bench::CountPerCell(state, path.size());
}
BENCHMARK(BM_DragPaintPerCell)->Unit(benchmark::kMicrosecond);

}  // namespace
