// Cost per painted pixel of a drag in the frame editor at 16x through the real windows: QTest
// mouse events on its canvas, offscreen, with the repaints each pixel causes there, in the
// main window's frame view and, for the selected tile, in its canvas.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "shell/frm_kestrel.h"
#include "support_game.h"

namespace {

using kestrel::test::WindowGame;

void BM_FrameEditorPaintPerPixel(benchmark::State& state) {
    WindowGame game;
    kestrel::ShellBackends backends;
    backends.files = [](const kestrel::FileDialogRequest&) { return QString(); };
    backends.messages = [](const kestrel::MessageBoxRequest&) { return kestrel::Answer::No; };
    backends.programFolder = game.Folder();
    kestrel::frmKestrel window(kestrel::StringTable::English(), backends);
    window.show();
    window.OpenRomFile(game.Rom());
    window.txtSpriteIndex.setText("5");
    window.RunGo();
    window.mnuFrameEditor.trigger();
    kestrel::FrameEditor* editor = window.FrameEditorWindow();
    if (editor == nullptr || !QTest::qWaitForWindowExposed(editor) || window.WidthB() != 64) {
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

    // The top left 16 x 16 pixels once each, row by row, turning at the ends.
    std::vector<QPoint> path;
    for (int y = 0; y < 16; ++y) {
        for (int i = 0; i < 16; ++i) {
            const int x = y % 2 == 0 ? i : 15 - i;
            path.emplace_back(x * 16 + 8, y * 16 + 8);
        }
    }
    QWidget& canvas = editor->canvas;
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
        state.PauseTiming();
        if (window.Editor().History().UndoPos() != static_cast<int>(path.size())) {
            state.SkipWithError("the drag did not paint every pixel once");
            break;
        }
        window.mnuReloadSprite.trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(path.size()));
    // Seconds per painted pixel, repaints included.
    state.counters["per_cell"] = benchmark::Counter(
        static_cast<double>(path.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameEditorPaintPerPixel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
