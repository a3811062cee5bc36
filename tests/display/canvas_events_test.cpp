// The canvas's event sequences as the window delivers them: painting, dragging, picking.

#include "display/editor_fixture.h"

namespace kestrel {
namespace {

using CanvasEvents = test::EditorTest;

TEST_F(CanvasEvents, LeftClickPaintsOnceIntoTheHistoryAndRedrawsThreeTimes) {
    SelectTile(1, 2);
    PickColour(9);
    // A press paints the cell recorded by the last move, whatever its own position, so the move
    // has to come first.
    Hover(2, 3);
    editor.CanvasMouseDown(kLeftButton, Middle(2), Middle(3));
    EXPECT_TRUE(editor.Painting());
    EXPECT_TRUE(session.Changed);
    EXPECT_FALSE(editor.UndoEnabled()) << "the rule ran before the push";
    EXPECT_EQ(Cell(2, 3), 9);

    Cell(2, 3) = 4;  // the release and the click each paint the cell again
    editor.CanvasMouseUp(kLeftButton, Middle(2), Middle(3));
    EXPECT_EQ(Cell(2, 3), 9);
    EXPECT_FALSE(editor.Painting());
    EXPECT_TRUE(editor.UndoEnabled());
    Cell(2, 3) = 4;
    editor.CanvasClick();
    EXPECT_EQ(Cell(2, 3), 9);

    // The release and the click painted again without adding an entry, so a single Undo takes back
    // the whole click.
    EXPECT_EQ(editor.History().UndoPos(), 1);
    // One redraw each for the press, the release and the click.
    EXPECT_EQ(views.Count(View::picEditTile), 3);
    EXPECT_EQ(views.Count(View::picViewSprite), 1) << "the frame view follows at the release";
    // Pixels are stored tile after tile, 64 to a tile and 8 to a row. SelectTile(1, 2) chose tile
    // 5, so the cell is at 320 + 2 + 24 = 346.
    const std::size_t cell = 5 * 64 + 2 + 3 * 8;
    for (std::size_t i = 0; i < session.sprite.PixelCount(); ++i) {
        ASSERT_EQ(session.sprite.Pixels[i], i == cell ? 9 : 0) << i;
    }
    EXPECT_EQ(views.images.back().pixels[2 + 3 * 8], GbaColorToDib(session.sprite.Palette[9]));
}

TEST_F(CanvasEvents, DragAddsOneEntryPerCellEntered) {
    PickColour(6);
    Hover(0, 0);
    editor.CanvasMouseDown(kLeftButton, 3, 3);
    // A cell is 16 units wide, so these positions fall in columns 0, 0, 0, 1, 1, 1, 2 and 2. The
    // moves to 20 and 40 enter a new cell and add an entry each; the press added the first.
    for (const float x : {10.0f, 14.0f, 5.0f, 20.0f, 28.0f, 17.0f, 40.0f, 44.0f}) {
        editor.CanvasMouseMove(kLeftButton, x, 5);
    }
    EXPECT_EQ(editor.History().UndoPos(), 3)
        << "cells 0, 1 and 2, back and forth inside adding none";
    EXPECT_EQ(views.Count(View::picViewSprite), 2) << "each cell entered by the drag";
    editor.CanvasMouseMove(kLeftButton, 20, 5);  // cell 1 again, already colour 6
    // Entries follow the cells entered and not the change of colour, so painting 6 over 6 still
    // counts.
    EXPECT_EQ(editor.History().UndoPos(), 4);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(Cell(x, 0), x < 3 ? 6 : 0) << x;
    }
}

TEST_F(CanvasEvents, DragOutOfTheCanvasPaintsNothingOutsideAndTheReleaseOutsideNothing) {
    PickColour(2);
    Hover(7, 3);
    editor.CanvasMouseDown(kLeftButton, Middle(7), Middle(3));
    // Taken after the press, so that an equal count at the end proves that the events outside drew
    // nothing.
    const int tileDraws = views.Count(View::picEditTile);
    editor.CanvasMouseMove(kLeftButton, 131, Middle(3));
    EXPECT_EQ(editor.CanvasX(), 8) << "the position outside is recorded";
    editor.CanvasMouseUp(kLeftButton, 131, Middle(3));
    editor.CanvasClick();

    EXPECT_FALSE(editor.Painting());
    EXPECT_FALSE(editor.UndoEnabled()) << "the release outside skips the enabling rule";
    EXPECT_EQ(editor.History().UndoPos(), 1);
    EXPECT_EQ(views.Count(View::picViewSprite), 0);
    EXPECT_EQ(views.Count(View::picEditTile), tileDraws) << "nothing painted, nothing redrawn";
    // Column 8 of row 3 would be the first pixel of row 4: neither it nor any other changed.
    for (std::size_t i = 0; i < session.sprite.PixelCount(); ++i) {
        ASSERT_EQ(session.sprite.Pixels[i], i == 7 + 3 * 8 ? 2 : 0) << i;
    }
}

TEST_F(CanvasEvents, LastPixelOfTheCanvasIsInsideAndTheNextIsNot) {
    PickColour(1);
    // 127 / 16 is just under 8, which gives cell 7 in both directions, while 128 gives column 8,
    // the first one outside.
    editor.CanvasMouseMove(0, 127, 127);
    editor.CanvasMouseDown(kLeftButton, 127, 127);
    EXPECT_EQ(Cell(7, 7), 1);
    editor.CanvasMouseMove(kLeftButton, 128, 127);
    EXPECT_EQ(editor.CanvasX(), 8);
    EXPECT_EQ(editor.CanvasY(), 7);
    EXPECT_EQ(editor.History().UndoPos(), 1);
    // Column 8 of row 7 would be index 8 + 7 * 8 = 64, where the next tile begins.
    EXPECT_EQ(session.sprite.Pixels[64], 0) << "the tile after the canvas's one";
}

TEST_F(CanvasEvents, RightClickPicksTheCellsColourWithoutAnEntry) {
    Cell(4, 1) = 10;
    ClickCell(4, 1, kRightButton);
    EXPECT_EQ(editor.SelectedColor(), 10);
    // The caption shows the index as two hexadecimal digits, so colour 10 reads 0A.
    EXPECT_EQ(editor.PaletteIndexCaption(), "Index: 0A");
    EXPECT_EQ(editor.SelectedColorSwatch(), Rgb(10));
    EXPECT_EQ(Cell(4, 1), 10);
    EXPECT_EQ(editor.History().UndoPos(), 0);
    EXPECT_FALSE(session.Changed);
}

TEST_F(CanvasEvents, MiddleButtonDoesNothing) {
    Cell(4, 1) = 10;
    editor.CanvasMouseMove(0, Middle(4), Middle(1));
    editor.CanvasMouseDown(kMiddleButton, Middle(4), Middle(1));
    editor.CanvasMouseUp(kMiddleButton, Middle(4), Middle(1));
    EXPECT_EQ(Cell(4, 1), 10);
    EXPECT_EQ(editor.SelectedColor(), 0);
    EXPECT_FALSE(editor.Painting());
    EXPECT_FALSE(session.Changed);
    EXPECT_TRUE(views.images.empty());
}

TEST_F(CanvasEvents, MouseOverSwatchLagsOneMoveBehindTheCell) {
    Cell(2, 2) = 3;
    Cell(3, 2) = 12;
    // A move first shows the colour of the cell recorded before it and then records its own cell,
    // so it takes two moves inside a cell to see its colour. 40 and 41 are in column 2, 50 and 51
    // in column 3.
    editor.CanvasMouseMove(0, 40, 40);
    editor.CanvasMouseMove(0, 41, 40);
    EXPECT_EQ(editor.MouseOverColorSwatch(), Rgb(3));
    editor.CanvasMouseMove(0, 50, 40);  // first move inside (3, 2)
    EXPECT_EQ(editor.MouseOverColorSwatch(), Rgb(3));
    editor.CanvasMouseMove(0, 51, 40);
    EXPECT_EQ(editor.MouseOverColorSwatch(), Rgb(12));
}

// The current cell is the one recorded by the last move; a recorded position outside the
// canvas names no cell, so nothing outside the canvas's tile is read or painted.
TEST_F(CanvasEvents, RecordedPositionsOutsideTheCanvasNameNoCell) {
    session.sprite.Pixels[8] = 7;  // column 8 of row 0 would land on cell (0, 1)
    PickColour(5);
    editor.CanvasMouseMove(0, 130, 10);
    // The swatch lags by one move, so a second move is needed: this is the one that would read the
    // recorded position outside.
    editor.CanvasMouseMove(0, 131, 10);
    EXPECT_EQ(editor.MouseOverColorSwatch(), Rgb(0)) << "still the colour of cell (0, 0)";
    // The press itself is well inside the canvas, but the cell on record is still column 8, so
    // nothing is painted and no entry is added.
    editor.CanvasMouseDown(kLeftButton, 10, 10);
    editor.CanvasMouseUp(kLeftButton, 10, 10);
    editor.CanvasClick();
    EXPECT_EQ(editor.History().UndoPos(), 0);
    for (std::size_t i = 0; i < session.sprite.PixelCount(); ++i) {
        ASSERT_EQ(session.sprite.Pixels[i], i == 8 ? 7 : 0) << i;
    }

    editor.CanvasMouseMove(0, 5000, 10);  // grid step 312 does not fit the 8-bit column
    EXPECT_EQ(editor.CanvasX(), 8);
    EXPECT_EQ(editor.CanvasY(), 0);
}

TEST_F(CanvasEvents, ReleaseWithoutAnOpenRomDoesNothing) {
    Hover(1, 1);
    editor.CanvasMouseDown(kLeftButton, Middle(1), Middle(1));
    // A release needs both the loaded flag and a file name. Each is taken away in turn, and the
    // stroke begun by the press stays open both times.
    session.rom.RomLoaded = false;
    editor.CanvasMouseUp(kLeftButton, Middle(1), Middle(1));
    EXPECT_TRUE(editor.Painting());
    session.rom.RomLoaded = true;
    session.rom.strCurrentROM.clear();
    editor.CanvasMouseUp(kLeftButton, Middle(1), Middle(1));
    EXPECT_TRUE(editor.Painting());
}

TEST_F(CanvasEvents, FrameWithoutTilesTakesEveryEventSafely) {
    // A frame with no tiles has no pixels, so even cell (0, 0) has nothing behind it. Each handler
    // has to notice this before it reads, paints or draws.
    session = test::FrameSession(0, 4);
    PickColour(3);
    ClickCell(1, 1, kLeftButton);
    ClickCell(1, 1, kRightButton);
    editor.CanvasMouseDown(kLeftButton, 5, 5);
    editor.CanvasMouseMove(kLeftButton, 30, 5);
    editor.CanvasMouseUp(kLeftButton, 30, 5);
    editor.ViewSpriteMouseMove(0, 20, 20);
    editor.ViewSpriteClick();
    editor.Undo();
    editor.DrawSprite();
    EXPECT_TRUE(views.images.empty());
    EXPECT_EQ(editor.SelectedTile(), 0);
    EXPECT_EQ(editor.History().UndoPos(), 0);
}

// A quick stroke delivers few moves; the cells between them are painted too, each its own entry,
// and Undo takes the stroke back one cell at a time, newest first.
TEST_F(CanvasEvents, FastDragPaintsEveryCellOnTheLine) {
    PickColour(8);
    Hover(0, 0);
    editor.CanvasMouseDown(kLeftButton, Middle(0), Middle(0));
    // The line from (0, 0) to (4, 4) adds four cells and the one on to (7, 7) three more; with the
    // press that makes the eight entries expected below.
    Hover(4, 4, kLeftButton);
    Hover(7, 7, kLeftButton);
    editor.CanvasMouseUp(kLeftButton, Middle(7), Middle(7));
    EXPECT_EQ(editor.History().UndoPos(), 8);
    EXPECT_EQ(views.Count(View::picViewSprite), 2)
        << "one redraw per delivered move; the release paints the same colour, nothing to draw";
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(Cell(x, y), x == y ? 8 : 0) << x << ',' << y;
        }
    }
    for (int k = 7; k >= 0; --k) {
        editor.Undo();
        EXPECT_EQ(Cell(k, k), 0) << k;
        // Undo also moves the recorded position back to the cell it restored.
        EXPECT_EQ(editor.CanvasX(), k);
        if (k > 0) {
            // The next older cell keeps its colour, so one Undo took back one cell and not the
            // whole stroke.
            EXPECT_EQ(Cell(k - 1, k - 1), 8) << k;
        }
    }
    EXPECT_FALSE(editor.UndoEnabled());
}

// Leaving the canvas and coming back in draws the line from the last cell painted inside.
TEST_F(CanvasEvents, StrokeResumesFromTheLastPaintedCellAfterLeavingTheCanvas) {
    PickColour(3);
    Hover(5, 0);
    editor.CanvasMouseDown(kLeftButton, Middle(5), Middle(0));
    // This move records a position outside but paints nothing, so (5, 0) remains the last cell
    // painted.
    editor.CanvasMouseMove(kLeftButton, 140, Middle(2));
    Hover(5, 3, kLeftButton);
    editor.CanvasMouseUp(kLeftButton, Middle(5), Middle(3));
    // The press gives one entry and the line from (5, 0) to (5, 3) three. A line from the outside
    // position at column 8 would have coloured cells in other columns.
    EXPECT_EQ(editor.History().UndoPos(), 4);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(Cell(5, y), y <= 3 ? 3 : 0) << y;
    }
}

}  // namespace
}  // namespace kestrel
