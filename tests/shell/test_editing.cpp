// The window on a synthetic ROM: opening, painting with real mouse events, Undo and Redo, the
// guarded steps, Go, the palette refusal and the unsaved-changes questions.
#include <QTest>

#include "display/color.h"
#include "support_canvas.h"
#include "support_game.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

QString Path(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// The canvas shows cell (x, y) of tile 0 of the loaded frame in this colour.
QRgb CanvasColour(const frmKestrel& w, int x, int y) {
    // A cell is 16 pixels square, so adding 8 samples its middle, away from its edges: cell (2, 3)
    // is read at (40, 56). The mask drops the alpha byte, because the values from PaletteDib carry
    // none.
    return w.picEditTile.Image().pixel(x * 16 + 8, y * 16 + 8) & 0xFFFFFF;
}

// The expected colour comes from the synthetic game's own palette and not from the window, so a
// wrongly loaded palette makes the comparison fail. The result has red in the high byte, as QRgb
// has.
QRgb PaletteDib(int paletteNumber, int index) {
    return static_cast<QRgb>(
        GbaColorToDib(static_cast<std::int16_t>(WindowGame::Colour(paletteNumber, index))));
}

}  // namespace

// Qt Test runs each private slot as a test of its own. The slots share no state: each builds its
// own OpenedGame, which holds the ROM, the window and the scripted user, so a test may save to the
// ROM or close the window without touching the next one. Answers and file names are queued in
// o.user before the action that asks for them, and o.user records the questions for the checks
// afterwards. The reference w points into o and must not outlive it.
class EditingTest : public QObject {
    Q_OBJECT
  private slots:
    void openRomEnablesEditingAndDrawsSpriteZero() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        QVERIFY(o.user.messages.empty());
        QCOMPARE(w.lblCurrentGame.text(), QString("AXVE - Synthetic Game"));
        QVERIFY(w.picViewSprite.isVisible());
        QCOMPARE(w.picViewSprite.size(), QSize(32, 64));
        // The loop needs one element type for its braced list, so each control's address is cast
        // to QWidget first.
        for (const QWidget* c :
             {static_cast<const QWidget*>(&w.picEditTile), static_cast<const QWidget*>(&w.cmdGo),
              static_cast<const QWidget*>(&w.txtPaletteNumber),
              static_cast<const QWidget*>(&w.cmdPaletteChange)}) {
            QVERIFY(c->isEnabled());
        }
        for (const QAction* a : {&w.mnuSave, &w.mnuExportBitmap, &w.mnuNextFrame}) {
            QVERIFY(a->isEnabled());
        }
        QVERIFY(!w.mnuUndo.isEnabled());
        QCOMPARE(w.txtSpriteIndex.text(), QString("0"));
        QCOMPARE(w.txtSpriteFrame.text(), QString("0"));
        QCOMPARE(w.lblSpriteWidth.text(), QString("16"));
        QCOMPARE(w.lblSpriteHeight.text(), QString("32"));
        QCOMPARE(w.lblPaletteIndex.text(), QString("Index: 00"));
        QCOMPARE(w.Session().FrameLimits.size(), std::size_t{218});
        for (int p : {0, 1, 9, 63}) {
            // p counts pixels row by row within the 8 x 8 tile: 0, 1, 9 and 63 are cells (0, 0),
            // (1, 0), (1, 1) and (7, 7). A canvas with x and y swapped would fail at p = 1.
            QCOMPARE(CanvasColour(w, p % 8, p / 8), PaletteDib(0, WindowGame::PixelAt(0, 0, p)));
        }
        // The frame view shows pixel (9, 10), of tile 3, as a 2 x 2 block.
        const int p = 3 * 64 + 2 * 8 + 1;
        // The sprite is two tiles wide, so (9, 10) lies in tile 1 * 2 + 1 = 3, at column 1 and row
        // 2 of it, which is pixel 209 of the frame. Its block in the view covers x 18 to 19 and y
        // 20 to 21; the bottom right corner is read here.
        QCOMPARE(w.picViewSprite.Image().pixel(19, 21) & 0xFFFFFF,
                 PaletteDib(0, WindowGame::PixelAt(0, 0, p)));
    }

    void paintDragPickThenUndoAndRedo() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        // Colour 5: right column of the third row of the palette.
        ClickAt(w.picSelectPalette, QPoint(24, 40));
        QCOMPARE(w.lblPaletteIndex.text(), QString("Index: 05"));

        // Pixels of tile 0 are numbered x + y * 8, so cell (2, 3) is pixel 26. The old value is
        // kept for the last Undo below.
        const std::uint8_t before = o.Pixel(2 + 3 * 8);
        ClickAt(w.picEditTile, Cell(2, 3));
        QCOMPARE(o.Pixel(2 + 3 * 8), 5);
        QCOMPARE(CanvasColour(w, 2, 3), PaletteDib(0, 5));
        QVERIFY(w.Changed());
        QVERIFY(w.mnuUndo.isEnabled());
        QCOMPARE(w.Editor().History().UndoPos(), 1);

        const std::uint8_t row0[3] = {o.Pixel(0), o.Pixel(1), o.Pixel(2)};
        // Two of the four points fall in cell (1, 0), the first one 3 pixels off its centre.
        // Moving within a cell must not add a second history entry, so the drag adds three to the
        // click's one, giving 4.
        Drag(w.picEditTile, {Cell(0, 0), Cell(1, 0) + QPoint(3, 0), Cell(1, 0), Cell(2, 0)});
        QCOMPARE(w.Editor().History().UndoPos(), 4);
        for (int x = 0; x < 3; ++x) {
            QCOMPARE(o.Pixel(x), 5);
        }
        // The frame view follows the drag.
        QCOMPARE(w.picViewSprite.Image().pixel(5, 1) & 0xFFFFFF, PaletteDib(0, 5));

        // Right-click picks a cell's colour without a history entry.
        const std::uint8_t picked = o.Pixel(7 + 7 * 8);
        ClickAt(w.picEditTile, Cell(7, 7), Qt::RightButton);
        QCOMPARE(w.Editor().SelectedColor(), picked);
        // The caption shows the index as two upper-case hex digits, so index 10 would read "0A".
        QCOMPARE(w.lblPaletteIndex.text(),
                 "Index: " + QString::number(picked, 16).toUpper().rightJustified(2, '0'));
        QCOMPARE(w.Editor().History().UndoPos(), 4);

        // Each cell of the drag is undone by a step of its own. Three steps restore the row and
        // leave the earlier click on (2, 3) in place, so Undo and Redo are both available
        // afterwards.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(w.mnuUndo.isEnabled());
            w.mnuUndo.trigger();
        }
        for (int x = 0; x < 3; ++x) {
            QCOMPARE(o.Pixel(x), row0[x]);
        }
        QVERIFY(w.mnuRedo.isEnabled());
        // The fourth step takes back the click, the oldest entry, and empties the Undo side.
        w.mnuUndo.trigger();
        QCOMPARE(o.Pixel(2 + 3 * 8), before);
        QVERIFY(!w.mnuUndo.isEnabled());
        QCOMPARE(CanvasColour(w, 2, 3), PaletteDib(0, before));
        // Redo runs in painting order: the first step brings back the click on (2, 3), and the
        // three that follow bring back the drag.
        w.mnuRedo.trigger();
        QCOMPARE(o.Pixel(2 + 3 * 8), 5);
        QVERIFY(w.mnuUndo.isEnabled());
        for (int i = 0; i < 3; ++i) {
            w.mnuRedo.trigger();
        }
        QVERIFY(!w.mnuRedo.isEnabled());
        QCOMPARE(o.Pixel(2), 5);
        QVERIFY(w.Changed());
    }

    void undoShortcutReachesTheMenuFromANumberField() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        // Shortcuts and key focus depend on the active window, so the test waits for activation
        // before it sends any key.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const std::uint8_t before = o.Pixel(2);
        // The selected colour is still 0, so painting changes something only if the pixel is not 0
        // already. Otherwise the test would prove nothing.
        QVERIFY(before != 0);
        ClickAt(w.picEditTile, Cell(2, 0));
        QCOMPARE(o.Pixel(2), 0);
        w.txtSpriteFrame.setFocus();
        // Ctrl+Z is also the undo key of Qt's text fields. The key must reach the Edit menu
        // although the field has the focus: the pixel comes back and the field keeps its text.
        QTest::keyClick(&w.txtSpriteFrame, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(o.Pixel(2), before);
        QCOMPARE(w.txtSpriteFrame.text(), QString("0"));
        QVERIFY(w.mnuRedo.isEnabled());
    }

    void frameViewClickSelectsTheCanvasTile() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        ClickAt(w.picEditTile, Cell(1, 1));
        QVERIFY(w.mnuUndo.isEnabled());
        // View position (20, 40) is frame pixel (10, 20), in tile column 1 and row 2, so tile 2 *
        // 2 + 1 = 5. Tiles are 16 view pixels wide, which puts the marker at (16, 32).
        ClickAt(w.picViewSprite, QPoint(20, 40));
        QCOMPARE(w.Editor().SelectedTile(), 5);
        QCOMPARE(w.shpSelectedTile->pos(), QPoint(16, 32));
        // The Undo steps of the previous tile are not offered once another tile is selected.
        QVERIFY(!w.mnuUndo.isEnabled());
        QCOMPARE(CanvasColour(w, 0, 0), PaletteDib(0, WindowGame::PixelAt(0, 0, 5 * 64)));
        // Hovering over a swatch shows its colour beside the selected one.
        QTest::mouseMove(&w.picSelectPalette, QPoint(20, 120));
        // Swatches are 16 pixels square in two columns, so (20, 120) is column 1 of row 7, index 7
        // * 2 + 1 = 15.
        const auto screen = static_cast<std::uint32_t>(
            GbaColorToRgb(static_cast<std::int16_t>(WindowGame::Colour(0, 15))));
        // GbaColorToRgb puts red in the low byte, the reverse of the order PaletteDib returns, so
        // the channels are taken apart one by one.
        QCOMPARE(w.picMouseOverColor.BackColor(),
                 QColor(screen & 0xFF, (screen >> 8) & 0xFF, (screen >> 16) & 0xFF));
    }

    // Changes made through the document by any view reach the window's canvas, swatch, Edit
    // menu and title at once: the window follows what it is told, no command runs here.
    void windowFollowsTheDocumentWithoutACommand() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        SpriteDocument& document = w.Document();
        QVERIFY(!w.mnuUndo.isEnabled());
        QVERIFY(!w.isWindowModified());

        // Painting, marking the document changed and enabling Undo are separate calls. The three
        // checks after them look at the canvas, the menu and the title in turn.
        QVERIFY(document.PaintPixel(0, 7, nullptr));
        document.SetChanged(true, nullptr);
        document.EnableUndoIfApplied(nullptr);
        QCOMPARE(CanvasColour(w, 0, 0), PaletteDib(0, 7));
        QVERIFY(w.mnuUndo.isEnabled());
        QVERIFY(w.isWindowModified());

        // A GBA colour keeps red in its lowest five bits, so 0x001F is full red. Index 0 is the
        // selected one, which is why the swatch has to follow.
        QVERIFY(document.SetColour(0, 0x001F, nullptr));
        const auto red = static_cast<std::uint32_t>(GbaColorToRgb(0x001F));
        QCOMPARE(w.picSelectedColor.BackColor(),
                 QColor(red & 0xFF, (red >> 8) & 0xFF, (red >> 16) & 0xFF));

        // Colour edits and painted pixels share one history. The first Undo takes back the colour
        // of index 0, the second the painted pixel, and then nothing is left to undo.
        document.Undo(nullptr);
        document.Undo(nullptr);
        QCOMPARE(CanvasColour(w, 0, 0), PaletteDib(0, WindowGame::PixelAt(0, 0, 0)));
        QVERIFY(!w.mnuUndo.isEnabled());
        QVERIFY(w.mnuRedo.isEnabled());
    }

    // The header labels and the palette field follow a load made through the document, and a
    // load that fails after reading the header shows that header.
    void headerFollowsLoadsWithoutACommand() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        QCOMPARE(w.lblSpriteNumber.text(), QString("0"));
        const QString paletteOfSprite0 = w.txtPaletteNumber.text();
        QVERIFY(!w.Document().LoadFrame(1, 0, nullptr));
        QCOMPARE(w.lblSpriteNumber.text(), QString("1"));
        // The field is given a different number first, so the check below passes only if the load
        // writes the field again.
        w.txtPaletteNumber.setText(QStringLiteral("9"));
        QVERIFY(w.Document().LoadFrame(0, 200, nullptr));
        QCOMPARE(w.lblSpriteNumber.text(), QString("0"));
        QCOMPARE(w.txtPaletteNumber.text(), paletteOfSprite0);
    }

    void guardedStepSavesOnYesAndNotOnNo() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        const auto original = o.FrameBytes(0, 0);
        // Painting pixel 2 with colour 0 clears the low nibble of tile byte 1.
        QVERIFY(o.Pixel(2) != 0);
        ClickAt(w.picEditTile, Cell(2, 0));
        QCOMPARE(o.Pixel(2), 0);

        o.user.answers = {Answer::Yes};
        w.cmdSpriteFrameForward.click();
        QCOMPARE(o.user.messages.size(), std::size_t{1});
        QCOMPARE(o.user.messages[0].text,
                 QString("You have made changes to the current sprite.\r\n"
                         "Do you want to save them before loading the new one?"));
        QVERIFY(o.user.messages[0].buttons == Buttons::YesNo);
        QVERIFY(o.user.messages[0].icon == Message::Icon::Warning);
        auto saved = original;
        // Only pixel 2 may change. The mask keeps the high nibble, which is pixel 3: a byte of
        // 0x53 would become 0x50.
        saved[1] = static_cast<std::uint8_t>(saved[1] & 0xF0);
        QCOMPARE(o.FrameBytes(0, 0), saved);
        QCOMPARE(w.txtSpriteFrame.text(), QString("1"));
        // The offset shows that frame 1's graphics were loaded, not just that the field counts up.
        QCOMPARE(w.Session().sprite.GraphicsOffset,
                 static_cast<std::int32_t>(o.game.GraphicsOffset(0, 1)));
        QVERIFY(!w.Changed());

        // The bytes are read before the click, so the comparison after No shows that this paint
        // never reached the ROM.
        const auto frame1 = o.FrameBytes(0, 1);
        ClickAt(w.picEditTile, Cell(1, 0));
        o.user.answers = {Answer::No};
        w.mnuNextFrame.trigger();
        QCOMPARE(o.FrameBytes(0, 1), frame1);
        QCOMPARE(w.txtSpriteFrame.text(), QString("2"));
        QVERIFY(!w.Changed());
        QVERIFY(!w.mnuUndo.isEnabled());
        QCOMPARE(o.user.messages.size(), std::size_t{2});

        // Unchanged: no question.
        w.cmdIndexForward.click();
        // The count stays at the two questions asked for the two painted frames. Stepping to
        // another sprite also starts again at frame 0.
        QCOMPARE(o.user.messages.size(), std::size_t{2});
        QCOMPARE(w.txtSpriteIndex.text(), QString("1"));
        QCOMPARE(w.txtSpriteFrame.text(), QString("0"));
        QCOMPARE(w.lblSpriteNumber.text(), QString("1"));
    }

    void goCapsTheFrameAndTheFieldsCapWhatIsTyped() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        w.txtSpriteIndex.setFocus();
        w.txtSpriteIndex.selectAll();
        // The cap acts while typing: 9 becomes 5, the highest index the field takes here. Letters
        // are dropped, so "1x" leaves 1.
        QTest::keyClicks(&w.txtSpriteIndex, "9");
        QCOMPARE(w.txtSpriteIndex.text(), QString("5"));
        w.txtSpriteIndex.selectAll();
        QTest::keyClicks(&w.txtSpriteIndex, "1x");
        QCOMPARE(w.txtSpriteIndex.text(), QString("1"));
        w.txtSpriteFrame.selectAll();
        QTest::keyClicks(&w.txtSpriteFrame, "30");
        QCOMPARE(w.txtSpriteFrame.text(), QString("26"));
        w.txtSpriteFrame.setText("20");
        // Position (8, 24) is column 0 of row 1, which is index 1 * 2 + 0 = 2.
        ClickAt(w.picSelectPalette, QPoint(8, 8 + 16));  // colour 2, reset by Go
        w.cmdGo.click();
        // The field accepted up to 26 while sprite 0 was loaded, so 20 passes there. Go loads
        // sprite 1 and lowers the frame to 8.
        QCOMPARE(w.txtSpriteFrame.text(), QString("8"));
        QCOMPARE(w.Session().sprite.GraphicsOffset,
                 static_cast<std::int32_t>(o.game.GraphicsOffset(1, 8)));
        QCOMPARE(w.lblPaletteIndex.text(), QString("Index: 00"));
        // The swatch shows index 0's colour, not a blank, as the caption says.
        const auto zero = static_cast<std::uint32_t>(GbaColorToRgb(w.Session().sprite.Palette[0]));
        QCOMPARE(w.picSelectedColor.BackColor(),
                 QColor(zero & 0xFF, (zero >> 8) & 0xFF, (zero >> 16) & 0xFF));
        QVERIFY(o.user.messages.empty());

        // A pasted negative index counts as 0.
        w.txtSpriteIndex.setText("-3");
        w.RunGo();
        QCOMPARE(w.txtSpriteIndex.text(), QString("0"));
        QCOMPARE(w.lblSpriteNumber.text(), QString("0"));
    }

    void paletteOutsideTheGamesListIsRefused() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        // The whole file is kept, so a refused number that wrote any byte anywhere would be
        // noticed.
        const auto rom = ReadBytes(o.game.Rom());
        w.txtPaletteNumber.setText("7");
        w.cmdPaletteChange.click();
        QCOMPARE(o.user.messages.size(), std::size_t{1});
        QCOMPARE(o.user.messages[0].text,
                 QString("Palette selected in not a valid palette for the current ROM.\r\n\r\n"
                         "Valid Palette:\r\n"
                         "0, 3, 4, 5, 6, 11, 13, 14, 15, 16, 18, 19, 20, 21, 22, 24, 26"));
        QVERIFY(o.user.messages[0].icon == Message::Icon::Warning);
        QCOMPARE(ReadBytes(o.game.Rom()), rom);
        // The reload puts the stored number back.
        QCOMPARE(w.txtPaletteNumber.text(), QString("0"));

        // 4 is on the list, so the click writes it to the ROM file at once; no Save is triggered
        // before the file is read back.
        w.txtPaletteNumber.setText("4");
        w.cmdPaletteChange.click();
        QCOMPARE(ReadBytes(o.game.Rom())[o.game.HeaderOffset(0) + 2], 4);
        QCOMPARE(ReadBytes(o.game.Rom())[o.game.HeaderOffset(0) + 12], 0x23);
        QCOMPARE(w.txtPaletteNumber.text(), QString("4"));
    }

    void closingWithUnsavedPaintAsksFirst() {
        const struct {
            Answer answer;
            bool closes;
            bool saves;
        } cases[] = {
            {Answer::Cancel, false, false}, {Answer::No, true, false}, {Answer::Yes, true, true}};
        for (const auto& c : cases) {
            // Each case needs a fresh game and window, since an earlier one may have closed the
            // window or saved to its ROM.
            OpenedGame o;
            frmKestrel& w = *o.window;
            const auto original = o.FrameBytes(0, 0);
            ClickAt(w.picEditTile, Cell(2, 0));
            o.user.answers = {c.answer};
            w.mnuExit.trigger();
            QCOMPARE(o.user.messages.size(), std::size_t{1});
            QCOMPARE(o.user.messages[0].text,
                     QString("You have made changes to the current sprite.\r\n"
                             "Do you want to save them before you go on?"));
            QVERIFY(o.user.messages[0].buttons == Buttons::YesNoCancel);
            // Cancel is the one answer that keeps the window open, and Yes the one that changes
            // the ROM. After No the window is gone but Changed stays true, because the paint is
            // neither saved nor marked as dealt with.
            QCOMPARE(w.isVisible(), !c.closes);
            QCOMPARE(o.FrameBytes(0, 0) != original, c.saves);
            QCOMPARE(w.Changed(), !c.saves);
        }
        // Without paint nothing is asked.
        OpenedGame quiet;
        quiet.window->close();
        QVERIFY(quiet.user.messages.empty());
        QVERIFY(!quiet.window->isVisible());
    }

    void openingAnotherRomWithUnsavedPaintAsksFirst() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        ClickAt(w.picEditTile, Cell(0, 0));
        // Requests made so far are counted first, so the checks measure only what Open adds. After
        // Cancel the count is the same: the question comes before the file dialog.
        const std::size_t dialogs = o.user.fileRequests.size();
        o.user.answers = {Answer::Cancel};
        w.mnuOpen.trigger();
        QCOMPARE(o.user.fileRequests.size(), dialogs);
        QVERIFY(w.Changed());
        QVERIFY(w.mnuUndo.isEnabled());

        o.user.answers = {Answer::No};
        o.user.files = {Path(o.game.Rom())};
        w.mnuOpen.trigger();
        QCOMPARE(o.user.fileRequests.size(), dialogs + 1);
        QVERIFY(!w.Changed());
        QVERIFY(!w.mnuUndo.isEnabled());
        // The same ROM is opened again, so the original pixel shows that No dropped the paint and
        // the frame was read afresh.
        QCOMPARE(o.Pixel(0), WindowGame::PixelAt(0, 0, 0));
    }
};

// QTEST_MAIN supplies main with the QApplication that widgets need. The moc file is included after
// it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(EditingTest)
#include "test_editing.moc"
