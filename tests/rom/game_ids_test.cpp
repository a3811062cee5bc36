/*
 * Exercises the optional sprite pointer table, which maps the game's own IDs to sprite headers,
 * from the profile keys through opening, loading, listing, palette changes and saving. A session
 * indexes sprites either by slot, the position in the header block, or by game ID through the
 * table. The two orders differ in the shuffled game used here, and a pointer may also lead to a
 * header outside the block, which then has no slot. IndexByGameId is set before OpenRom
 * throughout.
 */
#include <gtest/gtest.h>

#include "rom/error.h"
#include "rom/game_ids.h"
#include "rom/game_profile.h"
#include "rom/rom_operations.h"
#include "rom/sprite_list.h"
#include "rom/tile_save.h"
#include "support/english_strings.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::En;
using test::ReadBytes;
using test::SyntheticGame;
using test::TempDir;
using test::WriteText;

TEST(SpritePointerKeys, BothOrNeitherWithinTheirRanges) {
    // Leaving out both keys is complete and gives 0, 0; one key alone or a value out of range
    // makes the whole profile incomplete. Counts run from 1 to 256, and 2.5 is taken as 2.
    // Hexadecimal is written &H400, so 0x400 is refused, and 2147483648 is one more than a 32-bit
    // signed offset can hold.
    const struct {
        const char* keys;
        bool complete;
        std::int32_t offset;
        std::int32_t count;
    } cases[] = {
        {"", true, 0, 0},
        {"SpritePointers=&H400\nSpritePointerCount=6", true, 0x400, 6},
        {"SpritePointers=1024\nSpritePointerCount=256", true, 1024, 256},
        {"SpritePointers=1024\nSpritePointerCount=1", true, 1024, 1},
        {"SpritePointers=1024\nSpritePointerCount=2.5", true, 1024, 2},
        {"SpritePointers=1024\nSpritePointerCount=0", false, 0, 0},
        {"SpritePointers=1024\nSpritePointerCount=257", false, 0, 0},
        {"SpritePointers=1024\nSpritePointerCount=-3", false, 0, 0},
        {"SpritePointers=0\nSpritePointerCount=6", false, 0, 0},
        {"SpritePointers=0x400\nSpritePointerCount=6", false, 0, 0},
        {"SpritePointers=2147483648\nSpritePointerCount=6", false, 0, 0},
        {"SpritePointers=1024", false, 0, 0},
        {"SpritePointerCount=6", false, 0, 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // The other keys are complete by themselves, so the outcome of each case depends on the
        // pointer keys alone.
        WriteText(dir / "p.ini", std::string("[GAME]\nName=G\nSpriteBank=16\n"
                                             "SpritePaletteHeaders=16\nSpriteCount=3\n") +
                                     c.keys + "\n");
        const auto profile = ReadGameProfile(dir / "p.ini", "GAME").profile;
        ASSERT_EQ(profile.has_value(), c.complete) << c.keys;
        if (profile) {
            EXPECT_EQ(profile->SpritePointers, c.offset) << c.keys;
            EXPECT_EQ(profile->SpritePointerCount, c.count) << c.keys;
        }
    }
}

TEST(SpritePointerKeys, TheTableMustLieInTheRom) {
    TempDir dir;
    const SyntheticGame game = test::ShuffledGameIds();
    const auto files = game.WriteTo(dir);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(files.rom));
    const std::string base = "[BPRE]\nName=G\nSpriteBank=4096\nSpritePaletteHeaders=2048\n";
    // An entry takes 4 bytes: two from size - 8 end exactly at the end of the file, while three
    // would need 12 bytes where 8 are left.
    const struct {
        std::int64_t offset;
        int count;
        OpenOutcome::Kind kind;
    } cases[] = {
        {size - 8, 2, OpenOutcome::Kind::Opened},
        {size - 8, 3, OpenOutcome::Kind::ProfileIncomplete},
        {size, 1, OpenOutcome::Kind::ProfileIncomplete},
    };
    for (const auto& c : cases) {
        WriteText(files.profile, base + "SpritePointers=" + std::to_string(c.offset) +
                                     "\nSpritePointerCount=" + std::to_string(c.count) + "\n");
        RomSession session;
        const OpenOutcome outcome = OpenRom(session, files.rom, files.profile, En());
        EXPECT_EQ(outcome.kind, c.kind) << c.offset << " " << c.count;
        if (c.kind == OpenOutcome::Kind::ProfileIncomplete) {
            EXPECT_EQ(outcome.message->text, En().Text(1200));
            // The refusal comes before the session takes the ROM as loaded.
            EXPECT_FALSE(session.rom.RomLoaded);
        }
    }
}

TEST(SpritePointerKeys, ATableTheRomLostSinceOpeningOnlyEmptiesTheGameIdLine) {
    TempDir dir;
    const SyntheticGame game = test::ShuffledGameIds();
    const auto files = game.WriteTo(dir);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(files.rom));
    // The table is placed in the last 8 bytes of the ROM, so cutting 4 bytes after opening removes
    // its second entry and no header.
    WriteText(files.profile,
              "[BPRE]\nName=G\nSpriteBank=4096\nSpritePaletteHeaders=2048\n"
              "SpriteCount=3\nSpritePointers=" +
                  std::to_string(size - 8) + "\nSpritePointerCount=2\n");
    // By slot the headers are found without the table, so loading goes on and just the IDs are
    // missing. By game ID, sprite 1 needs the lost entry, and both the load and the list fail.
    for (const bool byGameId : {false, true}) {
        RomSession session;
        session.IndexByGameId = byGameId;
        ASSERT_EQ(OpenRom(session, files.rom, files.profile, En()).kind, OpenOutcome::Kind::Opened);
        std::filesystem::resize_file(files.rom, static_cast<std::uintmax_t>(size - 4));
        const auto failure = LoadSpriteStructure(session, 1, 0);
        if (byGameId) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->text,
                      "Error 62 (Input past end of file) in procedure LoadSpriteStructure of "
                      "frmKestrel");
            EXPECT_THROW(BuildSpriteList(session), KestrelError);
        } else {
            EXPECT_FALSE(failure);
            EXPECT_FALSE(session.sprite.GameIdsRead);
            // SpriteCount=3 is the highest index, which makes four sprites, 0 to 3.
            EXPECT_EQ(BuildSpriteList(session).size(), 4u);
        }
        // Back to the full length, or the next pass would already be refused when it opens the
        // ROM.
        std::filesystem::resize_file(files.rom, static_cast<std::uintmax_t>(size));
    }
}

// Starts each test with the shuffled game written to disk and opened by slot; a test that wants
// game IDs calls Open(true) to start over.
class ShuffledGameIdsTest : public ::testing::Test {
  protected:
    ShuffledGameIdsTest() {
        files = game.WriteTo(dir);
        Open(false);
    }
    void Open(bool byGameId) {
        // The whole session is replaced so that no sprite or table of the earlier opening
        // survives. The index choice has to come after this, since the assignment would reset it.
        session = RomSession{};
        session.IndexByGameId = byGameId;
        EXPECT_EQ(OpenRom(session, files.rom, files.profile, En()).kind, OpenOutcome::Kind::Opened);
    }

    TempDir dir;
    SyntheticGame game = test::ShuffledGameIds();
    SyntheticGame::Files files;
    RomSession session;
};

TEST_F(ShuffledGameIdsTest, EachSlotShowsTheGameIdsPointingAtIt) {
    // Game IDs 1 and 5 share slot 2, and no ID points at slot 3. GameIdsRead is still true there,
    // which separates a table that was read without a match from one that is absent.
    const std::vector<int> expected[] = {{0}, {2}, {1, 5}, {}};
    for (std::uint8_t slot = 0; slot < 4; ++slot) {
        EXPECT_FALSE(LoadSpriteStructure(session, slot, 0));
        EXPECT_EQ(session.sprite.HeaderSlot, slot);
        EXPECT_TRUE(session.sprite.GameIdsRead);
        EXPECT_EQ(session.sprite.GameIds, expected[slot]) << int{slot};
    }
    EXPECT_EQ(session.sprite.GameIds, std::vector<int>{});
}

TEST_F(ShuffledGameIdsTest, WithoutThePointerTableTheGameIdLineStaysEmpty) {
    // Cuts the profile text from SpritePointers= to its end, which takes the count along. One key
    // left behind would make the profile incomplete.
    WriteText(files.profile, game.Profile().substr(0, game.Profile().find("SpritePointers=")));
    Open(true);
    // Asking for game IDs has no effect without a table: the highest index is slot 3 again, and
    // index 2 means slot 2.
    EXPECT_FALSE(IndexesByGameId(session));
    EXPECT_EQ(HighestIndex(session), 3);
    EXPECT_FALSE(LoadSpriteStructure(session, 2, 0));
    EXPECT_EQ(session.sprite.HeaderSlot, 2);
    EXPECT_FALSE(session.sprite.GameIdsRead);
    EXPECT_EQ(session.sprite.GameIds, std::vector<int>{});
}

TEST_F(ShuffledGameIdsTest, ByGameIdTheHeaderIsReadThroughItsPointer) {
    Open(true);
    ASSERT_TRUE(IndexesByGameId(session));
    // Six pointers, so IDs 0 to 5, against slots 0 to 3.
    EXPECT_EQ(HighestIndex(session), 5);
    // IDs 1 and 2 lead to slots 2 and 1, so reading an ID as a slot would give the wrong height or
    // palette. ID 3 leads to the moved header outside the block: it loads like the others but has
    // no slot. ID 4 is left out because its pointer is bad.
    const struct {
        std::uint8_t id;
        std::vector<int> gameIds;
        std::optional<std::uint8_t> slot;
        std::int16_t height;
        std::uint8_t palette;
    } cases[] = {
        {0, {0}, 0, 16, 0},    {1, {1, 5}, 2, 32, 2},
        {2, {2}, 1, 32, 1},    {3, {3}, std::nullopt, 32, 4},
        {5, {1, 5}, 2, 32, 2},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(LoadSpriteStructure(session, c.id, 0)) << int{c.id};
        const LoadedSprite& s = session.sprite;
        EXPECT_EQ(s.HeaderIndex, c.id);
        EXPECT_EQ(s.HeaderSlot, c.slot) << int{c.id};
        EXPECT_TRUE(s.GameIdsRead);
        EXPECT_EQ(s.GameIds, c.gameIds) << int{c.id};
        EXPECT_EQ(s.DecodedSlot, c.slot) << int{c.id};
        EXPECT_EQ(s.DecodedIndex, c.id);
        EXPECT_EQ(s.HeightB, c.height) << int{c.id};
        ASSERT_TRUE(s.Header);
        EXPECT_EQ(s.Header->PaletteNumber, c.palette) << int{c.id};
    }
    // The moved header keeps slot 1's frame table, so its frame 2 is slot 1's frame 2.
    EXPECT_FALSE(LoadSpriteStructure(session, 3, 2));
    EXPECT_EQ(session.sprite.GraphicsOffset, game.GraphicsOffset(1, 2));
    EXPECT_EQ(session.sprite.Header->StarterBytes, 0x2000);
}

TEST_F(ShuffledGameIdsTest, ABadPointerOrAnIdPastTheTableFailsLikeAnyBadOffset) {
    Open(true);
    // A good load comes first, so that the checks at the end have something to find unchanged.
    ASSERT_FALSE(LoadSpriteStructure(session, 1, 0));
    const auto bad = LoadSpriteStructure(session, 4, 0);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->text,
              "Error 63 (Offset outside the file) in procedure LoadSpriteStructure of frmKestrel");
    // ID 6 is the first past the six entries. It gets an error of its own, while ID 4 has an entry
    // whose pointer leads outside the file.
    const auto past = LoadSpriteStructure(session, 6, 0);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->text,
              "Error 405 (Game ID outside the sprite pointer table) in procedure "
              "LoadSpriteStructure of frmKestrel");
    // Neither failure reached the header: game ID 1's is still on show.
    EXPECT_EQ(session.sprite.GameIds, (std::vector<int>{1, 5}));
    EXPECT_EQ(session.sprite.HeaderIndex, 1);
}

TEST_F(ShuffledGameIdsTest, FrameLimitsFollowTheSlotAPointerLandsOn) {
    // BPR limits by slot: 19, 8, 11, 8.
    const std::uint8_t bySlot[] = {19, 8, 11, 8};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(FrameLimitOf(session, slot), bySlot[slot]) << slot;
    }
    Open(true);
    // Each ID takes the limit of its slot: 1 and 5 land on slot 2 and get 11, ID 2 lands on slot 1
    // and gets 8. IDs 3 and 4 have no slot and fall back to 26.
    const std::uint8_t byId[] = {19, 11, 8, 26, 26, 11};
    for (int id = 0; id < 6; ++id) {
        EXPECT_EQ(FrameLimitOf(session, id), byId[id]) << id;
    }
    // Past the table the limit falls back as well, without an error.
    EXPECT_EQ(FrameLimitOf(session, 6), 26);
    EXPECT_EQ(SlotOfIndex(session, 5), 2);
    EXPECT_EQ(SlotOfIndex(session, 3), std::nullopt);
}

TEST(SpritePointerKeys, OnlyAHeaderStartInsideTheBlockIsASlot) {
    OpenRomState state;
    state.SpriteBankOffset = 0x1000;
    state.bytSpriteMax = 3;
    // Headers are 36 bytes long and bytSpriteMax is the last slot, not a count: 3 * 36 bytes in is
    // slot 3, and 4 * 36 is already outside. Ten bytes in lies within the block but starts no
    // header, and one header before the block must not turn into a slot through a negative
    // quotient.
    const struct {
        std::int64_t offset;
        std::optional<std::uint8_t> slot;
    } cases[] = {
        {0x1000, 0},
        {0x1000 + 3 * 36, 3},
        {0x1000 + 4 * 36, std::nullopt},
        {0x1000 + 10, std::nullopt},
        {0x1000 - 36, std::nullopt},
        {-0x7FFFFF0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlotAt(state, c.offset), c.slot) << c.offset;
    }
}

TEST_F(ShuffledGameIdsTest, PaletteChangeByGameIdWritesTheHeaderThePointerNames) {
    Open(true);
    const auto before = ReadBytes(files.rom);
    const PaletteChangeOutcome outcome = ChangePalette(session, 3, 5, En());
    EXPECT_FALSE(outcome.message);
    // The whole file is compared, so a write to slot 3's header, which shares the number 3 with
    // this game ID, would show up as well as a missing one.
    auto expected = before;
    const auto moved = static_cast<std::size_t>(game.MovedHeaderOffset());
    expected[moved + 2] = 5;
    expected[moved + 12] = 0x04;  // palette 5: the low nibble becomes 5 - 1
    EXPECT_EQ(ReadBytes(files.rom), expected);

    // The bad pointer of ID 4 stops the change before anything is written, so the file still
    // equals the result of the first change.
    const auto refused = ChangePalette(session, 4, 5, En());
    ASSERT_TRUE(refused.message);
    EXPECT_NE(refused.message->text.find("Error 63"), std::string::npos);
    EXPECT_EQ(ReadBytes(files.rom), expected);
}

// Building the list reads the other sprites' headers too, and must not do so through the session's
// loaded sprite: the pixels on the canvas and the index they belong to have to survive it.
TEST_F(ShuffledGameIdsTest, SpriteListLeavesTheLoadedFrameAlone) {
    ASSERT_FALSE(LoadSpriteStructure(session, 2, 0));
    const std::vector<std::uint8_t> pixels = session.sprite.Pixels;
    BuildSpriteList(session);
    EXPECT_EQ(session.sprite.Pixels, pixels);
    EXPECT_EQ(session.sprite.DecodedIndex, 2);
}

TEST(SpritePointerKeys, TheSprite89TwinGoesBySlotNotByGameId) {
    SyntheticGame game("BPRE");
    // Ninety sprites make slot 89 the last one. Two pointers then lead to the same frame, ID 0
    // through the header in slot 89 and ID 1 through its moved copy, so neither ID is itself 89.
    game.AddPalette(0).AddSprites(90, test::SyntheticSprite{.width = 16, .height = 32});
    game.MovedHeader(89, 0);
    game.SpritePointers({SyntheticGame::PointerTo(game.HeaderOffset(89)),
                         SyntheticGame::PointerTo(game.MovedHeaderOffset())});
    const std::int64_t frame = game.GraphicsOffset(89, 0);
    // The twin is a second copy of sprite 89's frame, at a fixed distance that depends on the game
    // and its language letter.
    const std::int64_t twin = frame + Sprite89TwinDelta("BPR", 'E');
    for (const std::uint8_t id : {0, 1}) {
        TempDir dir;
        test::RomImage rom = game.Build();
        // The twin starts out with the frame's own bytes, so afterwards it shows whether the save
        // wrote there too. At 4 bits a pixel, 16 x 32 pixels take 256 bytes.
        const std::vector<std::uint8_t> copy(rom.Data().begin() + frame,
                                             rom.Data().begin() + frame + 256);
        rom.Bytes(static_cast<std::size_t>(twin), copy);
        rom.WriteTo(dir / "game.gba");
        WriteText(dir / "Sprites.ini", game.Profile());
        RomSession session;
        session.IndexByGameId = true;
        ASSERT_EQ(OpenRom(session, dir / "game.gba", dir / "Sprites.ini", En()).kind,
                  OpenOutcome::Kind::Opened);
        ASSERT_FALSE(LoadSpriteStructure(session, id, 0));
        std::ranges::fill(session.sprite.Pixels, 0x7);
        EXPECT_FALSE(SaveSprite(session, session.sprite.GraphicsOffset));
        const auto after = ReadBytes(dir / "game.gba");
        // Two pixels of colour 7 share a byte, which gives 0x77.
        const std::vector<std::uint8_t> written(256, 0x77);
        EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + frame, after.begin() + frame + 256),
                  written);
        // Game ID 0 lands on slot 89; game ID 1's header lies outside the block, so it is no
        // slot at all and its frame has no twin.
        EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + twin, after.begin() + twin + 256),
                  id == 0 ? written : copy)
            << int{id};
    }
}

}  // namespace
}  // namespace kestrel
