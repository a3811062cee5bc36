// The document's operations on a ROM (open, load, save, the palette number, the options): what
// each changes and what every observer, the one that asked included, is told; the canvas drawn
// from those notices alone.

#include "display/sprite_document.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/recording_views.h"
#include "display/sprite_editor.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using What = DocumentChange::What;

class Notices : public DocumentObserver {
  public:
    void DocumentChanged(const DocumentChange& change) override {
        seen.push_back({change.what, change.source});
    }
    struct Seen {
        What what;
        const DocumentObserver* source;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
};

// An AXV game of two sprites of 2 x 2 tiles, sprite 1 with three frames, open in a document
// with the main canvas and two more observers on it.
class DocumentOperations : public ::testing::Test {
  protected:
    DocumentOperations() {
        game.AddPalette(0).AddPalette(3);
        game.AddSprite({16, 16, 0, 0, 1}).AddSprite({16, 16, 0, 0, 3});
        files = game.WriteTo(dir);
        document.AddObserver(asking);
        document.AddObserver(watching);
    }
    ~DocumentOperations() override {
        document.RemoveObserver(watching);
        document.RemoveObserver(asking);
    }
    void Forget() {
        asking.seen.clear();
        watching.seen.clear();
        views.images.clear();
    }
    // Both observers saw exactly `expected`.
    void ExpectTold(const std::vector<Notices::Seen>& expected, const char* what) {
        EXPECT_EQ(asking.seen, expected) << what;
        EXPECT_EQ(watching.seen, expected) << what;
    }

    test::TempDir dir;
    test::SyntheticGame game{"AXVE"};
    test::SyntheticGame::Files files;
    SpriteDocument document;
    test::RecordingViews views;
    SpriteEditor editor{document, views, 0};
    Notices asking;
    Notices watching;
};

TEST_F(DocumentOperations, OpenLoadAndSaveTellEveryObserverAndTheCanvasDrawsFromThat) {
    const OpenOutcome opened = document.Open(files.rom, files.profile, StringTable::English());
    ASSERT_EQ(opened.kind, OpenOutcome::Kind::Opened);
    ExpectTold({{What::Opened, nullptr}, {What::Frame, nullptr}}, "open");
    EXPECT_EQ(views.Count(View::picViewSprite), 1);
    EXPECT_EQ(views.Count(View::picEditTile), 1);
    EXPECT_EQ(views.Count(View::picSelectPalette), 1);

    // A tile picked on the canvas gives way to the corner tile of the next frame loaded.
    editor.ViewSpriteMouseMove(0, 24, 24);
    editor.ViewSpriteClick();
    ASSERT_EQ(editor.SelectedTile(), 3);
    Forget();
    ASSERT_FALSE(document.LoadFrame(1, 2, &asking));
    ExpectTold({{What::Frame, &asking}}, "load");
    EXPECT_EQ(document.Session().sprite.DecodedIndex, 1);
    EXPECT_EQ(document.Session().sprite.DecodedFrame, 2);
    EXPECT_EQ(editor.SelectedTile(), 0);
    ASSERT_EQ(views.Count(View::picEditTile), 1);
    EXPECT_EQ(views.images.size(), 3u) << "each view once";

    // A load that fails keeps the frame on show; only the header records may have changed.
    Forget();
    EXPECT_TRUE(document.LoadFrame(1, 200, &asking));
    ExpectTold({{What::Header, &asking}}, "failed load");
    EXPECT_EQ(document.Session().sprite.DecodedFrame, 2);
    EXPECT_EQ(editor.SelectedTile(), 0);
    EXPECT_TRUE(views.images.empty()) << "the canvas keeps its pictures";

    ASSERT_TRUE(document.PaintPixel(0, 7, &asking));
    Forget();
    EXPECT_FALSE(document.Save(&asking));
    ExpectTold({{What::Saved, &asking}}, "save");
    EXPECT_EQ(test::ReadBytes(files.rom)[game.GraphicsOffset(1, 2)] & 0x0F, 7);
}

TEST_F(DocumentOperations, RomEditsAndOptionsAreTold) {
    ASSERT_EQ(document.Open(files.rom, files.profile, StringTable::English()).kind,
              OpenOutcome::Kind::Opened);
    Forget();
    const PaletteChangeOutcome changed = document.ChangePaletteNumber(0, 3, StringTable::English());
    EXPECT_FALSE(changed.message);
    EXPECT_EQ(test::ReadBytes(files.rom)[game.HeaderOffset(0) + 2], 3);
    ExpectTold({{What::Rom, nullptr}}, "palette number");

    Forget();
    document.SetKeepOriginal(false);
    document.SetIndexByGameId(true);
    EXPECT_FALSE(document.Session().writes.keepOriginal);
    EXPECT_TRUE(document.Session().IndexByGameId);
    ExpectTold({{What::Options, nullptr}, {What::Options, nullptr}}, "options");

    Forget();
    document.SetChanged(true, &asking);
    ExpectTold({{What::ChangedFlag, &asking}}, "changed");
}

// An open that fails tells nothing and keeps the open ROM.
TEST_F(DocumentOperations, AFailedOpenTellsNothing) {
    ASSERT_EQ(document.Open(files.rom, files.profile, StringTable::English()).kind,
              OpenOutcome::Kind::Opened);
    Forget();
    EXPECT_NE(document.Open(dir / "missing.gba", files.profile, StringTable::English()).kind,
              OpenOutcome::Kind::Opened);
    ExpectTold({}, "missing file");
    EXPECT_TRUE(views.images.empty());
    EXPECT_EQ(document.Session().rom.strCurrentROM, files.rom.string());
}

}  // namespace
}  // namespace kestrel
