// Two processes on one ROM: a write held half-way in a child, and beside it an open or a second
// write in this process. The held write must stand whole; whatever comes beside it waits for it
// or gives up without touching the file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "rom/error.h"
#include "rom/rom_operations.h"
#include "rom/rom_writer.h"
#include "support/english_strings.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::En;
using test::ReadBytes;
using test::TempDir;

// The real calls, except that the first write into the ROM, once done, tells the other process
// through `tell` and goes on only when a byte arrives on `wait`.
class HeldWrite : public FileOperations {
  public:
    HeldWrite(ino_t rom, int tell, int wait) : rom_(rom), tell_(tell), wait_(wait) {}
    ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) const override {
        const ssize_t written = FileOperations::Pwrite(fd, buffer, count, offset);
        struct stat st {};
        if (!held_ && ::fstat(fd, &st) == 0 && st.st_ino == rom_) {
            held_ = true;
            char byte = 'w';
            if (::write(tell_, &byte, 1) != 1 || ::read(wait_, &byte, 1) != 1) {
                ::_exit(2);
            }
        }
        return written;
    }

  private:
    ino_t rom_;
    int tell_, wait_;
    mutable bool held_ = false;
};

ErrorKind KindOfWrite(const std::filesystem::path& rom, const std::vector<RomRange>& ranges,
                      const WritePolicy& policy) {
    try {
        WriteRomRanges(rom, ranges, policy);
    } catch (const KestrelError& error) {
        return error.Kind();
    }
    return ErrorKind{};
}

std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, const RomRange& range) {
    std::ranges::copy(range.bytes, bytes.begin() + range.offset);
    return bytes;
}

TEST(ConcurrentWrites, AHeldWriteStandsWhileAnOpenOrASecondWriteWaitsOrGivesUp) {
    enum class Then { OpenWaiting, WriteWaiting };
    for (const Then then : {Then::OpenWaiting, Then::WriteWaiting}) {
        SCOPED_TRACE(then == Then::OpenWaiting ? "open waiting" : "write waiting");
        TempDir dir;
        test::SyntheticGame game;
        game.AddPalette(0).AddSprite({.width = 32, .height = 32});
        const auto files = game.WriteTo(dir);
        const std::vector<std::uint8_t> earlier = ReadBytes(files.rom);
        const std::int64_t tiles = game.GraphicsOffset(0, 0);
        const RomRange first{tiles, std::vector<std::uint8_t>(64, 0x11)};
        const RomRange second{tiles + 256, std::vector<std::uint8_t>(64, 0x22)};
        const RomRange third{tiles + 128, std::vector<std::uint8_t>(16, 0x33)};

        struct stat romFile {};
        ASSERT_EQ(::stat(files.rom.c_str(), &romFile), 0);
        int toParent[2], toChild[2];
        ASSERT_EQ(::pipe(toParent), 0);
        ASSERT_EQ(::pipe(toChild), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const HeldWrite held(romFile.st_ino, toParent[1], toChild[0]);
            ::_exit(KindOfWrite(files.rom, {first, second}, WritePolicy{true, &held}) == ErrorKind{}
                        ? 0
                        : 1);
        }
        char byte = 0;
        ASSERT_EQ(::read(toParent[0], &byte, 1), 1);
        const std::vector<std::uint8_t> halfway = With(earlier, first);

        // The open reads the file as it is and leaves the journal to the write it belongs to.
        RomSession brief;
        brief.writes.readerWait = 50ms;
        brief.writes.writerWait = 50ms;
        const OpenOutcome opened = OpenRom(brief, files.rom, files.profile, En());
        EXPECT_EQ(opened.kind, OpenOutcome::Kind::Opened);
        ASSERT_TRUE(opened.recovery);
        EXPECT_TRUE(opened.recovery->text.starts_with("Another program is writing this ROM"))
            << opened.recovery->text;
        EXPECT_TRUE(std::filesystem::exists(JournalPathOf(files.rom)));
        EXPECT_EQ(ReadBytes(files.rom), halfway);
        // A second writer gives up and writes nothing.
        EXPECT_EQ(KindOfWrite(files.rom, {third}, brief.writes), ErrorKind::AnotherWriter);
        std::ranges::fill(brief.sprite.Pixels, 0x5);
        const auto saved = SaveSprite(brief, brief.sprite.GraphicsOffset);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->text,
                  "Error 390 (Another program is writing this ROM) in procedure SaveSprite of "
                  "frmKestrel");
        EXPECT_EQ(ReadBytes(files.rom), halfway);

        // Beside a patient open or write, the held write goes on and ends.
        std::thread release([&] {
            std::this_thread::sleep_for(100ms);
            EXPECT_EQ(::write(toChild[1], &byte, 1), 1);
        });
        std::vector<std::uint8_t> expected = With(halfway, second);
        if (then == Then::OpenWaiting) {
            RomSession patient;
            const OpenOutcome reopened = OpenRom(patient, files.rom, files.profile, En());
            EXPECT_FALSE(reopened.recovery) << reopened.recovery->text;
        } else {
            EXPECT_EQ(KindOfWrite(files.rom, {third}, WritePolicy{}), ErrorKind{});
            expected = With(expected, third);
        }
        release.join();
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadBytes(files.rom), expected);
        EXPECT_FALSE(std::filesystem::exists(JournalPathOf(files.rom)));
        EXPECT_EQ(ReadBytes(OriginalCopyPathOf(files.rom)), earlier);
        for (const int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) {
            ::close(fd);
        }
    }
}

}  // namespace
}  // namespace kestrel
