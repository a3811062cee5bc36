// Undo and Redo of canvas edits, driven through the same events as the window's.

#include <utility>
#include <vector>

#include "display/editor_fixture.h"

namespace kestrel {
namespace {

using UndoRedo = test::EditorTest;

TEST_F(UndoRedo, UndoAndRedoOneEditWithTheCommandsEnabledInTurn) {
    Cell(3, 4) = 3;
    PickColour(7);
    ClickCell(3, 4, kLeftButton);
    session.Changed = false;  // Undo and Redo leave it alone in either state
    views.images.clear();

    editor.Undo();
    EXPECT_EQ(Cell(3, 4), 3);
    EXPECT_FALSE(editor.UndoEnabled());
    EXPECT_TRUE(editor.RedoEnabled());
    ASSERT_EQ(views.images.size(), 2u);
    EXPECT_EQ(views.images[0].view, View::picEditTile);
    EXPECT_EQ(views.images[1].view, View::picViewSprite);

    editor.Redo();
    EXPECT_EQ(Cell(3, 4), 7);
    EXPECT_TRUE(editor.UndoEnabled());
    EXPECT_FALSE(editor.RedoEnabled());
    EXPECT_FALSE(session.Changed);
}

TEST_F(UndoRedo, NewPaintAfterUndosDropsTheUndoneEntries) {
    PickColour(1);
    Hover(0, 0);
    editor.CanvasMouseDown(kLeftButton, Middle(0), Middle(0));
    Hover(1, 0, kLeftButton);
    Hover(2, 0, kLeftButton);
    editor.CanvasMouseUp(kLeftButton, Middle(2), Middle(0));
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(editor.CanvasX(), 1);
    ClickCell(5, 5, kLeftButton);

    EXPECT_EQ(editor.History().UndoPos(), 2);
    EXPECT_EQ(editor.History().UndoTop(), 2);
    EXPECT_TRUE(editor.RedoEnabled()) << "a push leaves Redo as it was";
    const std::vector<std::uint8_t> before = session.sprite.Pixels;
    views.images.clear();
    editor.Redo();
    EXPECT_EQ(session.sprite.Pixels, before);
    EXPECT_TRUE(views.images.empty());

    editor.Undo();
    editor.Undo();
    EXPECT_EQ(Cell(0, 0), 0);
    EXPECT_EQ(Cell(5, 5), 0);
    EXPECT_EQ(Cell(1, 0), 0) << "undone before the new paint, never redone";
}

TEST_F(UndoRedo, RepaintingACellOfTheSameColourIsAnEntryOfItsOwn) {
    PickColour(4);
    Hover(0, 0);
    editor.CanvasMouseDown(kLeftButton, Middle(0), Middle(0));
    Hover(1, 0, kLeftButton);
    Hover(0, 0, kLeftButton);  // again colour 4 over colour 4
    editor.CanvasMouseUp(kLeftButton, Middle(0), Middle(0));
    ASSERT_EQ(editor.History().UndoPos(), 3);

    editor.Undo();
    EXPECT_EQ(Cell(0, 0), 4);
    editor.Undo();
    EXPECT_EQ(Cell(1, 0), 0);
    editor.Undo();
    EXPECT_EQ(Cell(0, 0), 0);
}

TEST_F(UndoRedo, PressAfterUndoPaintsTheUndoneCellNotTheOneUnderTheMouse) {
    PickColour(9);
    ClickCell(1, 1, kLeftButton);
    Hover(5, 5);
    editor.Undo();
    EXPECT_EQ(editor.CanvasX(), 1);
    EXPECT_EQ(editor.CanvasY(), 1);
    editor.CanvasMouseDown(kLeftButton, Middle(5), Middle(5));
    EXPECT_EQ(Cell(1, 1), 9);
    EXPECT_EQ(Cell(5, 5), 0);
}

TEST_F(UndoRedo, ClearedHistoryRedoesNothing) {
    PickColour(2);
    ClickCell(0, 0, kLeftButton);
    ClickCell(1, 0, kLeftButton);
    editor.Undo();
    editor.Undo();
    editor.ClearUndoHistory();
    EXPECT_FALSE(editor.UndoEnabled());
    EXPECT_FALSE(editor.RedoEnabled());
    editor.Redo();
    editor.Undo();
    EXPECT_EQ(Cell(0, 0), 0);
    EXPECT_EQ(Cell(1, 0), 0);
    EXPECT_EQ(editor.History().UndoPos(), 0);
}

// Edit i paints the next cell of a walk that goes back and forth over the tile row by row, each
// step to a neighbouring cell, during one long drag; after more than a thousand edits the newest
// thousand undo one by one back to the oldest kept, and redo again.
TEST_F(UndoRedo, ThousandNewestEditsStayUndoable) {
    constexpr int kEdits = 1234;
    const auto walk = [](int i) {
        const int p = i % 126;
        const int at = p < 64 ? p : 126 - p;
        const int row = at / 8;
        return std::pair{row % 2 == 0 ? at % 8 : 7 - at % 8, row};
    };
    std::vector<std::vector<std::uint8_t>> after;  // the tile after each edit, [0] before any
    const auto tile = [&] {
        return std::vector<std::uint8_t>(session.sprite.Pixels.begin(),
                                         session.sprite.Pixels.begin() + 64);
    };
    after.push_back(tile());
    Hover(0, 0);
    editor.CanvasMouseDown(kLeftButton, Middle(0), Middle(0));
    after.push_back(tile());
    for (int i = 1; i < kEdits; ++i) {
        PickColour((i * 5 + 3) % 16);
        const auto [x, y] = walk(i);
        Hover(x, y, kLeftButton);
        after.push_back(tile());
    }
    const auto [lastX, lastY] = walk(kEdits - 1);
    editor.CanvasMouseUp(kLeftButton, Middle(lastX), Middle(lastY));
    EXPECT_EQ(editor.History().UndoPos(), UndoHistory::kCapacity);
    EXPECT_EQ(editor.History().UndoTop(), UndoHistory::kCapacity);

    for (int k = 1; k <= UndoHistory::kCapacity; ++k) {
        editor.Undo();
        ASSERT_EQ(tile(), after[kEdits - k]) << "undo " << k;
    }
    EXPECT_FALSE(editor.UndoEnabled());
    editor.Undo();
    EXPECT_EQ(tile(), after[kEdits - UndoHistory::kCapacity]) << "the oldest edits stay";

    for (int k = UndoHistory::kCapacity - 1; k >= 0; --k) {
        editor.Redo();
        ASSERT_EQ(tile(), after[kEdits - k]) << "redo to " << k;
    }
    EXPECT_FALSE(editor.RedoEnabled());
    ClickCell(3, 3, kLeftButton);  // a push at the boundary again
    editor.Undo();
    EXPECT_EQ(tile(), after[kEdits]);
    EXPECT_EQ(editor.History().UndoPos(), UndoHistory::kCapacity - 1);
}

}  // namespace
}  // namespace kestrel
