/*
 * Builds small ROM images and INI profiles in temporary folders, opens them with OpenRom and
 * checks both the returned outcome and the session it fills. The outcome kind separates paths that
 * are no file, incomplete profiles and ROMs that open, and an opened ROM may still carry a
 * message. The session is the shared state: a refused open after a good one must keep the earlier
 * ROM data, while a good open whose first sprite fails to load must leave nothing that SaveSprite
 * would write. The table-driven tests take a fresh session per case so that no state carries over.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "rom/rom_operations.h"
#include "support/english_strings.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::En;
using test::RomImage;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;
using test::WriteText;

// Three sprites get the indexes 0 to 2, which is why the test below expects bytSpriteMax to be 2:
// it holds the last index, not the count.
SyntheticGame SmallGame(const std::string& code = "BPRE") {
    SyntheticGame game(code);
    game.AddPalette(0).AddSprites(3, SyntheticSprite{});
    return game;
}

TEST(OpenRom, CompleteProfileOpensAndLoadsSpriteZero) {
    TempDir dir;
    const auto files = SmallGame().WriteTo(dir);
    RomSession session;
    // Set beforehand, so that the check at the end proves that opening clears the flag and not
    // merely that it starts out false.
    session.Changed = true;
    const OpenOutcome outcome = OpenRom(session, files.rom, files.profile, En());
    EXPECT_EQ(outcome.kind, OpenOutcome::Kind::Opened);
    EXPECT_FALSE(outcome.message);
    EXPECT_TRUE(session.rom.RomLoaded);
    EXPECT_EQ(session.rom.strCurrentROM, files.rom.string());
    EXPECT_EQ(GameCaption(session.rom), "BPRE - Synthetic Game");
    // The four-character code splits into the first three characters as prefix and the fourth as
    // language letter: "BPRE" gives "BPR" and 'E'.
    EXPECT_EQ(GamePrefix(session.rom), "BPR");
    EXPECT_EQ(LanguageLetter(session.rom), 'E');
    EXPECT_EQ(session.rom.SpriteBankOffset, SyntheticGame::kSpriteBank);
    EXPECT_EQ(session.rom.bytSpriteMax, 2);
    EXPECT_EQ(session.sprite.DecodedIndex, 0);
    EXPECT_EQ(session.FrameLimits.size(), 154u);
    EXPECT_FALSE(session.Changed);
}

// A missing path and a folder are told apart by kind, and the folder also gets a critical message
// naming it. Both calls share one session, so the empty ROM path at the end covers both.
TEST(OpenRom, PathThatIsNoFileChangesNothing) {
    TempDir dir;
    RomSession session;
    EXPECT_EQ(OpenRom(session, dir / "none.gba", dir / "Sprites.ini", En()).kind,
              OpenOutcome::Kind::NotAFile);
    const OpenOutcome folder = OpenRom(session, dir.Path(), dir / "Sprites.ini", En());
    EXPECT_EQ(folder.kind, OpenOutcome::Kind::Folder);
    EXPECT_EQ(folder.message, (Message{Message::Icon::Critical,
                                       dir.Path().string() + " is a folder, not a ROM file."}));
    EXPECT_TRUE(session.rom.strCurrentROM.empty());
}

// Each case spoils one thing about the profile or the ROM. All must end in the same kind and the
// same closing text; problems with the file itself put a line of their own before it.
TEST(OpenRom, IncompleteProfilesGiveMessage1200) {
    enum class Made { Text, Nothing, Folder, Fifo, Large };
    const struct {
        const char* why;
        std::string profile;
        std::size_t romSize;
        // True where the section was found and has a Name: the caption is then filled in although
        // the open is refused.
        bool captionShowsGame;
        Made made = Made::Text;
        const char* problem = nullptr;  // what is said of the file first, after its name
    } cases[] = {
        {"no section", "[AXVE]\nName=x\nSpriteBank=1\nSpritePaletteHeaders=1\n", 0x200, false},
        {"missing file", "", 0x200, false, Made::Nothing, " does not exist."},
        {"a folder", "", 0x200, false, Made::Folder, " is a folder."},
        {"a FIFO", "", 0x200, false, Made::Fifo,
         " is not a regular file (a FIFO, a device or a socket)."},
        {"over 1 MiB", "", 0x200, false, Made::Large, " is larger than 1 MiB."},
        {"no SpriteBank", "[BPRE]\nName=Named\nSpritePaletteHeaders=1\n", 0x200, true},
        {"0x offset", "[BPRE]\nName=Named\nSpriteBank=0x10\nSpritePaletteHeaders=1\n", 0x200, true},
        {"ROM without a whole game code", "[BPRE]\nName=x\nSpriteBank=1\nSpritePaletteHeaders=1\n",
         0xAF, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        RomImage rom;
        rom.GameCode("BPRE");
        // The game code occupies bytes 0xAC to 0xAF of the cartridge header. A size of 0xAF ends
        // after byte 0xAE, so just three of its four characters remain and no section can be
        // chosen.
        rom.Data().resize(c.romSize);
        rom.WriteTo(dir / "game.gba");
        const auto profile = dir / "Sprites.ini";
        switch (c.made) {
            case Made::Text:
                WriteText(profile, c.profile);
                break;
            case Made::Nothing:
                break;
            case Made::Folder:
                std::filesystem::create_directory(profile);
                break;
            case Made::Fifo:
                // No one opens the writing end, so a plain blocking open for reading would hang
                // here; the file type has to be found out without one.
                ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0);
                break;
            case Made::Large:
                // The four lines before the padding take 50 characters, so the file comes to
                // 1,048,577 bytes, one over the limit. Its section is otherwise complete, which
                // leaves the size as the sole reason for refusal.
                WriteText(profile, "[BPRE]\nName=x\nSpriteBank=1\nSpritePaletteHeaders=1\n" +
                                       std::string((1 << 20) + 1 - 50, ';'));
                break;
        }
        RomSession session;
        const OpenOutcome outcome = OpenRom(session, dir / "game.gba", profile, En());
        EXPECT_EQ(outcome.kind, OpenOutcome::Kind::ProfileIncomplete);
        ASSERT_TRUE(outcome.message);
        // A case without a problem text expects the general sentence alone; the others expect the
        // full profile path, the problem and a CRLF in front of it.
        const std::string first = c.problem == nullptr ? "" : profile.string() + c.problem + "\r\n";
        EXPECT_EQ(*outcome.message,
                  (Message{Message::Icon::Warning,
                           first + "Error loading INI Settings for this game..."}));
        EXPECT_EQ(GameCaption(session.rom), c.captionShowsGame ? "BPRE - Named" : "");
        // Nothing counts as open, so no later operation can touch the file.
        EXPECT_FALSE(session.rom.RomLoaded);
    }
}

// Two later opens fail in different ways, one on its profile and one on its path, and the fields
// compared at the end must still be those of the first ROM.
TEST(OpenRom, FailedOpenKeepsTheEarlierRomOpen) {
    TempDir dir;
    const auto files = SmallGame().WriteTo(dir);
    RomSession session;
    ASSERT_EQ(OpenRom(session, files.rom, files.profile, En()).kind, OpenOutcome::Kind::Opened);
    // A copy, taken before the failing calls, since those receive the same session by reference.
    const OpenRomState before = session.rom;

    RomImage other;
    other.GameCode("AXVE").WriteTo(dir / "other.gba");
    // SpriteBank is left out, so the profile is incomplete. Its Name must not reach the caption
    // here, unlike in a fresh session, where a refused open does show the game.
    WriteText(dir / "other.ini", "[AXVE]\nName=Other\nSpritePaletteHeaders=5\n");
    EXPECT_EQ(OpenRom(session, dir / "other.gba", dir / "other.ini", En()).kind,
              OpenOutcome::Kind::ProfileIncomplete);
    EXPECT_EQ(OpenRom(session, dir / "gone.gba", dir / "other.ini", En()).kind,
              OpenOutcome::Kind::NotAFile);
    EXPECT_EQ(session.rom.strCurrentROM, before.strCurrentROM);
    EXPECT_EQ(GameCaption(session.rom), GameCaption(before));
    EXPECT_EQ(session.rom.SpriteBankOffset, before.SpriteBankOffset);
    EXPECT_EQ(session.rom.PaletteTableOffset, before.PaletteTableOffset);
    EXPECT_EQ(session.rom.bytSpriteMax, before.bytSpriteMax);
}

// Revision 1 picks "BPRE-1". Revision 2 has no section of its own and falls back to "BPRE", as
// does a ROM of 0xBC bytes, whose last byte is 0xBB while the revision stands at 0xBC.
TEST(OpenRom, RevisionChoosesSectionAndShortRomUsesPlainSection) {
    TempDir dir;
    WriteText(dir / "Sprites.ini",
              "[BPRE]\nName=plain\nSpriteBank=1\nSpritePaletteHeaders=1\n"
              "[BPRE-1]\nName=revision one\nSpriteBank=2\nSpritePaletteHeaders=2\n");
    const struct {
        std::size_t size;
        std::uint8_t revision;
        const char* caption;
    } cases[] = {
        {0x200, 1, "BPRE - revision one"},
        {0x200, 2, "BPRE - plain"},
        {0xBC, 1, "BPRE - plain"},  // ends before the revision byte
    };
    for (const auto& c : cases) {
        RomImage rom;
        rom.GameCode("BPRE").Revision(c.revision);
        rom.Data().resize(c.size);
        rom.WriteTo(dir / "game.gba");
        RomSession session;
        EXPECT_EQ(OpenRom(session, dir / "game.gba", dir / "Sprites.ini", En()).kind,
                  OpenOutcome::Kind::Opened);
        EXPECT_EQ(GameCaption(session.rom), c.caption);
    }
}

// Opening succeeds but loading the first sprite does not, after another ROM had already left a
// decoded sprite in the same session. Saving at that point must not put the old frame into the new
// file.
TEST(OpenRom, FailedFirstLoadLeavesNoFrameOfTheEarlierRomToSave) {
    TempDir dir;
    const auto files = SmallGame().WriteTo(dir);
    RomSession session;
    ASSERT_EQ(OpenRom(session, files.rom, files.profile, En()).kind, OpenOutcome::Kind::Opened);

    // A profile whose sprite table lies past the end of this small file.
    RomImage small;
    small.GameCode("BPRE").WriteTo(dir / "small.gba");
    WriteText(dir / "small.ini", "[BPRE]\nName=s\nSpriteBank=&H100000\nSpritePaletteHeaders=1\n");
    const OpenOutcome outcome = OpenRom(session, dir / "small.gba", dir / "small.ini", En());
    // The kind stays Opened even though a message comes with it, so callers have to look at both.
    EXPECT_EQ(outcome.kind, OpenOutcome::Kind::Opened);
    ASSERT_TRUE(outcome.message);
    EXPECT_EQ(outcome.message->text,
              "Error 62 (Input past end of file) in procedure LoadSpriteStructure of frmKestrel");
    // Read after the open and before the save, so that the comparison below covers the save alone.
    const auto before = test::ReadBytes(dir / "small.gba");
    EXPECT_TRUE(SaveSprite(session, session.sprite.GraphicsOffset));
    EXPECT_EQ(test::ReadBytes(dir / "small.gba"), before);
}

}  // namespace
}  // namespace kestrel
