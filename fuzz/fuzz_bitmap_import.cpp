// Feeds arbitrary bytes to the bitmap readers and writers as a bitmap file, imported into a
// small ROM. Whatever the bitmap says, nothing may crash, and the ROM keeps its size; a refused
// import must leave every ROM byte as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bitmap/bitmap_header.h"
#include "bitmap/bitmap_import.h"
#include "bitmap/import_check.h"
#include "rom/string_table.h"

namespace {

const std::filesystem::path& WorkDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("kestrel-fuzz-bitmap-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::vector<char> Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bmp = WorkDir() / "in.bmp";
    const auto rom = WorkDir() / "rom.gba";
    {
        std::ofstream out(bmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<char> romBytes(4096, '\x5A');

    const auto& strings = kestrel::StringTable::English();
    kestrel::ReadBitmapColorCount(bmp, ",");
    kestrel::ImportErrorText error;
    for (const auto& [w, h] : {std::pair<std::int16_t, std::int16_t>{16, 32}, {8, 8}, {64, 64}}) {
        {
            std::ofstream out(rom, std::ios::binary | std::ios::trunc);
            out.write(romBytes.data(), static_cast<std::streamsize>(romBytes.size()));
        }
        const auto flags = kestrel::CompareBitmapWithFrame(bmp, w, h);
        error.CheckImportMismatch(flags.palette, flags.width, flags.height, strings);
        const auto refused = kestrel::ImportBitmap(bmp, rom, kestrel::FramePlace{512, w, h, 64},
                                                   kestrel::ImportParts{true, true}, strings);
        const std::vector<char> after = Slurp(rom);
        if (after.size() != romBytes.size() || (refused && after != romBytes)) {
            std::abort();
        }
    }
    return 0;
}
