#pragma once
// The batch import, the pair of export-all: every INDEX_FRAME.bmp and INDEX_FRAME.png of a
// folder checked against its frame first, and only then all changes written together.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/bitmap_import.h"
#include "rom/message.h"
#include "rom/rom_session.h"
#include "rom/string_table.h"

namespace kestrel {

struct BatchImportOutcome {
    // One entry per file: its name and, for a refused one, the message (lines joined by CR LF).
    struct Refusal {
        std::string file;
        std::string text;
    };
    std::vector<std::string> changed;  // names of the files whose frame changed, in name order
    int unchanged = 0;
    std::vector<Refusal> refused;
    std::optional<Message> failure;  // reading or writing failed
    // For each palette written: its number and how many sprites without a file in the folder
    // use it too (only those with any).
    struct PaletteReach {
        int number = 0;
        int others = 0;
    };
    std::vector<PaletteReach> palettesShared;
};

// A file name of the form INDEX_FRAME.bmp or INDEX_FRAME.png, each number plain decimal
// digits without sign or leading zero (the extension in any case); nothing for any other name,
// "-1_0.png" and "007_0.png" among them. A number too large for any game reads as some value
// past every limit, never as a smaller one.
struct FrameName {
    std::int64_t index = 0;
    std::int64_t frame = 0;
};
std::optional<FrameName> ParseFrameName(std::string_view fileName);

// Names of the form INDEX_FRAME.bmp or INDEX_FRAME.png (decimal without leading zeros, the
// extension in any case) are read; others are ignored. Such a name that is not a regular file
// (a folder, a FIFO, a link that cannot be followed) is refused without being opened. Two files for
// one frame, a frame outside the sprite's frames, a file its frame refuses, and two files whose
// palette parts differ for one palette in the ROM are refusals; any refusal means nothing is
// written. Frames whose bytes already equal the file's are left alone.
BatchImportOutcome ImportAll(const RomSession& session, const std::filesystem::path& folder,
                             ImportParts parts, const StringTable& strings);

}  // namespace kestrel
