// The frame editor's fill over a whole 64 x 64 frame and its undo, in the core: the region
// search, the one grouped history entry, and the main window's views told of each tile once.

#include <benchmark/benchmark.h>

#include <vector>

#include "copying_views.h"
#include "display/frame_editor_input.h"
#include "display/sprite_editor.h"
#include "frame_session.h"

namespace {

using kestrel::bench::CopyingViews;

struct Frame64 {
    Frame64() { input.SetTool(kestrel::FrameTool::Fill); }
    // Fills the whole frame (all one index) with the next colour.
    void Fill(int colour) {
        editor.SelectColour(static_cast<std::uint8_t>(colour));
        input.MouseDown(kestrel::kLeftButton, 1, 1);
        input.MouseUp(kestrel::kLeftButton, 1, 1);
    }

    kestrel::SpriteDocument document{kestrel::bench::Frame64Session()};
    CopyingViews views;
    kestrel::SpriteEditor editor{document, views, kestrel::kWhiteScreenColour};
    kestrel::FrameEditorInput input{document, editor};
};

void BM_FillFrame64(benchmark::State& state) {
    Frame64 frame;
    int colour = 1;
    for (auto _ : state) {
        frame.Fill(colour);
        colour = colour % 15 + 1;
    }
    if (frame.document.Session().sprite.Pixels[4095] == 0) {
        state.SkipWithError("the fill did not reach the last pixel");
    }
}
BENCHMARK(BM_FillFrame64)->Unit(benchmark::kMicrosecond);

void BM_UndoFillFrame64(benchmark::State& state) {
    Frame64 frame;
    int colour = 1;
    for (auto _ : state) {
        state.PauseTiming();
        frame.Fill(colour);
        colour = colour % 15 + 1;
        state.ResumeTiming();
        frame.editor.Undo();
    }
    if (frame.document.Session().sprite.Pixels[4095] != 0) {
        state.SkipWithError("the undo did not take the whole fill back");
    }
}
BENCHMARK(BM_UndoFillFrame64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
