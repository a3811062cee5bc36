// CPU cost of Next Frame through the real window on a 64 x 64 frame: the load from the ROM, the
// decode and the three views (frame, tile canvas, palette) drawn on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "shell/frm_kestrel.h"
#include "support_game.h"

namespace {

using kestrel::test::WindowGame;

void BM_NextFrame64x64(benchmark::State& state) {
    WindowGame game;
    kestrel::ShellBackends backends;
    backends.files = [](const kestrel::FileDialogRequest&) { return QString(); };
    backends.messages = [](const kestrel::MessageBoxRequest&) { return kestrel::Answer::No; };
    backends.programFolder = game.Folder();
    kestrel::frmKestrel window(kestrel::StringTable::English(), backends);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    window.OpenRomFile(game.Rom());
    window.txtSpriteIndex.setText("5");
    window.RunGo();
    if (window.WidthB() != 64 || window.HeightB() != 64) {
        state.SkipWithError("the 64 x 64 sprite did not load");
        return;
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
BENCHMARK(BM_NextFrame64x64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextFrame64x64)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Name("BM_NextFrame64x64/process_cpu");

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
