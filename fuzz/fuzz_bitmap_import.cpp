// Feeds arbitrary bytes to the bitmap readers and writers as a bitmap file held in memory,
// imported into a small ROM held in memory too. Whatever the bitmap says, nothing may crash, and
// the ROM keeps its size; a refused import must leave every ROM byte as it was.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "bitmap/bitmap_header.h"
#include "bitmap/bitmap_import.h"
#include "bitmap/import_check.h"
#include "memory_file.h"
#include "rom/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const kestrel::fuzz::MemoryFile bmp("in.bmp");
    static const kestrel::fuzz::MemoryFile rom("rom.gba");
    static const std::vector<std::uint8_t> romBytes(4096, 0x5A);
    bmp.Assign(data, size);

    const auto& strings = kestrel::StringTable::English();
    kestrel::ReadBitmapColorCount(bmp.Path(), ",");
    kestrel::ImportErrorText error;
    // The input's length chooses the frame it is imported into.
    constexpr std::pair<std::int16_t, std::int16_t> kFrames[] = {{16, 32}, {8, 8}, {64, 64}};
    const auto [w, h] = kFrames[size % std::size(kFrames)];
    rom.Assign(romBytes.data(), romBytes.size());
    const auto flags = kestrel::CompareBitmapWithFrame(bmp.Path(), w, h);
    error.CheckImportMismatch(flags.palette, flags.width, flags.height, strings);
    const auto refused = kestrel::ImportBitmap(bmp.Path(), rom.Path(), kestrel::FramePlace{512, w, h, 64},
                                               kestrel::ImportParts{true, true}, strings);
    const std::vector<std::uint8_t> after = rom.Contents();
    if (after.size() != romBytes.size() || (refused && after != romBytes)) {
        std::abort();
    }
    return 0;
}
