#pragma once
// The operations of the ROM model on a RomSession. None of them draws or shows anything:
// each returns the message the caller shows, if any.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "rom/message.h"
#include "rom/rom_session.h"
#include "rom/string_table.h"

namespace kestrel {

// Open ROM, from the chosen path on. Reads and checks everything first and commits only a
// complete profile, so a failed open after an earlier one keeps the earlier ROM open.
struct OpenOutcome {
    enum class Kind {
        NotAFile,           // the path names no existing file: nothing shown
        ProfileIncomplete,  // message 1200
        Opened,             // sprite 0, frame 0 loaded (message set when that load failed)
        Unreadable,         // the file exists but cannot be read: "... in procedure mnuOpen_Click"
    };
    Kind kind = Kind::NotAFile;
    std::optional<Message> message;
};
OpenOutcome OpenRom(RomSession& session, const std::filesystem::path& romPath,
                    const std::filesystem::path& profilePath, const StringTable& strings);

// Reads header, frame entry, palette table, colours and tiles of one frame into the session;
// `index` counts slots or, with IndexesByGameId, game IDs.
// A failure returns the "... in procedure LoadSpriteStructure of frmKestrel" message; the texts
// and values read before the failing step stay, while the frame buffers, tile counts and
// GraphicsOffset change only together, once the whole frame was read. No ROM open: returns
// nothing, changes nothing.
std::optional<Message> LoadSpriteStructure(RomSession& session, std::uint8_t index,
                                           std::uint8_t frame);

// Packs Pixels into tiles and writes them at `offset`, plus the copy of sprite 89 in BPR and BPG
// when the bytes at the copy's place equal the frame's current bytes. A range outside the file
// is refused before anything is written; the data is flushed before success.
std::optional<Message> SaveSprite(RomSession& session, std::int32_t offset);

// Replaces `limits` by the table of the game prefix; leaves it alone for another prefix.
void BuildFrameLimits(std::string_view gamePrefix, std::vector<std::uint8_t>& limits);
// Highest frame of sprite `index` (in the session's numbering) for navigation, also where the
// table has no entry. By game ID it is the limit of the slot the pointer lands on, and the frame
// field's cap for a header outside the block.
std::uint8_t FrameLimitOf(const RomSession& session, int index);

// The palette-number change of the Change button, for the header of `spriteNumber` in the
// session's numbering.
struct PaletteChangeOutcome {
    std::optional<Message> message;  // the refusal or a failure
    bool reload = false;             // the caller runs Reload
};
PaletteChangeOutcome ChangePalette(RomSession& session, std::uint8_t spriteNumber,
                                   std::uint8_t paletteNumber, const StringTable& strings);

}  // namespace kestrel
