/*
 * Drives the real main window with no person present: fixed answers stand in for its dialogs, a
 * sprite is opened through the window's own text box and RunGo, and strokes arrive as mouse
 * events. A ShellBench must exist first, then OpenSprite64 must return true before a path from
 * SnakePath is worth passing to Drag.
 */
#include "support_shell.h"

#include <QApplication>
#include <QTest>

namespace kestrel::bench {

namespace {

ShellBackends Backends(const test::WindowGame& game) {
    ShellBackends backends;
    backends.files = [](const FileDialogRequest&) { return QString(); };
    backends.messages = [](const MessageBoxRequest&) { return Answer::No; };
    backends.programFolder = game.Folder();
    return backends;
}

}  // namespace

// Backends reads the game's folder, so game must stay declared before window in ShellBench.
ShellBench::ShellBench() : window(StringTable::English(), Backends(game)) {}

bool OpenSprite64(ShellBench& bench, benchmark::State& state) {
    frmKestrel& window = bench.window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return false;
    }
    window.OpenRomFile(bench.game.Rom());
    window.txtSpriteIndex.setText("5");
    window.RunGo();
    if (window.WidthB() != 64 || window.HeightB() != 64) {
        state.SkipWithError("the 64 x 64 sprite did not load");
        return false;
    }
    return true;
}

std::vector<QPoint> SnakePath(int cells, int cellPixels) {
    std::vector<QPoint> path;
    for (int y = 0; y < cells; ++y) {
        for (int i = 0; i < cells; ++i) {
            // Odd rows run backwards so that each step moves one cell. With 3 cells of 8 pixels,
            // row 0 ends at (20, 4) and row 1 starts at (20, 12).
            const int x = y % 2 == 0 ? i : cells - 1 - i;
            path.emplace_back(x * cellPixels + cellPixels / 2, y * cellPixels + cellPixels / 2);
        }
    }
    return path;
}

// The path must hold at least one point.
void Drag(QWidget& canvas, const std::vector<QPoint>& path) {
    // From a pixel away, so the move to the start is never dropped as one to where the pointer
    // already is; otherwise the stroke would start at the last iteration's end.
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
}

void CountPerCell(benchmark::State& state, std::size_t cells) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cells));
    // Inverting the rate gives time per cell: 256 cells over 100 iterations in 0.512 s is 20
    // microseconds.
    state.counters["per_cell"] = benchmark::Counter(
        static_cast<double>(cells),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace kestrel::bench

int main(int argc, char** argv) {
    // Qt picks its platform while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
