#include "rom/sprite_list.h"

#include "rom/frame_limits.h"
#include "rom/game_ids.h"
#include "rom/rom_view.h"
#include "rom/sprite_load.h"

namespace kestrel {

std::vector<SpriteListRow> BuildSpriteList(const RomSession& session) {
    const OpenRomState& state = session.rom;
    std::vector<SpriteListRow> rows;
    if (state.strCurrentROM.empty() || !state.RomLoaded) {
        return rows;
    }
    const RomView rom(state.strCurrentROM);
    const bool byGameId = IndexesByGameId(session);
    // By game ID the rows need the table, and a table the file no longer holds is a failure.
    const std::vector<std::int64_t> pointers = byGameId || PointerTableReadable(rom, state)
                                                   ? ReadSpritePointers(rom, state)
                                                   : std::vector<std::int64_t>{};
    // Frame 0 is tried by the loader itself, on a session of its own, so the rows say exactly
    // what navigating there would do and the caller's loaded frame stays untouched.
    RomSession scratch;
    scratch.rom = state;
    scratch.FrameLimits = session.FrameLimits;
    scratch.IndexByGameId = session.IndexByGameId;
    for (int i = 0; i <= HighestIndex(session); ++i) {
        SpriteListRow row;
        row.index = static_cast<std::uint8_t>(i);
        row.headerOffset =
            byGameId ? pointers[row.index] : state.SpriteBankOffset + i * kSpriteHeaderSize;
        row.slot = byGameId ? SlotAt(state, row.headerOffset) : row.index;
        row.gameIds = GameIdsAt(pointers, row.headerOffset);
        if (row.headerOffset >= 0 && rom.Contains(row.headerOffset, kSpriteHeaderSize)) {
            std::array<std::uint8_t, kSpriteHeaderSize> bytes{};
            rom.Read(row.headerOffset, bytes);
            row.header = DecodeSpriteHeader(bytes);
        }
        row.frameLimit = FrameLimitOf(session, i);
        row.frame0Loads = !LoadSpriteStructure(scratch, rom, row.index, 0);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::array<double, kSpriteListColumns> SpriteListSortKeys(const SpriteListRow& row, bool byGameId) {
    const auto second =
        byGameId ? (row.slot ? *row.slot : -1) : (row.gameIds.empty() ? -1 : row.gameIds.front());
    const SpriteHeader* header = row.header ? &*row.header : nullptr;
    return {static_cast<double>(row.index),
            static_cast<double>(second),
            static_cast<double>(row.headerOffset),
            header ? static_cast<double>(header->Width) * header->Height : -1.0,
            header ? static_cast<double>(header->PaletteNumber) : -1.0,
            static_cast<double>(row.frameLimit),
            row.frame0Loads ? 1.0 : 0.0};
}

}  // namespace kestrel
