/*
 * Checks the list of recent ROMs: how Add orders and limits it, how the constructor tidies a kept
 * list, and how Entries tells which paths are still files.
 */
#include <gtest/gtest.h>

#include "display/recent_roms.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using Paths = std::vector<std::filesystem::path>;

// Ten adds leave 10 down to 3. Adding 5 again in another spelling only moves it, so 3 stays last.
TEST(RecentRoms, NewestFirstEachOnceAtMostEight) {
    RecentRoms recent;
    for (int i = 1; i <= 10; ++i) {
        recent.Add("/roms/" + std::to_string(i) + ".gba");
    }
    recent.Add("/roms/./5.gba");  // the same file again moves to the front
    EXPECT_EQ(recent.Paths(), (Paths{"/roms/5.gba", "/roms/10.gba", "/roms/9.gba", "/roms/8.gba",
                                     "/roms/7.gba", "/roms/6.gba", "/roms/4.gba", "/roms/3.gba"}));
}

// The kept list is newest first: a duplicate keeps its earlier place, and the ninth path is cut
// from the end.
TEST(RecentRoms, KeptListIsCleanedWhenRead) {
    const struct {
        Paths kept;
        Paths expected;
    } cases[] = {
        {{}, {}},
        {{"/a.gba", "", "/b.gba"}, {"/a.gba", "/b.gba"}},
        {{"/a.gba", "/b.gba", "/a.gba"}, {"/a.gba", "/b.gba"}},
        {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"},
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecentRoms(c.kept).Paths(), c.expected);
    }
}

TEST(RecentRoms, EntriesAreNumberedAndMissingFilesMarked) {
    const test::TempDir dir;
    test::WriteText(dir / "here.gba", "x");
    std::filesystem::create_directory(dir / "folder.gba");
    RecentRoms recent({dir / "here.gba", dir / "gone.gba", dir / "folder.gba"});
    const auto entries = recent.Entries();
    ASSERT_EQ(entries.size(), 3u);
    // Numbers start at 1 and follow the list's order, with missing files still counted.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].number, i + 1);
        EXPECT_EQ(entries[i].path, recent.Paths()[i]);
    }
    EXPECT_TRUE(entries[0].exists);
    EXPECT_FALSE(entries[1].exists);
    EXPECT_FALSE(entries[2].exists);  // a folder is no ROM
    recent.Clear();
    EXPECT_TRUE(recent.Entries().empty());
}

}  // namespace
}  // namespace kestrel
