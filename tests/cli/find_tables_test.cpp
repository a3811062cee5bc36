/*
 * Tests how sprite tables are found and reported, on made-up ROMs whose table positions are known.
 * One test feeds the section printed by find-tables back into the profile and opens the ROM with
 * it; another covers its refusals. The remaining two use a game whose pointer table was moved to
 * 16 MiB: info must tell where each table came from, and export and import must reach the frame
 * that the moved table points to.
 */
#include <gtest/gtest.h>

#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::GameHack;
using test::ReadBytes;
using test::RomImage;
using test::RunCli;
using test::ScannableGame;
using test::SyntheticGame;
using test::TempDir;
using test::WriteText;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Goes through the whole use: the ROM is refused, its section is found and added to the profile,
// and the ROM then opens with the right offsets.
TEST(CliFindTables, TheSectionItPrintsOpensAnUnlistedRomRight) {
    TempDir dir;
    const SyntheticGame game = ScannableGame(20, "BPRJ");
    game.Build().WriteTo(dir / "game.gba");
    WriteText(dir / "Sprites.ini", "[BPRE]\nName=Another game\n");
    const std::string rom = (dir / "game.gba").string();
    const std::string profile = (dir / "Sprites.ini").string();

    // Shows that the profile does not know this game yet; otherwise the later success would prove
    // nothing about the found section.
    ASSERT_EQ(RunCli({"--profile", profile, "info", rom}).exitCode, 1);
    const auto found = RunCli({"find-tables", rom});
    ASSERT_EQ(found.exitCode, 0) << found.err;
    // SpriteCount holds the highest index and not a count: &H13 is 19, while SpritePointerCount
    // &H14 is 20. The JSON below gives the same values in decimal, with &H1000 as 4096 and &H208
    // as 520.
    EXPECT_EQ(found.out,
              "[BPRJ-0]\nName=BPRJ revision 0\nSpriteBank=&H1000\nSpritePaletteHeaders=&H800\n"
              "SpriteCount=&H13\nSpritePointers=&H400\nSpritePointerCount=&H14\n"
              "SpritePointersRef=&H200\nSpritePaletteHeadersRef=&H208\n");
    // The old section is written again along with the new one, so the printed text must also work
    // behind another section.
    WriteText(dir / "Sprites.ini", "[BPRE]\nName=Another game\n\n" + found.out);

    const auto shown = RunCli({"--profile", profile, "show", rom, "7", "0", "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // The expected offset comes from the synthetic game itself, so a table found at a wrong place
    // would show here.
    EXPECT_TRUE(Has(shown.out, "\"graphics_offset\":" + std::to_string(game.GraphicsOffset(7, 0))))
        << shown.out;
    EXPECT_TRUE(Has(shown.out, "\"game_ids\":[7]")) << shown.out;
    const auto info = RunCli({"--profile", profile, "info", rom});
    EXPECT_TRUE(Has(info.out, "Game: BPRJ - BPRJ revision 0\n")) << info.out;
    EXPECT_TRUE(Has(info.out, "SpritePointerCount: 20\nHighest sprite index: 19\n")) << info.out;

    const auto json = RunCli({"find-tables", rom, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"section\":\"BPRJ-0\",\"name\":\"BPRJ revision 0\",\"sprite_bank\":4096,"
              "\"palette_table\":2048,\"sprite_max\":19,\"sprite_pointers\":1024,"
              "\"sprite_pointer_count\":20,\"sprite_pointers_ref\":512,"
              "\"palette_table_ref\":520}\n");
}

TEST(CliFindTables, RefusalsAndWrongUsage) {
    TempDir dir;
    // Carries a game code but is otherwise filled with 0xFF, so the search itself is what comes up
    // empty.
    RomImage plain(0x1000, 0xFF);
    plain.GameCode("BPRJ").WriteTo(dir / "plain.gba");
    const std::string rom = (dir / "plain.gba").string();
    const auto none = RunCli({"find-tables", rom});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, "kestrel-cli: " + rom + ": no sprite tables found\n");
    EXPECT_TRUE(none.out.empty());

    RomImage unnamed = ScannableGame().Build();
    // The tables are still in place here and just the game code at 0xAC is spoiled. The code
    // becomes part of the section's heading, where a "]" would close it early.
    unnamed.Bytes(0xAC, {'B', 'P', ']', 0});
    unnamed.WriteTo(dir / "unnamed.gba");
    const auto noCode = RunCli({"find-tables", (dir / "unnamed.gba").string()});
    EXPECT_EQ(noCode.exitCode, 1);
    EXPECT_TRUE(Has(noCode.err, "game code")) << noCode.err;

    EXPECT_EQ(RunCli({"find-tables", (dir / "missing.gba").string()}).exitCode, 1);
    // find-tables takes exactly one ROM: none or two are wrong usage with status 2, while a ROM
    // that is not there gives 1.
    EXPECT_EQ(RunCli({"find-tables"}).exitCode, 2);
    EXPECT_EQ(RunCli({"find-tables", rom, rom}).exitCode, 2);
}

TEST(CliInfo, NamesWhereEachTableCameFrom) {
    TempDir dir;
    const SyntheticGame game = ScannableGame(20);
    WriteText(dir / "Sprites.ini", game.Profile());
    const std::string rom = (dir / "hack.gba").string();
    const std::string profile = (dir / "Sprites.ini").string();

    // The move adds 3 entries to the 20, hence the count of 23 below. The profile keeps its old
    // offsets, so info can reach the new tables only through the references at 0x200 and 0x208.
    RomImage hack = GameHack::MovePointerTable(game, 20, 3);
    GameHack::MovePaletteTable(hack, 3, 9);
    hack.WriteTo(rom);
    auto info = RunCli({"--profile", profile, "info", rom});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_TRUE(Has(info.out,
                    "SpriteBank: 00001000 (profile)\n"
                    "SpritePaletteHeaders: 01002000 (followed reference at 00000208, profile "
                    "00000800)\n"
                    "SpritePointers: 01000000 (followed reference at 00000200, profile 00000400)\n"
                    "SpritePointerCount: 23\n"))
        << info.out;
    // The same facts in decimal: 01000000 is 16777216, which is 16 MiB, and 01002000 is 16785408.
    info = RunCli({"--profile", profile, "info", rom, "--json"});
    EXPECT_TRUE(Has(info.out,
                    "\"tables\":{\"sprite_bank\":{\"offset\":4096,\"source\":\"profile\"},"
                    "\"sprite_pointers\":{\"offset\":16777216,\"count\":23,\"source\":"
                    "\"reference\",\"reference\":512,\"reference_held\":true,\"profile_offset\":"
                    "1024},\"palette_table\":{\"offset\":16785408,\"source\":\"reference\","
                    "\"reference\":520,\"reference_held\":true,\"profile_offset\":2048}}"))
        << info.out;

    RomImage broken = game.Build();
    // This value lies outside the addresses where a GBA cartridge appears, so the reference cannot
    // hold. Info falls back to the profile's offset 0x400 and its count of 20, and says so. The
    // palette reference is left alone, and its line names just the profile.
    broken.U32(SyntheticGame::kSpritePointersRef, 0x12345678);
    broken.WriteTo(rom);
    info = RunCli({"--profile", profile, "info", rom});
    EXPECT_TRUE(Has(info.out,
                    "SpritePaletteHeaders: 00000800 (profile)\n"
                    "SpritePointers: 00000400 (profile; the reference at 00000200 did not hold)\n"))
        << info.out;
    info = RunCli({"--profile", profile, "info", rom, "--json"});
    EXPECT_TRUE(Has(info.out,
                    "\"sprite_pointers\":{\"offset\":1024,\"count\":20,\"source\":"
                    "\"profile\",\"reference\":512,\"reference_held\":false}"))
        << info.out;
}

TEST(CliBitmap, AFrameAbove16MiBIsExportedAndImportedAtItsOwnOffset) {
    TempDir dir;
    const SyntheticGame game = ScannableGame(20);
    WriteText(dir / "Sprites.ini", game.Profile());
    const std::string rom = (dir / "hack.gba").string();
    const std::string profile = (dir / "Sprites.ini").string();
    GameHack::MovePointerTable(game, 20, 3).WriteTo(rom);
    const auto before = ReadBytes(rom);

    // The original game has IDs 0 to 19, so ID 21 exists only in the moved table. It is the second
    // added sprite, which is why its tiles are at NewTilesOffset(1).
    const auto shown = RunCli({"--profile", profile, "show", rom, "21", "0", "--json", "--by-id"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_TRUE(Has(shown.out, "\"sprite_off\":" + std::to_string(GameHack::NewTilesOffset(1))))
        << shown.out;

    // Slot 0's picture over game ID 21's frame: only the bytes above 16 MiB change.
    const std::string bmp = (dir / "slot0.bmp").string();
    ASSERT_EQ(RunCli({"--profile", profile, "export", rom, "0", "0", bmp}).exitCode, 0);
    const auto imported = RunCli({"--profile", profile, "import", rom, "21", "0", bmp, "--by-id"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const auto after = ReadBytes(rom);
    // Checked before the loop, which reads both copies with the same index.
    ASSERT_EQ(after.size(), before.size());
    const auto target = static_cast<std::size_t>(GameHack::NewTilesOffset(1));
    const auto slot0 = static_cast<std::size_t>(game.GraphicsOffset(0, 0));
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool inFrame = i >= target && i < target + 128;
        // Inside the frame's 128 bytes, the byte at target + 5 must equal the old byte at slot0 +
        // 5; outside them nothing may differ. This catches an import that also touches the tables
        // or slot 0's own picture.
        ASSERT_EQ(after[i], inFrame ? before[slot0 + i - target] : before[i]) << i;
    }
}

}  // namespace
}  // namespace kestrel
