#pragma once
// The batch import, the pair of export-all: every INDEX_FRAME.bmp and INDEX_FRAME.png of a
// folder checked against its frame first, and only then all changes written together.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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
};

// Names of the form INDEX_FRAME.bmp or INDEX_FRAME.png (decimal without leading zeros, the
// extension in any case) are read; others are ignored. Two files for one frame, a frame
// outside the sprite's frames, a file its frame refuses, and two files whose palette parts
// differ for one palette in the ROM are refusals; any refusal means nothing is written. Frames
// whose bytes already equal the file's are left alone.
BatchImportOutcome ImportAll(const RomSession& session, const std::filesystem::path& folder,
                             ImportParts parts, const StringTable& strings);

}  // namespace kestrel
