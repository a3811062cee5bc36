// The frame editor's zoom, hit-testing, tools and selections, on the 2 x 4 tile frame (16 x 32
// pixels) of the editor tests.

#include "display/frame_editor_input.h"

#include <algorithm>
#include <string>

#include "display/editor_fixture.h"

namespace kestrel {
namespace {

TEST(FrameZoom, FittingZoomAndSteps) {
    const struct {
        std::int32_t width, height;
        int zoom;
    } fits[] = {{16, 16, 32}, {16, 32, 16}, {64, 64, 8},  {32, 64, 8},
                {8, 8, 32},   {200, 8, 2},  {512, 64, 2}, {0, 0, 32}};
    for (const auto& f : fits) {
        EXPECT_EQ(FittingZoom(f.width, f.height), f.zoom) << f.width << 'x' << f.height;
    }
    std::vector<int> up{kMinFrameZoom};
    while (up.back() < kMaxFrameZoom) {
        up.push_back(ZoomInStep(up.back()));
    }
    EXPECT_EQ(up, (std::vector<int>{2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32}));
    EXPECT_EQ(ZoomInStep(32), 32);
    EXPECT_EQ(ZoomOutStep(2), 2);
    EXPECT_EQ(ZoomOutStep(16), 12);
    EXPECT_EQ(ZoomOutStep(7), 6) << "from a zoom between steps to the step below";
    EXPECT_EQ(ZoomOutStep(kActualSizeZoom), kActualSizeZoom);
    EXPECT_EQ(ZoomInStep(kActualSizeZoom), 2);
    EXPECT_EQ(ZoomToFit(16, 32, 400, 400), 12);
    EXPECT_EQ(ZoomToFit(64, 64, 100, 1000), 1);
    EXPECT_EQ(ZoomToFit(64, 64, 128, 128), 2);
}

class FrameEditorTest : public test::EditorTest {
  protected:
    // The middle of frame pixel (px, py) at the editor's zoom.
    float At(int p) const {
        return (static_cast<float>(p) + 0.5f) * static_cast<float>(input.Zoom());
    }
    std::uint8_t& Pixel(int px, int py) {
        return session.sprite.Pixels[*FramePixelIndex(session.sprite, {px, py})];
    }
    void Press(int px, int py, std::uint8_t modifiers = 0) {
        input.MouseDown(kLeftButton, At(px), At(py), modifiers);
    }
    void DragTo(int px, int py, std::uint8_t modifiers = 0) {
        input.MouseMove(kLeftButton, At(px), At(py), modifiers);
    }
    void Release(int px, int py, std::uint8_t modifiers = 0) {
        input.MouseUp(kLeftButton, At(px), At(py), modifiers);
    }
    // Rows of the frame as text, one digit (hex) per pixel, for pictures in the tests.
    std::string Rows(int top, int bottom, int width = 16) {
        std::string text;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < width; ++x) {
                text += "0123456789ABCDEF"[Pixel(x, y) & 15];
            }
            text += '\n';
        }
        return text;
    }
    FrameEditorInput input{document, editor};
};

TEST_F(FrameEditorTest, HitTestingFollowsTheZoomAndStopsAtTheFrame) {
    EXPECT_EQ(input.Zoom(), 16) << "16 x 32 pixels fit 512 x 512 at 16x";
    EXPECT_EQ(input.PixelAt(0, 0), (GridCell{0, 0}));
    EXPECT_EQ(input.PixelAt(15.9f, 16), (GridCell{0, 1}));
    EXPECT_EQ(input.PixelAt(255.9f, 511.9f), (GridCell{15, 31}));
    EXPECT_FALSE(input.PixelAt(256, 10));
    EXPECT_FALSE(input.PixelAt(10, 512));
    EXPECT_FALSE(input.PixelAt(-0.5f, 10));
    EXPECT_FALSE(input.PixelAt(1e30f, 10));
    input.ZoomOut();
    EXPECT_EQ(input.Zoom(), 12);
    EXPECT_EQ(input.PixelAt(12, 0), (GridCell{1, 0}));
    // Pixel (9, 10) lies in tile 1 * 2 + 1 = 3, at row 2, column 1 of it.
    EXPECT_EQ(FramePixelIndex(session.sprite, {9, 10}), 3u * 64 + 2 * 8 + 1);
}

// A drag across a tile border paints the pixels on the line, into whatever tile they lie in,
// without selecting it; the stroke is one entry of the shared history.
TEST_F(FrameEditorTest, DragPaintsTheLineAcrossTilesAsOneEntry) {
    PickColour(6);
    Press(6, 0);
    DragTo(11, 0);
    DragTo(11, 2);
    Release(11, 2);
    EXPECT_TRUE(session.Changed);
    EXPECT_TRUE(editor.UndoEnabled());
    EXPECT_EQ(editor.History().UndoPos(), 1);
    EXPECT_EQ(editor.SelectedTile(), 0);
    EXPECT_EQ(Rows(0, 2),
              "0000006666660000\n"
              "0000000000060000\n"
              "0000000000060000\n");
    EXPECT_EQ(input.Status(), "11, 2: 06");

    editor.Undo();
    EXPECT_TRUE(std::ranges::all_of(session.sprite.Pixels, [](auto p) { return p == 0; }));
    EXPECT_FALSE(editor.UndoEnabled());
    editor.Redo();
    EXPECT_EQ(Pixel(11, 2), 6);
    EXPECT_EQ(Pixel(6, 0), 6);
}

TEST_F(FrameEditorTest, RightButtonPicksAndOutsideDoesNothing) {
    Pixel(3, 20) = 11;
    input.MouseDown(kRightButton, At(3), At(20));
    EXPECT_EQ(editor.SelectedColor(), 11);
    EXPECT_EQ(editor.PaletteIndexCaption(), "Index: 0B");
    input.MouseDown(kLeftButton, At(16), At(0));
    input.MouseMove(0, At(16), At(0));
    EXPECT_EQ(input.Status(), "");
    EXPECT_EQ(editor.History().UndoPos(), 0);
    EXPECT_FALSE(session.Changed);

    // The right button picks whatever tool is chosen; the eyedropper picks with the left.
    Pixel(1, 1) = 9;
    for (const char key : {'g', 'R', 'U'}) {
        ASSERT_TRUE(input.ToolKeyPressed(key));
        editor.SelectColour(0);
        input.MouseDown(kRightButton, At(1), At(1));
        EXPECT_EQ(editor.SelectedColor(), 9) << key;
    }
    input.ToolKeyPressed('I');
    Press(3, 20);
    EXPECT_EQ(editor.SelectedColor(), 11);
    EXPECT_FALSE(input.ToolKeyPressed('Q'));
    EXPECT_EQ(input.Tool(), FrameTool::Eyedropper);
    EXPECT_EQ(editor.History().UndoPos(), 0);
}

// Line and rectangle show while the button is held and are written at the release; the
// rectangle outlined, or filled with Shift; each one entry.
TEST_F(FrameEditorTest, LineAndRectanglePreviewWhileHeldAndCommitOnRelease) {
    PickColour(3);
    input.ToolKeyPressed('L');
    Press(1, 1);
    DragTo(9, 5);
    DragTo(4, 3);
    EXPECT_EQ(Pixel(1, 1), 0) << "nothing written while held";
    std::vector<GridCell> shown;
    for (const PreviewPixel& p : input.Preview()) {
        shown.push_back(p.at);
        EXPECT_EQ(p.index, 3);
    }
    EXPECT_EQ(shown, LineCells({1, 1}, {4, 3}));
    Release(4, 3);
    EXPECT_TRUE(input.Preview().empty());
    EXPECT_EQ(Rows(0, 4, 6),
              "000000\n"
              "030000\n"
              "003300\n"
              "000030\n"
              "000000\n");

    input.ToolKeyPressed('U');
    Press(10, 10);
    Release(13, 12);
    Press(10, 20, kShiftModifier);
    DragTo(12, 18, kShiftModifier);
    Release(12, 18, kShiftModifier);
    EXPECT_EQ(Rows(10, 12),
              "0000000000333300\n"
              "0000000000300300\n"
              "0000000000333300\n");
    EXPECT_EQ(Rows(18, 20),
              "0000000000333000\n"
              "0000000000333000\n"
              "0000000000333000\n");
    EXPECT_EQ(editor.History().UndoPos(), 3);
    editor.Undo();
    EXPECT_EQ(Pixel(11, 19), 0);
    EXPECT_EQ(Pixel(11, 10), 3);
}

// Fill stops at another index and at the frame's edge; replace colour reaches every pixel of the
// clicked index, connected or not; the eraser paints index 0.
TEST_F(FrameEditorTest, FillReplaceAndEraser) {
    for (int y = 0; y < 32; ++y) {
        Pixel(4, y) = 1;  // a wall down the frame, left of it columns 0-3
    }
    Pixel(14, 30) = 1;
    PickColour(7);
    input.ToolKeyPressed('G');
    Press(0, 31);
    Release(0, 31);
    EXPECT_EQ(Rows(30, 31),
              "7777100000000010\n"
              "7777100000000000\n");
    EXPECT_EQ(Pixel(3, 0), 7);
    EXPECT_EQ(Pixel(5, 0), 0);
    EXPECT_EQ(editor.History().UndoPos(), 1);

    PickColour(2);
    input.ToolKeyPressed('R');
    Press(4, 7);  // index 1: the wall and the lone pixel
    EXPECT_EQ(Pixel(14, 30), 2);
    EXPECT_EQ(Pixel(4, 0), 2);
    EXPECT_EQ(Pixel(4, 31), 2);

    input.ToolKeyPressed('E');
    Press(4, 5);
    DragTo(0, 5);
    Release(0, 5);
    EXPECT_EQ(Rows(5, 5), "0000000000000000\n");
    EXPECT_EQ(editor.History().UndoPos(), 3);

    editor.Undo();
    editor.Undo();
    EXPECT_EQ(Rows(30, 31),
              "7777100000000010\n"
              "7777100000000000\n");
    editor.Undo();
    EXPECT_TRUE(std::ranges::all_of(session.sprite.Pixels, [](auto p) { return p != 7; }));
}

// A selection dragged partly out of the frame writes only what lies inside, clears where it was
// lifted from, and is one entry; flipping and Delete work on the marked pixels.
TEST_F(FrameEditorTest, SelectionMovedAcrossTheEdgeFlippedAndCleared) {
    Pixel(12, 0) = 1;
    Pixel(13, 0) = 2;
    Pixel(12, 1) = 3;
    Pixel(13, 1) = 4;
    input.ToolKeyPressed('M');
    Press(12, 0);
    DragTo(13, 1);
    Release(13, 1);
    EXPECT_EQ(input.Selection(), (FrameRect{12, 0, 2, 2}));

    input.FlipSelection(true);
    EXPECT_EQ(Rows(0, 1).substr(12, 4), "2100");
    input.FlipSelection(true);

    Press(12, 0);
    DragTo(15, 0);  // three to the right: one column stays inside
    EXPECT_EQ(Pixel(12, 0), 1) << "nothing written while the block floats";
    Release(15, 0);
    input.PlaceFloating();
    EXPECT_EQ(Rows(0, 2),
              "0000000000000001\n"
              "0000000000000003\n"
              "0000000000000000\n");
    EXPECT_EQ(input.Selection(), (FrameRect{15, 0, 1, 2}));

    input.DeleteSelection();
    EXPECT_EQ(Pixel(15, 0), 0);
    EXPECT_EQ(editor.History().UndoPos(), 4) << "flip, flip back, move, delete";
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(Rows(0, 1).substr(12, 4), "1200");
    EXPECT_EQ(Rows(0, 1).substr(17 + 12, 4), "3400");
}

// A pasted block floats at the given corner until placed; Escape drops it unwritten; a block
// larger than the frame is cut to it. The arrow keys move it before placing.
TEST_F(FrameEditorTest, PasteFloatsUntilPlacedAndIsCutToTheFrame) {
    PixelBlock block{3, 2, {1, 2, 3, 4, 5, 6}};
    input.Paste(block, {0, 0});
    EXPECT_EQ(input.Tool(), FrameTool::Select);
    EXPECT_EQ(input.Preview().size(), 6u);
    input.DropFloating();
    EXPECT_FALSE(input.Selection());
    EXPECT_TRUE(std::ranges::all_of(session.sprite.Pixels, [](auto p) { return p == 0; }));

    input.Paste(block, {0, 0});
    input.MoveSelection(14, 31);
    EXPECT_EQ(input.Preview().size(), 2u) << "only the part inside the frame shows";
    input.PlaceFloating();
    EXPECT_EQ(Pixel(14, 31), 1);
    EXPECT_EQ(Pixel(15, 31), 2);
    EXPECT_EQ(editor.History().UndoPos(), 1);

    // Ctrl+A, copy, paste somewhere else and place it with a click outside it.
    input.SelectAll();
    const auto whole = input.CopySelection();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width, 16);
    EXPECT_EQ(whole->height, 32);
    input.Paste(*whole, {-14, -31});
    Press(8, 8);
    Release(8, 8);
    EXPECT_EQ(Pixel(0, 0), 1);
    EXPECT_EQ(Pixel(1, 0), 2);
    EXPECT_EQ(Pixel(14, 31), 1) << "the frame outside the block is left alone";
    EXPECT_EQ(input.Selection(), (FrameRect{8, 8, 1, 1})) << "the click marks a new selection";

    // A block wider and taller than the frame keeps its top-left 16 x 32 pixels.
    PixelBlock wide = SolidBlock(40, 50, 4);
    wide.indices[15] = 9;
    wide.indices[16] = 8;
    input.Paste(wide, {0, 0});
    ASSERT_TRUE(input.Floating());
    EXPECT_EQ(input.Floating()->block.width, 16);
    EXPECT_EQ(input.Floating()->block.height, 32);
    EXPECT_EQ(input.Floating()->block.At(15, 0), 9);
    EXPECT_EQ(input.Floating()->block.At(0, 1), 4);
}

}  // namespace
}  // namespace kestrel
