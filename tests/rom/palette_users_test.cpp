/*
 * Counts how many sprite headers of an opened ROM name a given palette number. The result is
 * empty, not zero, when no ROM is open or the headers cannot all be read.
 */
#include "rom/palette_users.h"

#include <gtest/gtest.h>

#include "rom/rom_operations.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

TEST(PaletteUsers, CountsTheHeadersNamingTheNumber) {
    test::TempDir dir;
    test::SyntheticGame game("BPRE");
    game.AddPalette(0).AddPalette(3);
    // Number 5 is used by a sprite but has no palette added, and it is still counted: the headers
    // alone decide.
    for (const std::uint8_t number : {0, 3, 3, 0, 3, 5}) {
        game.AddSprite(test::SyntheticSprite{.paletteNumber = number});
    }
    const auto files = game.WriteTo(dir);
    RomSession session;
    EXPECT_FALSE(CountPaletteUsers(session, 0)) << "no ROM open";
    ASSERT_EQ(OpenRom(session, files.rom, files.profile, StringTable::English()).kind,
              OpenOutcome::Kind::Opened);
    EXPECT_EQ(CountPaletteUsers(session, 0), 2);
    EXPECT_EQ(CountPaletteUsers(session, 3), 3);
    EXPECT_EQ(CountPaletteUsers(session, 5), 1);
    EXPECT_EQ(CountPaletteUsers(session, 9), 0);

    // The second header would pass the end of the file.
    session.rom.SpriteBankOffset =
        static_cast<std::int32_t>(std::filesystem::file_size(files.rom)) - 40;
    // Forty bytes hold one header of 36 and 4 bytes of the next, and a partial count is not
    // returned.
    EXPECT_FALSE(CountPaletteUsers(session, 0));
}

}  // namespace
}  // namespace kestrel
