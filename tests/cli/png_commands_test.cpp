// kestrel-cli with PNG: the format follows the file's extension, export-all --format png, the
// sheet commands and the batch import that writes all of a folder or nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "bitmap/bitmap_export.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;
using test::WriteBytes;

// Three sprites of 27 frames each; sprites 0 and 1 share palette 0, sprite 2 has palette 1.
SyntheticGame FramesGame() {
    // The three sizes differ, so tests can get a refusal by offering one sprite's picture to
    // another.
    SyntheticGame game("KSTE");
    game.AddPalette(0)
        .AddPalette(1)
        .AddSprite(SyntheticSprite{16, 16, 0, 0, 27})
        .AddSprite(SyntheticSprite{16, 32, 0, 0, 27})
        .AddSprite(SyntheticSprite{32, 32, 1, 0, 27});
    return game;
}

// Expects the command as the first word. Once the profile is in front, index 3 is just after the
// command: import 1 4 becomes --profile P import ROM 1 4.
std::vector<std::string> Cli(const SyntheticGame::Files& f, std::vector<std::string> words) {
    words.insert(words.begin(), {"--profile", f.profile.string()});
    words.insert(words.begin() + 3, f.rom.string());
    return words;
}

// Copies the n bytes from at onwards. The range is not checked, so at + n must not go past the end
// of v.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& v, std::int64_t at,
                                std::int64_t n) {
    return {v.begin() + at, v.begin() + at + n};
}

// The size is tested first, so the indexing that follows stays within the bytes even for an empty
// file. Three bytes of the signature are enough here, since a bitmap starts with BM.
bool IsPng(const std::filesystem::path& file) {
    const auto bytes = ReadBytes(file);
    return bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N';
}

TEST(CliPng, ExportAndImportChooseTheFormatByTheExtensionInAnyCase) {
    TempDir dir;
    const SyntheticGame game = FramesGame();
    const auto files = game.WriteTo(dir);
    const auto original = ReadBytes(files.rom);
    // f.dat stands for an extension of neither format: it is written as something other than PNG
    // and can still be read back.
    for (const char* name : {"f.png", "f.PNG", "f.Png", "f.bmp", "f.BMP", "f.dat"}) {
        SCOPED_TRACE(name);
        const auto file = (dir / name).string();
        const auto exported = RunCli(Cli(files, {"export", "1", "4", file}));
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        // True only if the extension starts with p or P. In f.png the first p is at index 2, in
        // f.bmp it is at index 4, and f.dat has none.
        const bool png = std::string(name).find_first_of("pP") == 2;
        EXPECT_EQ(IsPng(file), png);

        // The frame is zeroed before the import. Without that, an import that wrote nothing would
        // pass too. The restored ROM is then the starting point for the next name.
        auto blank = original;
        std::fill_n(blank.begin() + game.GraphicsOffset(1, 4), game.TileByteCount(1), 0);
        WriteBytes(files.rom, blank);
        const auto imported = RunCli(Cli(files, {"import", "1", "4", file}));
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        EXPECT_EQ(ReadBytes(files.rom), original);
    }
}

TEST(CliPng, ARefusedPngImportPrintsWhyAndLeavesTheRomAlone) {
    TempDir dir;
    const auto files = FramesGame().WriteTo(dir);
    const auto png = (dir / "f.png").string();
    ASSERT_EQ(RunCli(Cli(files, {"export", "0", "0", png})).exitCode, 0);
    const auto before = ReadBytes(files.rom);
    // Sprite 0's picture is 16 x 16 and sprite 1's frames are 16 x 32. The size must fit even
    // though only the palette is asked for.
    const auto refused = RunCli(Cli(files, {"import", "1", "0", png, "--palette"}));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "Error during bitmap loading.\nThe PNG is 16 x 16 pixels, the frame 16 x 32.\n");
    EXPECT_EQ(ReadBytes(files.rom), before);
}

TEST(CliPng, ExportAllWritesPngsWhenAsked) {
    TempDir dir;
    const auto files = FramesGame().WriteTo(dir);
    std::filesystem::create_directory(dir / "out");
    const auto all = RunCli(Cli(files, {"export-all", (dir / "out").string(), "--format", "png"}));
    ASSERT_EQ(all.exitCode, 0) << all.err;
    // Three sprites of 27 frames each make 81.
    EXPECT_EQ(all.out, "81 frames written, 0 frames failed\n");
    const auto single = (dir / "single.png").string();
    ASSERT_EQ(RunCli(Cli(files, {"export", "2", "13", single})).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "out" / "2_13.png"), ReadBytes(single));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "2_13.bmp"));
    // An unknown format gives exit code 2, unlike the refused imports in these tests, which give
    // 1.
    EXPECT_EQ(
        RunCli(Cli(files, {"export-all", (dir / "out").string(), "--format", "gif"})).exitCode, 2);
}

TEST(CliPng, SheetsRoundTripThroughTheCommandLine) {
    TempDir dir;
    const SyntheticGame game = FramesGame();
    const auto files = game.WriteTo(dir);
    const auto original = ReadBytes(files.rom);
    const auto sheet = (dir / "sheet.png").string();
    const auto out = RunCli(Cli(files, {"export-sheet", "1", sheet}));
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_EQ(out.out, sheet + ": sprite 1, frames 0 to 26, 432 x 32 pixels\n");

    // All 27 frames are zeroed, so the import has to report every one of them as changed and bring
    // back each byte.
    auto blank = original;
    for (int frame = 0; frame < 27; ++frame) {
        std::fill_n(blank.begin() + game.GraphicsOffset(1, frame), game.TileByteCount(1), 0);
    }
    WriteBytes(files.rom, blank);
    const auto in = RunCli(Cli(files, {"import-sheet", "1", sheet}));
    ASSERT_EQ(in.exitCode, 0) << in.err;
    EXPECT_EQ(in.out, "Sprite 1: imported image from " + sheet + ", 27 frames, 27 changed\n");
    EXPECT_EQ(ReadBytes(files.rom), original);
    // The ROM already holds these frames, so the same sheet is accepted again but counts no
    // changes.
    const auto again = RunCli(Cli(files, {"import-sheet", "1", sheet}));
    EXPECT_EQ(again.out, "Sprite 1: imported image from " + sheet + ", 27 frames, 0 changed\n");

    // Sprite 0's frames are 16 x 16: the sheet does not fit it.
    const auto wrong = RunCli(Cli(files, {"import-sheet", "0", sheet}));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(ReadBytes(files.rom), original);
    // A sheet is refused under a .bmp name, although single frames may be written that way.
    const auto bmp = RunCli(Cli(files, {"export-sheet", "1", (dir / "sheet.bmp").string()}));
    EXPECT_EQ(bmp.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "sheet.bmp"));
}

// Holds a game and a folder with one picture for each of its 81 frames, all matching the ROM: 79
// PNGs and 2 bitmaps. The members are initialised in the order they are declared, and files and
// out use dir and game, so those two must stay above them.
struct ExportedFolder {
    TempDir dir;
    SyntheticGame game = FramesGame();
    SyntheticGame::Files files = game.WriteTo(dir);
    std::filesystem::path out = dir / "out";

    ExportedFolder() {
        std::filesystem::create_directory(out);
        RunCli(Cli(files, {"export-all", out.string(), "--format", "png"}));
        // A few frames as bitmaps instead: the batch reads both kinds.
        for (const char* name : {"0_7", "2_20"}) {
            // The PNG has to go before the bitmap takes its place, because two files for one frame
            // are refused.
            std::filesystem::remove(out / (std::string(name) + ".png"));
        }
        RunCli(Cli(files, {"export", "0", "7", (out / "0_7.bmp").string()}));
        RunCli(Cli(files, {"export", "2", "20", (out / "2_20.bmp").string()}));
    }
    std::vector<std::uint8_t> Tiles(const std::vector<std::uint8_t>& rom, int sprite,
                                    int frame) const {
        return Slice(rom, game.GraphicsOffset(sprite, frame), game.TileByteCount(sprite));
    }
};

TEST(CliImportAll, WritesTheChangedFramesOnlyAndNothingWhenAnyFileIsRefused) {
    ExportedFolder f;
    const auto original = ReadBytes(f.files.rom);
    // Two frames changed: 0_3 gets frame 5's picture, 2_20 (a bitmap) frame 21's.
    std::filesystem::copy_file(f.out / "0_5.png", f.out / "0_3.png",
                               std::filesystem::copy_options::overwrite_existing);
    // Overwrites the bitmap of frame 20 with frame 21's picture, so that a changed frame is tested
    // in both formats.
    ASSERT_EQ(RunCli(Cli(f.files, {"export", "2", "21", (f.out / "2_20.bmp").string()})).exitCode,
              0);
    // One refused: a 16 x 16 picture for a 16 x 32 frame. Files of other names are ignored.
    std::filesystem::copy_file(f.out / "0_1.png", f.out / "1_9.png",
                               std::filesystem::copy_options::overwrite_existing);
    // Neither file is a picture, so reading either would add a refusal. A leading zero is enough
    // to make 01_2.png no frame's name.
    WriteBytes(f.out / "notes.txt", {'x'});
    WriteBytes(f.out / "01_2.png", {'x'});

    const auto refused = RunCli(Cli(f.files, {"import-all", f.out.string()}));
    EXPECT_EQ(refused.exitCode, 1);
    // Of the 81 pictures, 1 is refused and 2 differ from the ROM. Those 2 are in neither of the
    // other counts, as they were not written, which leaves 78 unchanged.
    EXPECT_EQ(refused.out, "0 frames changed, 78 unchanged, 1 refused\n");
    EXPECT_EQ(refused.err,
              "1_9.png: Error during bitmap loading.\n"
              "The PNG is 16 x 16 pixels, the frame 16 x 32.\n"
              "Nothing was written.\n");
    EXPECT_EQ(ReadBytes(f.files.rom), original);

    std::filesystem::remove(f.out / "1_9.png");
    // Exporting frame 9 again gives the folder a picture that fits and matches the ROM, so the
    // count of 81 is whole again: 2 changed and 79 unchanged.
    ASSERT_EQ(RunCli(Cli(f.files, {"export", "1", "9", (f.out / "1_9.png").string()})).exitCode, 0);
    const auto done = RunCli(Cli(f.files, {"import-all", f.out.string()}));
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.out,
              "0_3.png: changed\n2_20.bmp: changed\n2 frames changed, 79 unchanged, "
              "0 refused\n");
    const auto after = ReadBytes(f.files.rom);
    EXPECT_EQ(f.Tiles(after, 0, 3), f.Tiles(original, 0, 5));
    EXPECT_EQ(f.Tiles(after, 2, 20), f.Tiles(original, 2, 21));
    // Builds the ROM that should result from the old one plus two copied frames; comparing it in
    // full also shows that no palette or header was touched.
    auto expected = original;
    std::copy_n(original.begin() + f.game.GraphicsOffset(0, 5), f.game.TileByteCount(0),
                expected.begin() + f.game.GraphicsOffset(0, 3));
    std::copy_n(original.begin() + f.game.GraphicsOffset(2, 21), f.game.TileByteCount(2),
                expected.begin() + f.game.GraphicsOffset(2, 20));
    EXPECT_EQ(after, expected);  // nothing else moved
}

TEST(CliImportAll, RefusesTwoFilesForOneFrameAndPalettesThatDisagree) {
    ExportedFolder f;
    const auto original = ReadBytes(f.files.rom);
    // The two files are identical, so it is the shared sprite and frame that cause the refusal,
    // not a difference in content. The capital extension counts as well.
    std::filesystem::copy_file(f.out / "0_2.png", f.out / "0_2.BMP");
    const auto twice = RunCli(Cli(f.files, {"import-all", f.out.string()}));
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("0_2.BMP: Both 0_2.BMP and 0_2.png are for sprite 0, frame 2; keep "
                             "one of them.\n"),
              std::string::npos)
        << twice.err;
    // Removed so that the run below has the palettes as its only reason to refuse.
    std::filesystem::remove(f.out / "0_2.BMP");

    // Sprite 1 shares sprite 0's palette; a frame of sprite 1 brings other colours.
    std::vector<std::uint8_t> colours(32, 0x11);
    // The pixels are the ROM's own and only the colours are new, so the frame could not be refused
    // for its picture or its size.
    std::vector<std::uint8_t> tiles = f.Tiles(original, 1, 4);
    std::filesystem::remove(f.out / "1_4.png");
    WriteBytes(f.out / "1_4.bmp", ComposeBitmap(colours, tiles, 16, 32));
    const auto disagree = RunCli(Cli(f.files, {"import-all", f.out.string(), "--palette"}));
    EXPECT_EQ(disagree.exitCode, 1);
    EXPECT_NE(disagree.err.find("1_4.bmp: The palettes of 0_0.png and 1_4.bmp differ, but their "
                                "sprites share one palette in the ROM.\n"),
              std::string::npos)
        << disagree.err;
    EXPECT_EQ(ReadBytes(f.files.rom), original);
}

TEST(CliImportAll, NamesPastTheGamesLimitsAndFilesThatAreNoFilesAreRefusedBeforeAnyRead) {
    ExportedFolder f;
    const auto original = ReadBytes(f.files.rom);
    const auto frame = f.out / "0_5.png";
    // Signed and padded numbers are no frame's name: ignored, never slot 255 or frame 255.
    for (const char* name : {"-1_0.png", "-256_0.png", "0_-1.png", "007_0.png"}) {
        std::filesystem::copy_file(frame, f.out / name);
    }
    const auto ignored = RunCli(Cli(f.files, {"import-all", f.out.string()}));
    EXPECT_EQ(ignored.exitCode, 0) << ignored.err;
    EXPECT_EQ(ignored.out, "0 frames changed, 81 unchanged, 0 refused\n");
    EXPECT_EQ(ReadBytes(f.files.rom), original);

    // A valid picture of sprite 0's size is used under each name, so the refusals can come only
    // from the numbers. The last one does not fit in 32 bits and must still be reported as past
    // the end, not wrapped round to a sprite that exists.
    std::filesystem::copy_file(frame, f.out / "300_0.png");
    std::filesystem::copy_file(frame, f.out / "0_99.png");
    std::filesystem::copy_file(frame, f.out / "99999999999_0.png");
    std::filesystem::remove(f.out / "1_1.png");
    // Opening a FIFO to read waits for a writer, and there is none here, so a command that opened
    // it would hang instead of failing.
    ASSERT_EQ(::mkfifo((f.out / "1_1.png").c_str(), 0600), 0);
    std::filesystem::remove(f.out / "1_2.png");
    std::filesystem::create_directory(f.out / "1_2.png");
    std::filesystem::remove(f.out / "1_3.png");
    std::filesystem::create_symlink("1_3.png", f.out / "1_3.png");  // a loop
    const auto refused = RunCli(Cli(f.files, {"import-all", f.out.string()}));
    EXPECT_EQ(refused.exitCode, 1);
    // What is no regular file is reported first, before the names past the limits, although 0_99
    // has the lower sprite number. All the problems are listed in one run, not just the first.
    EXPECT_EQ(refused.err,
              "1_1.png: 1_1.png is a FIFO, not a regular file.\n"
              "1_2.png: 1_2.png is a folder, not a regular file.\n"
              "1_3.png: 1_3.png is a symbolic link that cannot be followed, not a regular file.\n"
              "0_99.png: Sprite 0 has frames 0 to 26.\n"
              "300_0.png: The game's sprites end at 2.\n"
              "99999999999_0.png: The game's sprites end at 2.\n"
              "Nothing was written.\n");
    EXPECT_EQ(ReadBytes(f.files.rom), original);
}

TEST(CliPng, AnImportThatWritesAPaletteSaysWhichOtherSpritesItChanges) {
    TempDir dir;
    const SyntheticGame game = FramesGame();
    const auto files = game.WriteTo(dir);
    const auto frame = (dir / "f.png").string();
    const auto sheet = (dir / "sheet.png").string();
    std::filesystem::create_directory(dir / "one");
    const auto folder = (dir / "one").string();
    ASSERT_EQ(RunCli(Cli(files, {"export", "0", "0", frame})).exitCode, 0);
    ASSERT_EQ(RunCli(Cli(files, {"export-sheet", "2", sheet})).exitCode, 0);
    ASSERT_EQ(RunCli(Cli(files, {"export", "0", "0", folder + "/0_0.png"})).exitCode, 0);
    const auto original = ReadBytes(files.rom);
    // The 32 bytes of palette 0 are zeroed, so importing sprite 0's colours really changes the
    // ROM.
    auto blank = original;
    std::fill_n(blank.begin() + game.ColoursOffset(0), 32, 0);
    // The note about other sprites appears only when a shared palette is written. It is absent for
    // --by-index, which writes the image alone, and for sprite 2, whose palette no other sprite
    // uses. In the batch, 0_0.png counts as changed through its colours, since its pixels are
    // those of the ROM.
    const struct {
        std::vector<std::string> words;
        std::string out;
    } cases[] = {
        // Sprites 0 and 1 share palette 0; sprite 2 has palette 1 to itself.
        {{"import", "0", "0", frame, "--image", "--palette"},
         "Sprite 0, frame 0: imported image and palette from " + frame +
             "; also changes 1 sprite that uses palette 0\n"},
        {{"import", "0", "0", frame, "--palette"},
         "Sprite 0, frame 0: imported palette from " + frame +
             "; also changes 1 sprite that uses palette 0\n"},
        {{"import", "0", "0", frame, "--by-index"},
         "Sprite 0, frame 0: imported image from " + frame + "\n"},
        {{"import-sheet", "2", sheet, "--palette"},
         "Sprite 2: imported palette from " + sheet + "\n"},
        {{"import-all", folder, "--palette"},
         "0_0.png: changed\n1 frames changed, 0 unchanged, 0 refused; also changes 1 sprite "
         "that uses palette 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words.back());
        // Each case starts from the zeroed palette again; otherwise the first import would have
        // restored it, and the batch case would find nothing to change.
        WriteBytes(files.rom, blank);
        const auto result = RunCli(Cli(files, c.words));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
    }
}

}  // namespace
}  // namespace kestrel
