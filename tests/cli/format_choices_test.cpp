// kestrel-cli's image formats are the registered ones: each is a --format choice, is found by
// its extension and its bytes, and is refused for a sheet unless sheets are written in it.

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

// Each test gets its own game of two 16 x 32 sprites that share palette 0, so a picture taken from
// one fits the other in size and in colours.
class CliFormats : public ::testing::Test {
  protected:
    CliFormats() {
        game.AddPalette(0).AddSprites(2, SyntheticSprite{16, 32, 0, 0, 27});
        // The game is written only after its palette and sprites are added, since the commands see
        // just what is in the files.
        files = game.WriteTo(dir);
    }
    test::CliResult Run(std::vector<std::string> words,
                        const std::filesystem::path& input = "/dev/null") const {
        // The profile goes in front first, which moves the command to index 2 and makes index 3
        // the ROM's place: export 1 2 becomes --profile P export ROM 1 2.
        words.insert(words.begin(), {"--profile", files.profile.string()});
        words.insert(words.begin() + 3, files.rom.string());
        return RunCli(words, input);
    }

    TempDir dir;
    SyntheticGame game{"KSTE"};
    SyntheticGame::Files files;
};

TEST_F(CliFormats, EveryRegisteredFormatWorksThroughEveryCommand) {
    const ImageFormatDescription& sheet = SheetFormat().Description();
    for (const ImageFormat* format : ImageFormats()) {
        const ImageFormatDescription& d = format->Description();
        SCOPED_TRACE(std::string(d.name));
        const std::string extension(d.extensions.front());
        // A failed ASSERT leaves the whole test, so the formats after this one are not tried; the
        // trace tells which one it was.
        const auto streamed = Run({"export", "1", "2", "-", "--format", std::string(d.name)});
        ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
        EXPECT_TRUE(streamed.out.starts_with(d.signature));

        // Named by its extension alone, then read back from standard input by its bytes.
        const auto named = dir / ("f" + extension);
        ASSERT_EQ(Run({"export", "1", "2", named.string()}).exitCode, 0);
        const auto bytes = ReadBytes(named);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), streamed.out);
        // Sprite 1's frame 2 goes into sprite 0's frame 1 with no format named. The export below
        // gives the same bytes only if both pixels and colours survived the trip.
        const auto imported = Run({"import", "0", "1", "-", "--image", "--palette"}, named);
        EXPECT_EQ(imported.exitCode, 0) << imported.err;
        const auto back = Run({"export", "0", "1", "-", "--format", std::string(d.name)});
        EXPECT_EQ(back.out, streamed.out);

        const auto folder = dir / std::string(d.name);
        std::filesystem::create_directory(folder);
        const auto all = Run({"export-all", folder.string(), "--format", std::string(d.name)});
        EXPECT_EQ(all.exitCode, 0) << all.err;
        EXPECT_TRUE(std::filesystem::exists(folder / ("1_2" + extension)));

        const auto sheetFile = dir / ("s" + extension);
        const auto sheetRun = Run({"export-sheet", "1", sheetFile.string()});
        if (d.writesSheets) {
            EXPECT_EQ(sheetRun.exitCode, 0) << sheetRun.err;
        } else {
            EXPECT_NE(sheetRun.exitCode, 0);
            // The refusal quotes the sheet format's own noun and first extension, and it must come
            // before the file is created.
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
