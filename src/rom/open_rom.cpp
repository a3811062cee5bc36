#include "rom/open_rom.h"

#include <array>

#include "rom/error.h"
#include "rom/frame_limits.h"
#include "rom/game_ids.h"
#include "rom/ini_file.h"
#include "rom/rom_writer.h"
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
    // A pointer table that does not fit in this ROM names no sprite at all: the profile is
    // wrong for this file, just as an unreadable offset would be.
    if (const auto& profile = identity.lookup.profile;
        profile && profile->SpritePointerCount > 0 &&
        !PointerTableFits(rom, profile->SpritePointers, profile->SpritePointerCount)) {
        identity.lookup.profile.reset();
    }
    return identity;
}

namespace {

// The text with its place holder `mark` ("%1", "%2") replaced by `value`.
std::string Filled(std::string text, std::string_view mark, const std::string& value) {
    if (const std::size_t at = text.find(mark); at != std::string::npos) {
        text.replace(at, mark.size(), value);
    }
    return text;
}

std::string WithPath(const std::string& text, const std::filesystem::path& path) {
    return Filled(text, "%1", path.string());
}

std::optional<Message> RecoveryMessage(const Recovery& recovery,
                                       const std::filesystem::path& journal,
                                       const StringTable& strings) {
    switch (recovery.kind) {
        case Recovery::Kind::None:
            return std::nullopt;
        case Recovery::Kind::Restored:
            return Message{Message::Icon::Warning, WithPath(strings.Text(1300), journal)};
        case Recovery::Kind::Damaged:
            return Message{Message::Icon::Critical, WithPath(strings.Text(1301), journal)};
        case Recovery::Kind::Failed:
            return Message{Message::Icon::Critical, WithPath(strings.Text(1302), journal) +
                                                        std::string(kCrLf) + recovery.detail};
        case Recovery::Kind::InProgress:
            return Message{Message::Icon::Warning, WithPath(strings.Text(1320), journal)};
        case Recovery::Kind::OtherFile:
            return Message{Message::Icon::Critical, WithPath(strings.Text(1321), journal)};
        case Recovery::Kind::Changed:
            return Message{Message::Icon::Critical,
                           Filled(WithPath(strings.Text(1322), journal), "%2", recovery.detail)};
        case Recovery::Kind::Resized:
            return Message{Message::Icon::Critical,
                           Filled(WithPath(strings.Text(1323), journal), "%2", recovery.detail)};
        case Recovery::Kind::NotAFile:
            return Message{Message::Icon::Critical, WithPath(strings.Text(1324), journal)};
    }
    return std::nullopt;
}

}  // namespace

OpenOutcome OpenRom(RomSession& session, const std::filesystem::path& romPath,
                    const std::filesystem::path& profilePath, const StringTable& strings) {
    if (!FileExists(romPath)) {
        std::error_code ec;
        if (std::filesystem::is_directory(romPath, ec)) {
            return {OpenOutcome::Kind::Folder,
                    Message{Message::Icon::Critical, WithPath(strings.Text(1325), romPath)},
                    std::nullopt};
        }
        return {};
    }
    const std::optional<Message> recovery = RecoveryMessage(
        RecoverInterruptedWrite(romPath, *session.writes.files, session.writes.readerWait),
        JournalPathOf(romPath), strings);
    RomIdentity identity;
    try {
        identity = ReadRomIdentity(*session.romView.For(romPath), profilePath);
    } catch (const KestrelError& error) {
        session.romView.Drop();
        return {OpenOutcome::Kind::Unreadable,
                Message{Message::Icon::Critical, ProcedureFailureMessage(error, "mnuOpen_Click")},
                recovery};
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
                Message{Message::Icon::Warning, strings.Text(1200)}, recovery};
    }
    const GameProfile& profile = *identity.lookup.profile;
    state.strCurrentROM = romPath.string();
    state.RomLoaded = true;
    state.SpriteBankOffset = profile.SpriteBank;
    state.PaletteTableOffset = profile.SpritePaletteHeaders;
    state.bytSpriteMax = profile.SpriteCount;
    state.SpritePointers = profile.SpritePointers;
    state.SpritePointerCount = profile.SpritePointerCount;
    state.GameCode = identity.gameCode;
    state.GameName = profile.Name;
    // The previous ROM's frame must not survive into this one, even when sprite 0 fails to load:
    // saving it would write another file's tiles here.
    session.sprite = LoadedSprite{};
    session.romStamp = StampOf(romPath);
    OpenOutcome outcome{OpenOutcome::Kind::Opened, LoadSpriteStructure(session, 0, 0), recovery};
    session.Changed = false;
    BuildFrameLimits(GamePrefix(state), session.FrameLimits);
    return outcome;
}

}  // namespace kestrel
