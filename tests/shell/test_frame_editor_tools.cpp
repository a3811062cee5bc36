// The frame editor as a workspace: the main window's keys while it has the focus, its swatches,
// tools and title, stepping frames and sprites, and the system clipboard both ways.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScreen>
#include <QTest>

#include "display/color.h"
#include "display/frame_tools.h"
#include "support_canvas.h"
#include "support_game.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

QPoint FramePixel(FrameEditor& editor, int x, int y) {
    const int zoom = editor.Input().Zoom();
    return {x * zoom + zoom / 2, y * zoom + zoom / 2};
}

// The frame editor of `o`, shown and active.
FrameEditor* OpenEditor(OpenedGame& o) {
    frmKestrel& w = *o.window;
    w.mnuFrameEditor.trigger();
    FrameEditor* editor = w.FrameEditorWindow();
    if (editor != nullptr) {
        editor->activateWindow();
        // The window system's activation comes first, the application's active window after:
        // the keys go by the latter.
        if (!QTest::qWaitForWindowActive(editor) ||
            !QTest::qWaitFor([editor] { return QApplication::activeWindow() == editor; })) {
            return nullptr;
        }
    }
    return editor;
}

std::uint8_t FramePixelIndexAt(frmKestrel& w, int x, int y) {
    const LoadedSprite& sprite = w.Session().sprite;
    return sprite.Pixels[*FramePixelIndex(sprite, {x, y})];
}

}  // namespace

class FrameEditorToolsTest : public QObject {
    Q_OBJECT
  private slots:
    void mainWindowKeysWorkWhileTheFrameEditorHasTheFocus() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        FrameEditor* editor = OpenEditor(o);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->windowTitle(), QString("Sprite 0, frame 0"));
        // Without a window manager the window is placed inside the screen's free area, although
        // right of the main window there is no room for it.
        const QRect free = w.screen()->availableGeometry();
        QVERIFY2(free.contains(editor->frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4 outside %5x%6")
                                .arg(editor->frameGeometry().x())
                                .arg(editor->frameGeometry().y())
                                .arg(editor->frameGeometry().width())
                                .arg(editor->frameGeometry().height())
                                .arg(free.width())
                                .arg(free.height())));

        ClickAt(editor->swatches, PaletteSwatches::SwatchCentre(5));
        QCOMPARE(w.Editor().SelectedColor(), 5);
        QCOMPARE(w.lblPaletteIndex.text(), QString("Index: 05"));

        const std::vector<std::uint8_t> before = w.Session().sprite.Pixels;
        Drag(editor->canvas,
             {FramePixel(*editor, 0, 0), FramePixel(*editor, 5, 0), FramePixel(*editor, 5, 3)});
        for (int x = 0; x <= 5; ++x) {
            QCOMPARE(FramePixelIndexAt(w, x, 0), 5);
        }
        QCOMPARE(FramePixelIndexAt(w, 5, 3), 5);
        QCOMPARE(w.Editor().History().UndoPos(), 1);
        QCOMPARE(editor->windowTitle(), QString("Sprite 0, frame 0 *"));

        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.Session().sprite.Pixels == before);
        QCOMPARE(editor->canvas.FrameImageAt1x().pixel(5, 3),
                 0xFF000000u | static_cast<QRgb>(GbaColorToDib(
                                   w.Session().sprite.Palette[FramePixelIndexAt(w, 5, 3)])));
        QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(FramePixelIndexAt(w, 5, 3), 5);

        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!w.Changed());
        QCOMPARE(editor->windowTitle(), QString("Sprite 0, frame 0"));
        QCOMPARE(o.FrameBytes(0, 0)[0] & 0x0F, 5);

        // The tools' keys, then frames and sprites by PageUp and PageDown.
        QTest::keyClick(editor, Qt::Key_G);
        QCOMPARE(editor->Input().Tool(), FrameTool::Fill);
        QVERIFY(editor->toolActions[4]->isChecked());
        QTest::keyClick(editor, Qt::Key_PageDown);
        QCOMPARE(editor->windowTitle(), QString("Sprite 0, frame 1"));
        QTest::keyClick(editor, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(editor->windowTitle(), QString("Sprite 1, frame 0"));
        QTest::keyClick(editor, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w.Session().sprite.DecodedIndex, std::optional<std::uint8_t>(0));

        // A click on the strip loads that frame, asking about unsaved paint first.
        ClickAt(editor->canvas, FramePixel(*editor, 1, 1));
        QVERIFY(w.Changed());
        o.user.answers.push_back(Answer::No);
        const std::size_t asked = o.user.messages.size();
        ClickAt(editor->strip, QPoint(6 + 3 * 54 + 10, 20));
        QCOMPARE(o.user.messages.size(), asked + 1);
        QCOMPARE(editor->windowTitle(), QString("Sprite 0, frame 3"));
        QCOMPARE(w.Session().sprite.GraphicsOffset, o.game.GraphicsOffset(0, 3));

        // Copy Frame to Next: frame 4 holds frame 3's pixels as unsaved paint; O shows the
        // neighbours under index 0.
        const std::vector<std::uint8_t> frame3 = w.Session().sprite.Pixels;
        editor->actCopyToNext->trigger();
        QCOMPARE(editor->windowTitle(), QString("Sprite 0, frame 4 *"));
        QVERIFY(w.Session().sprite.Pixels == frame3);
        QVERIFY(!editor->actOnionSkin->isChecked());
        QTest::keyClick(editor, Qt::Key_O);
        QVERIFY(editor->actOnionSkin->isChecked());
        o.user.answers.push_back(Answer::No);
    }

    // Each tool has a cursor of its own: cross hairs that meet at the hot spot, left open there
    // so the pixel the tool will change stays visible; the hover square marks it too. Over a
    // selection the Select tool's cursor is the move cursor.
    void eachToolHasACursorPointingAtThePixelItChanges() {
        OpenedGame o;
        FrameEditor* editor = OpenEditor(o);
        QVERIFY(editor != nullptr);
        std::vector<QImage> seen;
        for (std::size_t i = 0; i < std::size(kToolKeys); ++i) {
            QTest::keyClick(editor, Qt::Key(kToolKeys[i].key));
            QCOMPARE(editor->Input().Tool(), kToolKeys[i].tool);
            const QCursor cursor = editor->canvas.cursor();
            QCOMPARE(cursor.shape(), Qt::BitmapCursor);
            const QImage picture = cursor.pixmap().toImage();
            const QPoint hot = cursor.hotSpot();
            QCOMPARE(qAlpha(picture.pixel(hot)), 0);
            for (const QPoint hair : {QPoint(0, 4), QPoint(0, -4), QPoint(4, 0), QPoint(-4, 0)}) {
                QCOMPARE(picture.pixel(hot + hair), qRgb(0, 0, 0));
            }
            QVERIFY2(std::ranges::find(seen, picture) == seen.end(),
                     QByteArray(1, kToolKeys[i].key));
            seen.push_back(picture);
        }
        const auto hover = [&](int x, int y) {
            HoverAt(editor->canvas, FramePixel(*editor, x, y));
        };
        hover(3, 4);
        const QImage shown = editor->canvas.grab().toImage();
        const int zoom = editor->Input().Zoom();
        QCOMPARE(shown.pixel(3 * zoom, 4 * zoom), qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(3 * zoom + 1, 4 * zoom + 1), qRgb(0, 0, 0));

        // Over a selection the Select tool shows that a drag moves it.
        QTest::keyClick(editor, Qt::Key_M);
        ClickAt(editor->canvas, FramePixel(*editor, 5, 5));
        QCOMPARE(editor->Input().Selection(), std::optional(FrameRect{5, 5, 1, 1}));
        hover(5, 5);
        QCOMPARE(editor->canvas.cursor().shape(), Qt::SizeAllCursor);
        hover(6, 5);
        QCOMPARE(editor->canvas.cursor().shape(), Qt::BitmapCursor);
        QTest::keyClick(editor, Qt::Key_Right);  // the selection comes to the mouse
        QCOMPARE(editor->canvas.cursor().shape(), Qt::SizeAllCursor);
    }

    // The bars, the strip and the swatches leave the window narrow enough to open beside a main
    // window centred on a screen 1600 pixels wide, with room for the frames' borders.
    void theEditorIsNarrowEnoughToOpenBesideTheMainWindow() {
        OpenedGame o;
        FrameEditor* editor = OpenEditor(o);
        QVERIFY(editor != nullptr);
        const int beside = (1600 - o.window->frameGeometry().width()) / 2 - 8 - 8;
        QVERIFY2(editor->width() <= beside, qPrintable(QString::number(editor->width())));
        QVERIFY(editor->minimumSizeHint().width() <= beside);
    }

    // The frame fills the window as it opens and follows a resize until a zoom is chosen; Fit
    // makes it follow again. The zoom shown follows.
    void theZoomFollowsTheWindowUntilAZoomIsChosen() {
        OpenedGame o;
        FrameEditor* editor = OpenEditor(o);
        QVERIFY(editor != nullptr);
        // The largest zoom step at which the 16 x 32 frame and its closing grid line fit the view.
        const auto fitted = [&] {
            const QSize view = editor->scroller.viewport()->size();
            const int zoom = editor->Input().Zoom();
            const int larger = ZoomInStep(zoom);
            return 16 * zoom < view.width() && 32 * zoom < view.height() &&
                   (larger == zoom || 16 * larger >= view.width() || 32 * larger >= view.height());
        };
        QVERIFY(fitted());
        const int opened = editor->Input().Zoom();
        const QSize size = editor->size();
        const QSize smaller = size - QSize(0, 32 * 5);
        QTRY_VERIFY(editor->minimumHeight() <= smaller.height());
        editor->resize(smaller);
        QTRY_VERIFY(editor->Input().Zoom() < opened);
        QVERIFY(fitted());
        QCOMPARE(editor->lblZoom.text(), QString("%1%").arg(editor->Input().Zoom() * 100));

        QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
        const int chosen = editor->Input().Zoom();
        QVERIFY(chosen < opened);
        editor->resize(size);
        QTRY_COMPARE(editor->size(), size);
        QCOMPARE(editor->Input().Zoom(), chosen);
        editor->actFit->trigger();
        QCOMPARE(editor->Input().Zoom(), opened);
        editor->resize(smaller);
        QTRY_VERIFY(editor->Input().Zoom() < opened);
        QVERIFY(fitted());
    }

    // A copy puts the block on the system clipboard as an image in the sprite's colours with
    // index 0 transparent; an image of another program is pasted by colour, and refused naming
    // the first pixel whose colour the palette lacks.
    void clipboardRoundTripThroughTheSystemClipboard() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        FrameEditor* editor = OpenEditor(o);
        QVERIFY(editor != nullptr);
        const LoadedSprite& sprite = w.Session().sprite;
        QTest::keyClick(editor, Qt::Key_E);
        QCOMPARE(editor->Input().Tool(), FrameTool::Eraser);
        ClickAt(editor->canvas, FramePixel(*editor, 0, 0));
        QCOMPARE(FramePixelIndexAt(w, 0, 0), 0);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        const QImage copied =
            QApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(copied.size(), QSize(16, 32));
        for (const auto& [x, y] : {std::pair{0, 0}, {7, 9}, {15, 31}}) {
            const std::uint8_t index = FramePixelIndexAt(w, x, y);
            if (index == 0) {
                QCOMPARE(qAlpha(copied.pixel(x, y)), 0);
            } else {
                QCOMPARE(copied.pixel(x, y),
                         0xFF000000u | static_cast<QRgb>(GbaColorToDib(sprite.Palette[index])));
            }
        }

        QImage foreign(3, 1, QImage::Format_ARGB32);
        foreign.setPixel(0, 0, 0xFF000000u | static_cast<QRgb>(GbaColorToDib(sprite.Palette[3])));
        foreign.setPixel(1, 0, 0x00FFFFFFu);
        foreign.setPixel(2, 0, 0xFF000000u | static_cast<QRgb>(GbaColorToDib(sprite.Palette[9])));
        QApplication::clipboard()->setImage(foreign);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(editor->Input().Floating().has_value());
        QTest::keyClick(editor, Qt::Key_Right);  // the arrow keys move what floats
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(FramePixelIndexAt(w, 1, 0), 3);
        QCOMPARE(FramePixelIndexAt(w, 2, 0), 0);
        QCOMPARE(FramePixelIndexAt(w, 3, 0), 9);
        QCOMPARE(w.Editor().History().UndoPos(), 2);  // the eraser's click and the paste

        // A colour no entry of the palette has, shown or stored.
        QRgb missing = 0;
        for (std::uint32_t k = 0; k < 32 && missing == 0; ++k) {
            const QRgb grey = 0xFF000000u | k * 0x080808u;
            const std::vector<std::uint32_t> one{grey};
            if (!BlockOfImage(one, 1, 1, sprite).block) {
                missing = grey;
            }
        }
        QVERIFY(missing != 0);
        foreign.setPixel(1, 0, missing);
        QApplication::clipboard()->setImage(foreign);
        const std::size_t told = o.user.messages.size();
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(o.user.messages.size(), told + 1);
        QVERIFY2(o.user.messages.back().text.endsWith(
                     QString("1, 0: #%1").arg(missing & 0xFFFFFF, 6, 16, QChar('0')).toUpper()),
                 qPrintable(o.user.messages.back().text));
        QVERIFY(!editor->Input().Floating().has_value());

        // Cut: the marked pixel goes to the clipboard and becomes index 0.
        QTest::keyClick(editor, Qt::Key_M);
        ClickAt(editor->canvas, FramePixel(*editor, 5, 5));
        QCOMPARE(editor->Input().Selection(), std::optional(FrameRect{5, 5, 1, 1}));
        const std::uint8_t cutIndex = FramePixelIndexAt(w, 5, 5);
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(FramePixelIndexAt(w, 5, 5), 0);
        const QImage cut =
            QApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(cut.size(), QSize(1, 1));
        QCOMPARE(qAlpha(cut.pixel(0, 0)), cutIndex == 0 ? 0 : 255);

        // Last: a double click on a swatch edits its colour through the colour dialog.
        o.user.colours.push_back(QColor(0, 0, 0));
        QTest::mouseDClick(&editor->swatches, Qt::LeftButton, {}, PaletteSwatches::SwatchCentre(2));
        QCOMPARE(o.user.colourRequests.size(), std::size_t{1});
        QCOMPARE(w.Session().sprite.Palette[2] & 0x7FFF, 0);
        o.user.answers.push_back(Answer::No);
    }
};

QTEST_MAIN(FrameEditorToolsTest)
#include "test_frame_editor_tools.moc"
