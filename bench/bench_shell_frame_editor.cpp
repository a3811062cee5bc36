// Cost per painted pixel of a drag in the frame editor at 16x through the real windows: QTest
// mouse events on its canvas, offscreen, with the repaints each pixel causes there, in the
// main window's frame view and, for the selected tile, in its canvas. And a full repaint of
// the frame editor at 32x, with the pixel and tile grids, the checkerboard, the onion skin and a
// selection on.
#include <benchmark/benchmark.h>

#include <QTest>

#include "support_shell.h"

namespace {

using kestrel::bench::ShellBench;

void BM_FrameEditorPaintPerPixel(benchmark::State& state) {
    ShellBench bench;
    if (!kestrel::bench::OpenSprite64(bench, state)) {
        return;
    }
    kestrel::frmKestrel& window = bench.window;
    window.mnuFrameEditor.trigger();
    kestrel::FrameEditor* editor = window.FrameEditorWindow();
    if (editor == nullptr || !QTest::qWaitForWindowExposed(editor)) {
        state.SkipWithError("the frame editor on the 64 x 64 sprite did not show");
        return;
    }
    while (editor->Input().Zoom() < 16) {
        editor->ZoomIn();
    }
    if (editor->Input().Zoom() != 16) {
        state.SkipWithError("no 16x zoom");
        return;
    }
    QCoreApplication::processEvents();

    // The top left 16 x 16 pixels.
    const std::vector<QPoint> path = kestrel::bench::SnakePath(16, 16);
    for (auto _ : state) {
        kestrel::bench::Drag(editor->canvas, path);
        state.PauseTiming();
        // The whole drag is one history entry.
        if (window.Editor().History().UndoPos() != 1) {
            state.SkipWithError("the drag was not recorded as one entry");
            break;
        }
        window.mnuReloadSprite.trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Seconds per painted pixel.
    kestrel::bench::CountPerCell(state, path.size());
}
BENCHMARK(BM_FrameEditorPaintPerPixel)->Unit(benchmark::kMicrosecond);

void BM_FrameEditorRepaintAt32x(benchmark::State& state) {
    ShellBench bench;
    if (!kestrel::bench::OpenSprite64(bench, state)) {
        return;
    }
    bench.window.mnuFrameEditor.trigger();
    kestrel::FrameEditor* editor = bench.window.FrameEditorWindow();
    if (editor == nullptr || !QTest::qWaitForWindowExposed(editor)) {
        state.SkipWithError("the frame editor on the 64 x 64 sprite did not show");
        return;
    }
    while (editor->Input().Zoom() < kestrel::kMaxFrameZoom) {
        editor->ZoomIn();
    }
    editor->actCheckerboard->setChecked(true);
    editor->actOnionSkin->setChecked(true);
    editor->Input().SelectAll();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        editor->repaint();
    }
}
BENCHMARK(BM_FrameEditorRepaintAt32x)->Unit(benchmark::kMillisecond);

}  // namespace
