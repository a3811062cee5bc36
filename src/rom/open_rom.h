#pragma once
// What the open command reads from a ROM before it decides anything: the game code, the
// revision byte and the profile section they choose.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "rom/game_profile.h"
#include "rom/message.h"
#include "rom/rom_session.h"
#include "rom/rom_view.h"
#include "rom/string_table.h"
#include "rom/table_origin.h"

namespace kestrel {

inline constexpr std::int64_t kGameCodeOffset = 0xAC;
inline constexpr std::int64_t kRevisionOffset = 0xBC;

struct RomIdentity {
    std::string gameCode;                  // empty when the file is too short to hold one
    std::optional<std::uint8_t> revision;  // nothing when the file ends before 0xBD
    ProfileLookup lookup;
    // Where the tables of `lookup.profile` come from; a table the game's code says has moved
    // is already in the profile's place.
    TableOrigins origins;
};

// Throws KestrelError when the file cannot be read.
RomIdentity ReadRomIdentity(const RomView& rom, const std::filesystem::path& profilePath);

// Open ROM, from the chosen path on. First puts back the earlier bytes of a write that did not
// finish (its journal beside the ROM). Reads and checks everything first and commits only a
// complete profile, so a failed open after an earlier one keeps the earlier ROM open.
struct OpenOutcome {
    enum class Kind {
        NotAFile,           // the path names no existing file: nothing shown
        Folder,             // the path names a folder: message 1325
        ProfileIncomplete,  // message 1200
        Opened,             // sprite 0, frame 0 loaded (message set when that load failed)
        Unreadable,         // the file exists but cannot be read: "... in procedure mnuOpen_Click"
        NoTablesFound,      // OpenRomByStructure only: "No sprite tables found in this ROM."
    };
    Kind kind = Kind::NotAFile;
    std::optional<Message> message;
    // Shown before `message`: what became of an unfinished earlier write found beside the ROM
    // (its earlier bytes put back, or a journal too damaged to use).
    std::optional<Message> recovery;
};
OpenOutcome OpenRom(RomSession& session, const std::filesystem::path& romPath,
                    const std::filesystem::path& profilePath, const StringTable& strings);

// Open ROM with the tables found in the file by their shape instead of a profile section; on
// success `section` is the profile section that names them.
struct StructureOpenOutcome {
    OpenOutcome open;
    std::string sectionName;  // "BPRE-1"
    std::string section;      // the whole section, ready for a Sprites.ini
};
StructureOpenOutcome OpenRomByStructure(RomSession& session, const std::filesystem::path& romPath,
                                        const StringTable& strings);

}  // namespace kestrel
