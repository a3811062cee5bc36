#include "rom/palette_users.h"

#include <array>

#include "rom/error.h"
#include "rom/sprite_records.h"

namespace kestrel {

std::optional<int> CountPaletteUsers(RomSession& session, std::uint8_t paletteNumber) {
    const OpenRomState& state = session.rom;
    if (state.strCurrentROM.empty() || !state.RomLoaded) {
        return std::nullopt;
    }
    try {
        const auto rom = session.romView.For(state.strCurrentROM);
        int users = 0;
        std::array<std::uint8_t, kSpriteHeaderSize> header{};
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

}  // namespace kestrel
