/*
 * Checks the texts of the sprite list against a small synthetic game whose game IDs and slots are
 * out of step. Each test opens the ROM anew in one of the two numberings, builds the rows and
 * compares their cells with written-out tables. The second test builds on the first: the window's
 * texts are derived from the list's, with only the second column differing when numbering is by
 * game ID.
 */
#include "display/sprite_list_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "rom/rom_operations.h"
#include "support/english_strings.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::En;

// The shuffled game's rows, by slot or by game ID.
class SpriteListTextsTest : public ::testing::Test {
  protected:
    SpriteListTextsTest() : files(game.WriteTo(dir)) {}
    // The numbering is chosen before the ROM is opened. A failed open is reported with EXPECT,
    // since ASSERT cannot be used in a function that returns a value.
    std::vector<SpriteListRow> Rows(bool byGameId) const {
        RomSession session;
        session.IndexByGameId = byGameId;
        EXPECT_EQ(OpenRom(session, files.rom, files.profile, En()).kind, OpenOutcome::Kind::Opened);
        return BuildSpriteList(session);
    }

    // The order of these members matters: files is initialised by writing game into dir, so both
    // must be built before it.
    test::TempDir dir;
    const test::SyntheticGame game = test::ShuffledGameIds();
    const test::SyntheticGame::Files files;
};

TEST_F(SpriteListTextsTest, RowsInBothNumberings) {
    const auto cells = [](const std::vector<SpriteListRow>& list) {
        std::vector<std::array<std::string, kSpriteListColumns>> all;
        for (const SpriteListRow& row : list) {
            all.push_back(SpriteListCells(row, true, En()));
        }
        return all;
    };
    // Eight digits and the terminator fill the buffer exactly, which suits offsets below 4 GiB.
    const auto hex = [](std::int64_t offset) {
        char text[9];
        std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(offset));
        return std::string(text);
    };
    using Row = std::array<std::string, kSpriteListColumns>;
    EXPECT_EQ(cells(Rows(false)),
              (std::vector<Row>{
                  {"0", "0", hex(game.HeaderOffset(0)), "16 x 16", "0", "19", "loads"},
                  {"1", "2", hex(game.HeaderOffset(1)), "16 x 32", "1", "8", "loads"},
                  {"2", "1, 5", hex(game.HeaderOffset(2)), "32 x 32", "2", "11", "loads"},
                  {"3", "-", hex(game.HeaderOffset(3)), "16 x 16", "3", "8", "loads"},
              }));
    // Game IDs 1 and 5 share slot 2, so its row appears twice here, while slot 3, which no game ID
    // uses, is missing.
    const std::vector<SpriteListRow> byGameId = Rows(true);
    EXPECT_EQ(cells(byGameId),
              (std::vector<Row>{
                  {"0", "0", hex(game.HeaderOffset(0)), "16 x 16", "0", "19", "loads"},
                  {"1", "1, 5", hex(game.HeaderOffset(2)), "32 x 32", "2", "11", "loads"},
                  {"2", "2", hex(game.HeaderOffset(1)), "16 x 32", "1", "8", "loads"},
                  {"3", "3", hex(game.MovedHeaderOffset()), "16 x 32", "4", "26", "loads"},
                  {"4", "4", "-", "-", "-", "26", "fails"},
                  {"5", "1, 5", hex(game.HeaderOffset(2)), "32 x 32", "2", "11", "loads"},
              }));
    // Game ID 3 has a header that belongs to none of the slots, so the row has details but no
    // slot.
    EXPECT_EQ(byGameId[3].slot, std::nullopt);
    EXPECT_EQ(byGameId[5].slot, 2);
    EXPECT_EQ(SpriteListCaptions(true, En())[0], "Game ID");
    EXPECT_EQ(SpriteListCaptions(false, En())[0], "Slot");
}

TEST_F(SpriteListTextsTest, TheWindowNamesTheSlotBesideAGameId) {
    using Row = std::array<std::string, kSpriteListColumns>;
    EXPECT_EQ(SpriteListWindowCaptions(false, En()), SpriteListCaptions(false, En()));
    EXPECT_EQ(SpriteListWindowCaptions(true, En()),
              (Row{"Game ID", "Slot", "Header", "Size", "Palette #", "Last frame", "Frame 0"}));
    for (const SpriteListRow& row : Rows(false)) {
        EXPECT_EQ(SpriteListWindowCells(row, false, true, En()), SpriteListCells(row, true, En()));
    }
    const std::vector<SpriteListRow> rows = Rows(true);
    // The slot expected for each game ID: 1 leads to slot 2 and 2 to slot 1, and the dashes are
    // the moved header and the sprite that fails.
    const char* const slots[] = {"0", "2", "1", "-", "-", "2"};
    // Has to stop the test on a mismatch, because the loop indexes slots by row.
    ASSERT_EQ(rows.size(), std::size(slots));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row expected = SpriteListCells(rows[r], true, En());
        expected[1] = slots[r];
        EXPECT_EQ(SpriteListWindowCells(rows[r], true, true, En()), expected) << r;
    }
}

}  // namespace
}  // namespace kestrel
