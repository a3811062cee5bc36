/*
 * Tests growing a ROM to a size in MiB, and what growth means for later steps. The added bytes
 * must count as free space, the kept original is now shorter than the ROM but must still serve,
 * and a growth that broke off must be undone from its journal. The first three tests work through
 * an open session or the writer, while the last builds file and journal by hand and runs the
 * recovery directly.
 */
#include <gtest/gtest.h>

#include "rom/error.h"
#include "rom/free_space.h"
#include "rom/rom_expand.h"
#include "rom/rom_operations.h"
#include "rom/rom_writer.h"
#include "support/english_strings.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;
using test::WriteBytes;

// A session open on a game in a directory of its own, so a test may grow the ROM or alter its
// original without affecting another.
struct OpenGame {
    TempDir dir;
    SyntheticGame game{"KSTE"};
    RomSession session;
    std::filesystem::path rom;

    OpenGame() {
        game.AddPalette(0).AddSprite(SyntheticSprite{});
        rom = game.WriteTo(dir).rom;
        EXPECT_EQ(OpenRom(session, rom, dir / "Sprites.ini", test::En()).kind,
                  OpenOutcome::Kind::Opened);
    }
};

TEST(ExpandRom, AppendsFreeBytesUpToTheSizeAndTheTailBecomesFreeSpace) {
    OpenGame g;
    const auto before = ReadBytes(g.rom);
    // A read-only mark is cleared as before every write.
    std::filesystem::permissions(g.rom, std::filesystem::perms::owner_read);
    // nullopt means success; a refusal comes back as a message. The 2 is the total size, not the
    // growth.
    ASSERT_EQ(ExpandRom(g.session, 2), std::nullopt);
    const auto after = ReadBytes(g.rom);
    ASSERT_EQ(after.size(), std::size_t{2 * 1024 * 1024});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    EXPECT_TRUE(std::all_of(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end(),
                            [](std::uint8_t b) { return b == 0xFF; }));
    // The kept original has the size from before the growth, which is what the next test builds
    // on.
    EXPECT_EQ(ReadBytes(OriginalCopyPathOf(g.rom)), before);
    EXPECT_FALSE(std::filesystem::exists(JournalPathOf(g.rom)));
    // The session takes over the stamp of the file it has just written, so the two agree without
    // opening the ROM again.
    EXPECT_EQ(g.session.romStamp, StampOf(g.rom));
    const RomView view(g.rom);
    const auto runs = FindFreeSpace(view, g.session);
    ASSERT_FALSE(runs.empty());
    // The last free run has to reach the end of the file exactly: offset + size = 2,097,152.
    EXPECT_EQ(runs.back().offset + runs.back().size, 2 * 1024 * 1024);
}

TEST(ExpandRom, TheShorterOriginalStillCountsForLaterWritesWhileItsHeaderIsTheRoms) {
    for (const bool sameHeader : {true, false}) {
        SCOPED_TRACE(sameHeader);
        OpenGame g;
        ASSERT_EQ(ExpandRom(g.session, 1), std::nullopt);
        if (!sameHeader) {
            auto original = ReadBytes(OriginalCopyPathOf(g.rom));
            // Turning over all eight bits changes the byte whatever it was, and one differing byte
            // is enough for the original to be refused.
            original[0xAC] ^= 0xFF;
            WriteBytes(OriginalCopyPathOf(g.rom), original);
        }
        ErrorKind kind{};
        try {
            WriteRomRanges(g.rom, {{RomRange{0x200, {0x42}}}}, {});
        } catch (const KestrelError& error) {
            kind = error.Kind();
        }
        // ErrorKind{} stands for a write that threw nothing.
        EXPECT_EQ(kind, sameHeader ? ErrorKind{} : ErrorKind::OriginalUnusable);
        EXPECT_EQ(ReadBytes(g.rom)[0x200] == 0x42, sameHeader);
    }
}

TEST(ExpandRom, OnlyLargerSizesUpTo32MiBAreTaken) {
    // 0 is no growth, 33 is just above the limit and 1000 far above it.
    for (const std::int64_t mebibytes : {0, 33, 1000}) {
        OpenGame g;
        const auto before = ReadBytes(g.rom);
        const auto refusal = ExpandRom(g.session, mebibytes);
        ASSERT_TRUE(refusal) << mebibytes;
        EXPECT_EQ(refusal->icon, Message::Icon::Warning);
        EXPECT_EQ(ReadBytes(g.rom), before);
    }
    // Once at 2 MiB, 2 MiB or 1 MiB is no growth.
    OpenGame g;
    ASSERT_EQ(ExpandRom(g.session, 2), std::nullopt);
    const auto grown = ReadBytes(g.rom);
    EXPECT_TRUE(ExpandRom(g.session, 2));
    // A smaller size is refused and not taken as a request to cut the file.
    EXPECT_TRUE(ExpandRom(g.session, 1));
    EXPECT_EQ(ReadBytes(g.rom), grown);
}

TEST(RollbackJournal, RecoveryCutsAGrownFileBackToItsEarlierSize) {
    const struct {
        const char* name;
        // Judged against the journal's two sizes, 1000 before the write and 4096 after it. 2000 is
        // neither, so the file and the journal are left alone.
        std::size_t sizeNow;
        Recovery::Kind kind;
    } cases[] = {
        {"crash after the new size", 4096, Recovery::Kind::Restored},
        {"crash before it", 1000, Recovery::Kind::Restored},
        {"another size", 2000, Recovery::Kind::Resized},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path rom = dir / "game.gba";
        std::vector<std::uint8_t> earlier(1000, 0x22);
        std::vector<std::uint8_t> now(c.sizeNow, 0xFF);
        // The first 1000 bytes are the earlier ones and the rest stays 0xFF; with a size of 1000
        // there is no rest.
        std::copy_n(earlier.begin(), std::min(earlier.size(), now.size()), now.begin());
        now[10] = 0x99;  // a write into the old part, journalled
        WriteBytes(rom, now);
        // Taken after the file is written, since the journal must carry the identity of the file
        // that recovery will find.
        const FileStamp stamp = *StampOf(rom);
        // Holds the earlier size, the earlier byte 10, the identity, the size after the write and
        // the checksums of the new byte. At 4096 recovery has to put 0x22 back over 0x99 and cut
        // off 3096 bytes; at 1000 there is just the byte to put back.
        WriteBytes(JournalPathOf(rom), EncodeJournal({1000,
                                                      {{10, {0x22}}},
                                                      FileIdentity{stamp.device, stamp.inode},
                                                      4096,
                                                      {PieceChecksums(RomRange{10, {0x99}})}}));
        EXPECT_EQ(RecoverInterruptedWrite(rom, PosixFileOperations()).kind, c.kind);
        EXPECT_EQ(ReadBytes(rom), c.kind == Recovery::Kind::Restored ? earlier : now);
        EXPECT_EQ(std::filesystem::exists(JournalPathOf(rom)), c.kind != Recovery::Kind::Restored);
    }
}

}  // namespace
}  // namespace kestrel
