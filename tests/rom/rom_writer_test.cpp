#include <gtest/gtest.h>

#include "rom/error.h"
#include "rom/rom_operations.h"
#include "rom/rom_writer.h"
#include "support/faulty_files.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

std::vector<std::uint8_t> Ramp(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    return bytes;
}

ErrorKind KindOfWrite(const std::filesystem::path& rom, const std::vector<RomRange>& ranges,
                      const WritePolicy& policy = {}) {
    try {
        WriteRomRanges(rom, ranges, policy);
    } catch (const KestrelError& error) {
        return error.Kind();
    }
    return ErrorKind{};
}

TEST(RomWriter, WriteNeverChangesTheFileSize) {
    TempDir dir;
    WriteBytes(dir / "f.bin", Ramp(8));
    WriteRomRanges(dir / "f.bin", {{RomRange{6, {0xAA, 0xBB}}}}, {});
    EXPECT_EQ(KindOfWrite(dir / "f.bin", {{7, {0xAA, 0xBB}}}), ErrorKind::OffsetOutsideFile);
    EXPECT_EQ(KindOfWrite(dir / "f.bin", {{-1, {0xAA}}}), ErrorKind::OffsetOutsideFile);
    // One range outside the file refuses the ranges before it too.
    EXPECT_EQ(KindOfWrite(dir / "f.bin", {{0, {0x11}}, {8, {0x22}}}), ErrorKind::OffsetOutsideFile);
    const auto bytes = ReadBytes(dir / "f.bin");
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[6], 0xAA);
    EXPECT_EQ(bytes[7], 0xBB);
    EXPECT_FALSE(std::filesystem::exists(JournalPathOf(dir / "f.bin")));
}

TEST(RomWriter, TheOriginalIsCopiedOnceBeforeTheFirstWriteAndNeverTouchedAgain) {
    TempDir dir;
    const std::filesystem::path rom = dir / "game.gba";
    WriteBytes(rom, Ramp(3000));
    WriteRomRanges(rom, {{RomRange{10, {0xFF}}}}, {});
    ASSERT_TRUE(std::filesystem::exists(dir / "game.gba.orig"));
    EXPECT_EQ(ReadBytes(dir / "game.gba.orig"), Ramp(3000));
    WriteRomRanges(rom, {{RomRange{20, {0xFF}}}}, {});
    EXPECT_EQ(ReadBytes(dir / "game.gba.orig"), Ramp(3000));

    TempDir other;
    WriteBytes(other / "game.gba", Ramp(30));
    WriteRomRanges(other / "game.gba", {{RomRange{1, {0xFF}}}}, WritePolicy{false});
    EXPECT_FALSE(std::filesystem::exists(other / "game.gba.orig"));
}

TEST(RomWriter, AFailedCopyOfTheOriginalRefusesTheWrite) {
    for (const int err : {ENOSPC, EACCES}) {
        TempDir dir;
        WriteBytes(dir / "game.gba", Ramp(64));
        // Call 0 opens the ROM; the next open creates the copy.
        const test::FaultyFiles full(test::FaultPlan{2, test::Fault::Errno, err, true});
        try {
            WriteRomRanges(dir / "game.gba", {{RomRange{1, {0xFF}}}}, WritePolicy{true, &full});
            ADD_FAILURE() << "written";
        } catch (const KestrelError& error) {
            EXPECT_EQ(error.Kind(), ErrorKind::OriginalCopyFailed);
            EXPECT_NE(error.Detail().find("game.gba.orig"), std::string::npos) << error.Detail();
        }
        EXPECT_EQ(full.Log().at(2), test::Call::Open);
        EXPECT_EQ(ReadBytes(dir / "game.gba"), Ramp(64));
        // Nothing but the ROM: no part of a copy, no journal.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(RomWriter, JournalsThatFailTheirChecksumAreRefused) {
    const Journal journal{4096, {{5, {1, 2, 3}}, {100, {}}, {7, {9}}}};
    const std::vector<std::uint8_t> whole = EncodeJournal(journal);
    ASSERT_EQ(DecodeJournal(whole), journal);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        EXPECT_FALSE(DecodeJournal(std::span(whole).first(cut))) << "cut at " << cut;
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::vector<std::uint8_t> flipped = whole;
        flipped[at] ^= 0x10;
        EXPECT_FALSE(DecodeJournal(flipped)) << "bit flipped at " << at;
    }
}

TEST(RomWriter, OpeningPutsBackAWholeJournalAndLeavesADamagedOneAlone) {
    struct Case {
        const char* name;
        bool damaged;
        std::int64_t sizeShift;  // the journal written for a file this much larger
        std::string message;
    };
    const Case cases[] = {
        {"whole", false, 0,
         "A write into this ROM did not finish; Kestrel has put the earlier bytes back from "},
        {"damaged", true, 0, "The rollback journal "},
        {"of another file", true, 1, "The rollback journal "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        test::SyntheticGame game;
        game.AddPalette(0).AddSprite({});
        const auto files = game.WriteTo(dir);
        const std::vector<std::uint8_t> earlier = ReadBytes(files.rom);
        std::vector<std::uint8_t> halfWritten = earlier;
        const auto tiles = static_cast<std::size_t>(game.GraphicsOffset(0, 0));
        halfWritten[tiles] ^= 0xFF;
        WriteBytes(files.rom, halfWritten);
        std::vector<std::uint8_t> journal = EncodeJournal(
            {static_cast<std::int64_t>(earlier.size()) + c.sizeShift,
             {{static_cast<std::int64_t>(tiles), {earlier[tiles], earlier[tiles + 1]}}}});
        if (c.damaged && c.sizeShift == 0) {
            journal.back() ^= 1;
        }
        WriteBytes(JournalPathOf(files.rom), journal);

        RomSession session;
        const OpenOutcome opened =
            OpenRom(session, files.rom, files.profile, StringTable::English());
        EXPECT_EQ(opened.kind, OpenOutcome::Kind::Opened);
        ASSERT_TRUE(opened.recovery);
        EXPECT_TRUE(opened.recovery->text.starts_with(c.message)) << opened.recovery->text;
        EXPECT_NE(opened.recovery->text.find(JournalPathOf(files.rom).string()), std::string::npos);
        EXPECT_EQ(ReadBytes(files.rom), c.damaged ? halfWritten : earlier);
        EXPECT_EQ(std::filesystem::exists(JournalPathOf(files.rom)), c.damaged);
        // While a journal waits, nothing is written over the bytes it keeps.
        session.sprite.Pixels[0] ^= 1;
        const auto saved = SaveSprite(session, session.sprite.GraphicsOffset);
        EXPECT_EQ(saved.has_value(), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(saved->text.substr(0, 10), "Error 387 ");
            EXPECT_EQ(ReadBytes(files.rom), halfWritten);
        }
    }
}

}  // namespace
}  // namespace kestrel
