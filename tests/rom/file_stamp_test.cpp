/*
 * Checks that a file's stamp stays equal while the file is untouched and differs once it is cut
 * short or replaced, and that a path without a regular file behind it has no stamp.
 */
#include "rom/file_stamp.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/fixture.h"

namespace kestrel {
namespace {

TEST(FileStamp, TellsRewriteTruncationAndReplacementApart) {
    test::TempDir dir;
    const auto path = dir.Path() / "rom.gba";
    const auto write = [](const std::filesystem::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    };
    write(path, "abcdef");
    const auto first = StampOf(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size, 6);
    EXPECT_EQ(StampOf(path), first);

    std::filesystem::resize_file(path, 3);
    EXPECT_NE(StampOf(path), first);

    // The replacement has the first file's text and size, so the inode has to tell them apart. It
    // is created while rom.gba still exists, so the two cannot share one.
    write(dir.Path() / "other.gba", "abcdef");
    std::filesystem::rename(dir.Path() / "other.gba", path);
    const auto replaced = StampOf(path);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_NE(replaced->inode, first->inode);

    EXPECT_EQ(StampOf(dir.Path()), std::nullopt);
    EXPECT_EQ(StampOf(dir.Path() / "missing.gba"), std::nullopt);
}

}  // namespace
}  // namespace kestrel
