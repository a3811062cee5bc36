// The ROM between two commands: what another program or the editor's own writes did to the file
// is what the next command sees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "rom/rom_operations.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;

// Runs `change` on the ROM file in a child process, as another program would.
void InAnotherProcess(const std::filesystem::path& rom, const std::function<void(int fd)>& change) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit and never returns into the test, so the destructors of its
    // copied objects, such as the temporary directory's, do not run a second time.
    if (pid == 0) {
        const int fd = ::open(rom.c_str(), O_RDWR);
        if (fd < 0) {
            ::_exit(1);
        }
        change(fd);
        ::_exit(::close(fd) == 0 ? 0 : 1);
    }
    int status = 0;
    // Waiting puts the change wholly before the parent's next command. The status carries a
    // failure out of the child, whose own assertions the parent would not see.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A game on disk with a session already open on it. The directory is declared first, so it is
// destroyed last, after the session.
struct OpenGame {
    TempDir dir;
    SyntheticGame game;
    RomSession session;

    // The palettes are numbered 0 and 3 but stand at positions 0 and 1, which the last test
    // depends on. Both sprites have two frames, so frame 1 exists.
    OpenGame() {
        game.AddPalette(0).AddPalette(3).AddSprites(
            2, SyntheticSprite{.width = 16, .height = 16, .frames = 2});
        const auto files = game.WriteTo(dir);
        // Changed long ago, so the view of it is kept between commands and only the file's
        // stamp can tell that it changed.
        std::filesystem::last_write_time(
            files.rom, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        EXPECT_EQ(OpenRom(session, files.rom, files.profile, StringTable::English()).kind,
                  OpenOutcome::Kind::Opened);
    }
    std::filesystem::path Rom() const { return dir / "game.gba"; }
};

TEST(RomBetweenCommands, AnotherProgramsChangesAreSeenByTheNextCommand) {
    // `change` runs in the child and reports trouble by its exit status; `check` runs in the
    // parent on the result of the second load.
    struct Case {
        const char* what;
        std::function<void(int fd, const SyntheticGame& game)> change;
        std::function<void(const std::optional<Message>& load, const LoadedSprite& sprite)> check;
    };
    const Case cases[] = {
        {"truncated before the frame's tiles",
         [](int fd, const SyntheticGame& game) {
             // The file now ends where the tiles of sprite 1, frame 1 began, so the load fails
             // when it comes to them.
             if (::ftruncate(fd, game.GraphicsOffset(1, 1)) != 0) {
                 ::_exit(1);
             }
         },
         [](const std::optional<Message>& load, const LoadedSprite&) {
             ASSERT_TRUE(load);
             EXPECT_EQ(load->text,
                       "Error 62 (Input past end of file) in procedure LoadSpriteStructure of "
                       "frmKestrel");
         }},
        {"the frame's tiles rewritten in place",
         [](int fd, const SyntheticGame& game) {
             // Two pixels share a byte, four bits each, so 0x77 gives colour 7 twice. As the bytes
             // are equal, the order of the tiles cannot affect the check.
             const std::vector<std::uint8_t> tiles(static_cast<std::size_t>(game.TileByteCount(1)),
                                                   0x77);
             if (::pwrite(fd, tiles.data(), tiles.size(), game.GraphicsOffset(1, 1)) !=
                 static_cast<ssize_t>(tiles.size())) {
                 ::_exit(1);
             }
         },
         [](const std::optional<Message>& load, const LoadedSprite& sprite) {
             ASSERT_FALSE(load) << load->text;
             ASSERT_EQ(sprite.PixelCount(), 256u);
             for (std::size_t p = 0; p < sprite.PixelCount(); ++p) {
                 ASSERT_EQ(sprite.Pixels[p], 7) << p;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenGame g;
        ASSERT_FALSE(LoadSpriteStructure(g.session, 1, 1));
        // Without this, the rewritten case could pass on stale pixels that were 7 already.
        ASSERT_NE(g.session.sprite.Pixels[0], 7);
        InAnotherProcess(g.Rom(), [&](int fd) { c.change(fd, g.game); });
        // The same session is used without opening the ROM again, so the load itself has to notice
        // the change.
        const auto load = LoadSpriteStructure(g.session, 1, 1);
        c.check(load, g.session.sprite);
    }
}

TEST(RomBetweenCommands, TheEditorsOwnWritesAreSeenByTheNextLoad) {
    OpenGame g;
    ASSERT_FALSE(LoadSpriteStructure(g.session, 0, 1));
    for (std::size_t p = 0; p < g.session.sprite.PixelCount(); ++p) {
        // Runs through the 16 values a four-bit pixel can hold, so pixel 17 becomes 1 and two
        // swapped neighbours would show.
        g.session.sprite.Pixels[p] = static_cast<std::uint8_t>(p % 16);
    }
    const auto saved = g.session.sprite.Pixels;
    // Saving to the offset the sprite was loaded from overwrites the frame in place. The load
    // after it must give these pixels and not the ones from before.
    ASSERT_FALSE(SaveSprite(g.session, g.session.sprite.GraphicsOffset));
    ASSERT_FALSE(LoadSpriteStructure(g.session, 0, 1));
    EXPECT_EQ(g.session.sprite.Pixels, saved);

    ASSERT_FALSE(ChangePalette(g.session, 0, 3, StringTable::English()).message);
    ASSERT_FALSE(LoadSpriteStructure(g.session, 0, 1));
    EXPECT_EQ(g.session.sprite.Header->PaletteNumber, 3);
    // The header holds the number 3, while the offset is looked up by position: palette 3 was
    // added second, hence 1.
    EXPECT_EQ(g.session.sprite.PaletteOffset, g.game.ColoursOffset(1));
}

}  // namespace
}  // namespace kestrel
