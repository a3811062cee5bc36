// Where windows open: a kept place only where the whole window fits, the tool windows beside
// the main window and clear of each other, everything inside the screen's free area.
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "shell/window_placement.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

// Exercises the placement rule at two levels. A table feeds fixed rectangles straight to
// ChooseWindowPlace, so its numbers do not depend on the display. The second test then goes
// through QSettings and a real main window, taking its coordinates from the primary screen. The
// two share no state.
class WindowPlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void theRuleTriesTheKeptPlaceThenBesideTheAnchorThenInside() {
        // A 1280 x 800 screen (2560 x 1600 at scale 2) with a panel of 32 at the top.
        const QRect screen(0, 32, 1280, 768);
        // The expected places beside this rectangle leave a gap of 8: right 400 + 465 + 8 = 873,
        // left 400 - 8 - 300 = 92 for a frame 300 wide, below 100 + 560 + 8 = 668.
        const QRect main(400, 100, 465, 560);
        const struct {
            const char* what;
            QSize frame;
            std::optional<QRect> anchor;
            std::vector<QRect> avoid;
            std::optional<QPoint> saved;
            // When no place beside the anchor fits, the right-hand one is used and clamped: a 600
            // wide frame at 873 would end at 1473, so x becomes 1280 - 600 = 680.
            QRect expected;
        } cases[] = {
            {"kept place that fits", {465, 560}, {}, {}, QPoint(10, 40), {10, 40, 465, 560}},
            // Kept at (700, 400) on a larger screen: its bottom would run to 959.
            {"kept place off the bottom",
             {465, 560},
             {},
             {},
             QPoint(700, 400),
             {700, 240, 465, 560}},
            {"kept place off the top left", {465, 560}, {}, {}, QPoint(-50, 0), {0, 32, 465, 560}},
            {"right of the anchor", {300, 300}, main, {}, {}, {873, 100, 300, 300}},
            {"left when the right is taken",
             {300, 300},
             main,
             {{873, 100, 300, 300}},
             {},
             {92, 100, 300, 300}},
            {"left when the right runs off",
             {300, 300},
             QRect(800, 100, 465, 560),
             {},
             {},
             {492, 100, 300, 300}},
            {"below when neither side fits", {600, 100}, main, {}, {}, {400, 668, 600, 100}},
            {"overlapping a tool window when nothing else fits",
             {300, 300},
             main,
             {{873, 100, 300, 300}, {92, 100, 300, 300}},
             {},
             {873, 100, 300, 300}},
            {"pushed inside when it fits nowhere beside",
             {600, 600},
             main,
             {},
             {},
             {680, 100, 600, 600}},
            {"shrunk when larger than the screen", {1400, 900}, main, {}, {}, {0, 32, 1280, 768}},
        };
        for (const auto& c : cases) {
            const QRect place = ChooseWindowPlace(c.frame, screen, c.anchor, c.avoid, c.saved);
            QVERIFY2(place == c.expected, c.what);
            // Also guards the table itself: an expected rectangle that left the screen would fail
            // here.
            QVERIFY2(screen.contains(place), c.what);
        }
    }

    void aKeptMainWindowPlaceOffTheScreenIsMovedInside() {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Must be stored before RestoreChoices() runs. The corner is only 100 pixels from the
        // bottom right, so a larger window would spill over both edges.
        QSettings().setValue(QStringLiteral("view/position"),
                             available.bottomRight() - QPoint(100, 100));
        // Declared before both windows, so it is destroyed after them.
        ScriptedUser user;
        frmKestrel window(StringTable::English(), user.Backends());
        window.RestoreChoices();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(available.contains(window.frameGeometry()));

        const QPoint fits = available.topLeft() + QPoint(4, 4);
        QSettings().setValue(QStringLiteral("view/position"), fits);
        frmKestrel again(StringTable::English(), user.Backends());
        again.RestoreChoices();
        // Compared without show(), so this is the position RestoreChoices() set, before any window
        // system could move it.
        QCOMPARE(again.pos(), fits);
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
