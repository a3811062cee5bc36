// Saving on a real, small file system that runs full: a child process mounts a tmpfs of its own
// where the machine allows it; elsewhere the test is skipped with the reason.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "rom/rom_operations.h"
#include "rom/rom_writer.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::TempDir;

// Exit status by which the child tells the parent to skip the test; failed checks travel as text
// through the pipe with status 0.
constexpr int kCannotMount = 77;

void WriteFile(const char* path, const std::string& text) {
    std::ofstream(path) << text;
}

// A mount namespace of this process's own; without root, inside a user namespace that maps the
// user to root, where the kernel lets it mount a tmpfs.
bool OwnMountNamespace() {
    // Root may unshare the mount namespace directly and needs no user namespace around it.
    if (::geteuid() == 0) {
        return ::unshare(CLONE_NEWNS) == 0;
    }
    // Both IDs are read before the unshare: inside a new user namespace they show as the overflow
    // ID until a mapping is written.
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return false;
    }
    // An unprivileged process has to deny setgroups before the kernel accepts its gid_map. Each
    // map line reads inside ID, outside ID, length, so "0 1000 1" makes user 1000 appear as root
    // and maps nobody else.
    WriteFile("/proc/self/setgroups", "deny");
    WriteFile("/proc/self/uid_map", "0 " + uid + " 1");
    WriteFile("/proc/self/gid_map", "0 " + gid + " 1");
    return true;
}

// Writes zeros into `path` until the file system is full.
void FillUp(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const std::vector<char> block(4096, 0);
    // The flush sends each block to the file system at once, so a full disk ends the loop at the
    // block that no longer fits instead of going unnoticed in the stream's buffer.
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
}

// The checks, run inside the child; every failed one adds a line to the result.
std::string SaveOnAFullDisk(const std::filesystem::path& folder) {
    std::string failures;
    // Failures are gathered as text because a gtest failure recorded in the forked child would not
    // reach the parent's results.
    const auto check = [&](bool ok, const std::string& what) {
        if (!ok) {
            failures += what + "\n";
        }
    };
    test::SyntheticGame game;
    game.AddPalette(0).AddSprite(test::SyntheticSprite{.width = 32, .height = 32});
    const test::RomImage rom = game.Build();
    rom.WriteTo(folder / "game.gba");
    test::WriteText(folder / "Sprites.ini", game.Profile());
    const std::filesystem::path romPath = folder / "game.gba";
    const std::vector<std::uint8_t> before = ReadBytes(romPath);
    // The game and its profile are written first, while there is room; from here on a save finds
    // no free block.
    FillUp(folder / "filler");

    // Each call opens the ROM in a new session, so nothing carries over from a refused save. An
    // empty result means the save succeeded.
    const auto save = [&](bool keepOriginal) {
        RomSession session;
        OpenRom(session, romPath, folder / "Sprites.ini", StringTable::English());
        session.writes.keepOriginal = keepOriginal;
        std::ranges::fill(session.sprite.Pixels, 0x3);
        return SaveSprite(session, session.sprite.GraphicsOffset);
    };
    // Three entries belong in the folder: game.gba, Sprites.ini and filler. Any other count means
    // a save left a file behind or took one away.
    const auto leftovers = [&] {
        return std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator()) != 3;
    };

    // With the original to be kept, its copy is what runs out of space, before the ROM is touched.
    const auto noCopy = save(true);
    check(noCopy && noCopy->text.starts_with("Error 386 "),
          "the copy of the original did not fail: " + (noCopy ? noCopy->text : "saved"));
    check(ReadBytes(romPath) == before, "a refused save changed the ROM");
    check(!leftovers(), "a refused save left files behind");

    // Without that copy the save gets as far as the journal, which has no room either.
    const auto noJournal = save(false);
    check(noJournal && noJournal->text.starts_with("Error 388 "),
          "the journal did not fail: " + (noJournal ? noJournal->text : "saved"));
    check(ReadBytes(romPath) == before, "a save without journal changed the ROM");
    check(!leftovers(), "a save without journal left files behind");

    // Gives back 16384 bytes, four blocks of 4096, for the journal. The ROM is overwritten at its
    // old size and needs no more.
    std::filesystem::resize_file(folder / "filler",
                                 std::filesystem::file_size(folder / "filler") - 16384);
    const auto saved = save(false);
    check(!saved, "a save with room for its journal failed: " + (saved ? saved->text : ""));
    check(ReadBytes(romPath) != before && ReadBytes(romPath).size() == before.size(),
          "the save did not reach the ROM");
    check(!leftovers(), "a save left files behind");
    return failures;
}

TEST(FullDisk, SavesIntoAFullTmpfsFailWithTheRomUntouched) {
    TempDir dir;
    const std::filesystem::path mountPoint = dir / "small";
    std::filesystem::create_directory(mountPoint);
    // The mount happens in a child so that the namespace and the tmpfs vanish with it and the test
    // process keeps its own view of the file system.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        std::string result;
        int status = 0;
        // The order matters: first a namespace of its own, then every mount in it made private so
        // the new one does not propagate back to the host, and last the 256 KiB tmpfs. The chain
        // stops at the first failure, leaving its errno for the skip message.
        if (!OwnMountNamespace() ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
            result = std::strerror(errno);
            status = kCannotMount;
        } else {
            try {
                // An exception must not unwind into the child's copy of the test runner, so its
                // text becomes the report.
                result = SaveOnAFullDisk(mountPoint);
            } catch (const std::exception& error) {
                result = error.what();
            }
        }
        [[maybe_unused]] const ssize_t n = ::write(report[1], result.data(), result.size());
        ::_exit(status);
    }
    ::close(report[1]);
    std::string result;
    char buffer[512];
    // The parent has closed its own write end, so the read returns 0 once the child exits. Reading
    // before waitpid keeps a report larger than the pipe from blocking the child forever.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) {
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount) {
        GTEST_SKIP() << "no tmpfs can be mounted here (" << result << ")";
    }
    EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace kestrel
