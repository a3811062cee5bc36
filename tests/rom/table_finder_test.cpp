/*
 * Tests the search that locates a game's sprite and palette tables from the bytes of its ROM
 * alone. A synthetic game puts the tables at known offsets, and the tests compare what
 * FindSpriteTables reports with those. They then add longer runs, decoys and extra references, or
 * pass cut, random and full-size files, for which finding nothing is a valid result. The last test
 * prints found tables as a profile section and reads it back through the normal profile lookup.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "rom/game_profile.h"
#include "rom/table_finder.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::RomImage;
using test::ScannableGame;
using test::SyntheticGame;
using test::TempDir;

// Returns a copy, because the image built here is gone when the function ends.
std::vector<std::uint8_t> BytesOf(const SyntheticGame& game) {
    return game.Build().Data();
}

// The range is half open: 7 to 27 gives 20 pointers, to slots 7 through 26.
std::vector<std::uint32_t> SlotPointers(const SyntheticGame& game, int from, int to) {
    std::vector<std::uint32_t> pointers;
    for (int slot = from; slot < to; ++slot) {
        pointers.push_back(SyntheticGame::PointerTo(game.HeaderOffset(slot)));
    }
    return pointers;
}

void ExpectTables(const std::optional<FoundTables>& found, const FoundTables& expected) {
    // The assertion leaves this helper when nothing was found, before the optional is dereferenced
    // below.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->SpriteBank, expected.SpriteBank);
    EXPECT_EQ(found->SpriteCount, expected.SpriteCount);
    EXPECT_EQ(found->SpritePointers, expected.SpritePointers);
    EXPECT_EQ(found->SpritePointerCount, expected.SpritePointerCount);
    EXPECT_EQ(found->SpritePaletteHeaders, expected.SpritePaletteHeaders);
    EXPECT_EQ(found->SpritePointersRef, expected.SpritePointersRef);
    EXPECT_EQ(found->SpritePaletteHeadersRef, expected.SpritePaletteHeadersRef);
}

// SpriteCount is the number of the last header slot, not a count, so 20 headers give 19.
// SpritePointerCount does count entries and is 20. The values are positional and must follow the
// field order of FoundTables.
constexpr FoundTables kScannable20{static_cast<std::int32_t>(SyntheticGame::kSpriteBank),
                                   19,
                                   static_cast<std::int32_t>(SyntheticGame::kSpritePointers),
                                   20,
                                   static_cast<std::int32_t>(SyntheticGame::kPaletteTable),
                                   static_cast<std::int32_t>(SyntheticGame::kSpritePointersRef),
                                   static_cast<std::int32_t>(SyntheticGame::kPaletteTableRef)};

TEST(TableFinder, FindsTheTablesTheProfileWouldName) {
    ExpectTables(FindSpriteTables(BytesOf(ScannableGame())), kScannable20);
}

TEST(TableFinder, TheHeaderBlockReachesBothWaysFromTheFirstEntrysHeader) {
    // The game IDs start in the middle of the block and skip its ends.
    SyntheticGame game = ScannableGame(30);
    // The pointers name slots 7 to 26 of 30. Slots 0 to 6 and 27 to 29 have no pointer and can be
    // found just by walking the header block in both directions, which gives the unchanged bank
    // offset and a last slot of 29.
    game.SpritePointers(SlotPointers(game, 7, 27));
    ExpectTables(FindSpriteTables(BytesOf(game)),
                 {kScannable20.SpriteBank, 29, kScannable20.SpritePointers, 20,
                  kScannable20.SpritePaletteHeaders, kScannable20.SpritePointersRef,
                  kScannable20.SpritePaletteHeadersRef});
}

// Of 27 entries with a reference to entry 20, 7 remain from there on, fewer than 16, so the run is
// cut to 20. Of 40 entries with the same reference, 20 remain, and the run keeps its full length.
TEST(TableFinder, ReferencesInsideARunEndItOnlyWhenFewerThan16EntriesRemain) {
    const struct {
        const char* name;
        int entries;          // header pointers in a row from kSpritePointers
        int referencedEntry;  // a code word names this entry too; -1 for none
        int count;
    } cases[] = {
        {"a second table of 7 directly after the first", 27, 20, 20},
        {"the same run without the second table's reference", 27, -1, 27},
        {"a constant naming an entry 20 before the end", 40, 20, 40},
        {"a run of 15", 15, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticGame game = ScannableGame(20);
        std::vector<std::uint32_t> pointers;
        for (int i = 0; i < c.entries; ++i) {
            // Wrapping at 20 lets a run be longer than the header block; several entries may name
            // the same header.
            pointers.push_back(SyntheticGame::PointerTo(game.HeaderOffset(i % 20)));
        }
        RomImage rom = game.SpritePointers(pointers).Build();
        if (c.referencedEntry >= 0) {
            // Entry 20 lies 4 * 20 = 80 bytes after the start of the table.
            rom.U32(0x210, SyntheticGame::PointerTo(SyntheticGame::kSpritePointers +
                                                    4 * c.referencedEntry));
        }
        const auto found = FindSpriteTables(rom.Data());
        if (c.count == 0) {
            // A run that is too short gives no result at all, rather than tables with a zero
            // count.
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->SpritePointerCount, c.count);
        EXPECT_EQ(found->SpritePointers, SyntheticGame::kSpritePointers);
    }
}

TEST(TableFinder, TheLongestRunWinsAndNoTableHasMoreThan256Entries) {
    const SyntheticGame game = ScannableGame(20);
    RomImage rom = game.Build();
    constexpr std::size_t kLongRun = 0x20000;
    // 300 entries outdo the game's own run of 20 and also pass the limit, so the count has to stop
    // at 256.
    for (std::size_t i = 0; i < 300; ++i) {
        rom.U32(kLongRun + 4 * i,
                SyntheticGame::PointerTo(game.HeaderOffset(static_cast<int>(i % 20))));
    }
    rom.U32(0x210, SyntheticGame::PointerTo(kLongRun));
    const auto found = FindSpriteTables(rom.Data());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->SpritePointers, static_cast<std::int32_t>(kLongRun));
    EXPECT_EQ(found->SpritePointerCount, 256);
    // The reported reference belongs to the winning run. The game's own reference word still names
    // the shorter table.
    EXPECT_EQ(found->SpritePointersRef, 0x210);
}

TEST(TableFinder, ThePaletteTableIsTheOneWhoseTagsTheHeadersUse) {
    RomImage rom = ScannableGame().Build();
    // A referenced run of palette-shaped entries whose tags no header uses, placed first.
    constexpr std::size_t kDecoy = 0x300;
    // An entry takes 8 bytes: a pointer, a 16-bit tag and a 16-bit zero. The four decoys carry the
    // tags 7 to 10.
    for (std::size_t i = 0; i < 4; ++i) {
        rom.U32(kDecoy + 8 * i, SyntheticGame::PointerTo(0x12000))
            .U16(kDecoy + 8 * i + 4, static_cast<std::uint16_t>(7 + i))
            .U16(kDecoy + 8 * i + 6, 0);
    }
    // Eight zero bytes at 0x320 close the decoy's run. The word at 0x204 gives the decoy a
    // reference that lies below the real table's at 0x208, so picking the first referenced table
    // would return the wrong one.
    rom.Fill(kDecoy + 32, 8, 0).U32(0x204, SyntheticGame::PointerTo(kDecoy));
    // A later word naming the real table again does not change its Ref, the lowest.
    rom.U32(0x3F0, SyntheticGame::PointerTo(SyntheticGame::kPaletteTable));
    ExpectTables(FindSpriteTables(rom.Data()), kScannable20);
}

// 258 bytes whose first word names offset 256, the start of the last, partial word.
std::vector<std::uint8_t> TailReference() {
    // 258 bytes are 64 whole words and 2 bytes more. Reading a full word at offset 256 would run
    // past the end.
    std::vector<std::uint8_t> bytes(258, 0xFF);
    const std::uint32_t word = SyntheticGame::PointerTo(256);
    std::memcpy(bytes.data(), &word, 4);
    return bytes;
}

TEST(TableFinder, AnyFileGivesNothingOrTablesInsideIt) {
    // The fixed seed makes the noise the same on each run, so a failure can be repeated.
    std::mt19937 random(20);
    std::vector<std::uint8_t> noise(1 << 20);
    for (auto& b : noise) {
        b = static_cast<std::uint8_t>(random());
    }
    const std::vector<std::uint8_t> game = BytesOf(ScannableGame());
    // The cut games keep valid references to tables that are now partly gone. With the bank at
    // 0x1000, a cut at 0x1100 leaves 256 bytes of it: seven headers of 36 bytes and 4 bytes of the
    // eighth.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"three bytes", {0x00, 0x00, 0x08}},
        {"all FF, not a multiple of 4", std::vector<std::uint8_t>(0x10003, 0xFF)},
        {"a word naming the last 4-aligned offset of a file of 4k + 2 bytes", TailReference()},
        {"1 MiB of noise", noise},
        {"a game cut inside its header block", {game.begin(), game.begin() + 0x1100}},
        {"a game cut inside its frame tables", {game.begin(), game.begin() + 0x4010}},
        {"a game cut one byte short", {game.begin(), game.end() - 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = FindSpriteTables(c.bytes);
        // Finding nothing passes too. What is tested is that reported tables end inside the file
        // and that the search survives the input.
        if (found) {
            const auto size = static_cast<std::int64_t>(c.bytes.size());
            // The + 1 turns the last slot number into a number of headers.
            EXPECT_LE(found->SpriteBank + 36 * (found->SpriteCount + 1), size);
            EXPECT_LE(found->SpritePointers + 4 * found->SpritePointerCount, size);
            EXPECT_LT(found->SpritePaletteHeaders, size);
        }
    }
}

TEST(TableFinder, The32MiBExtremesFindNothing) {
    // 32 MiB is the full cartridge address range of the console, and so the most a search has to
    // cover.
    std::vector<std::uint8_t> bytes(32 << 20, 0xFF);
    EXPECT_FALSE(FindSpriteTables(bytes));
    std::mt19937 random(32);
    // Random words fall into a 32 MiB address range about once in 128. Over 8,388,608 words, that
    // is some 65,000 chance pointers, none of which may add up to a table.
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        const std::uint32_t word = random();
        std::memcpy(bytes.data() + at, &word, 4);
    }
    EXPECT_FALSE(FindSpriteTables(bytes));
}

TEST(TableFinder, ThePrintedSectionReadsBackAsTheFoundTables) {
    TempDir dir;
    const FoundTables found = *FindSpriteTables(BytesOf(ScannableGame()));
    const std::string section = ProfileSectionText(found, "BPRJ", 1);
    // The text is compared exactly, with numbers in &H notation: &H13 is the last slot 19 and &H14
    // the 20 pointers.
    EXPECT_EQ(section,
              "[BPRJ-1]\nName=BPRJ revision 1\nSpriteBank=&H1000\nSpritePaletteHeaders=&H800\n"
              "SpriteCount=&H13\nSpritePointers=&H400\nSpritePointerCount=&H14\n"
              "SpritePointersRef=&H200\nSpritePaletteHeadersRef=&H208\n");
    test::WriteText(dir / "Sprites.ini", section);
    const ProfileLookup lookup = FindGameProfile(dir / "Sprites.ini", "BPRJ", 1);
    ASSERT_TRUE(lookup.profile);
    // ProfileOfTables builds the same profile without going through text, so a field lost or
    // changed in printing or parsing shows up as a difference here.
    const GameProfile expected = ProfileOfTables(found, "BPRJ revision 1");
    EXPECT_EQ(lookup.profile->Name, expected.Name);
    EXPECT_EQ(lookup.profile->SpriteBank, expected.SpriteBank);
    EXPECT_EQ(lookup.profile->SpritePaletteHeaders, expected.SpritePaletteHeaders);
    EXPECT_EQ(lookup.profile->SpriteCount, expected.SpriteCount);
    EXPECT_EQ(lookup.profile->SpritePointers, expected.SpritePointers);
    EXPECT_EQ(lookup.profile->SpritePointerCount, expected.SpritePointerCount);
    EXPECT_EQ(lookup.profile->SpritePointersRef, expected.SpritePointersRef);
    EXPECT_EQ(lookup.profile->SpritePaletteHeadersRef, expected.SpritePaletteHeadersRef);
    // Without a revision, both the section heading and the name lose it. The first 20 characters
    // are the 7 of the heading line, the 10 of the name line and "Spr".
    EXPECT_EQ(ProfileSectionText(found, "BPRJ", std::nullopt).substr(0, 20),
              "[BPRJ]\nName=BPRJ\nSpr");
}

}  // namespace
}  // namespace kestrel
