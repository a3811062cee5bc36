// Two processes on one ROM: a write held half-way in a child, and beside it an open or a second
// write in this process. The held write must stand whole; whatever comes beside it waits for it
// or gives up without touching the file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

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

// A child process writing `ranges` into `rom`, held after its first range until Release.
class HeldWriter {
  public:
    HeldWriter(const std::filesystem::path& rom, const std::vector<RomRange>& ranges) {
        struct stat romFile {};
        if (::stat(rom.c_str(), &romFile) != 0 || ::pipe(toParent_) != 0 || ::pipe(toChild_) != 0 ||
            (child_ = ::fork()) < 0) {
            ADD_FAILURE() << "no child";
            return;
        }
        if (child_ == 0) {
            // Only the parent's end keeps the pipe open: when the parent goes, the read ends.
            ::close(toChild_[1]);
            const HeldWrite held(romFile.st_ino, toParent_[1], toChild_[0]);
            ::_exit(KindOfWrite(rom, ranges, WritePolicy{true, &held}) == ErrorKind{} ? 0 : 1);
        }
        // Likewise the child's end: a child that ends before the hold is not waited for.
        ::close(std::exchange(toParent_[1], -1));
        char byte = 0;
        EXPECT_EQ(::read(toParent_[0], &byte, 1), 1) << "the write was not held";
    }
    // A writer still held (a failed check) ends at once, its write unfinished.
    ~HeldWriter() {
        for (const int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]}) {
            ::close(fd);
        }
        if (child_ > 0 && !reaped_) {
            ::waitpid(child_, nullptr, 0);
        }
    }
    HeldWriter(const HeldWriter&) = delete;
    HeldWriter& operator=(const HeldWriter&) = delete;

    void Release() const {
        const char byte = 'g';
        EXPECT_EQ(::write(toChild_[1], &byte, 1), 1);
    }
    // True when the write ended and succeeded.
    bool Succeeded() const {
        int status = 0;
        reaped_ = child_ > 0 && ::waitpid(child_, &status, 0) == child_;
        return reaped_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    int toParent_[2]{-1, -1};
    int toChild_[2]{-1, -1};
    pid_t child_ = -1;
    mutable bool reaped_ = false;
};

// A ROM with one 32 x 32 sprite, and three ranges in its tiles.
struct Scene {
    TempDir dir;
    test::SyntheticGame game = [] {
        test::SyntheticGame g;
        g.AddPalette(0).AddSprite({.width = 32, .height = 32});
        return g;
    }();
    test::SyntheticGame::Files files = game.WriteTo(dir);
    std::vector<std::uint8_t> earlier = ReadBytes(files.rom);
    std::int64_t tiles = game.GraphicsOffset(0, 0);
    RomRange first{tiles, std::vector<std::uint8_t>(64, 0x11)};
    RomRange second{tiles + 256, std::vector<std::uint8_t>(64, 0x22)};
    RomRange third{tiles + 128, std::vector<std::uint8_t>(16, 0x33)};
};

TEST(ConcurrentWrites, AHeldWriteStandsWhileAnOpenOrASecondWriteWaitsOrGivesUp) {
    enum class Then { OpenWaiting, WriteWaiting };
    for (const Then then : {Then::OpenWaiting, Then::WriteWaiting}) {
        SCOPED_TRACE(then == Then::OpenWaiting ? "open waiting" : "write waiting");
        const Scene s;
        const HeldWriter writer(s.files.rom, {s.first, s.second});
        const std::vector<std::uint8_t> halfway = With(s.earlier, s.first);

        // The open reads the file as it is and leaves the journal to the write it belongs to.
        RomSession brief;
        brief.writes.readerWait = 50ms;
        brief.writes.writerWait = 50ms;
        const OpenOutcome opened = OpenRom(brief, s.files.rom, s.files.profile, En());
        EXPECT_EQ(opened.kind, OpenOutcome::Kind::Opened);
        ASSERT_TRUE(opened.recovery);
        EXPECT_TRUE(opened.recovery->text.starts_with("Another program is writing this ROM"))
            << opened.recovery->text;
        EXPECT_TRUE(std::filesystem::exists(JournalPathOf(s.files.rom)));
        EXPECT_EQ(ReadBytes(s.files.rom), halfway);
        // A second writer gives up and writes nothing.
        EXPECT_EQ(KindOfWrite(s.files.rom, {s.third}, brief.writes), ErrorKind::AnotherWriter);
        std::ranges::fill(brief.sprite.Pixels, 0x5);
        const auto saved = SaveSprite(brief, brief.sprite.GraphicsOffset);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->text,
                  "Error 390 (Another program is writing this ROM) in procedure SaveSprite of "
                  "frmKestrel");
        EXPECT_EQ(ReadBytes(s.files.rom), halfway);

        // Beside a patient open or write, the held write goes on and ends.
        std::thread release([&] {
            std::this_thread::sleep_for(100ms);
            writer.Release();
        });
        std::vector<std::uint8_t> expected = With(halfway, s.second);
        if (then == Then::OpenWaiting) {
            RomSession patient;
            const OpenOutcome reopened = OpenRom(patient, s.files.rom, s.files.profile, En());
            EXPECT_FALSE(reopened.recovery) << reopened.recovery->text;
        } else {
            EXPECT_EQ(KindOfWrite(s.files.rom, {s.third}, WritePolicy{}), ErrorKind{});
            expected = With(expected, s.third);
        }
        release.join();
        EXPECT_TRUE(writer.Succeeded());
        EXPECT_EQ(ReadBytes(s.files.rom), expected);
        EXPECT_FALSE(std::filesystem::exists(JournalPathOf(s.files.rom)));
        EXPECT_EQ(ReadBytes(OriginalCopyPathOf(s.files.rom)), s.earlier);
    }
}

// The calls of a user who may read the ROM but not write it.
class ReadOnlyUser : public FileOperations {
  public:
    int Open(const char* path, int flags, mode_t mode) const override {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return FileOperations::Open(path, flags, mode);
    }
};

TEST(ConcurrentWrites, AReaderThatMayNotWriteTellsAWriteGoingOnFromOneThatDied) {
    const Scene s;
    const ReadOnlyUser readOnly;
    RomSession reader;
    reader.writes.files = &readOnly;
    reader.writes.readerWait = 50ms;
    {
        const HeldWriter writer(s.files.rom, {s.first, s.second});
        const OpenOutcome opened = OpenRom(reader, s.files.rom, s.files.profile, En());
        ASSERT_TRUE(opened.recovery);
        EXPECT_TRUE(opened.recovery->text.starts_with("Another program is writing this ROM"))
            << opened.recovery->text;
        writer.Release();
        EXPECT_TRUE(writer.Succeeded());
    }
    {
        // Ended while held: the journal of a write that died.
        const HeldWriter dying(s.files.rom, {s.third, s.first});
    }
    ASSERT_TRUE(std::filesystem::exists(JournalPathOf(s.files.rom)));
    const OpenOutcome opened = OpenRom(reader, s.files.rom, s.files.profile, En());
    ASSERT_TRUE(opened.recovery);
    EXPECT_TRUE(opened.recovery->text.starts_with("The earlier bytes kept in"))
        << opened.recovery->text;
}

// As a script runs it: kestrel-cli info beside a write of the window or of another kestrel-cli.
TEST(ConcurrentWrites, KestrelCliInfoBesideAHeldWriteSaysSoAndLeavesItWhole) {
    const Scene s;
    const HeldWriter writer(s.files.rom, {s.first, s.second});
    const test::CliResult info =
        test::RunCli({"--profile", s.files.profile.string(), "info", s.files.rom.string()});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_TRUE(info.err.starts_with("Another program is writing this ROM")) << info.err;
    EXPECT_EQ(ReadBytes(s.files.rom), With(s.earlier, s.first));
    writer.Release();
    EXPECT_TRUE(writer.Succeeded());
    EXPECT_EQ(ReadBytes(s.files.rom), With(With(s.earlier, s.first), s.second));
    EXPECT_FALSE(std::filesystem::exists(JournalPathOf(s.files.rom)));
}

}  // namespace
}  // namespace kestrel
