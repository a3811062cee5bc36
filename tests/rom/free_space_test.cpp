#include <gtest/gtest.h>

#include <algorithm>

#include "rom/free_space.h"
#include "rom/rom_operations.h"
#include "support/english_strings.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;

constexpr std::int64_t kTail = 0x2000;
constexpr std::size_t kLooseRun = 0x2001;  // 300 bytes of FF between the tables, unaligned

// A game whose FF lies where it is free and where it is not: the tail, a loose run between the
// tables, a frame of all-FF tiles, an all-FF palette and a frame table entry of FF.
struct FreeSpaceGame {
    TempDir dir;
    SyntheticGame game{"KSTE"};
    RomSession session;

    FreeSpaceGame() {
        game.AddPalette(0)
            .AddPalette(3)
            .AddSprites(2, SyntheticSprite{.width = 16, .height = 32})
            .AddSprite({.width = 32, .height = 32, .paletteNumber = 3});
        game.FreeTail(kTail);
        test::RomImage rom = game.Build();
        rom.Fill(kLooseRun, 300, 0xFF);
        rom.Fill(static_cast<std::size_t>(game.GraphicsOffset(2, 0)), 512, 0xFF);
        rom.Fill(static_cast<std::size_t>(game.ColoursOffset(1)), 32, 0xFF);
        // Unrelated words that read as pointers into the tail leave it free.
        rom.U32(0x3000, SyntheticGame::PointerTo(game.FreeTailOffset() + 0x40));
        rom.WriteTo(dir / "game.gba");
        test::WriteText(dir / "Sprites.ini", game.Profile());
        EXPECT_EQ(OpenRom(session, dir / "game.gba", dir / "Sprites.ini", test::En()).kind,
                  OpenOutcome::Kind::Opened);
    }
};

TEST(FreeSpace, RunsAreAlignedFFOutsideEverythingTheGameUses) {
    FreeSpaceGame g;
    const RomView rom(g.dir / "game.gba");
    const std::vector<FreeRun> runs = FindFreeSpace(rom, g.session);
    // The loose run starts at the next 4-aligned byte and keeps 16 bytes off the used byte
    // after it; the tail runs to the end of the file.
    const std::vector<FreeRun> expected{{0x2004, 300 - 3 - 16}, {g.game.FreeTailOffset(), kTail}};
    EXPECT_EQ(runs, expected);
    for (const FreeRun& used : UsedRanges(rom, g.session)) {
        for (const FreeRun& run : runs) {
            EXPECT_TRUE(run.offset + run.size <= used.offset ||
                        used.offset + used.size <= run.offset)
                << run.offset << " overlaps " << used.offset;
        }
    }
    // Tables, the header block, each sprite's frame table and tiles, every palette.
    const auto covers = [&](std::int64_t offset, std::int64_t size) {
        return std::ranges::any_of(UsedRanges(rom, g.session), [&](const FreeRun& u) {
            return u.offset <= offset && offset + size <= u.offset + u.size;
        });
    };
    EXPECT_TRUE(covers(SyntheticGame::kSpriteBank, 3 * 36));
    EXPECT_TRUE(covers(SyntheticGame::kPaletteTable, 3 * 8));
    EXPECT_TRUE(covers(g.game.FrameEntryOffset(2, 0), 27 * 8));
    EXPECT_TRUE(covers(g.game.GraphicsOffset(2, 0), 512));
    EXPECT_TRUE(covers(g.game.ColoursOffset(1), 32));
}

TEST(FreeSpace, TheHighestRunThatHoldsTheRequestIsChosen) {
    FreeSpaceGame g;
    const RomView rom(g.dir / "game.gba");
    const std::vector<FreeRun> runs = FindFreeSpace(rom, g.session);
    const struct {
        std::int64_t bytes;
        std::optional<std::int64_t> at;
    } cases[] = {
        {1, g.game.FreeTailOffset()},
        {kTail, g.game.FreeTailOffset()},
        {kTail + 1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceInFreeSpace(runs, c.bytes), c.at) << c.bytes;
    }
    const std::vector<FreeRun> two{{0x100, 0x400}, {0x800, 0x200}};
    EXPECT_EQ(PlaceInFreeSpace(two, 0x200), 0x800);
    EXPECT_EQ(PlaceInFreeSpace(two, 0x300), 0x100);
}

}  // namespace
}  // namespace kestrel
