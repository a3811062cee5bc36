/*
 * Runs the command-line program on a generated ROM in a temporary directory and checks its exit
 * codes, its messages and what became of the file. SpaceGame builds the ROM and its profile with a
 * free tail of a chosen length, and that length decides whether a larger sprite finds room. The
 * tables of cases build a new ROM for each row, because a successful command rewrites the file in
 * place.
 */
#include <gtest/gtest.h>

#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;

// Two 16x16 and one 32x32 sprite of 27 frames and a tail of FF.
SyntheticGame::Files SpaceGame(const TempDir& dir, std::int64_t tail,
                               SyntheticGame* out = nullptr) {
    SyntheticGame game("KSTE");
    game.AddPalette(0)
        .AddSprites(2, SyntheticSprite{.frames = 27})
        .AddSprite({.width = 32, .height = 32, .frames = 27});
    game.SizePointers().FreeTail(tail);
    // The copy is taken once the sprites and the tail are set, so the offsets a caller asks of it
    // hold for the file written below.
    if (out) {
        *out = game;
    }
    return game.WriteTo(dir);
}

TEST(CliFreeSpace, ListsTheRunsAndWhatGrowingAdds) {
    TempDir dir;
    SyntheticGame game;
    const auto files = SpaceGame(dir, 0x3000, &game);
    const auto size = static_cast<std::int64_t>(ReadBytes(files.rom).size());
    const auto json =
        RunCli({"--profile", files.profile.string(), "free-space", files.rom.string(), "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // The tail of 0x3000 bytes is 12288, and as the one run listed it is also the whole of
    // free_bytes. expand_adds is the distance from the present size to 32 MiB.
    EXPECT_EQ(json.out, "{\"rom_size\":" + std::to_string(size) +
                            ",\"free_bytes\":12288,\"largest_runs\":[{\"offset\":" +
                            std::to_string(game.FreeTailOffset()) +
                            ",\"size\":12288}],\"expand_adds\":" +
                            std::to_string(32 * 1024 * 1024 - size) + "}\n");
    const auto plain =
        RunCli({"--profile", files.profile.string(), "free-space", files.rom.string()});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("Free bytes: 12288"), std::string::npos) << plain.out;
}

TEST(CliResize, WritesOrRefusesWithTheReason) {
    // Exit code 1 is a request the ROM cannot meet, 2 a command line that cannot be read. The 27
    // frames of 32x32 take 27 * 512 = 13824 bytes at half a byte a pixel, and the 14040 asked for
    // is 8 more per frame: 0x8000 (32768) holds that, 0x1000 (4096) does not. Index 9 is past the
    // last sprite, 2.
    const struct {
        std::vector<std::string> words;
        std::int64_t tail;
        int exitCode;
        std::string stream;  // what the output or the error holds
    } cases[] = {
        {{"0", "32x32"}, 0x8000, 0, "Sprite 0: 32x32, frames 0 to 26 in free space\n"},
        {{"0", "64x64"},
         0x8000,
         1,
         "No header of this ROM has the size 64x64. The sizes there are:\n16x16, 32x32\n"},
        {{"0", "32x32"},
         0x1000,
         1,
         "Not enough free space for 14040 bytes; kestrel-cli expand grows the ROM to 32 MiB\n"},
        {{"0", "32by32"}, 0x8000, 2, "resize ROM INDEX WxH [--by-id]"},
        {{"9", "32x32"}, 0x8000, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[1] + " " + std::to_string(c.tail));
        TempDir dir;
        const auto files = SpaceGame(dir, c.tail);
        const auto before = ReadBytes(files.rom);
        std::vector<std::string> args{"--profile", files.profile.string(), "resize",
                                      files.rom.string()};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        const std::string& stream = c.exitCode == 0 ? result.out : result.err;
        EXPECT_NE(stream.find(c.stream), std::string::npos) << stream;
        // Compares two truths: the file must stay byte for byte the same exactly when the command
        // is expected to fail.
        EXPECT_EQ(ReadBytes(files.rom) == before, c.exitCode != 0);
    }
}

TEST(CliExpand, GrowsToTheSizeOrSaysWhyNot) {
    // The word is a size in MiB, and without one the ROM grows to 32. 33 is a number but over that
    // limit, so it is refused with 1; 3MiB is no plain number and counts as a usage error, 2.
    const struct {
        std::vector<std::string> words;
        int exitCode;
        std::size_t size;  // the file's size afterwards; 0: as it was
    } cases[] = {
        {{}, 0, 32u << 20},
        {{"3"}, 0, 3u << 20},
        {{"33"}, 1, 0},
        {{"3MiB"}, 2, 0},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto files = SpaceGame(dir, 0x100);
        const auto before = ReadBytes(files.rom).size();
        std::vector<std::string> args{"--profile", files.profile.string(), "expand",
                                      files.rom.string()};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const auto result = RunCli(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(ReadBytes(files.rom).size(), c.size == 0 ? before : c.size);
    }
}

TEST(CliImportSheet, ASheetOfAnotherSizeHintsAtTheResizeOrDoesBoth) {
    TempDir dir;
    const auto files = SpaceGame(dir, 0x8000);
    const std::vector<std::string> cli{"--profile", files.profile.string()};
    const auto run = [&](std::vector<std::string> words) {
        std::vector<std::string> args = cli;
        args.insert(args.end(), words.begin(), words.end());
        return RunCli(args);
    };
    const std::string rom = files.rom.string();
    const std::string big = (dir / "big.png").string();
    // Sprite 2 is the 32x32 one and sprite 0 is 16x16, so this sheet cannot go into sprite 0 as it
    // stands.
    ASSERT_EQ(run({"export-sheet", rom, "2", big}).exitCode, 0);

    const auto before = ReadBytes(files.rom);
    const auto refused = run({"import-sheet", rom, "0", big});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.ends_with("\nresize the sprite to 32x32 first\n")) << refused.err;
    EXPECT_EQ(ReadBytes(files.rom), before);

    // The resize needs 14040 bytes of free space, which the 0x8000 tail provides; with a short
    // tail this step would fail for another reason.
    const auto both = run({"import-sheet", rom, "0", big, "--resize"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_NE(both.out.find("Sprite 0: resized to 32x32"), std::string::npos) << both.out;
    // Sprite 0 now shows exactly sprite 2's frames.
    const std::string again = (dir / "again.png").string();
    ASSERT_EQ(run({"export-sheet", rom, "0", again}).exitCode, 0);
    EXPECT_EQ(ReadBytes(again), ReadBytes(big));
}

}  // namespace
}  // namespace kestrel
