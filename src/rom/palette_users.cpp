/*
 * Counts the headers that name a palette number and, for the sprite loaded last, how many others
 * share its palette. LoadedPaletteSharing takes the number from the decoded header, passes it to
 * CountPaletteUsers and leaves the sprite itself out of the total. A nullopt from either step ends
 * as nullopt, so unknown is never reported as zero.
 */
#include "rom/palette_users.h"

#include <algorithm>
#include <array>

#include "rom/error.h"
#include "rom/sprite_records.h"

namespace kestrel {

std::optional<int> CountPaletteUsers(const RomSession& session, std::uint8_t paletteNumber) {
    const OpenRomState& state = session.rom;
    if (state.strCurrentROM.empty() || !state.RomLoaded) {
        return std::nullopt;
    }
    try {
        const auto rom = session.romView.For(state.strCurrentROM);
        int users = 0;
        std::array<std::uint8_t, kSpriteHeaderSize> header{};
        // The bound is the last index, not a count: a bytSpriteMax of 3 reads four headers. One
        // failed read discards the whole count.
        for (int index = 0; index <= state.bytSpriteMax; ++index) {
            rom->Read(state.SpriteBankOffset + index * kSpriteHeaderSize, header);
            if (DecodeSpriteHeader(header).PaletteNumber == paletteNumber) {
                ++users;
            }
        }
        return users;
    } catch (const KestrelError&) {
        return std::nullopt;
    }
}

std::optional<std::uint8_t> ShownPaletteNumber(const LoadedSprite& sprite) {
    if (!sprite.DecodedIndex || !sprite.Header) {
        return std::nullopt;
    }
    return sprite.Header->PaletteNumber;
}

std::optional<PaletteSharing> LoadedPaletteSharing(const RomSession& session) {
    const auto number = ShownPaletteNumber(session.sprite);
    const auto users = number ? CountPaletteUsers(session, *number) : std::nullopt;
    if (!users) {
        return std::nullopt;
    }
    // A header outside the block (reached by game ID) is not among the users counted.
    const int itself = session.sprite.DecodedSlot ? 1 : 0;
    // Five users with the sprite in the block leave 4 others. The floor of 0 matters when the
    // headers read now no longer name the decoded number.
    return PaletteSharing{*number, std::max(0, *users - itself)};
}

}  // namespace kestrel
