/*
 * Runs kestrel-cli on small synthetic ROMs whose game IDs are in another order than their sprite
 * slots, and checks that --by-id reaches the header an ID's pointer names while plain numbers
 * still mean slots. The fixture writes the ROM and its profile afresh for each test, and Run puts
 * both on the command line. Tests then compare exit codes, exact output and ROM bytes. The ROM
 * file is the state that commands within a test share, so snapshots are taken just before the step
 * they judge. The sheet test builds a game of its own instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::SyntheticGame;
using test::TempDir;
using test::WriteText;

// Holds one ROM with every kind of game ID these tests need: IDs with a slot, two IDs for one
// slot, an ID whose header is in no slot, and an ID with no header.
class CliGameIds : public ::testing::Test {
  protected:
    CliGameIds() { files = game.WriteTo(dir); }

    // kestrel-cli --profile P COMMAND ROM WORDS...
    test::CliResult Run(const std::string& command, std::vector<std::string> words) const {
        words.insert(words.begin(),
                     {"--profile", files.profile.string(), command, files.rom.string()});
        return RunCli(words);
    }

    TempDir dir;
    // Game IDs 0, 1, 2 and 5 are slots 0, 2, 1 and 2. ID 3 points to a moved header outside the
    // slots, ID 4 has no header, and slot 3 has no ID. The expected texts below depend on this
    // layout.
    SyntheticGame game = test::ShuffledGameIds();
    SyntheticGame::Files files;
};

TEST_F(CliGameIds, ShowNamesTheGameIdsOfTheHeaderInBothNumberings) {
    // Slot 2 is named by IDs 1 and 5, so both are listed whichever number was asked for. Slot 3
    // has no ID, which prints as a dash and as an empty JSON list. ID 3 has no slot, so there the
    // sprite number is the dash.
    const struct {
        std::vector<std::string> words;
        const char* gameIds;
        const char* spriteLine;
        const char* gameIdLine;
    } cases[] = {
        {{"2", "0"}, "[1,5]", "Sprite #: 2\n", "Game ID: 1, 5\n"},
        {{"3", "0"}, "[]", "Sprite #: 3\n", "Game ID: -\n"},
        {{"1", "0", "--by-id"}, "[1,5]", "Sprite #: 2\n", "Game ID: 1, 5\n"},
        {{"3", "2", "--by-id"}, "[3]", "Sprite #: -\n", "Game ID: 3\n"},
    };
    for (const auto& c : cases) {
        // A copy, because --json is appended for the second run and the table is const.
        auto words = c.words;
        const auto plain = Run("show", words);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        const std::size_t sprite = plain.out.find(c.spriteLine);
        ASSERT_NE(sprite, std::string::npos) << plain.out;
        // The Game ID line must start exactly where the sprite line ends, so nothing may come
        // between the two.
        EXPECT_EQ(plain.out.find(c.gameIdLine), sprite + std::string(c.spriteLine).size())
            << plain.out;
        words.push_back("--json");
        const auto json = Run("show", words);
        ASSERT_EQ(json.exitCode, 0) << json.err;
        // The closing brace and newline in the search text require game_ids to be the last key of
        // the object.
        EXPECT_NE(json.out.find(",\"game_ids\":" + std::string(c.gameIds) + "}\n"),
                  std::string::npos)
            << json.out;
    }
}

TEST_F(CliGameIds, RefusalsByGameId) {
    const auto before = ReadBytes(files.rom);
    // ID 3's frames end at 26 although it shares the frames of slot 1, which end at 8: a header
    // outside the slots gets the general limit. ID 1 takes slot 2's limit of 11. ID 4 is within
    // the range of IDs but has no header, so it fails on loading, and the error names a different
    // procedure for palette than for show and export.
    const struct {
        std::string command;
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {"show",
         {"6", "0", "--by-id"},
         "kestrel-cli: game ID 6 is above the highest game ID 5 of this game\n"},
        {"show",
         {"3", "27", "--by-id"},
         "kestrel-cli: frame 27 is above the last frame 26 of game ID 3\n"},
        {"show",
         {"1", "12", "--by-id"},
         "kestrel-cli: frame 12 is above the last frame 11 of game ID 1\n"},
        {"show",
         {"4", "0", "--by-id"},
         "Error 63 (Offset outside the file) in procedure LoadSpriteStructure of frmKestrel\n"},
        {"palette",
         {"4", "3", "--by-id"},
         "Error 63 (Offset outside the file) in procedure ChangePalette of frmKestrel\n"},
        {"export",
         {"4", "0", (dir / "x.bmp").string(), "--by-id"},
         "Error 63 (Offset outside the file) in procedure LoadSpriteStructure of frmKestrel\n"},
    };
    for (const auto& c : cases) {
        const auto result = Run(c.command, c.words);
        EXPECT_EQ(result.exitCode, 1) << c.command;
        EXPECT_EQ(result.err, c.message) << c.command;
    }
    // The refused export must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.bmp"));

    // Cuts the profile off just before its SpritePointers entry, so everything from there on is
    // gone. This has to follow the cases above, which need the pointers to get as far as their own
    // errors.
    WriteText(files.profile, game.Profile().substr(0, game.Profile().find("SpritePointers=")));
    for (const std::string command : {"show", "list"}) {
        // show needs a number and a frame to get past its arguments, while list takes none; both
        // must then stop at the missing pointers.
        const auto result =
            Run(command, command == "show" ? std::vector<std::string>{"0", "0", "--by-id"}
                                           : std::vector<std::string>{"--by-id"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
                  "kestrel-cli: --by-id: the profile of BPRE - Synthetic Game has no "
                  "SpritePointers and SpritePointerCount\n");
    }
    // One comparison covers all the refusals above, including the palette command, which would
    // have written to the ROM.
    EXPECT_EQ(ReadBytes(files.rom), before);
}

TEST_F(CliGameIds, ExportImportAndPaletteReachTheHeaderThePointerNames) {
    const auto bmp = (dir / "a.bmp").string();
    // Game ID 2 is slot 1; game ID 3 is the moved copy of slot 1's header, sharing its frames.
    ASSERT_EQ(Run("export", {"2", "0", bmp, "--by-id"}).exitCode, 0);
    // Taken after the export and before the import, so the only difference allowed below is the
    // import's own.
    const auto before = ReadBytes(files.rom);
    // Game ID 3 has colours of its own: the indices are taken as they are.
    const auto imported = Run("import", {"3", "2", bmp, "--by-id", "--by-index"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "Game ID 3, frame 2: imported image from " + bmp + "\n");
    // Writing to ID 3's frame 2 must land in slot 1's frame 2, because the moved header points to
    // the same graphics. The source was slot 1's frame 0, so the expected ROM is the old one with
    // that frame copied over.
    auto expected = before;
    std::copy_n(before.begin() + game.GraphicsOffset(1, 0), game.TileByteCount(1),
                expected.begin() + game.GraphicsOffset(1, 2));
    EXPECT_EQ(ReadBytes(files.rom), expected);

    const auto palette = Run("palette", {"3", "5", "--by-id"});
    ASSERT_EQ(palette.exitCode, 0) << palette.err;
    EXPECT_EQ(palette.out, "Game ID 3: palette number 5\n");
    // The palette number is at byte 2 of a header. The moved header gets the 5, while slot 1's own
    // header keeps its 1: the two share frames, not headers.
    EXPECT_EQ(ReadBytes(files.rom)[static_cast<std::size_t>(game.MovedHeaderOffset() + 2)], 5);
    EXPECT_EQ(ReadBytes(files.rom)[static_cast<std::size_t>(game.HeaderOffset(1) + 2)], 1);
}

TEST_F(CliGameIds, ExportAllByGameIdNamesFilesByGameId) {
    const auto out = dir / "out";
    std::filesystem::create_directory(out);
    const auto result = Run("export-all", {out.string(), "--by-id"});
    EXPECT_EQ(result.exitCode, 1);  // frames past each synthetic sprite's last one fail
    // Game ID 3 reaches slot 1's frames through the moved header (with a palette of its own);
    // game ID 4 has no header.
    const auto pixelRows = [](const std::filesystem::path& bmp) {
        // In a 16-colour BMP the pixel rows follow a 14-byte file header, a 40-byte info header
        // and 16 colours of 4 bytes, which makes 118 bytes. Skipping them compares pictures
        // without their colours.
        const auto bytes = ReadBytes(bmp);
        return std::vector<std::uint8_t>(bytes.begin() + 118, bytes.end());
    };
    // Same pixels but different files: ID 3's header has palette 4 and slot 1's has palette 1. IDs
    // 1 and 5 are one slot, so their files agree in full.
    EXPECT_EQ(pixelRows(out / "3_2.bmp"), pixelRows(out / "2_2.bmp"));
    EXPECT_NE(ReadBytes(out / "3_2.bmp"), ReadBytes(out / "2_2.bmp"));
    EXPECT_EQ(ReadBytes(out / "1_0.bmp"), ReadBytes(out / "5_0.bmp"));
    // ID 4 fails with a message under the file name it would have had, and the run goes on to ID
    // 5. Nothing is tried past 5, the highest ID.
    EXPECT_FALSE(std::filesystem::exists(out / "4_0.bmp"));
    EXPECT_NE(result.err.find("4_0.bmp: Error 63 (Offset outside the file)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out / "6_0.bmp"));
}

TEST_F(CliGameIds, ListPrintsOneRowPerSprite) {
    // The table prints header offsets in hexadecimal and the JSON below in decimal: 00001048 is
    // 4168, the header of slot 2.
    const auto slots = Run("list", {});
    ASSERT_EQ(slots.exitCode, 0) << slots.err;
    EXPECT_EQ(slots.out,
              "Slot  Game IDs  Header    Size     Palette #  Last frame  Frame 0\n"
              "0     0         00001000  16 x 16  0          19          loads\n"
              "1     2         00001024  16 x 32  1          8           loads\n"
              "2     1, 5      00001048  32 x 32  2          11          loads\n"
              "3     -         0000106C  16 x 16  3          8           loads\n");

    const auto ids = Run("list", {"--by-id", "--json"});
    ASSERT_EQ(ids.exitCode, 0) << ids.err;
    // The moved header's offset is asked of the game, as it is in none of the slots whose offsets
    // are written out here.
    const std::string moved = std::to_string(game.MovedHeaderOffset());
    // By ID there are six rows for four slots: slot 2 comes twice, under 1 and 5, and slot 3 not
    // at all. ID 4 keeps its row, with null for whatever a header would tell and the general frame
    // limit of 26.
    EXPECT_EQ(ids.out,
              "[{\"game_id\":0,\"slot\":0,\"game_ids\":[0],\"header_offset\":4096,\"width\":16,"
              "\"height\":16,\"palette_number\":0,\"frame_limit\":19,\"frame0_loads\":true},"
              "{\"game_id\":1,\"slot\":2,\"game_ids\":[1,5],\"header_offset\":4168,\"width\":32,"
              "\"height\":32,\"palette_number\":2,\"frame_limit\":11,\"frame0_loads\":true},"
              "{\"game_id\":2,\"slot\":1,\"game_ids\":[2],\"header_offset\":4132,\"width\":16,"
              "\"height\":32,\"palette_number\":1,\"frame_limit\":8,\"frame0_loads\":true},"
              "{\"game_id\":3,\"slot\":null,\"game_ids\":[3],\"header_offset\":" +
                  moved +
                  ",\"width\":16,\"height\":32,\"palette_number\":4,\"frame_limit\":26,"
                  "\"frame0_loads\":true},"
                  "{\"game_id\":4,\"slot\":null,\"game_ids\":[4],\"header_offset\":null,"
                  "\"width\":null,\"height\":null,\"palette_number\":null,\"frame_limit\":26,"
                  "\"frame0_loads\":false},"
                  "{\"game_id\":5,\"slot\":2,\"game_ids\":[1,5],\"header_offset\":4168,"
                  "\"width\":32,\"height\":32,\"palette_number\":2,\"frame_limit\":11,"
                  "\"frame0_loads\":true}]\n");
}

TEST(CliGameIdSheets, SheetsAndTheBatchImportGoByGameId) {
    // No built-in frame table for KSTE: every sprite has frames 0 to 26. Game ID 0 is slot 2,
    // game ID 1 slot 0.
    TempDir dir;
    SyntheticGame game("KSTE");
    game.AddPalette(0)
        .AddSprite({16, 16, 0, 0, 27})
        .AddSprite({16, 32, 0, 0, 27})
        .AddSprite({16, 32, 0, 0, 27});
    game.SpritePointers({SyntheticGame::PointerTo(game.HeaderOffset(2)),
                         SyntheticGame::PointerTo(game.HeaderOffset(0))});
    const auto files = game.WriteTo(dir);
    const auto run = [&](std::vector<std::string> words) {
        // The ROM goes in at index 1 while the command is still the first word; only then is the
        // profile put in front of both.
        words.insert(words.begin() + 1, files.rom.string());
        words.insert(words.begin(), {"--profile", files.profile.string()});
        return RunCli(words);
    };
    // Takes the ROM's bytes as an argument so that the same frame can be compared before and after
    // a command.
    const auto tiles = [&](const std::vector<std::uint8_t>& rom, int slot, int frame) {
        const auto begin = rom.begin() + game.GraphicsOffset(slot, frame);
        return std::vector<std::uint8_t>(begin, begin + game.TileByteCount(slot));
    };
    const std::string byId = (dir / "id0.png").string();
    const auto exported = run({"export-sheet", "0", byId, "--by-id"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // The frames lie side by side, 27 of 16 pixels each, which gives the width of 432.
    EXPECT_EQ(exported.out, byId + ": game ID 0, frames 0 to 26, 432 x 32 pixels\n");
    ASSERT_EQ(run({"export-sheet", "2", (dir / "slot2.png").string()}).exitCode, 0);
    EXPECT_EQ(ReadBytes(byId), ReadBytes(dir / "slot2.png"));

    // Slot 1's sheet into game ID 0 rewrites slot 2's frames and nothing else.
    const auto original = ReadBytes(files.rom);
    // Slots 1 and 2 are both 16 x 32, so a sheet of one has the right size for the other.
    ASSERT_EQ(run({"export-sheet", "1", (dir / "slot1.png").string()}).exitCode, 0);
    const auto imported = run({"import-sheet", "0", (dir / "slot1.png").string(), "--by-id"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out.rfind("Game ID 0: imported image from ", 0), 0u) << imported.out;
    auto expected = original;
    for (int frame = 0; frame < 27; ++frame) {
        std::copy_n(original.begin() + game.GraphicsOffset(1, frame), game.TileByteCount(1),
                    expected.begin() + game.GraphicsOffset(2, frame));
    }
    EXPECT_EQ(ReadBytes(files.rom), expected);

    // import-all reads ID_FRAME names: 1_0 is slot 0's frame 0; there is no game ID 2.
    const auto folder = dir / "frames";
    std::filesystem::create_directory(folder);
    // Slot 0's frame 5 is saved under the name of game ID 1's frame 0, so a correct import copies
    // frame 5 over frame 0 of slot 0.
    ASSERT_EQ(run({"export", "0", "5", (folder / "1_0.png").string()}).exitCode, 0);
    std::filesystem::copy_file(folder / "1_0.png", folder / "2_0.png");
    const auto refused = run({"import-all", folder.string(), "--by-id"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("2_0.png: The game's sprites end at 1."), std::string::npos)
        << refused.err;
    // 1_0.png was acceptable by itself, yet it was not written either: one refused file stops the
    // whole batch.
    EXPECT_EQ(ReadBytes(files.rom), expected);
    std::filesystem::remove(folder / "2_0.png");
    const auto done = run({"import-all", folder.string(), "--by-id"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    // The earlier sheet import touched slot 2 alone, so the first snapshot still holds slot 0's
    // frame 5.
    EXPECT_EQ(tiles(ReadBytes(files.rom), 0, 0), tiles(original, 0, 5));
}

}  // namespace
}  // namespace kestrel
