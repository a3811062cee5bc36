#include "rom/open_rom.h"

#include <array>

#include "rom/error.h"
#include "rom/frame_limits.h"
#include "rom/ini_file.h"
#include "rom/sprite_load.h"

namespace kestrel {

RomIdentity ReadRomIdentity(const RomView& rom, const std::filesystem::path& profilePath) {
    RomIdentity identity;
    std::array<std::uint8_t, 4> code{};
    if (!rom.Contains(kGameCodeOffset, code.size())) {
        return identity;
    }
    rom.Read(kGameCodeOffset, code);
    identity.gameCode.assign(code.begin(), code.end());
    if (rom.Contains(kRevisionOffset, 1)) {
        identity.revision = rom.ReadByte(kRevisionOffset);
    }
    identity.lookup = FindGameProfile(profilePath, identity.gameCode, identity.revision);
    return identity;
}

OpenOutcome OpenRom(RomSession& session, const std::filesystem::path& romPath,
                    const std::filesystem::path& profilePath, const StringTable& strings) {
    if (!FileExists(romPath)) {
        return {};
    }
    RomIdentity identity;
    try {
        identity = ReadRomIdentity(*session.romView.For(romPath), profilePath);
    } catch (const KestrelError& error) {
        session.romView.Drop();
        return {OpenOutcome::Kind::Unreadable,
                Message{Message::Icon::Critical, ProcedureFailureMessage(error, "mnuOpen_Click")}};
    }
    OpenRomState& state = session.rom;
    if (!identity.lookup.profile) {
        session.romView.Drop();
        // An open ROM stays open and keeps its caption. With none open, the caption names the
        // game that was found, but nothing counts as open, so no operation can touch the file.
        if (!state.RomLoaded && !identity.lookup.name.empty()) {
            state.GameCode = identity.gameCode;
            state.GameName = identity.lookup.name;
        }
        return {OpenOutcome::Kind::ProfileIncomplete,
                Message{Message::Icon::Warning, strings.Text(1200)}};
    }
    const GameProfile& profile = *identity.lookup.profile;
    state.strCurrentROM = romPath.string();
    state.RomLoaded = true;
    state.SpriteBankOffset = profile.SpriteBank;
    state.PaletteTableOffset = profile.SpritePaletteHeaders;
    state.bytSpriteMax = profile.SpriteCount;
    state.GameCode = identity.gameCode;
    state.GameName = profile.Name;
    // The previous ROM's frame must not survive into this one, even when sprite 0 fails to load:
    // saving it would write another file's tiles here.
    session.sprite = LoadedSprite{};
    OpenOutcome outcome{OpenOutcome::Kind::Opened, LoadSpriteStructure(session, 0, 0)};
    session.Changed = false;
    BuildFrameLimits(GamePrefix(state), session.FrameLimits);
    return outcome;
}

}  // namespace kestrel
