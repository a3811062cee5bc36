/*
 * Checks how the command-line program uses standard input and output: what a dash stands for, and
 * what goes to the output and what to the error stream. The fixture writes a generated ROM with
 * two sprites for each test, and Run adds the profile and the ROM path to a command. Piped images
 * are compared byte for byte with those that pass through a named file. Imports change the shared
 * ROM, so a test puts the original bytes back before a run that must start from the same state.
 */
#include <gtest/gtest.h>

#include "bitmap/image_formats.h"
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

// Copies by iterators, so the zero bytes inside an image are kept and the result can be compared
// with captured output.
std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Gives each test its own directory and ROM. The members are built in the order of their
// declaration, so the directory and the game are ready when the constructor's body writes the
// files.
class CliStreams : public ::testing::Test {
  protected:
    CliStreams() {
        // Two sprites of 27 frames each: the valid sprite indexes are 0 and 1, the valid frames 0
        // to 26.
        game.AddPalette(0).AddSprites(2, SyntheticSprite{16, 32, 0, 0, 27});
        files = game.WriteTo(dir);
    }
    // Takes a command and its arguments without the profile and the ROM: {"export", "1", "2", "-"}
    // runs as --profile P export ROM 1 2 -. The words must not be empty, as the ROM goes behind
    // the first one. Standard input is empty unless a file is given for it.
    test::CliResult Run(std::vector<std::string> words,
                        const std::filesystem::path& input = "/dev/null") const {
        words.insert(words.begin(), {"--profile", files.profile.string()});
        // The two words just inserted moved the command to index 2, so index 3 is the place right
        // behind it.
        words.insert(words.begin() + 3, files.rom.string());
        return RunCli(words, input);
    }

    TempDir dir;
    SyntheticGame game{"KSTE"};
    SyntheticGame::Files files;
};

// "-" is the same image as a named file, the bytes alone on standard output.
TEST_F(CliStreams, AnExportToStandardOutputIsTheFilesBytes) {
    // Each row is one export written both ways. The third gives a file extension that does not
    // tell the format, so --format has to, and it places the option once behind and once ahead of
    // the arguments.
    const struct {
        std::vector<std::string> toFile;
        std::vector<std::string> toOutput;
    } cases[] = {
        {{"export", "1", "2", (dir / "f.bmp").string()}, {"export", "1", "2", "-"}},
        {{"export", "1", "2", (dir / "f.png").string()}, {"export", "1", "2", "-", "--format=png"}},
        {{"export", "1", "2", (dir / "f.img").string(), "--format", "png"},
         {"export", "--format", "png", "1", "2", "-"}},
        {{"export-sheet", "1", (dir / "s.png").string()}, {"export-sheet", "1", "-"}},
    };
    for (const auto& c : cases) {
        const auto written = Run(c.toFile);
        ASSERT_EQ(written.exitCode, 0) << written.err;
        const auto streamed = Run(c.toOutput);
        EXPECT_EQ(streamed.exitCode, 0) << streamed.err;
        // The path is at index 3 of an export, which names a sprite and a frame, and at index 2 of
        // an export-sheet, which names a sprite alone; the comparison gives 1 or 0 to subtract.
        EXPECT_EQ(streamed.out, Text(ReadBytes(c.toFile[3 - (c.toFile[0] == "export-sheet")])))
            << c.toOutput[0] << " " << c.toOutput.back();
        EXPECT_EQ(streamed.err, "");
    }
    // The two runs of the third row could agree on a wrong format, so the PNG signature is checked
    // by itself.
    EXPECT_TRUE(Text(ReadBytes(dir / "f.img")).starts_with("\x89PNG"));
}

TEST_F(CliStreams, AnImportFromStandardInputWritesWhatTheFileWould) {
    const auto original = ReadBytes(files.rom);
    for (const std::string name : {"f.bmp", "f.png"}) {
        // Frame 0 of sprite 1 as a picture, imported into frame 2 of sprite 0.
        ASSERT_EQ(Run({"export", "1", "0", (dir / name).string()}).exitCode, 0);
        // On the second pass the ROM still holds the import of the first, so it is reset before
        // the import that gives the expected bytes.
        WriteBytes(files.rom, original);
        ASSERT_EQ(Run({"import", "0", "2", (dir / name).string(), "--image", "--palette"}).exitCode,
                  0);
        const auto byFile = ReadBytes(files.rom);
        // If the import changed nothing, the comparison below would also hold for a piped import
        // that wrote nothing.
        ASSERT_NE(byFile, original);
        WriteBytes(files.rom, original);
        const auto streamed = Run({"import", "0", "2", "-", "--image", "--palette"}, dir / name);
        EXPECT_EQ(streamed.exitCode, 0) << streamed.err;
        EXPECT_TRUE(streamed.out.starts_with(
            "Sprite 0, frame 2: imported image and palette from standard input"))
            << streamed.out;
        EXPECT_EQ(ReadBytes(files.rom), byFile) << name;
    }

    ASSERT_EQ(Run({"export-sheet", "1", (dir / "s.png").string()}).exitCode, 0);
    WriteBytes(files.rom, original);
    const auto sheet = Run({"import-sheet", "0", "-"}, dir / "s.png");
    EXPECT_EQ(sheet.exitCode, 0) << sheet.err;
    // Both sprites have 27 frames, so the sheet fits, and the second 27 says that no frame of
    // sprite 0 already matched.
    EXPECT_EQ(sheet.out, "Sprite 0: imported image from standard input, 27 frames, 27 changed\n");

    // A refused input is named as standard input, and nothing is written.
    WriteBytes(files.rom, original);
    WriteBytes(dir / "junk", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    const auto refused = Run({"import", "0", "0", "-"}, dir / "junk");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(
        refused.err.starts_with("kestrel-cli: standard input: Error during bitmap loading."))
        << refused.err;
    EXPECT_EQ(ReadBytes(files.rom), original);
}

TEST_F(CliStreams, AFileNameStartingWithADashFollowsTheDoubleDash) {
    // Without the double dash the name is read as short options, and the first of them, -f, is
    // unknown: a usage error with code 2. Behind the double dash the run gets as far as the file,
    // and fails there with code 1.
    const auto withoutEnd = Run({"import", "0", "0", "-frame.bmp"});
    EXPECT_EQ(withoutEnd.exitCode, 2);
    EXPECT_EQ(withoutEnd.err, "kestrel-cli: unknown option -f\nTry 'kestrel-cli import --help'.\n");
    const auto afterEnd = Run({"import", "0", "0", "--", "-frame.bmp"});
    EXPECT_EQ(afterEnd.exitCode, 1);
    EXPECT_TRUE(afterEnd.err.starts_with("kestrel-cli: -frame.bmp: ")) << afterEnd.err;
}

TEST_F(CliStreams, QuietLeavesTheDataAndTheErrorsOnly) {
    std::filesystem::create_directory(dir / "all");
    const auto original = ReadBytes(files.rom);
    // The order matters: each export writes the file or folder that the import after it reads.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"export", "1", "0", (dir / "q.bmp").string()},
          {"import", "1", "0", (dir / "q.bmp").string()},
          {"palette", "1", "0"},
          {"set-color", "1", "3", "#FF0000"},
          {"export-all", (dir / "all").string()},
          {"import-all", (dir / "all").string()},
          {"export-sheet", "0", (dir / "q.png").string()},
          {"import-sheet", "0", (dir / "q.png").string()}}) {
        std::vector<std::string> quiet = words;
        // Picks the spelling by the number of words, so both are covered: export with four words
        // gets -q, palette with three gets --quiet.
        quiet.push_back(words.size() % 2 == 0 ? "-q" : "--quiet");
        const auto result = Run(quiet);
        EXPECT_EQ(result.exitCode, 0) << words[0] << ": " << result.err;
        EXPECT_EQ(result.out, "") << words[0];
        EXPECT_EQ(result.err, "") << words[0];
    }
    EXPECT_NE(ReadBytes(files.rom), original);  // the set-color went through
    // What info prints is the data asked for, so the quiet option leaves it in place.
    EXPECT_TRUE(Run({"info", "-q"}).out.starts_with("Game: KSTE"));
    const auto refused = Run({"show", "2", "0", "--quiet"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "kestrel-cli: " + files.rom.string() +
                               ": sprite index 2 is above the highest index 1 of this game\n");
}

// Each registered format is a --format choice, is found by its extension and by its bytes on
// standard input, and is refused for a sheet unless sheets are written in it.
TEST_F(CliStreams, EveryRegisteredFormatWorksThroughEveryCommand) {
    // Needed for the refusal further down, which names the sheet format and its extension whatever
    // format was asked for.
    const ImageFormatDescription& sheet = SheetFormat().Description();
    for (const ImageFormat* format : ImageFormats()) {
        const ImageFormatDescription& d = format->Description();
        SCOPED_TRACE(std::string(d.name));
        const std::string extension(d.extensions.front());
        const auto streamed = Run({"export", "1", "2", "-", "--format", std::string(d.name)});
        ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
        EXPECT_TRUE(streamed.out.starts_with(d.signature));

        // Named by its extension alone, then read back from standard input by its bytes.
        const auto named = dir / ("f" + extension);
        ASSERT_EQ(Run({"export", "1", "2", named.string()}).exitCode, 0);
        const auto bytes = ReadBytes(named);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), streamed.out);
        const auto imported = Run({"import", "0", "1", "-", "--image", "--palette"}, named);
        EXPECT_EQ(imported.exitCode, 0) << imported.err;
        // Sprite 0 frame 1 now has to export to the same bytes as sprite 1 frame 2, which shows
        // that pixels and palette survive the way out and back in this format.
        const auto back = Run({"export", "0", "1", "-", "--format", std::string(d.name)});
        EXPECT_EQ(back.out, streamed.out);

        const auto folder = dir / std::string(d.name);
        std::filesystem::create_directory(folder);
        const auto all = Run({"export-all", folder.string(), "--format", std::string(d.name)});
        EXPECT_EQ(all.exitCode, 0) << all.err;
        // Exported files are named sprite_frame, so this is frame 2 of sprite 1.
        EXPECT_TRUE(std::filesystem::exists(folder / ("1_2" + extension)));

        const auto sheetFile = dir / ("s" + extension);
        const auto sheetRun = Run({"export-sheet", "1", sheetFile.string()});
        if (d.writesSheets) {
            EXPECT_EQ(sheetRun.exitCode, 0) << sheetRun.err;
        } else {
            EXPECT_NE(sheetRun.exitCode, 0);
            EXPECT_EQ(sheetRun.err, "kestrel-cli: " + sheetFile.string() +
                                        ": a sheet is written as " + std::string(sheet.noun) +
                                        "; name it " + std::string(sheet.extensions.front()) +
                                        "\n");
            EXPECT_FALSE(std::filesystem::exists(sheetFile));
        }
    }
}

}  // namespace
}  // namespace kestrel
