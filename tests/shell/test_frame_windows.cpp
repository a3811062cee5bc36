// Editing beyond the single tile: a palette colour through the colour dialog, gap-free strokes
// with real mouse events, the zoomed frame editor and the animation preview, all on the one
// document of the main window.
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "display/color.h"
#include "rom/rom_operations.h"
#include "support_canvas.h"
#include "support_game.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Each cell of the 8 x 8 tile is 16 canvas pixels wide, so the sample is taken at its centre,
// clear of lines along its edges: cell (3, 3) is read at (56, 56). The mask drops the alpha byte,
// because Dib() values are compared without one.
QRgb CanvasColour(const frmKestrel& w, int x, int y) {
    return w.picEditTile.Image().pixel(x * 16 + 8, y * 16 + 8) & 0xFFFFFF;
}

QRgb Dib(std::int16_t colour) {
    return static_cast<QRgb>(GbaColorToDib(colour));
}

// The centre of frame pixel (x, y) in the frame editor's canvas.
QPoint FramePixel(FrameEditor& editor, int x, int y) {
    // The zoom is read on each call, so a position stays right after the zoom has changed. At zoom
    // 16, frame pixel (9, 10) gives (152, 168).
    const int zoom = editor.Input().Zoom();
    return {x * zoom + zoom / 2, y * zoom + zoom / 2};
}

// Sends one wheel turn with Ctrl held; a delta of 120 is one notch of an ordinary wheel, and the
// sign gives the direction. sendEvent() delivers before it returns, so the caller can check the
// zoom straight away, and the event may live on the stack.
void CtrlWheel(QWidget& widget, int delta) {
    const QPointF at(10, 10);
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &wheel);
}

}  // namespace

// Every test opens a game of its own, so no edit or history entry carries over. Qt Test runs the
// slots in the order they are declared, which is what keeps the double click last.
class FrameWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    // Colour 5 is edited, a cell painted, both undone and redone; Save then writes the tiles and
    // exactly the 32 bytes of the palette.
    void colourEditUndoRedoAndSave() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The ROM as it was before any edit; after the save it is the reference for every byte
        // that must not have moved.
        const std::vector<std::uint8_t> before = ReadBytes(o.game.Rom());
        const std::int16_t original = w.Session().sprite.Palette[5];
        // The swatches lie two to a row, 16 pixels each way: (24, 40) is column 1 of row 2, so 2 *
        // 2 + 1 = colour 5.
        ClickAt(w.picSelectPalette, QPoint(24, 40));
        // The dialog's answer has to be queued before the action is triggered, since the request
        // is made and answered inside trigger().
        o.user.colours.push_back(QColor(0xFF, 0x80, 0x10));
        w.mnuEditColor.trigger();

        QCOMPARE(o.user.colourRequests.size(), std::size_t{1});
        const ColourDialogRequest& asked = o.user.colourRequests.front();
        QCOMPARE(asked.title, QString("Edit Color - Palette 0 is used by 5 sprites"));
        QCOMPARE(asked.initial.rgb() & 0xFFFFFF, Dib(original));
        // Each channel keeps its top five bits, red lowest: 0xFF >> 3 = 0x1F, 0x80 >> 3 = 0x10 and
        // 0x10 >> 3 = 0x02, together 0x0A1F. Bit 15 is no part of the colour and must survive the
        // edit, so it is taken from the original.
        const auto edited =
            static_cast<std::int16_t>((original & 0x8000) | 0x1F | 0x10 << 5 | 0x02 << 10);
        QCOMPARE(w.Session().sprite.Palette[5], edited);
        QCOMPARE(w.picSelectPalette.Image().pixel(24, 40) & 0xFFFFFF, Dib(edited));
        QCOMPARE(w.picSelectedColor.BackColor().rgb() & 0xFFFFFF, Dib(edited));
        QVERIFY(w.Changed());
        QVERIFY(w.mnuUndo.isEnabled());

        ClickAt(w.picEditTile, Cell(3, 3));
        QCOMPARE(CanvasColour(w, 3, 3), Dib(edited));
        // The palette edit and the painted cell share one history, one entry each. The first undo
        // below therefore takes back the cell and the second the colour.
        QCOMPARE(w.Editor().History().UndoPos(), 2);
        w.mnuUndo.trigger();
        w.mnuUndo.trigger();
        QCOMPARE(w.Session().sprite.Palette[5], original);
        QCOMPARE(w.picSelectPalette.Image().pixel(24, 40) & 0xFFFFFF, Dib(original));
        // With both entries undone the history is at its start, so Undo must be disabled again.
        QVERIFY(!w.mnuUndo.isEnabled());
        w.mnuRedo.trigger();
        w.mnuRedo.trigger();
        QCOMPARE(w.Session().sprite.Palette[5], edited);
        QCOMPARE(CanvasColour(w, 3, 3), Dib(edited));

        w.mnuSave.trigger();
        QVERIFY(o.user.messages.empty());
        const std::vector<std::uint8_t> after = ReadBytes(o.game.Rom());
        // Equal sizes come first: the loop below indexes both copies with the same i.
        QCOMPARE(after.size(), before.size());
        const auto tiles = static_cast<std::size_t>(o.game.GraphicsOffset(0, 0));
        const auto colours = static_cast<std::size_t>(o.game.ColoursOffset(0));
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Sixteen colours of two bytes each make the 32 bytes. All of them are compared with
            // the expected palette, so an entry shifted or written in the wrong place shows up as
            // well.
            if (i >= colours && i < colours + 32) {
                const auto c = (i - colours) / 2;
                // Colours are stored low byte first. For entry 5 that is byte 10 = 0x1F, then byte
                // 11 = 0x0A, plus 0x80 if bit 15 was set.
                const auto value = static_cast<std::uint16_t>(
                    c == 5 ? static_cast<std::uint16_t>(edited) : WindowGame::Colour(0, int(c)));
                QCOMPARE(after[i],
                         std::uint8_t((i - colours) % 2 == 0 ? value & 0xFF : value >> 8));
            } else if (i == tiles + (3 + 3 * 8) / 2) {
                QCOMPARE(after[i] >> 4, 5);  // pixel 27 is the high nibble of byte 13
            } else {
                // Anything outside the palette and the one painted byte must be exactly as it was
                // read before the edit.
                QCOMPARE(after[i], before[i]);
            }
        }
    }

    // Press on (0, 0) and two moves, to (4, 4) and (7, 7): the whole diagonal, one entry a cell.
    void fastDragPaintsTheWholeDiagonal() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ClickAt(w.picSelectPalette, QPoint(24, 40));
        // A copy, not a reference, because the drag changes these pixels in place. The first 64
        // pixels of the frame are tile 0, the one on the canvas.
        std::vector<std::uint8_t> tile(w.Session().sprite.Pixels.begin(),
                                       w.Session().sprite.Pixels.begin() + 64);
        // Only three of the eight cells get a mouse event, so (1, 1) to (3, 3), (5, 5) and (6, 6)
        // are painted only if the stroke is joined up between events.
        Drag(w.picEditTile, {Cell(0, 0), Cell(4, 4), Cell(7, 7)});
        QCOMPARE(w.Editor().History().UndoPos(), 8);
        for (int p = 0; p < 64; ++p) {
            // Cell (k, k) has index 8k + k = 9k, so the multiples of 9 from 0 to 63 are the
            // diagonal. The other pixels must keep their old values.
            const int expected = p % 9 == 0 ? 5 : tile[std::size_t(p)];
            QVERIFY2(o.Pixel(p) == expected,
                     qPrintable(QString("pixel %1 is %2").arg(p).arg(o.Pixel(p))));
        }
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(CanvasColour(w, k, k), Dib(w.Session().sprite.Palette[5]));
        }
    }

    void frameEditorPaintsIntoTheSharedFrameAndHistory() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.mnuFrameEditor.trigger();
        FrameEditor* editor = w.FrameEditorWindow();
        QVERIFY(editor != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QCOMPARE(editor->Input().Zoom(), 16);
        // The frame is 16 x 32 pixels, and the canvas has one pixel more each way: 257 x 513 at
        // zoom 16.
        QCOMPARE(editor->canvas.size(), QSize(16 * 16 + 1, 32 * 16 + 1));

        // Tile 3 into the canvas, then colour 5.
        ClickAt(w.picViewSprite, QPoint(24, 24));
        QCOMPARE(w.Editor().SelectedTile(), 3);
        ClickAt(w.picSelectPalette, QPoint(24, 40));
        const QRgb five = Dib(w.Session().sprite.Palette[5]);
        // Tiles are stored one after another, 64 pixels each. Tile 3 starts at frame pixel (8, 8),
        // so (9, 10) is column 1, row 2 in it: 192 + 16 + 1 = 209.
        const int p = 3 * 64 + 2 * 8 + 1;  // frame pixel (9, 10)
        const std::uint8_t old = o.Pixel(p);

        ClickAt(editor->canvas, FramePixel(*editor, 9, 10));
        QCOMPARE(o.Pixel(p), 5);
        QCOMPARE(CanvasColour(w, 1, 2), five);
        // At twice the size, frame pixel (9, 10) covers view pixels 18 to 19 across and 20 to 21
        // down; this is the last corner of that block.
        QCOMPARE(w.picViewSprite.Image().pixel(19, 21) & 0xFFFFFF, five);
        QCOMPARE(editor->lblStatus.text(), QString("9, 10: 05"));
        QVERIFY(w.Changed());
        QVERIFY(w.mnuUndo.isEnabled());

        // Another tile is painted without being selected.
        ClickAt(editor->canvas, FramePixel(*editor, 2, 2));
        QCOMPARE(w.Editor().SelectedTile(), 3);
        QCOMPARE(o.Pixel(2 * 8 + 2), 5);

        // Undo in the main window takes back strokes made in the frame editor, the newest first:
        // the one in tile 0, then the one in tile 3.
        w.mnuUndo.trigger();
        w.mnuUndo.trigger();
        QCOMPARE(o.Pixel(p), old);
        QCOMPARE(CanvasColour(w, 1, 2), Dib(w.Session().sprite.Palette[old]));
        QCOMPARE(editor->canvas.FrameImageAt1x().pixel(9, 10) & 0xFFFFFF,
                 Dib(w.Session().sprite.Palette[old]));

        // Right button picks the colour under the mouse as the main window's painting colour.
        const std::uint8_t picked = o.Pixel(0);
        QTest::mouseClick(&editor->canvas, Qt::RightButton, {}, FramePixel(*editor, 0, 0));
        QCOMPARE(w.Editor().SelectedColor(), picked);
        QCOMPARE(w.lblPaletteIndex.text(),
                 "Index: " + QString::number(picked, 16).toUpper().rightJustified(2, '0'));

        // Zoom steps by keys and by Ctrl + wheel.
        editor->activateWindow();
        QTest::keyClick(editor, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(editor->Input().Zoom(), 20);
        // Zoom moves in steps of 4 here: 16 to 20 by the key above, then two steps down through 16
        // to 12. One wheel notch is also one step.
        QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(editor->Input().Zoom(), 12);
        CtrlWheel(editor->canvas, 120);
        QCOMPARE(editor->Input().Zoom(), 16);
        CtrlWheel(editor->canvas, -120);
        QCOMPARE(editor->Input().Zoom(), 12);
        QCOMPARE(editor->canvas.size(), QSize(16 * 12 + 1, 32 * 12 + 1));

        // Another frame is shown at once; closing the main window closes the editor.
        o.user.answers.push_back(Answer::No);
        w.cmdIndexForward.click();
        QVERIFY(!w.Changed());
        QCOMPARE(editor->canvas.FrameImageAt1x().pixel(0, 0) & 0xFFFFFF,
                 Dib(w.Session().sprite.Palette[WindowGame::PixelAt(1, 0, 0)]));
        w.close();
        QVERIFY(!editor->isVisible());
    }

    void animationPlaysTheFramesInALoop() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ClickAt(w.picSelectPalette, QPoint(24, 40));
        ClickAt(w.picEditTile, Cell(0, 0));  // unsaved paint in frame 0
        w.mnuAnimation.trigger();
        AnimationPreview* preview = w.AnimationWindow();
        QVERIFY(preview != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QVERIFY(preview->timer.isActive());
        // 125 ms a frame is 1000 / 8, so the preview starts at 8 frames a second.
        QCOMPARE(preview->timer.interval(), 125);
        QCOMPARE(preview->lblFrameNumber.text(), QString("Frame 0"));
        QCOMPARE(preview->picFrame.pixmap().size(), QSize(32, 64));
        // The corner already has the colour just painted, though nothing was saved: the preview
        // draws from the open document, not from the ROM file.
        QCOMPARE(preview->picFrame.pixmap().toImage().pixel(0, 0) & 0xFFFFFF,
                 Dib(w.Session().sprite.Palette[5]));

        const int limit = FrameLimitOf(w.Session(), 0);
        QCOMPARE(preview->Sequence().Limit(), limit);
        // Tick() is called directly, so the test need not wait for the timer. The limit is the
        // last frame's number, not a count: with a limit of 3, three ticks lead from 0 to 3 and
        // the next one wraps to 0.
        for (int k = 1; k <= limit; ++k) {
            preview->Tick();
        }
        QCOMPARE(preview->Sequence().Frame(), limit);
        preview->Tick();
        QCOMPARE(preview->lblFrameNumber.text(), QString("Frame 0"));

        preview->cmdPlay.click();
        QVERIFY(!preview->timer.isActive());
        QCOMPARE(preview->cmdPlay.text(), QString("Play"));
        // Paused on the current frame, paint in the main window shows at once.
        ClickAt(w.picSelectPalette, QPoint(8, 8));
        ClickAt(w.picEditTile, Cell(0, 0));
        // With the timer stopped no tick can redraw the picture, so the new colour can only come
        // from the paint itself.
        QCOMPARE(preview->picFrame.pixmap().toImage().pixel(0, 0) & 0xFFFFFF,
                 Dib(w.Session().sprite.Palette[0]));
        preview->cmdPlay.click();
        QVERIFY(preview->timer.isActive());
        preview->txtSpeed.setValue(30);
        // The interval is whole milliseconds: 1000 / 30 gives 33.
        QCOMPARE(preview->timer.interval(), 33);
        // Hiding stops the timer and showing starts it again, because the preview was playing when
        // it was hidden.
        preview->hide();
        QVERIFY(!preview->timer.isActive());
        preview->show();
        QVERIFY(preview->timer.isActive());
        // The sequence wrapped to frame 0 above, so another number proves that the real timer
        // advances it. The macro keeps the event loop running while it waits; a plain QVERIFY
        // would let no tick through.
        QTRY_VERIFY(preview->Sequence().Frame() != 0);

        o.user.answers.push_back(Answer::No);
        w.close();
        QVERIFY(!preview->isVisible());
        QVERIFY(!preview->timer.isActive());
    }
    // Last of all: a double click leaves Qt expecting the next press to be a third click.
    void doubleClickOnASwatchEditsItsColour() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        o.user.colours.push_back(QColor(0, 0, 0));
        ClickAt(w.picSelectPalette, QPoint(24, 8));
        QTest::mouseDClick(&w.picSelectPalette, Qt::LeftButton, {}, QPoint(24, 8));
        // A single click followed by a double click must open the dialog once, not once for each
        // press.
        QCOMPARE(o.user.colourRequests.size(), std::size_t{1});
        QCOMPARE(w.Editor().SelectedColor(), 1);
        // Bit 15 is masked off because an edit keeps it from the old colour; black means only that
        // the 15 colour bits are zero.
        QCOMPARE(w.Session().sprite.Palette[1] & 0x7FFF, 0);
        QVERIFY(w.Changed());
        o.user.answers.push_back(Answer::No);
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because a class with
// Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(FrameWindowsTest)
#include "test_frame_windows.moc"
