/*
 * Tests the two halves of an animation preview: AnimationSequence counts through frame numbers and
 * turns a speed into a timer interval, and AnimationFrame makes the picture for a number. The
 * sequence needs no ROM; the pictures come from a generated one with a frame that cannot be read.
 */
#include "display/animation.h"

#include <gtest/gtest.h>

#include "display/drawing.h"
#include "rom/rom_operations.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

TEST(AnimationSequence, AdvancesAndWrapsAtTheLimit) {
    AnimationSequence sequence;
    // The limit is the last frame number and not a count, so 2 gives the three frames 0, 1 and 2.
    sequence.SetLimit(2);
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        shown.push_back(sequence.Frame());
        sequence.Advance();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    sequence.SetLimit(0);
    // Seven advances ended on frame 1, which is beyond the new limit; the next step must still
    // give 0.
    sequence.Advance();
    EXPECT_EQ(sequence.Frame(), 0);
}

TEST(AnimationSequence, SpeedIsClampedAndGivesTheInterval) {
    AnimationSequence sequence;
    EXPECT_EQ(sequence.Fps(), 8);
    // The interval is 1000 / fps without its fraction, and the speed is kept from 1 to 30: 0
    // counts as 1 and gives 1000, 99 counts as 30 and gives 33.
    const std::pair<int, int> cases[] = {{8, 125},  {1, 1000}, {30, 33},
                                         {0, 1000}, {99, 33},  {3, 333}};
    for (const auto& [fps, ms] : cases) {
        sequence.SetFps(fps);
        EXPECT_EQ(sequence.IntervalMs(), ms) << fps;
    }
}

// The current frame shows its unsaved paint; the others come from the ROM; a frame that cannot
// be read is missing, and the session itself never changes.
TEST(AnimationFrame, CurrentFromTheBuffersOthersFromTheRom) {
    test::TempDir dir;
    test::SyntheticGame game("AXVE");
    game.AddPalette(0).AddSprite(test::SyntheticSprite{.width = 16, .height = 16, .frames = 3});
    const auto files = game.WriteTo(dir);
    // Frame 2's graphics pointer leads nowhere.
    test::RomImage rom = game.Build();
    rom.Bytes(static_cast<std::size_t>(game.FrameEntryOffset(0, 2)), {0xFF, 0xFF, 0xFF, 0xFF});
    rom.WriteTo(files.rom);
    RomSession session;
    ASSERT_EQ(OpenRom(session, files.rom, files.profile, StringTable::English()).kind,
              OpenOutcome::Kind::Opened);
    ASSERT_FALSE(LoadSpriteStructure(session, 0, 1));
    session.sprite.Pixels[0] = 15;
    const RomSession before = session;

    const auto current = AnimationFrame(session, 1);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->width, 16);
    EXPECT_EQ(current->pixels[0], FrameImage(session.sprite)[0]);

    const auto other = AnimationFrame(session, 0);
    ASSERT_TRUE(other);
    // The session holds frame 1, so the expected picture of frame 0 is decoded in a copy.
    RomSession fresh = before;
    ASSERT_FALSE(LoadSpriteStructure(fresh, 0, 0));
    EXPECT_EQ(other->pixels, FrameImage(fresh.sprite));

    EXPECT_FALSE(AnimationFrame(session, 2));
    EXPECT_EQ(session.sprite.Pixels, before.sprite.Pixels);
    EXPECT_EQ(session.sprite.DecodedFrame, 1);
}

}  // namespace
}  // namespace kestrel
