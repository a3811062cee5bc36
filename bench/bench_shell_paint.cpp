// Cost per painted cell of a drag across the canvas through the real window: QTest mouse events
// on picEditTile, offscreen, with the repaints of the canvas and of a 64 x 64 frame view that
// each painted cell causes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "shell/frm_kestrel.h"
#include "support_game.h"

namespace {

using kestrel::test::WindowGame;

void BM_DragPaintPerCell(benchmark::State& state) {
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

    // Every cell of the tile once, row by row, turning at the ends.
    std::vector<QPoint> path;
    for (int y = 0; y < 8; ++y) {
        for (int i = 0; i < 8; ++i) {
            const int x = y % 2 == 0 ? i : 7 - i;
            path.emplace_back(x * 16 + 8, y * 16 + 8);
        }
    }
    QWidget& canvas = window.picEditTile;
    for (auto _ : state) {
        // From a pixel away, so the move to the start is never dropped as one to where the
        // pointer already is; otherwise the stroke would start at the last iteration's end.
        QTest::mouseMove(&canvas, path.front() + QPoint(1, 1));
        QTest::mouseMove(&canvas, path.front());
        QTest::mousePress(&canvas, Qt::LeftButton, {}, path.front());
        QCoreApplication::processEvents();
        for (std::size_t i = 1; i < path.size(); ++i) {
            QTest::mouseMove(&canvas, path[i]);
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, path.back());
        QCoreApplication::processEvents();
        // Reload keeps the history from filling up between iterations.
        state.PauseTiming();
        if (window.Editor().History().UndoPos() != static_cast<int>(path.size())) {
            state.SkipWithError("the drag did not paint every cell once");
            break;
        }
        window.mnuReloadSprite.trigger();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(path.size()));
    // Seconds per painted cell, repaints included.
    state.counters["per_cell"] = benchmark::Counter(
        static_cast<double>(path.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragPaintPerCell)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
