// Choosing the canvas's tile in the sprite view and the painting colour in the palette picker.

#include <functional>

#include "display/editor_fixture.h"

namespace kestrel {
namespace {

using Pickers = test::EditorTest;

TEST_F(Pickers, SpriteViewClickSelectsTheTileAndEmptiesTheHistory) {
    for (int round = 0; round < 2; ++round) {  // the second time tile 5 is already selected
        ClickCell(0, 0, kLeftButton);
        ASSERT_TRUE(editor.UndoEnabled());
        editor.Undo();
        ASSERT_TRUE(editor.RedoEnabled());
        views.images.clear();

        editor.ViewSpriteMouseMove(0, 20, 40);
        editor.ViewSpriteClick();
        EXPECT_EQ(editor.ViewTileX(), 1);
        EXPECT_EQ(editor.ViewTileY(), 2);
        EXPECT_EQ(editor.SelectedTile(), 5);
        EXPECT_EQ(editor.SelectedTileLeft(), 16);
        EXPECT_EQ(editor.SelectedTileTop(), 32);
        EXPECT_EQ(editor.History().UndoPos(), 0);
        EXPECT_FALSE(editor.UndoEnabled());
        EXPECT_FALSE(editor.RedoEnabled());
        ASSERT_EQ(views.images.size(), 1u);
        EXPECT_EQ(views.images[0].view, View::picEditTile);
    }
}

// A button held on the sprite view while the mouse leaves it keeps the nearest tile, and a
// frame loaded between the move and the click still gets a tile of its own.
TEST_F(Pickers, SpriteViewNeverSelectsATileOutsideTheFrame) {
    struct Case {
        float x, y;
        std::int32_t columnsAtClick, rowsAtClick;
        std::int32_t tile;
    };
    const Case cases[] = {
        {-40, -3, 2, 4, 0}, {500, 5, 2, 4, 1}, {20, 900, 2, 4, 7},
        {31, 63, 2, 4, 7},  {20, 40, 1, 1, 0}, {20, 40, 1, 8, 2},
    };
    for (const Case& c : cases) {
        session = test::FrameSession(2, 4);
        editor.ViewSpriteMouseMove(kLeftButton, c.x, c.y);
        session = test::FrameSession(c.columnsAtClick, c.rowsAtClick);
        editor.ViewSpriteClick();
        EXPECT_EQ(editor.SelectedTile(), c.tile) << c.x << ", " << c.y;
    }
}

TEST_F(Pickers, PaletteSwatchesNumberTwoPerRow) {
    struct Case {
        float x, y;
        std::uint8_t index;
        const char* caption;
    };
    const Case cases[] = {
        {20, 20, 3, "Index: 03"}, {5, 120, 14, "Index: 0E"}, {31, 127, 15, "Index: 0F"},
        {0, 0, 0, "Index: 00"},   {-50, 70, 8, "Index: 08"}, {60, 300, 15, "Index: 0F"},
    };
    for (const Case& c : cases) {
        editor.PaletteMouseMove(0, c.x, c.y);
        EXPECT_EQ(editor.MouseOverColorSwatch(), Rgb(c.index)) << c.caption;
        EXPECT_EQ(editor.PaletteCol() + editor.PaletteRow() * 2, c.index) << c.caption;
        editor.PaletteClick();
        EXPECT_EQ(editor.SelectedColor(), c.index);
        EXPECT_EQ(editor.SelectedColorSwatch(), Rgb(c.index)) << c.caption;
        EXPECT_EQ(editor.PaletteIndexCaption(), c.caption);
    }
}

TEST_F(Pickers, SwatchesStartInTheWindowColourAndResetToTheGivenOne) {
    EXPECT_EQ(editor.SelectedColorSwatch(), test::kWindowColour);
    EXPECT_EQ(editor.MouseOverColorSwatch(), test::kWindowColour);
    PickColour(11);
    editor.ResetSelectedColor(kWhiteScreenColour);
    EXPECT_EQ(editor.SelectedColor(), 0);
    EXPECT_EQ(editor.SelectedColorSwatch(), kWhiteScreenColour);
    EXPECT_EQ(editor.PaletteIndexCaption(), "Index: 00");
}

TEST_F(Pickers, DrawPaletteKeepsTheConvertedColours) {
    editor.DrawPalette();
    ASSERT_EQ(views.images.size(), 1u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(editor.PaletteBits()[i], GbaColorToDib(session.sprite.Palette[i])) << i;
    }
}

// What the window shows of the canvas's own state it learns from the editor, never by asking
// after a command: each change of the tile, the colour or the Mouse Over swatch is told, also
// when another view or a colour edit made it.
TEST_F(Pickers, EveryChangeOfTheShownStateIsToldToTheWindow) {
    struct Window : EditorViewObserver {
        void EditorViewChanged() override { ++told; }
        int told = 0;
    } window;
    editor.SetViewObserver(&window);
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<bool()> shown;
    } cases[] = {
        {"tile", [&] { SelectTile(1, 3); }, [&] { return editor.SelectedTileTop() == 48; }},
        {"swatch under the mouse", [&] { editor.PaletteMouseMove(0, Middle(1), Middle(2)); },
         [&] { return editor.MouseOverColorSwatch() == Rgb(5); }},
        {"colour picked", [&] { editor.PaletteClick(); },
         [&] { return editor.PaletteIndexCaption() == "Index: 05"; }},
        {"colour from another view", [&] { editor.SelectColour(9); },
         [&] { return editor.SelectedColorSwatch() == Rgb(9); }},
        {"colour edited", [&] { document.SetColour(9, 0x7FFF, nullptr); },
         [&] { return editor.SelectedColorSwatch() == GbaColorToRgb(0x7FFF); }},
        {"colour reset", [&] { editor.ResetSelectedColor(test::kWindowColour); },
         [&] { return editor.PaletteIndexCaption() == "Index: 00"; }},
    };
    for (const auto& c : cases) {
        window.told = 0;
        c.act();
        EXPECT_TRUE(c.shown()) << c.what;
        EXPECT_GE(window.told, 1) << c.what;
    }
    editor.SetViewObserver(nullptr);
    window.told = 0;
    SelectTile(0, 0);
    EXPECT_EQ(window.told, 0) << "no observer, nobody told";
}

}  // namespace
}  // namespace kestrel
