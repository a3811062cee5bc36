#include "rom/palette_users.h"

#include <array>

#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/sprite_records.h"

namespace kestrel {

std::optional<int> CountPaletteUsers(const RomSession& session, std::uint8_t paletteNumber) {
    const OpenRomState& state = session.rom;
    if (state.strCurrentROM.empty() || !state.RomLoaded) {
        return std::nullopt;
    }
    try {
        const BoundedFile rom(state.strCurrentROM, BoundedFile::Mode::Read);
        int users = 0;
        std::array<std::uint8_t, kSpriteHeaderSize> header{};
        for (int index = 0; index <= state.bytSpriteMax; ++index) {
            rom.Read(state.SpriteBankOffset + index * kSpriteHeaderSize, header);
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
