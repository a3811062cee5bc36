/*
 * Opens a ROM either with a section of a profile file or with tables found by searching the ROM
 * itself. Both routes first read the game code and revision from the ROM, and both end in
 * CommitOpen, which replaces the session's open ROM and its loaded sprite together. Failures
 * before that point leave the fields of an already open ROM as they were. The profile route also
 * deals with an interrupted write before it reads the ROM.
 */
#include "rom/open_rom.h"

#include <array>

#include "rom/error.h"
#include "rom/frame_limits.h"
#include "rom/game_ids.h"
#include "rom/ini_file.h"
#include "rom/rom_writer.h"
#include "rom/sprite_load.h"
#include "rom/table_finder.h"
#include "rom/table_references.h"

namespace kestrel {

// Gathers what the ROM says about itself and the profile section that matches it. A ROM too short
// to hold the game code gives an empty identity, with no lookup made. OpenRomByStructure passes an
// empty profile path, since it uses only the code and the revision.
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
    if (identity.lookup.profile) {
        identity.origins = FollowTableReferences(rom, *identity.lookup.profile);
    }
    // A pointer table that does not fit in this ROM names no sprite at all: the profile is
    // wrong for this file, just as an unreadable offset would be.
    if (const auto& profile = identity.lookup.profile;
        profile && profile->SpritePointerCount > 0 &&
        !PointerTableFits(rom, profile->SpritePointers, profile->SpritePointerCount)) {
        // Only the profile is cleared. The name stays in the lookup, so OpenRom can still caption
        // the game.
        identity.lookup.profile.reset();
    }
    return identity;
}

namespace {

// Empty text means the file itself is no problem, and OpenRom then shows its general message
// alone.
std::string ProfileProblemText(ProfileProblem problem, const StringTable& strings) {
    switch (problem) {
        case ProfileProblem::None:
            return {};
        case ProfileProblem::Missing:
            return strings.Text(1533);
        case ProfileProblem::Folder:
            return strings.Text(1534);
        case ProfileProblem::NotAFile:
            return strings.Text(1535);
        case ProfileProblem::TooLarge:
            return strings.Text(1536);
        case ProfileProblem::Unreadable:
            return strings.Text(1537);
    }
    return {};
}

// Turns the result of the recovery into the message that accompanies the open; nothing when there
// was nothing to recover. Restored and InProgress are warnings, the other kinds critical. Failed
// puts recovery.detail on a line of its own, while Changed and Resized insert it as the second
// argument of their text.
std::optional<Message> RecoveryMessage(const Recovery& recovery,
                                       const std::filesystem::path& journal,
                                       const StringTable& strings) {
    switch (recovery.kind) {
        case Recovery::Kind::None:
            return std::nullopt;
        case Recovery::Kind::Restored:
            return Message{Message::Icon::Warning,
                           WithArguments(strings.Text(1300), journal.string())};
        case Recovery::Kind::Damaged:
            return Message{Message::Icon::Critical,
                           WithArguments(strings.Text(1301), journal.string())};
        case Recovery::Kind::Failed:
            return Message{Message::Icon::Critical,
                           WithArguments(strings.Text(1302), journal.string()) +
                               std::string(kCrLf) + recovery.detail};
        case Recovery::Kind::InProgress:
            return Message{Message::Icon::Warning,
                           WithArguments(strings.Text(1320), journal.string())};
        case Recovery::Kind::OtherFile:
            return Message{Message::Icon::Critical,
                           WithArguments(strings.Text(1321), journal.string())};
        case Recovery::Kind::Changed:
            return Message{Message::Icon::Critical,
                           WithArguments(strings.Text(1322), journal.string(), recovery.detail)};
        case Recovery::Kind::Resized:
            return Message{Message::Icon::Critical,
                           WithArguments(strings.Text(1323), journal.string(), recovery.detail)};
        case Recovery::Kind::NotAFile:
            return Message{Message::Icon::Critical,
                           WithArguments(strings.Text(1324), journal.string())};
    }
    return std::nullopt;
}

// Makes the ROM the open one with `profile`'s tables and loads sprite 0, frame 0.
OpenOutcome CommitOpen(RomSession& session, const std::filesystem::path& romPath,
                       const std::string& gameCode, const GameProfile& profile,
                       const TableOrigins& origins, std::optional<Message> recovery) {
    OpenRomState& state = session.rom;
    state.strCurrentROM = romPath.string();
    state.RomLoaded = true;
    state.SpriteBankOffset = profile.SpriteBank;
    state.PaletteTableOffset = profile.SpritePaletteHeaders;
    state.bytSpriteMax = profile.SpriteCount;
    state.SpritePointers = profile.SpritePointers;
    state.SpritePointerCount = profile.SpritePointerCount;
    state.GameCode = gameCode;
    state.GameName = profile.Name;
    state.Origins = origins;
    // The previous ROM's frame must not survive into this one, even when sprite 0 fails to load:
    // saving it would write another file's tiles here.
    session.sprite = LoadedSprite{};
    session.romStamp = StampOf(romPath);
    // Comes after the state fields and the sprite reset, because the load works on the session as
    // it now stands. Its result goes into the outcome while the kind stays Opened, so a sprite
    // that fails to load does not undo the open.
    OpenOutcome outcome{OpenOutcome::Kind::Opened, LoadSpriteStructure(session, 0, 0), recovery};
    // Cleared after the load, so the new ROM starts unchanged whatever the load did to the flag.
    session.Changed = false;
    // The prefix comes from the new state, so the fields above must be set first.
    BuildFrameLimits(GamePrefix(state), session.FrameLimits);
    return outcome;
}

}  // namespace

OpenOutcome OpenRom(RomSession& session, const std::filesystem::path& romPath,
                    const std::filesystem::path& profilePath, const StringTable& strings) {
    // A folder gets its own message; any other path that is not a regular file returns the default
    // outcome.
    if (!FileExists(romPath)) {
        std::error_code ec;
        if (std::filesystem::is_directory(romPath, ec)) {
            return {OpenOutcome::Kind::Folder,
                    Message{Message::Icon::Critical,
                            WithArguments(strings.Text(1325), romPath.string())},
                    std::nullopt};
        }
        return {};
    }
    // Must run before the ROM is read, or the identity and tables could come from a half-written
    // file. The message is kept apart from the open's own and goes out with each outcome below,
    // including the failures.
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
        // The view was fetched for the rejected path, while session.rom may still describe another
        // open ROM.
        session.romView.Drop();
        // An open ROM stays open and keeps its caption. With none open, the caption names the
        // game that was found, but nothing counts as open, so no operation can touch the file.
        if (!state.RomLoaded && !identity.lookup.name.empty()) {
            state.GameCode = identity.gameCode;
            state.GameName = identity.lookup.name;
        }
        // A profile that could not be read at all says which file and why, first.
        std::string text = strings.Text(1200);
        // The lookup reports an unreadable file and a missing section alike, as no profile, so the
        // file is examined here to tell the two apart.
        if (const auto why = ProfileProblemText(ProfileFileProblem(profilePath), strings);
            !why.empty()) {
            text = WithArguments(why, profilePath.string()) + std::string(kCrLf) + text;
        }
        return {OpenOutcome::Kind::ProfileIncomplete, Message{Message::Icon::Warning, text},
                recovery};
    }
    return CommitOpen(session, romPath, identity.gameCode, *identity.lookup.profile,
                      identity.origins, recovery);
}

// Opens a ROM without a profile file by searching it for its tables, and also returns the name and
// text of a section describing them. Session state changes only once tables are found.
StructureOpenOutcome OpenRomByStructure(RomSession& session, const std::filesystem::path& romPath,
                                        const StringTable& strings) {
    StructureOpenOutcome outcome;
    if (!FileExists(romPath)) {
        return outcome;
    }
    std::optional<FoundTables> found;
    RomIdentity identity;
    try {
        // One view serves both the identity and the search; holding the shared pointer keeps it
        // alive until both are done.
        const std::shared_ptr<const RomView> view = session.romView.For(romPath);
        identity = ReadRomIdentity(*view, {});
        // With an unusable code the search is skipped and found stays empty, so the outcome is the
        // same as for a search without result.
        if (SectionCodeUsable(identity.gameCode)) {
            found = FindSpriteTables(*view);
        }
    } catch (const KestrelError& error) {
        session.romView.Drop();
        outcome.open = {
            OpenOutcome::Kind::Unreadable,
            Message{Message::Icon::Critical, ProcedureFailureMessage(error, "mnuOpen_Click")},
            std::nullopt};
        return outcome;
    }
    if (!found) {
        session.romView.Drop();
        outcome.open = {OpenOutcome::Kind::NoTablesFound,
                        Message{Message::Icon::Warning, strings.Text(1251)}, std::nullopt};
        return outcome;
    }
    // The found tables are put in the form of a profile so that CommitOpen can serve both routes.
    const GameProfile profile =
        ProfileOfTables(*found, FoundSectionName(identity.gameCode, identity.revision));
    outcome.sectionName = SectionNameOf(identity.gameCode, identity.revision);
    outcome.section = ProfileSectionText(*found, identity.gameCode, identity.revision);
    outcome.open = CommitOpen(session, romPath, identity.gameCode, profile,
                              StructureOrigins(profile), std::nullopt);
    return outcome;
}

}  // namespace kestrel
