// The frame editor's zoom, hit-testing and painting, on the 2 x 4 tile frame of the editor tests.

#include "display/frame_editor_input.h"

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
    FrameEditorInput input{document, editor, nullptr};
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
// without selecting it; Undo in the main window takes them back one by one.
TEST_F(FrameEditorTest, DragPaintsTheLineAcrossTilesIntoTheSharedHistory) {
    PickColour(6);
    input.MouseDown(kLeftButton, At(6), At(0));
    input.MouseMove(kLeftButton, At(11), At(0));
    input.MouseUp(kLeftButton, At(11), At(0));
    EXPECT_TRUE(session.Changed);
    EXPECT_TRUE(editor.UndoEnabled());
    EXPECT_EQ(editor.History().UndoPos(), 6);
    EXPECT_EQ(session.sprite.SelectedTile, 0);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(Pixel(x, 0), x >= 6 && x <= 11 ? 6 : 0) << x;
    }
    EXPECT_EQ(input.TakePainted().size(), 6u);
    EXPECT_TRUE(input.TakePainted().empty());
    EXPECT_EQ(input.Status(), "11, 0: 06");

    for (int x = 11; x >= 6; --x) {
        editor.Undo();
        EXPECT_EQ(Pixel(x, 0), 0) << x;
    }
    EXPECT_FALSE(editor.UndoEnabled());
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
}

}  // namespace
}  // namespace kestrel
