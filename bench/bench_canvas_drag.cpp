// A left drag over every cell of every tile of a 64 x 64 frame, as the window delivers it: the
// sprite view selects each tile, then one press and a move into each further cell. Each painted
// cell costs the handler, the history push, DrawTile and DrawSprite into a view that keeps a copy.

#include <benchmark/benchmark.h>

#include <vector>

#include "copying_views.h"
#include "display/sprite_editor.h"
#include "frame_session.h"

namespace {

using kestrel::bench::CopyingViews;

float Middle(int n) {
    return static_cast<float>(n * 16 + 8);
}

void DragOverWholeFrame(benchmark::State& state) {
    constexpr int kTilesPerSide = 8;  // 64 x 64 pixels
    kestrel::SpriteDocument document{kestrel::bench::Frame64Session()};
    CopyingViews views;
    kestrel::SpriteEditor editor(document, views, kestrel::kWhiteScreenColour);

    std::int64_t cells = 0;
    int colour = 0;
    for (auto _ : state) {
        editor.PaletteMouseMove(0, Middle(colour % 2), Middle(colour / 2 % 8));
        editor.PaletteClick();
        colour = (colour + 1) % 16;
        for (int tile = 0; tile < kTilesPerSide * kTilesPerSide; ++tile) {
            editor.ViewSpriteMouseMove(0, Middle(tile % kTilesPerSide),
                                       Middle(tile / kTilesPerSide));
            editor.ViewSpriteClick();
            // Row by row, left to right then right to left, so that every move enters a new cell.
            for (int y = 0; y < 8; ++y) {
                for (int i = 0; i < 8; ++i) {
                    const int x = y % 2 == 0 ? i : 7 - i;
                    if (x == 0 && y == 0) {
                        editor.CanvasMouseMove(0, Middle(0), Middle(0));
                        editor.CanvasMouseDown(kestrel::kLeftButton, Middle(0), Middle(0));
                    } else {
                        editor.CanvasMouseMove(kestrel::kLeftButton, Middle(x), Middle(y));
                    }
                    ++cells;
                }
            }
            editor.CanvasMouseUp(kestrel::kLeftButton, Middle(0), Middle(7));
        }
    }
    state.SetItemsProcessed(cells);
    state.counters["per_cell"] = benchmark::Counter(
        static_cast<double>(cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(DragOverWholeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
