// One frame, one history: colour edits beside paint steps, and what each view is told.

#include "display/sprite_document.h"

#include <vector>

#include "display/editor_fixture.h"

namespace kestrel {
namespace {

class ChangeLog : public DocumentObserver {
  public:
    void DocumentChanged(const DocumentChange& change) override { changes.push_back(change); }
    int Count(DocumentChange::What what) const {
        return static_cast<int>(std::ranges::count_if(
            changes, [what](const DocumentChange& c) { return c.what == what; }));
    }
    std::vector<DocumentChange> changes;
};

class DocumentTest : public test::EditorTest {
  protected:
    DocumentTest() { document.AddObserver(other); }
    ~DocumentTest() override { document.RemoveObserver(other); }
    ChangeLog other;
};

TEST_F(DocumentTest, ColourEditReducesRedrawsSetsChangedAndTellsTheOtherViews) {
    PickColour(5);
    views.images.clear();
    editor.EditColour(5, 0x12, 0xFF, 0x80);
    EXPECT_EQ(static_cast<std::uint16_t>(session.sprite.Palette[5]), 0x2 | 0x1F << 5 | 0x10 << 10);
    EXPECT_TRUE(session.sprite.PaletteEdited);
    EXPECT_TRUE(session.Changed);
    EXPECT_TRUE(editor.UndoEnabled());
    EXPECT_EQ(editor.SelectedColorSwatch(), Rgb(5));
    EXPECT_EQ(views.Count(View::picSelectPalette), 1);
    EXPECT_EQ(views.Count(View::picEditTile), 1);
    EXPECT_EQ(views.Count(View::picViewSprite), 1);
    EXPECT_EQ(other.Count(DocumentChange::What::Palette), 1);
}

TEST_F(DocumentTest, UndoAndRedoTakeColoursAndPaintBackInOrder) {
    const std::int16_t original = session.sprite.Palette[2];
    PickColour(2);
    ClickCell(1, 1, kLeftButton);
    editor.EditColour(2, 255, 255, 255);
    ClickCell(2, 1, kLeftButton);
    ASSERT_EQ(editor.History().UndoPos(), 3);

    editor.Undo();
    EXPECT_EQ(Cell(2, 1), 0);
    EXPECT_EQ(session.sprite.Palette[2], 0x7FFF);
    editor.Undo();
    EXPECT_EQ(session.sprite.Palette[2], original);
    EXPECT_EQ(Cell(1, 1), 2);
    EXPECT_EQ(editor.CanvasX(), 2) << "a colour step leaves the current cell alone";
    editor.Undo();
    EXPECT_EQ(Cell(1, 1), 0);
    EXPECT_FALSE(editor.UndoEnabled());

    editor.Redo();
    editor.Redo();
    EXPECT_EQ(session.sprite.Palette[2], 0x7FFF);
    EXPECT_EQ(Cell(2, 1), 0);
    editor.Redo();
    EXPECT_EQ(Cell(2, 1), 2);
    EXPECT_FALSE(editor.RedoEnabled());
}

// Another view paints through the document: the canvas redraws only for its own tile, the frame
// view always; the painting view is told of its own change too, named as its source.
TEST_F(DocumentTest, PaintFromAnotherViewRedrawsTheCanvasOnlyForItsTile) {
    SelectTile(1, 1);
    other.changes.clear();
    ASSERT_TRUE(document.PaintPixel(1 * 64 + 9, 4, &other));
    EXPECT_EQ(views.Count(View::picEditTile), 0);
    EXPECT_EQ(views.Count(View::picViewSprite), 1);
    ASSERT_TRUE(document.PaintPixel(3 * 64 + 9, 4, &other));
    EXPECT_EQ(views.Count(View::picEditTile), 1);
    ASSERT_EQ(other.changes.size(), 2u);
    for (const DocumentChange& change : other.changes) {
        EXPECT_EQ(change.what, DocumentChange::What::Pixels);
        EXPECT_EQ(change.source, &other);
    }
    EXPECT_EQ(other.changes[0].tile, 1);
    EXPECT_EQ(other.changes[1].tile, 3);
    EXPECT_FALSE(document.PaintPixel(session.sprite.PixelCount(), 4, &other))
        << "the extra element";
    EXPECT_EQ(document.History().UndoPos(), 2);

    // Undo in the main window takes back the other view's step without moving the canvas.
    Hover(6, 6);
    document.EnableUndoIfApplied(&other);
    editor.Undo();
    EXPECT_EQ(session.sprite.Pixels[3 * 64 + 9], 0);
    EXPECT_EQ(editor.CanvasX(), 1) << "9 is cell (1, 1) of tile 3";
    editor.Undo();
    EXPECT_EQ(session.sprite.Pixels[1 * 64 + 9], 0);
    EXPECT_EQ(editor.CanvasX(), 1) << "tile 1 is not the canvas's";
    EXPECT_EQ(other.Count(DocumentChange::What::Pixels), 4);
    EXPECT_EQ(std::ranges::count_if(other.changes,
                                    [this](const DocumentChange& c) {
                                        return c.what == DocumentChange::What::Pixels &&
                                               c.source != &other && c.source != nullptr;
                                    }),
              2)
        << "the two undos, the editor's own";
}

// One action's changes, the same pixel twice among them and a colour, go back and forth as one
// entry, byte-identical; the other views hear of each tile once; the canvas's own paint beside it
// stays one entry per cell.
TEST_F(DocumentTest, GroupIsOneEntryUndoneWhole) {
    ClickCell(0, 0, kLeftButton);
    const std::vector<std::uint8_t> pixelsBefore = session.sprite.Pixels;
    const auto paletteBefore = session.sprite.Palette;
    other.changes.clear();
    {
        EditGroup group(document, nullptr);
        document.PaintPixel(70, 5, nullptr);
        document.PaintPixel(71, 5, nullptr);
        document.PaintPixel(70, 9, nullptr);
        document.SetColour(3, 0x1234, nullptr);
        {
            EditGroup inner(document, nullptr);
            document.PaintPixel(200, 1, nullptr);
        }
        EXPECT_TRUE(other.changes.empty()) << "told when the group ends";
        EXPECT_EQ(document.History().UndoPos(), 1);
    }
    EXPECT_EQ(document.History().UndoPos(), 2);
    EXPECT_EQ(other.Count(DocumentChange::What::Pixels), 2) << "tiles 1 and 3";
    EXPECT_EQ(other.Count(DocumentChange::What::Palette), 1);
    const std::vector<std::uint8_t> pixelsAfter = session.sprite.Pixels;
    const auto paletteAfter = session.sprite.Palette;

    document.EnableUndoIfApplied(nullptr);
    editor.Undo();
    EXPECT_EQ(session.sprite.Pixels, pixelsBefore);
    EXPECT_EQ(session.sprite.Palette, paletteBefore);
    editor.Redo();
    EXPECT_EQ(session.sprite.Pixels, pixelsAfter);
    EXPECT_EQ(session.sprite.Palette, paletteAfter);
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(Cell(0, 0), 0);
    EXPECT_FALSE(editor.UndoEnabled());

    // An empty group records nothing.
    { EditGroup nothing(document, nullptr); }
    EXPECT_EQ(document.History().UndoPos(), 0);

    // While a group is open Undo waits; a group the history was cleared under (another frame
    // loaded meanwhile) is not recorded, as its places belong to the frame gone.
    PickColour(5);
    ClickCell(1, 0, kLeftButton);
    {
        EditGroup stroke(document, nullptr);
        document.PaintPixel(100, 4, nullptr);
        editor.Undo();
        EXPECT_EQ(Cell(1, 0), 5);
        editor.ClearUndoHistory();
        document.PaintPixel(101, 4, nullptr);
    }
    EXPECT_EQ(document.History().UndoPos(), 0);
    EXPECT_FALSE(editor.UndoEnabled());
}

// The bound is 1000 entries, a group counting one: after 2001 groups the oldest 1001 are gone
// and the other 1000 undo, each whole, back to the frame as group 1000 left it.
TEST_F(DocumentTest, GroupsCountOneTowardsTheBound) {
    const auto colour = [](int k) { return static_cast<std::uint8_t>(k % 15 + 1); };
    for (int k = 0; k <= 2 * UndoHistory::kCapacity; ++k) {
        EditGroup group(document, nullptr);
        document.PaintPixel(static_cast<std::size_t>(k % 256), colour(k), nullptr);
        document.PaintPixel(300, colour(k), nullptr);
    }
    document.EnableUndoIfApplied(nullptr);
    EXPECT_EQ(document.History().UndoPos(), UndoHistory::kCapacity);
    int undos = 0;
    while (editor.UndoEnabled()) {
        editor.Undo();
        ++undos;
    }
    EXPECT_EQ(undos, UndoHistory::kCapacity);
    EXPECT_EQ(session.sprite.Pixels[300], colour(1000));
    EXPECT_EQ(session.sprite.Pixels[0], colour(768)) << "pixel 0's last write up to group 1000";
    EXPECT_EQ(session.sprite.Pixels[232], colour(1000)) << "1000 = 3 * 256 + 232";
    EXPECT_EQ(session.sprite.Pixels[233], colour(745)) << "group 1001 was undone";
}

}  // namespace
}  // namespace kestrel
