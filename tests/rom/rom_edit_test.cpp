/*
 * Tests planning an edit from a view of the ROM and committing it later, when the file may have
 * changed. Ranges remember the bytes they expect to replace, and the commit compares these with
 * the file before writing. A refusal must leave the ROM as the commit found it, with neither
 * journal nor kept original beside it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "rom/error.h"
#include "rom/rom_edit.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::Ramp;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A file of 64 ramp bytes and an edit planned from it; the case may change the file after the
// plan, as another program would.
TEST(RomEdit, RefusalsWriteNothing) {
    const struct {
        const char* name;
        std::function<void(RomEdit&, const RomView&, const std::filesystem::path&)> plan;
        ErrorKind kind;
    } cases[] = {
        {"overlapping ranges",
         [](RomEdit& edit, const RomView& view, const std::filesystem::path&) {
             // These bytes take offsets 10 to 13, so the next range collides with them in the one
             // byte at 13.
             edit.Add(view, 10, {1, 2, 3, 4});
             edit.Add(view, 13, {9});
         },
         ErrorKind::OverlappingRanges},
        {"outside the file",
         [](RomEdit& edit, const RomView& view, const std::filesystem::path&) {
             // 62 + 3 = 65, one byte more than the file has.
             edit.Add(view, 62, {1, 2, 3});
         },
         ErrorKind::OffsetOutsideFile},
        {"expected bytes changed since the read",
         [](RomEdit& edit, const RomView& view, const std::filesystem::path& rom) {
             // This range still matches its expected byte. Writing range by range would change it
             // before the mismatch at 21 is found, so the ranges have to be compared first.
             edit.Add(view, 0, {0xAA});
             edit.Add(view, 20, {0xAA, 0xBB});
             auto bytes = ReadBytes(rom);
             bytes[21] = 0x77;
             WriteBytes(rom, bytes);
         },
         ErrorKind::RomChangedMeanwhile},
        {"another file under the name",
         [](RomEdit& edit, const RomView& view, const std::filesystem::path& rom) {
             edit.Add(view, 0, {0xAA});
             // The new file holds the same 64 bytes, so comparing bytes alone would let the write
             // through.
             std::filesystem::remove(rom);
             WriteBytes(rom, Ramp(64));
         },
         ErrorKind::RomChangedMeanwhile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path rom = dir / "game.gba";
        WriteBytes(rom, Ramp(64));
        std::vector<std::uint8_t> planned = Ramp(64);
        // Keeps this value if nothing is thrown, and then fails the comparison with the expected
        // kind.
        ErrorKind kind{};
        try {
            RomEdit edit;
            {
                const RomView view(rom);
                edit = RomEdit(view);
                c.plan(edit, view, rom);
            }
            // Read after the plan, because a case may change the file itself, and what must be
            // preserved is the file as the commit finds it. If planning already throws, the ramp
            // stands.
            planned = ReadBytes(rom);
            CommitRomEdit(rom, edit, {});
        } catch (const KestrelError& error) {
            kind = error.Kind();
        }
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(ReadBytes(rom), planned);
        EXPECT_FALSE(std::filesystem::exists(dir / "game.gba.journal"));
        EXPECT_FALSE(std::filesystem::exists(dir / "game.gba.orig"));
    }
}

TEST(RomEdit, ARangeOnlyWhereExpectedIsDroppedWhereItsBytesDiffer) {
    TempDir dir;
    const std::filesystem::path rom = dir / "game.gba";
    WriteBytes(rom, Ramp(64));
    const RomView view(rom);
    RomEdit edit(view);
    edit.Add(view, 0, {0xAA, 0xBB});
    // Frames that share tiles bring the same range twice; it is written once.
    edit.Add(view, 0, {0xAA, 0xBB});
    // The last field makes the range conditional. The ramp holds 40 and 41 here, as expected, so
    // it is written.
    edit.ranges.push_back({40, {0xCC, 0xDD}, {40, 41}, true});
    // The ramp holds 50 here and not 0, so this range is left out without an error. An unmarked
    // range with such a mismatch is refused as RomChangedMeanwhile.
    edit.ranges.push_back({50, {0xEE}, {0x00}, true});
    // One range from the two equal calls of Add and two pushed directly.
    ASSERT_EQ(edit.ranges.size(), 3u);
    CommitRomEdit(rom, edit, WritePolicy{false});
    auto expected = Ramp(64);
    expected[0] = 0xAA;
    expected[1] = 0xBB;
    expected[40] = 0xCC;
    expected[41] = 0xDD;
    EXPECT_EQ(ReadBytes(rom), expected);
}

TEST(RomEdit, AReadOnlyMarkIsClearedForEveryWriter) {
    TempDir dir;
    const std::filesystem::path rom = dir / "game.gba";
    WriteBytes(rom, Ramp(16));
    std::filesystem::permissions(rom, std::filesystem::perms::owner_read);
    RomEdit edit;
    {
        const RomView view(rom);
        edit = RomEdit(view);
        edit.Add(view, 3, {0x99});
    }
    CommitRomEdit(rom, edit, WritePolicy{false});
    EXPECT_EQ(ReadBytes(rom)[3], 0x99);
    // The write permission stays after the commit; the read-only mark is not put back.
    EXPECT_NE(std::filesystem::status(rom).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
}

}  // namespace
}  // namespace kestrel
