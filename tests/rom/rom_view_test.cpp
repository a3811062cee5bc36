/*
 * Tests reading a ROM through a view and keeping views between commands. A view loads the file in
 * blocks, serves several threads and reports a file that shrank as an error. The cache hands out
 * the same view as long as the file looks unchanged and is old enough for its stamp to be relied
 * on, which is why the tests set modification times back.
 */
#include "rom/rom_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "rom/error.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::TempDir;

std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    std::uint32_t x = 12345;
    for (auto& b : v) {
        // Unsigned arithmetic wraps at 2^32, so the sequence is the same in every run: x first
        // becomes 3554416254, which gives the byte 220. Bits 16 to 23 are used because the lowest
        // bits of such a generator repeat after short cycles.
        x = x * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return v;
}

// A file last changed long ago, whose view the cache may keep between commands.
void MakeOld(const std::filesystem::path& path) {
    // A write sets the time to now, so this has to be called again after the file is rewritten.
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

std::vector<std::uint8_t> ReadAll(const RomView& view, std::int64_t offset, std::size_t length) {
    std::vector<std::uint8_t> out(length);
    view.Read(offset, out);
    return out;
}

TEST(RomView, GivesTheFileBytesAcrossBlocksToManyThreadsAtOnce) {
    TempDir dir;
    const auto bytes = Pattern(300'000);  // several blocks, the last one short
    test::WriteBytes(dir / "rom.gba", bytes);
    const RomView view(dir / "rom.gba");
    EXPECT_EQ(view.Size(), 300'000);

    struct Range {
        std::int64_t offset;
        std::size_t length;
    };
    // 65,530 + 20 passes 65,536, and 131,000 + 70,000 passes two more multiples of it. 299,990 +
    // 10 ends exactly at the last byte, and the empty read at 300,000 is allowed.
    const Range ranges[] = {{0, 1},        {65'530, 20}, {131'000, 70'000},
                            {299'990, 10}, {0, 300'000}, {300'000, 0}};
    std::vector<std::jthread> readers;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t) {
        // `t` is captured by value because the loop goes on changing it while the thread runs.
        readers.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // Neighbouring threads start one range apart, while threads 0 and 6 go through the
                // same ranges in step, so equal and different blocks are asked for at once.
                const Range& r = ranges[(t + round) % std::size(ranges)];
                const auto expected = std::vector<std::uint8_t>(
                    bytes.begin() + r.offset,
                    bytes.begin() + r.offset + static_cast<std::int64_t>(r.length));
                if (ReadAll(view, r.offset, r.length) != expected) {
                    ++mismatches;
                }
            }
        });
    }
    // Destroying a jthread joins it, so the count is final when it is compared.
    readers.clear();
    EXPECT_EQ(mismatches, 0);
}

TEST(RomView, AFileTruncatedUnderneathGivesReadPastEndNotACrash) {
    TempDir dir;
    const auto bytes = Pattern(200'000);
    test::WriteBytes(dir / "rom.gba", bytes);
    const std::vector<std::uint8_t> head(bytes.begin() + 10, bytes.begin() + 14);
    const RomView view(dir / "rom.gba");
    // Brings this block into memory, which the last check of the test relies on.
    EXPECT_EQ(ReadAll(view, 10, 4), head);
    ASSERT_EQ(::truncate((dir / "rom.gba").c_str(), 70'000), 0);
    try {
        // The offset lies inside the 200,000 bytes the view was opened with, so the error has to
        // come from the read and not from the earlier size.
        ReadAll(view, 150'000, 16);
        ADD_FAILURE() << "a read past the new end passed";
    } catch (const KestrelError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::ReadPastEnd);
    }
    // The block that straddles the new end cannot be read whole either.
    EXPECT_THROW(ReadAll(view, 66'000, 4), KestrelError);
    // What was read before the truncation stays as it was.
    EXPECT_EQ(ReadAll(view, 10, 4), head);
}

TEST(RomViewCache, KeepsAViewOnlyWhileTheFileOnDiskStaysAsItWas) {
    TempDir dir;
    const auto rom = dir / "rom.gba";
    const auto other = dir / "other.gba";
    auto bytes = Pattern(100'000);
    test::WriteBytes(rom, bytes);
    test::WriteBytes(other, bytes);
    MakeOld(rom);
    MakeOld(other);

    RomViewCache cache;
    const auto first = cache.For(rom);
    EXPECT_EQ(cache.For(rom), first) << "an unchanged file is not read again";
    EXPECT_EQ(cache.Current(), first);

    struct Change {
        const char* what;
        std::function<void()> apply;
        std::uint8_t byteAt70000;
    };
    const Change changes[] = {
        {"rewritten in place",
         [&] {
             bytes[70'000] = 0xA1;
             test::WriteBytes(rom, bytes);
         },
         0xA1},
        {"replaced by another file",
         [&] {
             bytes[70'000] = 0xB2;
             // The new content is prepared under another name and renamed over the ROM, so the
             // path then leads to a different file.
             test::WriteBytes(other, bytes);
             std::filesystem::rename(other, rom);
         },
         0xB2},
        {"dropped after a write", [&] { cache.Drop(); }, 0xB2},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const auto before = cache.For(rom);
        ReadAll(*before, 69'000, 4);  // the block of byte 70000 is now in memory
        c.apply();
        // Without this the cache would not keep the view of a file changed just now, and the next
        // round would get a new view even if its change went unnoticed.
        MakeOld(rom);
        const auto after = cache.For(rom);
        EXPECT_NE(after, before);
        EXPECT_EQ(after->ReadByte(70'000), c.byteAt70000);
    }

    // A file modified just now may change again within the same tick of the file system's
    // clock without its stamp showing it, so its view lasts only for the command.
    test::WriteBytes(rom, bytes);
    // MakeOld is left out here, so the two calls must give different views although nothing
    // changes between them.
    const auto fresh = cache.For(rom);
    EXPECT_NE(cache.For(rom), fresh);
}

}  // namespace
}  // namespace kestrel
