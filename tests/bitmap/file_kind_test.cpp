/*
 * Runs KindOfFile over a table of names to show that the last extension decides, that its case
 * does not count, and that a leading dot alone makes no extension, so "/r/.gba" is Other just like
 * "/r/gba".
 */
#include <gtest/gtest.h>

#include "bitmap/file_kind.h"

namespace kestrel {
namespace {

TEST(FileKind, ByExtensionInAnyCase) {
    const struct {
        const char* file;
        FileKind kind;
    } cases[] = {
        {"/r/game.gba", FileKind::Rom},        {"/r/GAME.GBA", FileKind::Rom},
        {"hack.agb", FileKind::Rom},           {"/r/dump.Bin", FileKind::Rom},
        {"/p/0_0.bmp", FileKind::Picture},     {"/p/sheet.PNG", FileKind::Picture},
        {"/r/game.gba.orig", FileKind::Other}, {"/r/gba", FileKind::Other},
        {"/r/.gba", FileKind::Other},          {"/p/notes.txt", FileKind::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfFile(c.file), c.kind) << c.file;
    }
}

}  // namespace
}  // namespace kestrel
