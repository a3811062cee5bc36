// CPU cost of Next Frame through the real window on a 64 x 64 frame: the load from the ROM, the
// decode and the three views (frame, tile canvas, palette) drawn on the offscreen platform; and
// the same with the frame editor open, which reads every frame of the sprite for its strip.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "support_shell.h"

namespace {

using kestrel::bench::ShellBench;

// Steps through frames 0 to 6 of the 64 x 64 sprite, with the frame editor open or not.
void StepFrames(benchmark::State& state, bool frameEditorOpen) {
    ShellBench bench;
    if (!kestrel::bench::OpenSprite64(bench, state)) {
        return;
    }
    kestrel::frmKestrel& window = bench.window;
    if (frameEditorOpen) {
        window.mnuFrameEditor.trigger();
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.mnuNextFrame.trigger();
        QCoreApplication::processEvents();
        // Back to frame 0 at the sprite's last frame, outside the timing, so that every step
        // loads another frame.
        state.PauseTiming();
        if (window.txtSpriteFrame.text() == "6") {
            window.txtSpriteFrame.setText("0");
        }
        state.ResumeTiming();
    }
}

void BM_NextFrame64x64(benchmark::State& state) {
    StepFrames(state, false);
}
BENCHMARK(BM_NextFrame64x64)->Unit(benchmark::kMicrosecond);

void BM_NextFrame64x64WithFrameEditor(benchmark::State& state) {
    StepFrames(state, true);
}
BENCHMARK(BM_NextFrame64x64WithFrameEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextFrame64x64)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Name("BM_NextFrame64x64/process_cpu");

}  // namespace
