/*
 * Translates between the two ways of numbering sprites: by slot in the header block and by game ID
 * through a table of pointers. SpriteHeaderOffset goes from an index to a header, SlotAt goes back
 * from a header to its slot, and SlotOfIndex joins the two. Game IDs apply only when the session
 * asks for them and the ROM has a pointer table; otherwise an index is a slot.
 */
#include "rom/game_ids.h"

#include <array>
#include <string>

#include "rom/error.h"
#include "rom/little_endian.h"
#include "rom/sprite_records.h"

namespace kestrel {

bool HasPointerTable(const OpenRomState& rom) {
    return rom.SpritePointerCount > 0;
}

bool IndexesByGameId(const RomSession& session) {
    return session.IndexByGameId && HasPointerTable(session.rom);
}

std::uint8_t HighestIndex(const RomSession& session) {
    // The cast to a byte needs a count of at most 256; a count of 256 gives 255.
    return IndexesByGameId(session) ? static_cast<std::uint8_t>(session.rom.SpritePointerCount - 1)
                                    : session.rom.bytSpriteMax;
}

bool PointerTableFits(const RomView& rom, std::int64_t offset, std::int64_t count) {
    return rom.Contains(offset, count * kSpritePointerSize);
}

// The check to make before ReadSpritePointers, which reads the whole table without testing the
// range itself.
bool PointerTableReadable(const RomView& rom, const OpenRomState& state) {
    return HasPointerTable(state) &&
           PointerTableFits(rom, state.SpritePointers, state.SpritePointerCount);
}

std::vector<std::int64_t> ReadSpritePointers(const RomView& rom, const OpenRomState& state) {
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(state.SpritePointerCount * kSpritePointerSize));
    rom.Read(state.SpritePointers, bytes);
    std::vector<std::int64_t> offsets;
    offsets.reserve(static_cast<std::size_t>(state.SpritePointerCount));
    // The position in the result is the game ID, so entries are kept even when their offset leads
    // nowhere useful.
    for (std::size_t at = 0; at < bytes.size(); at += kSpritePointerSize) {
        offsets.push_back(PointerToOffset(ReadU32Le(bytes, at)));
    }
    return offsets;
}

std::int64_t SpriteHeaderOffset(const RomView& rom, const RomSession& session, std::uint8_t index) {
    const OpenRomState& state = session.rom;
    if (!IndexesByGameId(session)) {
        // Plain arithmetic with no test against bytSpriteMax; the caller keeps the index in range.
        return state.SpriteBankOffset + index * kSpriteHeaderSize;
    }
    if (index >= state.SpritePointerCount) {
        throw KestrelError(ErrorKind::GameIdOutsideTable, "game ID " + std::to_string(index));
    }
    std::array<std::uint8_t, kSpritePointerSize> b{};
    rom.Read(state.SpritePointers + index * kSpritePointerSize, b);
    // The offset is returned as the table gives it, so it may lie outside the block or the file
    // and has to be checked before it is read from.
    return PointerToOffset(ReadU32Le(b, 0));
}

std::optional<std::uint8_t> SlotAt(const OpenRomState& state, std::int64_t headerOffset) {
    const std::int64_t distance = headerOffset - state.SpriteBankOffset;
    // The remainder test rejects an offset in the middle of a header. A distance of exactly three
    // headers gives slot 3, provided bytSpriteMax is at least 3.
    if (distance < 0 || distance % kSpriteHeaderSize != 0 ||
        distance / kSpriteHeaderSize > state.bytSpriteMax) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(distance / kSpriteHeaderSize);
}

std::optional<std::uint8_t> SlotOfIndex(const RomSession& session, int index) {
    if (index < 0 || index > 255) {
        return std::nullopt;
    }
    if (!IndexesByGameId(session)) {
        // Passed on without a look at bytSpriteMax, so the slot may lie past the block;
        // FrameLimitAt copes with that by giving the cap.
        return static_cast<std::uint8_t>(index);
    }
    if (index >= session.rom.SpritePointerCount) {
        return std::nullopt;
    }
    try {
        const RomView rom(session.rom.strCurrentROM);
        return SlotAt(session.rom,
                      SpriteHeaderOffset(rom, session, static_cast<std::uint8_t>(index)));
    } catch (const KestrelError&) {
        // A ROM that fails with a KestrelError counts as "no slot", so FrameLimitOf falls back to
        // the cap instead of throwing.
        return std::nullopt;
    }
}

// Several IDs can point at one header, so the result is a list, in rising order and empty when
// none matches.
std::vector<int> GameIdsAt(std::span<const std::int64_t> headerOffsets, std::int64_t headerOffset) {
    std::vector<int> ids;
    for (std::size_t id = 0; id < headerOffsets.size(); ++id) {
        if (headerOffsets[id] == headerOffset) {
            ids.push_back(static_cast<int>(id));
        }
    }
    return ids;
}

}  // namespace kestrel
