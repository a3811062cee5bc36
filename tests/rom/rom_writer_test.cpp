/*
 * Tests writing ranges into a ROM and recovering from writes that did not finish. The writer opens
 * and locks the ROM, reads the bytes it will replace, keeps a copy of the original if the policy
 * asks for it, and has a journal on the disk before the first range goes in; the journal goes
 * after the final sync. Failures are injected by the position of a file call, and crashes by
 * ending a child process at a chosen ROM write. Opening the ROM afterwards must restore the
 * earlier bytes or leave both the file and the journal alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

#include "rom/error.h"
#include "rom/rom_operations.h"
#include "rom/rom_writer.h"
#include "support/faulty_files.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::Ramp;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Turns the outcome of a write into a value: the kind of the KestrelError thrown, or ErrorKind{}
// when the write went through. Exceptions of other types pass on and fail the test.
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
    // Offsets 6 and 7 are the last two of 8, so this range ends exactly at the end of the file and
    // is allowed. The next one would end at 7 + 2 = 9.
    WriteRomRanges(dir / "f.bin", {{RomRange{6, {0xAA, 0xBB}}}}, {});
    EXPECT_EQ(KindOfWrite(dir / "f.bin", {{7, {0xAA, 0xBB}}}), ErrorKind::OffsetOutsideFile);
    EXPECT_EQ(KindOfWrite(dir / "f.bin", {{-1, {0xAA}}}), ErrorKind::OffsetOutsideFile);
    // One range outside the file refuses the ranges before it too.
    EXPECT_EQ(KindOfWrite(dir / "f.bin", {{0, {0x11}}, {8, {0x22}}}), ErrorKind::OffsetOutsideFile);
    const auto bytes = ReadBytes(dir / "f.bin");
    ASSERT_EQ(bytes.size(), 8u);
    // Still the ramp's 0 and not 0x11: the ranges are checked together before the first of them is
    // written.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[6], 0xAA);
    EXPECT_EQ(bytes[7], 0xBB);
    EXPECT_FALSE(std::filesystem::exists(JournalPathOf(dir / "f.bin")));
}

TEST(RomWriter, TheOriginalIsCopiedOnceBeforeTheFirstWriteAndNeverTouchedAgain) {
    TempDir dir;
    const std::filesystem::path rom = dir / "game.gba";
    WriteBytes(rom, Ramp(3000));
    // The copy has to be made before this byte changes, so it holds the ramp's 10 at offset 10 and
    // not 0xFF.
    WriteRomRanges(rom, {{RomRange{10, {0xFF}}}}, {});
    ASSERT_TRUE(std::filesystem::exists(dir / "game.gba.orig"));
    EXPECT_EQ(ReadBytes(dir / "game.gba.orig"), Ramp(3000));
    // A copy taken again now would hold 0xFF at offset 10, and the original would be lost.
    WriteRomRanges(rom, {{RomRange{20, {0xFF}}}}, {});
    EXPECT_EQ(ReadBytes(dir / "game.gba.orig"), Ramp(3000));

    TempDir other;
    WriteBytes(other / "game.gba", Ramp(30));
    // The first field of the policy turns the keeping of an original off.
    WriteRomRanges(other / "game.gba", {{RomRange{1, {0xFF}}}}, WritePolicy{false});
    EXPECT_FALSE(std::filesystem::exists(other / "game.gba.orig"));
}

TEST(RomWriter, AFailedCopyOfTheOriginalRefusesTheWrite) {
    // Both causes end in the same kind: the step that failed decides it, not the error number.
    for (const int err : {ENOSPC, EACCES}) {
        TempDir dir;
        WriteBytes(dir / "game.gba", Ramp(64));
        // Call 0 opens the ROM, 1 locks it, 2 reads the earlier bytes; the next open creates
        // the copy.
        const test::FaultyFiles full(test::FaultPlan{3, test::Fault::Errno, err, true});
        try {
            WriteRomRanges(dir / "game.gba", {{RomRange{1, {0xFF}}}}, WritePolicy{true, &full});
            ADD_FAILURE() << "written";
        } catch (const KestrelError& error) {
            EXPECT_EQ(error.Kind(), ErrorKind::OriginalCopyFailed);
            EXPECT_NE(error.Detail().find("game.gba.orig"), std::string::npos) << error.Detail();
        }
        // Holds the test to the numbering described above. If a call were added before the copy,
        // the fault would hit another step and this line would show it.
        EXPECT_EQ(full.Log().at(3), test::Call::Open);
        EXPECT_EQ(ReadBytes(dir / "game.gba"), Ramp(64));
        // Nothing but the ROM: no part of a copy, no journal.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(RomWriter, AKeptOriginalThatIsNoCopyOfTheRomRefusesTheWriteUnlessNoneIsKept) {
    using Make = void (*)(const std::filesystem::path& rom, const std::filesystem::path& original);
    // The lambdas capture nothing, so they convert to plain function pointers. The link to the ROM
    // and its second name lead to the very file about to be written, so they would change along
    // with it and preserve nothing.
    const std::pair<const char*, Make> cases[] = {
        {"empty file", [](const auto&, const auto& original) { WriteBytes(original, {}); }},
        {"shorter file", [](const auto&, const auto& original) { WriteBytes(original, Ramp(99)); }},
        {"folder",
         [](const auto&, const auto& original) { std::filesystem::create_directory(original); }},
        {"link to nothing",
         [](const auto& rom, const auto& original) {
             // The link exists although its target does not, so a check that follows links would
             // report the name as free.
             std::filesystem::create_symlink(rom.parent_path() / "gone.gba", original);
         }},
        {"link to the ROM",
         [](const auto& rom, const auto& original) {
             std::filesystem::create_symlink(rom, original);
         }},
        {"second name of the ROM",
         [](const auto& rom, const auto& original) {
             std::filesystem::create_hard_link(rom, original);
         }},
        {"FIFO", [](const auto&, const auto& original) { ::mkfifo(original.c_str(), 0600); }},
    };
    // A plain open of the FIFO for reading blocks until a writer appears, so the code under test
    // has to avoid one, or this loop would hang.
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::filesystem::path rom = dir / "game.gba";
        WriteBytes(rom, Ramp(3000));
        // The ROM has to be written first, because a hard link needs an existing file.
        make(rom, OriginalCopyPathOf(rom));
        try {
            WriteRomRanges(rom, {{RomRange{10, {0xFF}}}}, {});
            ADD_FAILURE() << "written";
        } catch (const KestrelError& error) {
            EXPECT_EQ(error.Kind(), ErrorKind::OriginalUnusable);
            // The message names the file and what is wrong with it.
            const std::string message = WriteFailureMessage(error, "SaveSprite");
            // The path is followed by a space and the reason. The reason is not compared, but the
            // whole message is printed when the start does not match.
            EXPECT_TRUE(
                message.starts_with("Error 391 (The kept original is not usable) in "
                                    "procedure SaveSprite of frmKestrel\r\n" +
                                    OriginalCopyPathOf(rom).string() + " "))
                << message;
        }
        EXPECT_EQ(ReadBytes(rom), Ramp(3000));
        EXPECT_FALSE(std::filesystem::exists(JournalPathOf(rom)));
        // Without a kept original, nothing stands in the way.
        WriteRomRanges(rom, {{RomRange{10, {0xFF}}}}, WritePolicy{false});
        // The unusable original is still in place, yet with the policy off it does not stop the
        // write.
        EXPECT_EQ(ReadBytes(rom).at(10), 0xFF);
    }
}

TEST(RomWriter, TheNextWriteRemovesWhatADeadWriterLeftOfItsTemporaryFiles) {
    TempDir dir;
    WriteBytes(dir / "game.gba", Ramp(64));
    // The names that count are a dot, the ROM's name, .orig or .journal, then .part- and two
    // numbers joined by a dash.
    const std::set<std::string> leftovers{".game.gba.orig.part-4711-123456",
                                          ".game.gba.journal.part-1-2"};
    // Another file's, or names the writer never makes.
    const std::set<std::string> others{".game.gba.png.part-1-2", ".ice.gba.orig.part-1-2",
                                       ".game.gba.orig.part-x-1", "game.gba.journal.part-1-2"};
    for (const std::set<std::string>& names : {leftovers, others}) {
        for (const std::string& name : names) {
            WriteBytes(dir / name, {1});
        }
    }
    WriteRomRanges(dir / "game.gba", {{RomRange{1, {0xFF}}}}, {});
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        left.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = others;
    // Both names belong to the write itself. Its journal is not in the set, because a finished
    // write removes it.
    expected.insert({"game.gba", "game.gba.orig"});
    EXPECT_EQ(left, expected);
}

TEST(RomWriter, AFullDiskAndAReadOnlyFileSystemSaySo) {
    // A first run without faults records the order of calls, and two of the cases below take their
    // positions from it. They stay right when a step is added before them.
    std::vector<test::Call> calls;
    {
        TempDir dir;
        WriteBytes(dir / "game.gba", Ramp(64));
        const test::FaultyFiles counting;
        WriteRomRanges(dir / "game.gba", {{RomRange{1, {0xFF}}}}, WritePolicy{true, &counting});
        calls = counting.Log();
    }
    const auto first = [&](test::Call call) {
        // A call that never came gives calls.size(), one past the last position. A fault planned
        // there would not be met in an equal run, and the case would end in "written".
        return static_cast<int>(std::find(calls.begin(), calls.end(), call) - calls.begin());
    };
    // The journal is removed once the ROM is synced, so the call just before the first unlink is
    // taken for that sync. The assertion makes sure that it is a sync at all.
    const auto unlink = first(test::Call::Unlink);
    ASSERT_EQ(calls.at(static_cast<std::size_t>(unlink - 1)), test::Call::Fsync);
    const struct {
        const char* step;
        int at;
        int err;
        const char* message;  // begins the message
        const char* detail;   // ends the error's text
    } cases[] = {
        {"opening the ROM", 0, EROFS,
         "Error 393 (The file system is read-only) in procedure SaveSprite", "game.gba"},
        {"naming the original copy", first(test::Call::Link), ENOSPC,
         "Error 386 (The original copy", "No space left on the device: "},
        {"syncing the ROM", unlink - 1, ENOSPC, "Error 392 (No space left on the device)",
         "game.gba"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TempDir dir;
        WriteBytes(dir / "game.gba", Ramp(64));
        // Positions count from 0 again in a new object, and the directory is prepared as in the
        // counting run, so the fault meets the same step.
        const test::FaultyFiles failing(test::FaultPlan{c.at, test::Fault::Errno, c.err});
        try {
            WriteRomRanges(dir / "game.gba", {{RomRange{1, {0xFF}}}}, WritePolicy{true, &failing});
            ADD_FAILURE() << "written";
        } catch (const KestrelError& error) {
            EXPECT_TRUE(ProcedureFailureMessage(error, "SaveSprite").starts_with(c.message))
                << ProcedureFailureMessage(error, "SaveSprite");
            EXPECT_NE(std::string(error.what()).find(c.detail), std::string::npos) << error.what();
        }
        // When the sync fails, the new byte has already been written to the ROM, so this also
        // demands that the earlier one is put back before the error comes out.
        EXPECT_EQ(ReadBytes(dir / "game.gba"), Ramp(64));
    }
}

TEST(RomWriter, JournalsThatFailTheirChecksumAreRefused) {
    // The middle range is empty: an offset without bytes has to survive encoding and decoding as
    // well.
    const std::vector<RomRange> earlier{{5, {1, 2, 3}}, {100, {}}, {510, {9, 8, 7}}};
    const Journal journals[] = {
        {4096, earlier},
        {4096, earlier, FileIdentity{0x801, 123456}, 4608, {{0xAABBCCDD}, {}, {1, 2}}},
    };
    for (const Journal& journal : journals) {
        // The first journal gives just a size and ranges and stands for the old format. The second
        // also carries the identity, the size after the write and one list of checksums for each
        // range.
        SCOPED_TRACE(journal.identity ? "identified" : "old format");
        const std::vector<std::uint8_t> whole = EncodeJournal(journal);
        ASSERT_EQ(DecodeJournal(whole), journal);
        // Goes through the lengths from 0 to one byte less than the whole, so a journal whose own
        // writing broke off is never taken for a finished one.
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            EXPECT_FALSE(DecodeJournal(std::span(whole).first(cut))) << "cut at " << cut;
        }
        for (std::size_t at = 0; at < whole.size(); ++at) {
            std::vector<std::uint8_t> flipped = whole;
            // Flips one bit in each byte in turn, so there is no byte whose change may go
            // unnoticed.
            flipped[at] ^= 0x10;
            EXPECT_FALSE(DecodeJournal(flipped)) << "bit flipped at " << at;
        }
    }
}

TEST(RomWriter, OpeningPutsBackAWholeJournalAndLeavesADamagedOneAlone) {
    struct Case {
        const char* name;
        // True for both journals that must be refused: the one whose checksum fails and the whole
        // one that belongs to a file of another size.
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
        // Stands for a write that broke off after one byte. The journal below keeps two bytes, so
        // recovery puts back one that changed and one that did not.
        halfWritten[tiles] ^= 0xFF;
        WriteBytes(files.rom, halfWritten);
        std::vector<std::uint8_t> journal = EncodeJournal(
            {static_cast<std::int64_t>(earlier.size()) + c.sizeShift,
             {{static_cast<std::int64_t>(tiles), {earlier[tiles], earlier[tiles + 1]}}}});
        if (c.damaged && c.sizeShift == 0) {
            // Applies to the second case alone. In the third the checksum holds, and the size, one
            // byte larger than the ROM, is what has to refuse the journal.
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
        // The save goes to the offset the sprite was loaded from, and so over the bytes that a
        // waiting journal keeps. Once the journal has been put back and removed, the same save
        // must pass.
        const auto saved = SaveSprite(session, session.sprite.GraphicsOffset);
        EXPECT_EQ(saved.has_value(), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(saved->text.substr(0, 10), "Error 387 ");
            EXPECT_EQ(ReadBytes(files.rom), halfWritten);
        }
    }
}

// The real calls, except that the process ends, as on a power cut, when it comes to the ROM's
// write number `survive` (from 0): the writes before it are done, none after.
class DiesAtRomWrite : public FileOperations {
  public:
    DiesAtRomWrite(ino_t rom, int survive) : rom_(rom), left_(survive) {}
    ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) const override {
        struct stat st {};
        // The inode tells the ROM's descriptor from those of other files, and the short circuit
        // leaves the count untouched for them. With `survive` 1 the first ROM write finds 1 and
        // goes through; the second finds 0 and ends the process before writing. Status 0 tells the
        // parent that the process died here.
        if (::fstat(fd, &st) == 0 && st.st_ino == rom_ && left_-- == 0) {
            ::_exit(0);
        }
        return FileOperations::Pwrite(fd, buffer, count, offset);
    }

  private:
    ino_t rom_;
    // Counted down in Pwrite, which is const in the interface, hence mutable.
    mutable int left_;
};

// The write through `name`, in a child that dies after `survive` of the ranges reached the ROM.
void CrashedWrite(const std::filesystem::path& name, const std::vector<RomRange>& ranges,
                  int survive) {
    struct stat st {};
    // stat follows a symbolic link, so the inode is that of the ROM itself even when `name` is a
    // link to it.
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child is meant to end inside the write, without destructors, so what the writer would
    // have tidied up stays behind. If the write returns, status 1 fails the parent's assertion.
    if (child == 0) {
        const DiesAtRomWrite dying(st.st_ino, survive);
        WriteRomRanges(name, ranges, WritePolicy{true, &dying});
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not die";
}

TEST(RomWriter, RecoveryPutsBackOnlyItsOwnWriteIntoItsOwnFile) {
    struct Case {
        const char* name;
        // Leaves an unfinished write and whatever happened after it; returns the bytes that
        // opening must leave in the ROM.
        std::function<std::vector<std::uint8_t>(const TempDir&, const std::vector<RomRange>&)>
            setup;
        const char* message;  // how the open's recovery message begins
        // True where the journal does not fit the ROM: it is then kept, and later writes are
        // refused.
        bool journalStays;
    };
    const char* const kRestored = "A write into this ROM did not finish";
    const auto rom = [](const TempDir& dir) { return dir / "game.gba"; };
    const Case cases[] = {
        {"crash after the first range",
         [&](const TempDir& dir, const std::vector<RomRange>& write) {
             const auto earlier = ReadBytes(rom(dir));
             // The 64 bytes of 0x11 are in the ROM by now, and the second range has not been
             // begun.
             CrashedWrite(rom(dir), write, 1);
             return earlier;
         },
         kRestored, false},
        {"crash with some sectors of a range on the disk",
         [&](const TempDir& dir, const std::vector<RomRange>& write) {
             const auto earlier = ReadBytes(rom(dir));
             CrashedWrite(rom(dir), write, 0);
             // The range's middle sector, as a power cut may leave it.
             std::vector<std::uint8_t> torn = earlier;
             // The next multiple of 512 above the offset. For an offset of 1000 it is (1 + 1) *
             // 512 = 1024, and the sector up to 1535 lies inside the range, which ends at 2199.
             // The sector ends at most 1024 bytes after the offset, so it fits into the 1200 bytes
             // wherever the range starts.
             const std::size_t sector = (static_cast<std::size_t>(write[1].offset) / 512 + 1) * 512;
             // 0x22 is what the range was to hold, so it is now partly new and partly old. It has
             // to be recognised as this write's although it matches neither state as a whole.
             std::fill_n(torn.begin() + static_cast<std::ptrdiff_t>(sector), 512, 0x22);
             WriteBytes(rom(dir), torn);
             return earlier;
         },
         kRestored, false},
        {"the original copied back over a ROM written twice",
         [&](const TempDir& dir, const std::vector<RomRange>& write) {
             const std::vector<RomRange> earlierSave{
                 {write[0].offset, std::vector<std::uint8_t>(64, 0x77)}};
             // This write keeps the original and leaves 0x77 in the ROM, so the journal of the
             // next write has 0x77 as its earlier bytes.
             WriteRomRanges(rom(dir), earlierSave, {});
             CrashedWrite(rom(dir), write, 1);
             // The range now holds the original's tiles, neither the journal's 0x77 nor the 0x11
             // that was being written. Putting the journal back would bring 0x77 into a ROM that
             // has been restored already.
             std::filesystem::copy_file(OriginalCopyPathOf(rom(dir)), rom(dir),
                                        std::filesystem::copy_options::overwrite_existing);
             return ReadBytes(rom(dir));
         },
         "The rollback journal ", true},
        {"the journal of another ROM of the same size",
         [&](const TempDir& dir, const std::vector<RomRange>& write) {
             // The copy has the same size and the same bytes, so the size cannot tell the two
             // files apart.
             std::filesystem::copy_file(rom(dir), dir / "other.gba");
             CrashedWrite(dir / "other.gba", write, 1);
             // The file under this name has seen no write at all: the journal's identity is
             // another file's, and none of the new bytes are here.
             std::filesystem::rename(dir / "other.gba.journal", JournalPathOf(rom(dir)));
             return ReadBytes(rom(dir));
         },
         "The rollback journal ", true},
        {"a file system mounted anew since, with new device and inode numbers",
         [&](const TempDir& dir, const std::vector<RomRange>& write) {
             const auto earlier = ReadBytes(rom(dir));
             CrashedWrite(rom(dir), write, 1);
             auto journal = DecodeJournal(ReadBytes(JournalPathOf(rom(dir))));
             // The identity no longer matches, as with another ROM's journal, but here the first
             // range did reach the file. The journal must still be put back, so a differing
             // identity alone may not refuse it.
             journal->identity->device ^= 0x40;
             journal->identity->inode ^= 0x1234;
             // Encoding anew gives the altered journal a checksum that holds, so it is judged by
             // its contents and not refused as damaged.
             WriteBytes(JournalPathOf(rom(dir)), EncodeJournal(*journal));
             return earlier;
         },
         kRestored, false},
        {"a ROM that has grown since",
         [&](const TempDir& dir, const std::vector<RomRange>& write) {
             CrashedWrite(rom(dir), write, 1);
             std::vector<std::uint8_t> grown = ReadBytes(rom(dir));
             // The file is now 100 bytes longer than the write would have left it, so something
             // else has changed it since, and recovery must keep its hands off.
             grown.resize(grown.size() + 100, 0xEE);
             WriteBytes(rom(dir), grown);
             return grown;
         },
         "The rollback journal ", true},
        {"a write that grew the ROM",
         [&](const TempDir& dir, const std::vector<RomRange>& write) {
             const auto earlier = ReadBytes(rom(dir));
             CrashedWrite(rom(dir), write, 1);
             auto journal = DecodeJournal(ReadBytes(JournalPathOf(rom(dir))));
             // Raises the size the write was to reach, and the ROM grows by the same 1000 bytes
             // below. The file then has exactly the size expected after the write, so recovery
             // restores the first range and cuts the 0x44 bytes off.
             journal->sizeAfter += 1000;
             WriteBytes(JournalPathOf(rom(dir)), EncodeJournal(*journal));
             std::vector<std::uint8_t> grown = ReadBytes(rom(dir));
             grown.resize(grown.size() + 1000, 0x44);
             WriteBytes(rom(dir), grown);
             return earlier;
         },
         kRestored, false},
        {"a write through a symbolic link",
         [&](const TempDir& dir, const std::vector<RomRange>& write) {
             const auto earlier = ReadBytes(rom(dir));
             std::filesystem::create_directory(dir / "links");
             std::filesystem::create_symlink(rom(dir), dir / "links" / "hack.gba");
             CrashedWrite(dir / "links" / "hack.gba", write, 1);
             // The journal has to lie beside the real ROM, because the ROM is opened by its real
             // name afterwards and a journal beside the link would not be found.
             EXPECT_FALSE(std::filesystem::exists(dir / "links" / "hack.gba.journal"));
             return earlier;
         },
         kRestored, false},
        {"a FIFO named as the journal",
         [&](const TempDir& dir, const std::vector<RomRange>&) {
             // Opening a FIFO for reading may wait for a writer that never comes, so recovery has
             // to report it without such an open. No write was begun, and the ROM must stay as it
             // is.
             EXPECT_EQ(::mkfifo(JournalPathOf(rom(dir)).c_str(), 0600), 0);
             return ReadBytes(rom(dir));
         },
         "The rollback journal ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        test::SyntheticGame game;
        // 64 by 64 pixels at two a byte make 2048 bytes, so the ranges below, which end 64 and 300
        // + 1200 = 1500 bytes after the start, stay inside the frame.
        game.AddPalette(0).AddSprite({.width = 64, .height = 64});
        const auto files = game.WriteTo(dir);
        const std::int64_t tiles = game.GraphicsOffset(0, 0);
        const std::vector<RomRange> write{{tiles, std::vector<std::uint8_t>(64, 0x11)},
                                          {tiles + 300, std::vector<std::uint8_t>(1200, 0x22)}};
        // The setup has to be finished before the ROM is opened, since opening is what runs the
        // recovery.
        const std::vector<std::uint8_t> expected = c.setup(dir, write);

        RomSession session;
        const OpenOutcome opened =
            OpenRom(session, files.rom, files.profile, StringTable::English());
        ASSERT_TRUE(opened.recovery);
        EXPECT_TRUE(opened.recovery->text.starts_with(c.message)) << opened.recovery->text;
        EXPECT_EQ(ReadBytes(files.rom), expected);
        // symlink_status looks at the name without opening or following it, so the FIFO counts as
        // existing and cannot block the check.
        EXPECT_EQ(
            std::filesystem::exists(std::filesystem::symlink_status(JournalPathOf(files.rom))),
            c.journalStays);
        if (c.journalStays) {
            // The message says why, and the journal keeps blocking writes.
            EXPECT_EQ(opened.recovery->text.find("damaged"), std::string::npos)
                << opened.recovery->text;
            // The offset lies inside the ROM, so it is the waiting journal that refuses this
            // write.
            EXPECT_EQ(KindOfWrite(files.rom, {{tiles, {0x01}}}), ErrorKind::JournalPending);
        }
    }
}

}  // namespace
}  // namespace kestrel
