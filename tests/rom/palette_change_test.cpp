/*
 * Changes the palette number of a sprite in a synthetic ROM on disk and reads the file back to see
 * which header bytes moved. ChangePalette works on an opened session: it checks the number against
 * the list for the game, then updates bytes 2 and 12 of the sprite header and reports whether the
 * sprite must be reloaded. The failure tests compare the whole file before and after, because a
 * refused or failed change has to leave both bytes alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "rom/palette_change.h"
#include "rom/rom_operations.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;

// Members are initialised in this order and destroyed in reverse, so the folder exists before the
// ROM is written and outlives the session that refers to it.
struct OpenedGame {
    TempDir dir;
    SyntheticGame game;
    RomSession session;
    std::filesystem::path rom;

    // Sprite 0 keeps the default header and sprite 1 carries the given byte 12; the tests change
    // sprite 1, so a wrong header offset would show. The open is checked with EXPECT because
    // ASSERT macros cannot be used in a constructor.
    OpenedGame(const std::string& code, std::uint8_t byte12) : game(code) {
        game.AddPalette(0)
            .AddSprite(SyntheticSprite{})
            .AddSprite(SyntheticSprite{.byte12 = byte12});
        const auto files = game.WriteTo(dir);
        rom = files.rom;
        EXPECT_EQ(OpenRom(session, files.rom, files.profile, StringTable::English()).kind,
                  OpenOutcome::Kind::Opened);
    }
    // Reads the file anew on every call, so it reports what was written to disk and not what the
    // session remembers.
    std::uint8_t HeaderByte(int b) const {
        return ReadBytes(rom)[static_cast<std::size_t>(game.HeaderOffset(1) + b)];
    }
};

// Byte 2 takes the new number. Where byte 12 changes, just its low four bits do: 0xC5 with palette
// 3 becomes 0xC2, keeping the 0xC. The reload flag does not simply follow a changed byte, as AXVE
// with 13 leaves 0x2A as it is and still asks for a reload. The code XXXX accepts 99, so an
// unlisted game has no number refused here.
TEST(ChangePalette, Byte12CasesAndReload) {
    const struct {
        const char* code;
        std::uint8_t p;
        std::uint8_t old12;
        std::uint8_t new12;
        bool reload;
    } cases[] = {
        {"BPRE", 20, 0x25, 0x2A, true}, {"BPRE", 4, 0x25, 0x23, true},
        {"BPRE", 3, 0x05, 0x02, true},  {"BPRE", 3, 0xC5, 0xC2, true},
        {"BPRE", 16, 0x13, 0x10, true}, {"BPRE", 0, 0x1A, 0x1A, false},
        {"BPRE", 5, 0x34, 0x34, false}, {"AXVE", 13, 0x2A, 0x2A, true},
        {"AXVE", 0, 0x30, 0x30, false}, {"XXXX", 99, 0x41, 0x4A, true},
        {"XXXX", 1, 0x00, 0x00, false}, {"BPEE", 35, 0x00, 0x0A, true},
    };
    for (const auto& c : cases) {
        OpenedGame g(c.code, c.old12);
        const PaletteChangeOutcome outcome =
            ChangePalette(g.session, 1, c.p, StringTable::English());
        const std::string label = std::string(c.code) + " p=" + std::to_string(c.p);
        EXPECT_FALSE(outcome.message) << label;
        EXPECT_EQ(outcome.reload, c.reload) << label;
        EXPECT_EQ(g.HeaderByte(2), c.p) << label;
        EXPECT_EQ(g.HeaderByte(12), c.new12) << label;
    }
}

TEST(ChangePalette, InvalidNumberIsRefusedWithTheGamesList) {
    OpenedGame g("AXVE", 0x21);
    const auto before = ReadBytes(g.rom);
    const PaletteChangeOutcome outcome = ChangePalette(g.session, 1, 7, StringTable::English());
    ASSERT_TRUE(outcome.message);
    EXPECT_EQ(*outcome.message,
              (Message{Message::Icon::Warning,
                       "Palette selected in not a valid palette for the current ROM.\r\n\r\n"
                       "Valid Palette:\r\n"
                       "0, 3, 4, 5, 6, 11, 13, 14, 15, 16, 18, 19, 20, 21, 22, 24, 26"}));
    // A reload is requested although nothing was written, in contrast to the I/O failures tested
    // further down, which do not ask for one.
    EXPECT_TRUE(outcome.reload);
    EXPECT_EQ(ReadBytes(g.rom), before);
}

// Lists are looked up by the three-character prefix, with case mattering: "bpr" finds none. The
// lists differ by game; BPE, for one, has no 26 but goes on from 27 to 35.
TEST(ChangePalette, ListTexts) {
    EXPECT_EQ(PaletteListText(*ValidPaletteNumbers("BPE")),
              "0, 3, 4, 5, 6, 11, 13, 14, 15, 16, 18, 19, 20, 21, 22, 24, 27, 28, 29, 30, 31, 32, "
              "33, 34, 35");
    EXPECT_EQ(PaletteListText(*ValidPaletteNumbers("BPG")), "0, 3, 4, 5, 6, 16, 19, 20, 21");
    EXPECT_FALSE(ValidPaletteNumbers("bpr"));
}

TEST(ChangePalette, FailuresWriteNothing) {
    OpenedGame g("BPRE", 0x21);
    const auto before = ReadBytes(g.rom);
    // A sprite table whose header 1 ends after byte 2 but before byte 12: byte 2 stays too.
    g.session.rom.SpriteBankOffset = static_cast<std::int32_t>(before.size()) - 36 - 10;
    auto outcome = ChangePalette(g.session, 1, 3, StringTable::English());
    ASSERT_TRUE(outcome.message);
    EXPECT_EQ(
        *outcome.message,
        (Message{Message::Icon::Critical,
                 "Error 63 (Offset outside the file) in procedure ChangePalette of frmKestrel"}));
    EXPECT_FALSE(outcome.reload);
    EXPECT_EQ(ReadBytes(g.rom), before);

    if (::geteuid() != 0) {  // root may write a read-only file
        // Puts the real table back, so that the missing write permission is the one obstacle left.
        g.session.rom.SpriteBankOffset = SyntheticGame::kSpriteBank;
        std::filesystem::permissions(g.rom, std::filesystem::perms::owner_read);
        outcome = ChangePalette(g.session, 1, 3, StringTable::English());
        ASSERT_TRUE(outcome.message);
        EXPECT_EQ(outcome.message->text,
                  "Error 70 (Permission denied) in procedure ChangePalette of frmKestrel");
        EXPECT_EQ(ReadBytes(g.rom), before);
    }
}

TEST(ChangePalette, WithoutAnOpenRomDoesNothing) {
    RomSession session;
    const auto outcome = ChangePalette(session, 0, 3, StringTable::English());
    EXPECT_FALSE(outcome.message);
    EXPECT_FALSE(outcome.reload);
}

}  // namespace
}  // namespace kestrel
