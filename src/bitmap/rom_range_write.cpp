/*
 * Handles a list of byte ranges in two passes over one open ROM file, a check and then the writes.
 * Merging the loops would let early ranges reach the file before a later one is refused.
 */
#include "bitmap/rom_range_write.h"

#include <string>

#include "rom/bounded_file.h"
#include "rom/error.h"

namespace kestrel {

void WriteRomRanges(const std::filesystem::path& romPath, std::span<const RomWrite> writes) {
    BoundedFile rom(romPath, BoundedFile::Mode::ReadWrite);
    for (const RomWrite& w : writes) {
        const auto length = static_cast<std::int64_t>(w.bytes.size());
        if (!rom.Contains(w.offset, length)) {
            throw KestrelError(ErrorKind::OffsetOutsideFile,
                               "The target range of " + std::to_string(length) +
                                   " bytes from offset " + std::to_string(w.offset) +
                                   " does not lie inside the ROM file of " +
                                   std::to_string(rom.Size()) + " bytes.");
        }
    }
    // Overlapping ranges are not refused: where two share bytes, the later one stands.
    for (const RomWrite& w : writes) {
        rom.Write(w.offset, w.bytes);
    }
    rom.Flush();
}

}  // namespace kestrel
