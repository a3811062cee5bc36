// The windows on a real desktop: an X server whose window manager frames and places them
// (scripts/with-window-manager runs this program at scale 1 on 1600 x 1000 and at scale 2 on
// 2560 x 1600). What the offscreen tests cannot see: the title the manager shows, the real
// borders and title bars that must fit on the screen too, real message boxes and the file
// chooser answered by key, and what the X server shows of swatches, labels and the sprite list.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>

#include "display/color.h"
#include "display/frame_tools.h"
#include "shell/frm_bmp_import.h"
#include "shell/sprite_list.h"
#include "shell/tool_pictures.h"
#include "support_canvas.h"
#include "support_import_dialog.h"
#include "support_shuffled_window.h"
#include "support_window.h"
#include "x_cursor_image.h"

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

// Runs `act` on the next modal `Dialog` (a message box, a file chooser), which it must close.
template <typename Dialog>
void OnNextModal(const std::function<void(Dialog&)>& act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start();
}

void OnNextBox(const std::function<void(QMessageBox&)>& act) {
    OnNextModal<QMessageBox>(act);
}

// Presses Escape on the real keyboard once the manager has given `dialog` the focus; a dialog
// that never gets it is closed all the same. Empty when the key closed it.
QString EscapeFrom(QDialog& dialog) {
    if (QTest::qWaitForWindowActive(&dialog, 30000) && PressKey(QStringLiteral("Escape")) &&
        QTest::qWaitFor([&] { return !dialog.isVisible(); }, 30000)) {
        return {};
    }
    QTest::keyClick(&dialog, Qt::Key_Escape);
    return QStringLiteral(" Escape did not reach the dialog");
}

// `area` of `widget` as the X server shows it now: what the user sees, in screen pixels.
QImage Shown(const QWidget& widget, QRect area = {}) {
    const QWidget& top = *widget.window();
    const QRect r = area.isNull() ? widget.rect() : area;
    const QPoint at = widget.mapTo(&top, r.topLeft());
    return top.screen()
        ->grabWindow(top.winId(), at.x(), at.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QColor ShownColour(const QWidget& widget, QPoint at) {
    return Shown(widget, QRect(at, QSize(1, 1))).pixelColor(0, 0);
}

// True when the X server shows the text or lines of `widget` where the widget draws them, and
// nothing dark where it draws none. The shades between are left alone: drawn alone, a widget
// gets the window's background, a few shades from the box around it on the screen.
bool ShownAsDrawn(QWidget& widget) {
    const QImage drawn = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = Shown(widget);
    if (shown.size() != drawn.size()) {
        return false;
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const int ink = qGray(drawn.pixel(x, y));
            const int seen = qGray(shown.pixel(x, y));
            if ((ink < 100 && seen >= 140) || (ink > 200 && seen <= 160)) {
                return false;
            }
        }
    }
    return true;
}

QColor ScreenColourOf(std::int16_t gba) {
    const auto screen = static_cast<std::uint32_t>(GbaColorToRgb(gba));
    return QColor(screen & 0xFF, (screen >> 8) & 0xFF, (screen >> 16) & 0xFF);
}

// How many pixels of `shown` have a colour of the opaque pixels of `picture`.
int PixelsInColoursOf(const QImage& shown, const QImage& picture) {
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) == 255) {
                colours.insert(picture.pixel(x, y) | 0xFF000000u);
            }
        }
    }
    int found = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            found += colours.contains(shown.pixel(x, y) | 0xFF000000u) ? 1 : 0;
        }
    }
    return found;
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
                // The manager gives the question the focus, and Escape comes from the keyboard.
                where += EscapeFrom(box);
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
        // And in the Frame field: Go loads the frame typed (or the last one the sprite has).
        w.txtSpriteFrame.setFocus();
        w.txtSpriteFrame.setText(QStringLiteral("1"));
        w.txtSpriteFrame.deselect();
        QVERIFY(PressKey(QStringLiteral("ctrl+a")));
        QTRY_COMPARE(w.txtSpriteFrame.selectedText(), QStringLiteral("1"));
        QVERIFY(PressKey(QStringLiteral("2")));
        QTRY_COMPARE(w.txtSpriteFrame.text(), QStringLiteral("2"));
        QCOMPARE(int(w.Session().sprite.DecodedFrame), 0);
        QVERIFY(PressKey(QStringLiteral("Return")));
        QTRY_VERIFY(w.Session().sprite.DecodedFrame > 0);
        QCOMPARE(int(w.Session().sprite.DecodedFrame), w.txtSpriteFrame.text().toInt());
        QCOMPARE(w.lblSpriteNumber.text(), QStringLiteral("4"));
        // Frame 0 again, where the paint below goes.
        w.txtSpriteFrame.setText(QStringLiteral("0"));
        w.cmdGo.click();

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

    // The Selected Color swatch shows colour 0 from the start; the Mouse Over swatch follows
    // the mouse, an edit of its colour and a ROM opened again without the edit.
    void theSwatchesShowTheirColoursOnTheScreen() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        QVERIFY(Framed(w));
        const QPoint inSwatch(20, 8);  // clear of the line across the swatch
        const auto shown = [&](const QWidget& swatch) { return ShownColour(swatch, inSwatch); };
        const auto stored = [&](int c) { return ScreenColourOf(w.Session().sprite.Palette[c]); };
        QCOMPARE(w.lblPaletteIndex.text(), QStringLiteral("Index: 00"));
        QTRY_COMPARE(shown(w.picSelectedColor), stored(0));

        const QPoint colour6(8, 8 + 16 * 3);
        HoverAt(w.picSelectPalette, colour6);
        QTRY_COMPARE(shown(w.picMouseOverColor), stored(6));
        QVERIFY(stored(6) != stored(0));
        ClickOn(w.picSelectPalette, colour6);
        QTRY_COMPARE(shown(w.picSelectedColor), stored(6));
        o.user.colours = {QColor(255, 0, 0)};
        w.mnuEditColor.trigger();
        QCOMPARE(stored(6), QColor(255, 0, 0));
        QTRY_COMPARE(shown(w.picMouseOverColor), stored(6));
        QTRY_COMPARE(shown(w.picSelectedColor), stored(6));

        o.user.answers.push_back(Answer::No);  // the edit is not saved
        o.user.files.push_back(QString::fromStdString(o.game.Rom().string()));
        w.mnuOpen.trigger();
        QVERIFY(!w.Changed());
        QCOMPARE(stored(6), ScreenColourOf(std::int16_t(WindowGame::Colour(0, 6))));
        QTRY_COMPARE(shown(w.picMouseOverColor), stored(6));
        QTRY_COMPARE(shown(w.picSelectedColor), stored(0));
    }

    // Under the Index field the window says which numbering it counts in, the whole text on
    // the screen, in both numberings.
    void theNumberingShowsBesideTheIndexField() {
        ShuffledWindow s;
        frmKestrel& w = *s.window;
        QVERIFY(Framed(w));
        for (const QString& numbering :
             {QStringLiteral("Numbering: slots"), QStringLiteral("Numbering: game IDs")}) {
            QLabel& label = w.lblNumbering;
            QCOMPARE(label.text(), numbering);
            QVERIFY(label.isVisible());
            QVERIFY(label.fontMetrics().horizontalAdvance(numbering) <= label.width());
            const QRect onScreen(label.mapToGlobal(QPoint(0, 0)), label.size());
            QVERIFY(w.geometry().contains(onScreen));
            QVERIFY(label.geometry().top() > w.txtSpriteFrame.geometry().bottom());
            QTRY_VERIFY(ShownAsDrawn(label));
            w.mnuIndexByGameId.trigger();
        }
    }

    // View > Sprite List names the game IDs in one heading, sorts by whichever heading is
    // clicked, and shows frame 0 of each sprite that has one.
    void theSpriteListSortsByAnyHeadingAndShowsFrameZero() {
        ShuffledWindow s;
        frmKestrel& w = *s.window;
        QVERIFY(Framed(w));
        for (const bool byGameId : {false, true}) {
            if (w.mnuIndexByGameId.isChecked() != byGameId) {
                w.mnuIndexByGameId.trigger();
            }
            w.mnuSpriteList.trigger();
            auto* list = w.findChild<frmSpriteList*>(QStringLiteral("frmSpriteList"));
            QVERIFY(list != nullptr);
            QVERIFY(Framed(*list));
            SpriteListModel& model = list->model;
            QStringList headings;
            for (int c = 0; c < model.columnCount(); ++c) {
                headings << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            }
            QCOMPARE(headings.count(QStringLiteral("Game ID")) +
                         headings.count(QStringLiteral("Game IDs")),
                     1);
            QCOMPARE(headings.front(),
                     byGameId ? QStringLiteral("Game ID") : QStringLiteral("Slot"));

            QTableView& grid = list->grdSprites;
            int pictures = 0;
            for (int r = 0; r < model.rowCount(); ++r) {
                const QPixmap picture = model.index(r, 0).data(Qt::DecorationRole).value<QPixmap>();
                if (picture.isNull()) {
                    continue;
                }
                ++pictures;
                const QImage frame = picture.toImage();
                const QRect cell = grid.visualRect(model.index(r, 0));
                QVERIFY(grid.viewport()->rect().contains(cell));
                // Each opaque pixel of the picture is shown at least once.
                QTRY_VERIFY2(PixelsInColoursOf(Shown(*grid.viewport(), cell), frame) >=
                                 PixelsInColoursOf(frame, frame),
                             qPrintable(QStringLiteral("row %1").arg(r)));
            }
            QVERIFY(pictures >= 4);

            // A click on each heading sorts by that column.
            QHeaderView& header = *grid.horizontalHeader();
            const auto order = [&] {
                std::vector<int> indices;
                for (int r = 0; r < model.rowCount(); ++r) {
                    indices.push_back(model.IndexOfRow(r));
                }
                return indices;
            };
            const std::vector<int> byIndex = order();
            bool reordered = false;
            for (int c = 0; c < model.columnCount(); ++c) {
                const QPoint heading(header.sectionViewportPosition(c) + header.sectionSize(c) / 2,
                                     header.height() / 2);
                QVERIFY(header.viewport()->rect().contains(heading));
                ClickOn(*header.viewport(), heading);
                QTRY_COMPARE(header.sortIndicatorSection(), c);
                const std::vector<int> clicked = order();
                model.sort(c, header.sortIndicatorOrder());
                QCOMPARE(order(), clicked);
                reordered = reordered || clicked != byIndex;
            }
            QVERIFY(reordered);
            list->close();
        }
    }

    // Load in the import dialog opens the file chooser on "All images (*.bmp *.png)"; Escape
    // closes it and leaves the dialog as it was.
    void theImportFileChooserStartsOnAllImages() {
        // The chooser Qt draws itself: a desktop's own chooser could not be worked from here.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        OpenedGame o;
        QVERIFY(Framed(*o.window));
        QString selected = QStringLiteral("no file chooser");
        QString shownFilter;
        QString where;
        o.user.unscripted = [&](const FileDialogRequest& request) {
            OnNextModal<QFileDialog>([&](QFileDialog& chooser) {
                where = Framed(chooser) ? OffScreen(chooser) : QStringLiteral("not framed");
                selected = chooser.selectedNameFilter();
                const auto* types = chooser.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                shownFilter = types != nullptr && types->isVisible() ? types->currentText()
                                                                     : QStringLiteral("hidden");
                where += EscapeFrom(chooser);
            });
            return clsCommonDialog::QtBackend()(request);
        };
        bool stillEmpty = false;
        RunImportDialog(o, [&](frmBMPImport& dialog) {
            if (Framed(dialog)) {
                ClickOn(dialog.cmdLoad, dialog.cmdLoad.rect().center());
                stillEmpty = dialog.SprShow.pixmap().isNull();
            }
            dialog.cmdCancel.click();
        });
        QCOMPARE(selected, QStringLiteral("All images (*.bmp *.png)"));
        QCOMPARE(shownFilter, selected);
        QVERIFY2(where.isEmpty(), qPrintable(where));
        QVERIFY(stillEmpty);
        QCOMPARE(o.user.fileRequests.size(), std::size_t{2});
    }

    // The frame editor's cursor as the X server shows it: each tool's picture at the screen's
    // pixel density (as large beside the window at scale 2 as at 1), its hot spot on the open
    // centre of the cross hairs, whose black arms lie 4 window pixels from it.
    void theToolCursorIsShownInScreenPixelsWithItsHotSpotOnThePixel() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        QVERIFY(Framed(w));
        w.mnuFrameEditor.trigger();
        FrameEditor& editor = *w.FrameEditorWindow();
        QVERIFY(Framed(editor));
        const qreal ratio = editor.devicePixelRatioF();
        const QPoint hot = (QPointF(kToolCursorHotSpot) * ratio).toPoint();
        const int arm = qRound(4 * ratio);
        QCursor::setPos(editor.canvas.mapToGlobal(editor.canvas.rect().center()));
        for (QAction* tool : editor.toolActions) {
            tool->trigger();
            const QImage drawn = editor.canvas.cursor().pixmap().toImage().convertToFormat(
                QImage::Format_ARGB32_Premultiplied);
            std::optional<ShownCursor> shown;
            QTRY_VERIFY2((shown = CursorOnTheXServer()) && shown->picture == drawn,
                         qPrintable(tool->toolTip()));
            QCOMPARE(shown->picture.size(), QSize(32, 32) * ratio);
            QCOMPARE(shown->hotSpot, hot);
            QCOMPARE(qAlpha(shown->picture.pixel(hot)), 0);
            for (const QPoint away : {QPoint(0, arm), QPoint(0, -arm), QPoint(arm, 0),
                                      QPoint(-arm, 0)}) {
                QCOMPARE(shown->picture.pixel(hot + away), qRgb(0, 0, 0));
            }
        }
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
