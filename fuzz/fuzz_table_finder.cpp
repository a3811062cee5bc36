// Feeds arbitrary bytes as a ROM image to the search for its sprite tables and to the run rule
// that measures a moved pointer table; whatever they find must lie inside the bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "rom/table_finder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> rom(data, size);
    const auto length = static_cast<std::int64_t>(size);
    if (const auto found = kestrel::FindSpriteTables(rom)) {
        if (found->SpriteBank + 36 * (found->SpriteCount + 1) > length ||
            found->SpritePointers + 4 * found->SpritePointerCount > length ||
            found->SpritePaletteHeaders + 8 > length || found->SpritePointerCount < 16 ||
            found->SpritePointerCount > 256) {
            std::abort();
        }
        kestrel::ProfileSectionText(*found, "BPRE", 0);
    }
    // A moved table may be named anywhere, also at an offset no table can start at.
    if (size >= 4) {
        const std::int64_t start = (data[0] | (data[1] << 8) | (data[2] << 16)) % length;
        const int run = kestrel::PointerTableRun(rom, kestrel::ReferencedOffsets(rom), start);
        if (run != 0 && (run < 16 || run > 256 || start + 4 * run > length)) {
            std::abort();
        }
    }
    return 0;
}
