/*
 * Runs the command-line program's export, import and export-all commands against generated ROMs
 * and judges them by exit code, error text and the bytes left on disk. A SyntheticGame is written
 * into the test's own TempDir, Cli places the profile and ROM paths around the command words, and
 * RunCli executes the result. Tests that import compare the whole ROM with a copy read earlier, so
 * a stray write anywhere shows up. Where SizesGame supplies the ROM, sprite numbers are positions
 * in its list.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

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

// One sprite of each size the games use, frame 0 each; game code without a frame table.
SyntheticGame SizesGame() {
    SyntheticGame game("KSTE");
    game.AddPalette(0).AddPalette(1);
    // The order gives the sprite numbers: 1 is 16 x 32, 3 is 64 x 64 and 4 is 128 x 64. Only the
    // first pair spells out its type; the bare braces after it take theirs from it.
    for (const auto& [w, h] : {std::pair<std::int16_t, std::int16_t>{16, 16},
                               {16, 32},
                               {32, 32},
                               {64, 64},
                               {128, 64},
                               {8, 8}}) {
        game.AddSprite(SyntheticSprite{w, h, 1, 0, 1});
    }
    return game;
}

// Expects the command as the first word: export, 1, 0, file becomes --profile, the profile,
// export, the ROM, 1, 0, file.
std::vector<std::string> Cli(const SyntheticGame::Files& f, std::vector<std::string> words) {
    words.insert(words.begin(), {"--profile", f.profile.string()});
    // With two words now in front, index 2 is the command and index 3 the place right after it; an
    // empty list would put this position past the end.
    words.insert(words.begin() + 3, f.rom.string());
    return words;
}

TEST(CliBitmap, ExportThenImportRoundTripsEveryFrameSize) {
    TempDir dir;
    const SyntheticGame game = SizesGame();
    const auto files = game.WriteTo(dir);
    const auto original = ReadBytes(files.rom);
    // The bound must match the six sprites of SizesGame. A pass leaves the ROM restored, so the
    // next export starts from full data.
    for (int sprite = 0; sprite < 6; ++sprite) {
        SCOPED_TRACE("sprite " + std::to_string(sprite));
        const auto bmp = (dir / (std::to_string(sprite) + "_0.bmp")).string();
        const auto exported = RunCli(Cli(files, {"export", std::to_string(sprite), "0", bmp}));
        ASSERT_EQ(exported.exitCode, 0) << exported.err;

        // Blank the frame's tiles and the palette, then import both back.
        auto blank = original;
        const auto tiles = game.GraphicsOffset(sprite, 0);
        std::fill_n(blank.begin() + tiles, game.TileByteCount(sprite), 0);
        // A palette is 16 colours of two bytes, hence 32.
        std::fill_n(blank.begin() + game.ColoursOffset(1), 32, 0);
        WriteBytes(files.rom, blank);
        const auto imported = RunCli(
            Cli(files, {"import", std::to_string(sprite), "0", bmp, "--image", "--palette"}));
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        // The synthetic colours have bit 15 clear, so every byte comes back.
        EXPECT_EQ(ReadBytes(files.rom), original);
    }
}

TEST(CliBitmap, ImportWithoutFlagsWritesTheImageOnly) {
    TempDir dir;
    const SyntheticGame game = SizesGame();
    const auto files = game.WriteTo(dir);
    const auto original = ReadBytes(files.rom);
    const auto bmp = (dir / "f.bmp").string();
    ASSERT_EQ(RunCli(Cli(files, {"export", "1", "0", bmp})).exitCode, 0);
    auto blank = original;
    std::fill_n(blank.begin() + game.GraphicsOffset(1, 0), game.TileByteCount(1), 0);
    std::fill_n(blank.begin() + game.ColoursOffset(1), 32, 0);
    WriteBytes(files.rom, blank);
    // The palette is blanked, so only the file's indices can be taken.
    const auto result = RunCli(Cli(files, {"import", "1", "0", bmp, "--by-index"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Tiles must be back while the palette stays zero, which shows that the import left the
    // colours alone.
    auto expected = original;
    std::fill_n(expected.begin() + game.ColoursOffset(1), 32, 0);
    EXPECT_EQ(ReadBytes(files.rom), expected);
}

TEST(CliBitmap, MismatchedBitmapsAreRefusedWithTheDialogsMessage) {
    TempDir dir;
    const SyntheticGame game = SizesGame();
    const auto files = game.WriteTo(dir);
    const auto bmp = (dir / "f.bmp").string();
    ASSERT_EQ(RunCli(Cli(files, {"export", "1", "0", bmp})).exitCode, 0);  // 16 x 32
    const auto original = ReadBytes(files.rom);
    const auto againstSixteen = RunCli(Cli(files, {"import", "0", "0", bmp}));
    EXPECT_EQ(againstSixteen.exitCode, 1);
    EXPECT_EQ(againstSixteen.err,
              "Error during bitmap loading.\nThe height of the bitmap you are going to import is "
              "different from current sprite's one.\n");
    auto bits24 = ReadBytes(bmp);
    // Byte 28 is the low byte of the BMP header's bits-per-pixel field: 14 bytes of file header
    // plus 14 into the info header. Raising it from 4 to 24 declares a depth that has no 16-colour
    // palette.
    bits24[28] = 24;
    WriteBytes(bmp, bits24);
    // Sprite 3 is 64 x 64, so both dimensions differ, and --palette adds the complaint about the
    // palette to the same message.
    const auto deep = RunCli(Cli(files, {"import", "3", "0", bmp, "--palette"}));
    EXPECT_EQ(deep.exitCode, 1);
    EXPECT_EQ(deep.err,
              "Error during bitmap loading.\nHeight and width of the bitmap you are going to "
              "import are different from current sprite's one.\nPalette is not valid too.\n");
    EXPECT_EQ(ReadBytes(files.rom), original);
}

TEST(CliBitmap, WrongUsageAndUnreachableFrames) {
    TempDir dir;
    const auto files = SizesGame().WriteTo(dir);
    // Exit code 2 means the words themselves are wrong: a missing file, a sprite that is no
    // number, a missing folder. Code 1 is for a well-formed request that cannot be met.
    EXPECT_EQ(RunCli(Cli(files, {"export", "1", "0"})).exitCode, 2);
    EXPECT_EQ(RunCli(Cli(files, {"import", "x", "0", "f.bmp"})).exitCode, 2);
    EXPECT_EQ(RunCli({"export-all", files.rom.string()}).exitCode, 2);
    const auto above = RunCli(Cli(files, {"export", "6", "0", (dir / "f.bmp").string()}));
    EXPECT_EQ(above.exitCode, 1);
    EXPECT_EQ(above.err, "kestrel-cli: sprite index 6 is above the highest index 5 of this game\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "f.bmp"));
}

TEST(CliBitmap, ExportAllWritesEveryFrameAndReportsTheOnesThatFail) {
    TempDir dir;
    SyntheticGame game("KSTE");
    game.AddPalette(0)
        .AddSprite(SyntheticSprite{16, 16, 0, 0, 27})
        .AddSprite(SyntheticSprite{12, 16, 0, 0, 27})  // not whole tiles: cannot be exported
        .AddSprite(SyntheticSprite{32, 32, 0, 0, 27});
    const auto files = game.WriteTo(dir);
    std::filesystem::create_directory(dir / "out");
    const auto result = RunCli({"--profile", files.profile.string(), "export-all",
                                files.rom.string(), (dir / "out").string()});
    // Failed frames give exit code 1 even though 54 of the 81, three sprites of 27, are written.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "54 frames written, 27 frames failed\n");
    // Frame 26 is the last of the failing sprite, so finding it shows that the run went on after
    // the first failure.
    EXPECT_NE(result.err.find("1_26.bmp: Error 380 (Invalid sprite size) in procedure "
                              "ExportBitmap of BMPSupport\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"),
                            std::filesystem::directory_iterator()),
              54);
    // Each file is the frame's own export.
    const auto single = (dir / "single.bmp").string();
    ASSERT_EQ(RunCli(Cli(files, {"export", "2", "13", single})).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "out" / "2_13.bmp"), ReadBytes(single));
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "1_0.bmp"));

    const auto clean = RunCli({"--profile", files.profile.string(), "export-all",
                               files.rom.string(), (dir / "missing").string()});
    EXPECT_EQ(clean.exitCode, 1);
}

// ImageMagick (installed by scripts/install-deps) reads the exported file on its own terms.
TEST(CliBitmap, AnIndependentReaderSeesA16ColourImageOfTheFramesSize) {
    if (std::system("command -v identify >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    }
    TempDir dir;
    const auto files = SizesGame().WriteTo(dir);
    const auto bmp = dir / "f.bmp";
    ASSERT_EQ(RunCli(Cli(files, {"export", "4", "0", bmp.string()})).exitCode, 0);  // 128 x 64
    // Standard error is merged in so that a failure message can show it. The comparison cuts the
    // report at the first space from index 12, just past the depth in "BMP3 128 64 4", so the
    // count of colours is read but not compared.
    const std::string command = "identify -format '%m %w %h %z %k' '" + bmp.string() + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string report;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        report += buffer;
    }
    ASSERT_EQ(WEXITSTATUS(::pclose(pipe)), 0) << report;
    // Format, width, height, bits per sample (the palette's depth: 4 bits) and colours used.
    EXPECT_EQ(report.substr(0, report.find(' ', 12)), "BMP3 128 64 4") << report;
}

TEST(CliBitmap, AFifoOrAFolderGivenAsTheFileIsNamedWithoutWaiting) {
    TempDir dir;
    const auto files = SizesGame().WriteTo(dir);
    const auto original = ReadBytes(files.rom);
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so an import that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.bmp").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.png");
    for (const auto& [name, what] : {std::pair{"fifo.bmp", "a FIFO"}, {"folder.png", "a folder"}}) {
        SCOPED_TRACE(name);
        const auto path = (dir / name).string();
        const auto result = RunCli(Cli(files, {"import", "1", "0", path}));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "Error during bitmap loading.\n" + path + " is " + what +
                                  ", not a regular file.\n");
    }
    EXPECT_EQ(ReadBytes(files.rom), original);
}

}  // namespace
}  // namespace kestrel
