#include "cli/command_support.h"

#include <ostream>

#include "rom/game_ids.h"
#include "rom/rom_operations.h"
#include "rom/string_table.h"

namespace kestrel::cli {

std::optional<std::uint8_t> ByteArgument(const std::string& text) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    return value <= 255 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(value))
                        : std::nullopt;
}

std::string AlsoChangesText(int others, int paletteNumber) {
    if (others <= 0) {
        return {};
    }
    return "; also changes " + std::to_string(others) +
           (others == 1 ? " sprite that uses palette " : " sprites that use palette ") +
           std::to_string(paletteNumber);
}

bool TakeFlag(Args& words, const std::string& flag) {
    return std::erase(words, flag) > 0;
}

std::string IndexNoun(const RomSession& session) {
    return IndexesByGameId(session) ? "game ID" : "sprite";
}

int Usage(const Context& ctx, const char* synopsis) {
    ctx.err << "kestrel-cli: usage: kestrel-cli [--profile FILE] " << synopsis << "\n";
    return kUsage;
}

int Fail(const Context& ctx, const std::string& text) {
    PrintMessageLines(ctx.err, text);
    return kFailed;
}

std::optional<int> OpenForCommand(const Context& ctx, RomSession& session,
                                  const std::string& romPath, bool byGameId) {
    session.IndexByGameId = byGameId;
    session.writes.keepOriginal = ctx.keepOriginal;
    const OpenOutcome outcome = OpenRom(session, romPath, ctx.profile, StringTable::English());
    if (outcome.recovery) {
        PrintMessageLines(ctx.err, outcome.recovery->text);
    }
    switch (outcome.kind) {
        case OpenOutcome::Kind::NotAFile:
            return Fail(ctx, "kestrel-cli: " + romPath + ": no such file");
        case OpenOutcome::Kind::Folder:
            return Fail(ctx, "kestrel-cli: " + romPath + ": is a folder");
        case OpenOutcome::Kind::ProfileIncomplete:
        case OpenOutcome::Kind::Unreadable:
        case OpenOutcome::Kind::NoTablesFound:
            return Fail(ctx, outcome.message->text);
        case OpenOutcome::Kind::Opened:
            break;
    }
    if (byGameId && !HasPointerTable(session.rom)) {
        return Fail(ctx, "kestrel-cli: --by-id: the profile of " + GameCaption(session.rom) +
                             " has no SpritePointers and SpritePointerCount");
    }
    return std::nullopt;
}

std::optional<int> CheckIndex(const Context& ctx, const RomSession& session, std::uint8_t index) {
    if (index > HighestIndex(session)) {
        if (IndexesByGameId(session)) {
            return Fail(ctx, "kestrel-cli: game ID " + std::to_string(index) +
                                 " is above the highest game ID " +
                                 std::to_string(HighestIndex(session)) + " of this game");
        }
        return Fail(ctx, "kestrel-cli: sprite index " + std::to_string(index) +
                             " is above the highest index " +
                             std::to_string(session.rom.bytSpriteMax) + " of this game");
    }
    return std::nullopt;
}

std::optional<int> LoadFrame(const Context& ctx, RomSession& session, std::uint8_t index,
                             std::uint8_t frame) {
    if (const auto failed = CheckIndex(ctx, session, index)) {
        return failed;
    }
    if (frame > FrameLimitOf(session, index)) {
        return Fail(ctx, "kestrel-cli: frame " + std::to_string(frame) +
                             " is above the last frame " +
                             std::to_string(FrameLimitOf(session, index)) + " of " +
                             IndexNoun(session) + " " + std::to_string(index));
    }
    if (const auto message = LoadSpriteStructure(session, index, frame)) {
        return Fail(ctx, message->text);
    }
    return std::nullopt;
}

}  // namespace kestrel::cli
