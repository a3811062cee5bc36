// export-all as a whole: the same folder as a plain script's, failures in frame order, and
// nothing reported as written before the folder's file system has it on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "rom/error.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;

// Sizes of every kind, palettes chosen by number, and two sprites that cannot be exported.
SyntheticGame MixedGame() {
    SyntheticGame game("KSTE");
    game.AddPalette(0).AddPalette(4).AddPalette(9);
    // Sprites 1 and 4, of 12 by 16 and 16 by 20, are the two that fail. Sprite 3 asks for palette
    // 7, which is not among the added 0, 4 and 9, and its frames still count as written.
    game.AddSprite(SyntheticSprite{16, 16, 4, 0, 27})
        .AddSprite(SyntheticSprite{12, 16, 0, 0, 27})
        .AddSprite(SyntheticSprite{16, 32, 9, 0, 27})
        .AddSprite(SyntheticSprite{32, 32, 7, 0, 27})
        .AddSprite(SyntheticSprite{16, 20, 0, 0, 27})
        .AddSprite(SyntheticSprite{64, 64, 0, 0, 27});
    return game;
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so two folders can be compared only after
    // sorting.
    std::ranges::sort(names);
    return names;
}

// Exports the same game with the program and with the Python script into separate folders, then
// compares the summary, the file names and every file's bytes. It is skipped where python3 or the
// script is not there.
TEST(ExportAll, WritesTheSameFolderAsThePlainScript) {
    const std::filesystem::path peer =
        std::filesystem::path(KESTREL_SOURCE_DIR) / ".." / "shared" / "peer" / "export_all.py";
    if (std::system("command -v python3 >/dev/null 2>&1") != 0 || !std::filesystem::exists(peer)) {
        GTEST_SKIP() << "python3 or the script peer " << peer << " is missing";
    }
    TempDir dir;
    const auto files = MixedGame().WriteTo(dir);
    std::filesystem::create_directory(dir / "kestrel");
    std::filesystem::create_directory(dir / "script");
    const auto ours = RunCli({"--profile", files.profile.string(), "export-all", files.rom.string(),
                              (dir / "kestrel").string()});
    const std::string command = "python3 '" + peer.string() + "' '" + files.rom.string() + "' '" +
                                files.profile.string() + "' '" + (dir / "script").string() +
                                "' > '" + (dir / "script.out").string() + "'";
    // The script has to end with 0 although frames fail, while the program reports the same result
    // with exit status 1.
    ASSERT_EQ(std::system(command.c_str()), 0);

    EXPECT_EQ(ours.exitCode, 1);
    // Six sprites of 27 frames make 162: four sprites give 108 written frames and two give 54
    // failed ones.
    EXPECT_EQ(ours.out, "108 frames written, 54 frames failed\n");
    const auto script = ReadBytes(dir / "script.out");
    EXPECT_EQ(ours.out, std::string(script.begin(), script.end()));
    const auto names = Names(dir / "kestrel");
    // Equal names come first, because the loop below opens each name in both folders.
    ASSERT_EQ(names, Names(dir / "script"));
    ASSERT_EQ(names.size(), 108u);
    for (const std::string& name : names) {
        ASSERT_EQ(ReadBytes(dir / "kestrel" / name), ReadBytes(dir / "script" / name)) << name;
    }

    // The failures come in sprite and frame order, whichever thread finished first.
    std::vector<std::string> failed;
    std::istringstream lines(ours.err);
    for (std::string line; std::getline(lines, line);) {
        if (const auto colon = line.find(".bmp: "); colon != std::string::npos) {
            // The position found is that of the dot, so adding 4 keeps ".bmp" and cuts off the
            // colon and the reason, which this test does not compare.
            failed.push_back(line.substr(0, colon + 4));
        }
    }
    std::vector<std::string> expected;
    // Frames count up as numbers, so 1_10 comes after 1_9 and not after 1_1 as it would in sorted
    // text. Comparing whole lists also catches a missing or repeated failure.
    for (const int sprite : {1, 4}) {
        for (int frame = 0; frame <= 26; ++frame) {
            expected.push_back(
                "kestrel-cli: " +
                (dir / "kestrel" / (std::to_string(sprite) + "_" + std::to_string(frame) + ".bmp"))
                    .string());
        }
    }
    EXPECT_EQ(failed, expected);
}

TEST(ExportAll, AFailedFinalSyncFailsTheCommand) {
    TempDir dir;
    const auto files = MixedGame().WriteTo(dir);
    std::filesystem::create_directory(dir / "out");
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // The context is built by hand so that its sync step can be replaced; RunExportAll is then
    // called without any parsing.
    cli::Context ctx{files.profile, in, out, err};
    std::vector<std::filesystem::path> synced;
    // Notes the folder before throwing, so the test can tell that the sync was tried once, on the
    // target folder, and not skipped.
    ctx.syncFolder = [&](const std::filesystem::path& folder) {
        synced.push_back(folder);
        throw KestrelError(ErrorKind::DeviceIoError, folder.string());
    };
    const std::string folder = (dir / "out").string();
    cli::Call call;
    call.words = {files.rom.string(), folder};
    EXPECT_EQ(cli::RunExportAll(ctx, call), cli::kFailed);
    EXPECT_EQ(synced, std::vector<std::filesystem::path>{folder});
    EXPECT_EQ(out.str(), "") << "no count of written frames before they are on disk";
    // Searched for and not compared as a whole, since the frames of sprites 1 and 4 put their own
    // lines into the same stream.
    EXPECT_NE(
        err.str().find("kestrel-cli: " + folder +
                       ": the exported files could not be synced to disk (Error 57, Device I/O "
                       "error)\n"),
        std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace kestrel
