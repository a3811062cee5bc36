// The windows on a real desktop: an X server whose window manager frames and places them
// (scripts/with-window-manager runs this program at scale 1 on 1600 x 1000 and at scale 2 on
// 2560 x 1600). What the offscreen tests cannot see: the title the manager shows, the real
// borders and title bars that must fit on the screen too, and real message boxes answered by
// key.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>

#include "display/frame_tools.h"
#include "shell/frm_bmp_import.h"
#include "shell/sprite_list.h"
#include "support_canvas.h"
#include "support_import_dialog.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The title the window manager shows, as the X server holds it.
QString ShownTitle(const QWidget& window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(10000)) {
        return QStringLiteral("(xprop did not answer)");
    }
    // _NET_WM_NAME(UTF8_STRING) = "Kestrel - game.gba *"
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype quote = line.indexOf('"');
    return quote < 0 ? line : line.mid(quote + 1).chopped(1);
}

// The window with the manager's border and title bar, as the X server has them now (the
// widget's own frameGeometry() may be a step behind).
QRect FrameOf(const QWidget& window) {
    return window.windowHandle()->frameGeometry();
}

// Shown, and framed by the manager. The manager is another process: on a busy machine it may
// take a while.
bool Framed(QWidget& window) {
    constexpr int kWaitMs = 30000;
    return QTest::qWaitForWindowExposed(&window, kWaitMs) &&
           QTest::qWaitFor([&] { return FrameOf(window) != window.geometry(); }, kWaitMs);
}

QString Describe(const QRect& r) {
    return QStringLiteral("%1 x %2 at %3, %4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A click at `at` with the move before it delivered at once: after ClickAt's moves of the real
// pointer the palette, which selects the colour last under the mouse, could take the click
// before the X server has reported the motion.
void ClickOn(QWidget& box, QPoint at) {
    HoverAt(box, at);
    QTest::mouseClick(&box, Qt::LeftButton, {}, at);
}

// Presses `key` (an X key name) on the real keyboard: the X server sends it to the window the
// manager gave the focus.
bool PressKey(const QString& key) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}) == 0;
}

// Empty when the whole framed window lies inside its screen's available area.
QString OffScreen(const QWidget& window) {
    const QRect free = window.screen()->availableGeometry();
    if (free.contains(FrameOf(window))) {
        return {};
    }
    return QStringLiteral("%1 %2 leaves the screen's %3")
        .arg(window.objectName(), Describe(FrameOf(window)), Describe(free));
}

// Runs `act` on the next message box, which it must close.
void OnNextBox(const std::function<void(QMessageBox&)>& act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(*box);
    });
    poll->start();
}

}  // namespace

class UnderWindowManagerTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { QSettings().clear(); }

    void theTitleMarksUnsavedPaintAndConfirmsASave() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        QVERIFY(Framed(w));
        QTRY_COMPARE(ShownTitle(w), QStringLiteral("Kestrel - game.gba "));
        ClickOn(w.picEditTile, Cell(1, 1));
        QTRY_COMPARE(ShownTitle(w), QStringLiteral("Kestrel - game.gba *"));

        QElapsedTimer clock;
        clock.start();
        w.mnuSave.trigger();
        QTRY_VERIFY(ShownTitle(w).endsWith(QStringLiteral(" - Saved")));
        QVERIFY(!ShownTitle(w).contains('*'));
        QTRY_COMPARE_WITH_TIMEOUT(ShownTitle(w), QStringLiteral("Kestrel - game.gba "),
                                  4 * frmKestrel::kConfirmationMs);
        // Timers may fire a little early, never much.
        QVERIFY(clock.elapsed() >= frmKestrel::kConfirmationMs * 9 / 10);
    }

    // Escape on the question before a step, Import Bitmap or Export Bitmap: nothing loaded, no
    // file dialog, the paint kept.
    void escapeOnTheQuestionKeepsThePaint() {
        const struct {
            const char* what;
            void (*run)(frmKestrel&);
        } cases[] = {{"step", [](frmKestrel& w) { w.cmdIndexForward.click(); }},
                     {"import", [](frmKestrel& w) { w.mnuImportBitmap.trigger(); }},
                     {"export", [](frmKestrel& w) { w.mnuExportBitmap.trigger(); }}};
        for (const auto& c : cases) {
            OpenedGame o(QtMessageBoxBackend());
            frmKestrel& w = *o.window;
            ClickOn(w.picSelectPalette, QPoint(24, 40));
            QCOMPARE(int(w.Editor().SelectedColor()), 5);
            ClickOn(w.picEditTile, Cell(0, 0));
            QCOMPARE(int(w.Session().sprite.Pixels.at(0)), 5);
            const std::size_t fileRequests = o.user.fileRequests.size();
            QString asked;
            QString where;
            OnNextBox([&](QMessageBox& box) {
                asked = box.text();
                where = Framed(box) ? OffScreen(box) : QStringLiteral("the box was not framed");
                // The manager gives the question the focus, and Escape comes from the keyboard;
                // a box that never gets the focus is closed all the same.
                if (!QTest::qWaitForWindowActive(&box, 30000) ||
                    !PressKey(QStringLiteral("Escape")) ||
                    !QTest::qWaitFor([&] { return !box.isVisible(); }, 30000)) {
                    where += QStringLiteral(" Escape did not reach the box");
                    QTest::keyClick(&box, Qt::Key_Escape);
                }
            });
            c.run(w);
            QVERIFY2(asked.startsWith(QStringLiteral("You have made changes")), c.what);
            QVERIFY2(where.isEmpty(), qPrintable(where));
            QVERIFY2(w.Changed(), c.what);
            QCOMPARE(int(w.Session().sprite.Pixels.at(0)), 5);
            QCOMPARE(w.lblSpriteNumber.text(), QStringLiteral("0"));
            QCOMPARE(o.user.fileRequests.size(), fileRequests);
            OnNextBox([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
            w.close();
        }
    }

    // Keys from the keyboard go to the window the manager focused: in the Index field Ctrl+A
    // selects, typing replaces, Enter runs Go; in the frame editor the tool keys and the main
    // window's Ctrl+Z and Ctrl+S work.
    void keysFromTheKeyboardReachTheFocusedWindow() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        QVERIFY(Framed(w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w, 30000));
        w.txtSpriteIndex.setFocus();
        w.txtSpriteIndex.setText(QStringLiteral("3"));
        w.txtSpriteIndex.deselect();
        QVERIFY(PressKey(QStringLiteral("ctrl+a")));
        QTRY_COMPARE(w.txtSpriteIndex.selectedText(), QStringLiteral("3"));
        QVERIFY(PressKey(QStringLiteral("4")));
        QVERIFY(PressKey(QStringLiteral("Return")));
        QTRY_COMPARE(w.lblSpriteNumber.text(), QStringLiteral("4"));

        w.mnuFrameEditor.trigger();
        FrameEditor& editor = *w.FrameEditorWindow();
        QVERIFY(Framed(editor));
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, 30000));
        QTRY_VERIFY(QApplication::activeWindow() == &editor);
        QVERIFY(PressKey(QStringLiteral("g")));
        QTRY_VERIFY(editor.Input().Tool() == FrameTool::Fill);
        QVERIFY(PressKey(QStringLiteral("b")));
        QTRY_VERIFY(editor.Input().Tool() == FrameTool::Pencil);
        // Frame pixel (0, 0) is tile-major pixel 0; colour 5 is not what sprite 4 stores there.
        const std::uint8_t stored = WindowGame::PixelAt(4, 0, 0);
        const int colour = stored == 5 ? 6 : 5;
        ClickOn(editor.swatches, PaletteSwatches::SwatchCentre(colour));
        const int zoom = editor.Input().Zoom();
        ClickOn(editor.canvas, QPoint(zoom / 2, zoom / 2));
        QCOMPARE(int(o.Pixel(0)), colour);
        QVERIFY(PressKey(QStringLiteral("ctrl+z")));
        QTRY_COMPARE(int(o.Pixel(0)), int(stored));
        QVERIFY(PressKey(QStringLiteral("ctrl+y")));
        QTRY_COMPARE(int(o.Pixel(0)), colour);
        QVERIFY(PressKey(QStringLiteral("ctrl+s")));
        QTRY_VERIFY(!w.Changed());
        QCOMPARE(o.FrameBytes(4, 0)[0] & 0x0F, colour);
    }

    void aKeptPlaceIsUsedOnlyWhereTheFramedWindowFits() {
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        // Kept on a larger screen: the bottom right corner lies beyond this one.
        QSettings().setValue(QStringLiteral("view/position"),
                             free.bottomRight() - QPoint(100, 100));
        ScriptedUser user;
        frmKestrel off(StringTable::English(), user.Backends());
        off.RestoreChoices();
        off.show();
        QVERIFY(Framed(off));
        const QString outside = OffScreen(off);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));

        const QPoint fits = free.topLeft() + QPoint(20, 20);
        QSettings().setValue(QStringLiteral("view/position"), fits);
        frmKestrel kept(StringTable::English(), user.Backends());
        kept.RestoreChoices();
        kept.show();
        QVERIFY(Framed(kept));
        QTRY_COMPARE(FrameOf(kept).topLeft(), fits);
    }

    // The frame editor (a small and a large sprite) and the animation preview open beside the
    // main window, clear of it and of each other, and inside the screen: both desktops have room
    // for them left and right of the centred main window (at scale 2 the frame opens smaller).
    void toolWindowsOpenBesideTheMainWindowInsideTheScreen() {
        for (const int sprite : {0, 5}) {
            OpenedGame o;
            frmKestrel& w = *o.window;
            QVERIFY(Framed(w));
            w.txtSpriteIndex.setText(QString::number(sprite));
            w.cmdGo.click();
            w.mnuFrameEditor.trigger();
            FrameEditor& editor = *w.FrameEditorWindow();
            QVERIFY(Framed(editor));
            w.mnuAnimation.trigger();
            AnimationPreview& preview = *w.AnimationWindow();
            QVERIFY(Framed(preview));

            for (QWidget* tool :
                 {static_cast<QWidget*>(&editor), static_cast<QWidget*>(&preview)}) {
                const QString outside = OffScreen(*tool);
                QVERIFY2(outside.isEmpty(), qPrintable(outside));
                QVERIFY2(!FrameOf(*tool).intersects(FrameOf(w)),
                         qPrintable(tool->objectName() +
                                    QStringLiteral(" %1 covers the main window %2")
                                        .arg(Describe(FrameOf(*tool)), Describe(FrameOf(w)))));
            }
            QVERIFY(!FrameOf(editor).intersects(FrameOf(preview)));
            w.close();
        }
    }

    // At a scale of 2 on 2560 x 1600 too: the main window, its tool windows, the sprite list and
    // the import dialog lie wholly on the screen.
    void everyWindowLiesInsideTheScreen() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        QVERIFY(Framed(w));
        w.txtSpriteIndex.setText(QStringLiteral("5"));
        w.cmdGo.click();
        w.mnuFrameEditor.trigger();
        w.mnuAnimation.trigger();
        w.mnuSpriteList.trigger();
        std::vector<QWidget*> windows{&w, w.FrameEditorWindow(), w.AnimationWindow()};
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmSpriteList*>(top) != nullptr && top->isVisible()) {
                windows.push_back(top);
            }
        }
        QCOMPARE(windows.size(), std::size_t{4});
        for (QWidget* window : windows) {
            QVERIFY(Framed(*window));
            const QString outside = OffScreen(*window);
            QVERIFY2(outside.isEmpty(), qPrintable(outside));
        }
        // The animation at its largest zoom grows, and still stays on the screen.
        AnimationPreview& preview = *w.AnimationWindow();
        const QSize before = FrameOf(preview).size();
        preview.txtZoom.setValue(preview.txtZoom.maximum());
        QTRY_VERIFY(FrameOf(preview).width() > before.width());
        const QString grown = OffScreen(preview);
        QVERIFY2(grown.isEmpty(), qPrintable(grown));

        QString dialogOutside = QStringLiteral("not shown");
        RunImportDialog(o, [&](frmBMPImport& dialog) {
            QVERIFY(Framed(dialog));
            dialogOutside = OffScreen(dialog);
            dialog.cmdCancel.click();
        });
        QVERIFY2(dialogOutside.isEmpty(), qPrintable(dialogOutside));
    }
};

QTEST_MAIN(UnderWindowManagerTest)
#include "under_window_manager.moc"
