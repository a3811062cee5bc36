/*
 * Gives the commands their common steps: opening the ROM, turning words into checked numbers,
 * loading a frame and reporting failures. A helper that returns std::optional<int> has printed its
 * message when it holds an exit status, and the caller returns that status at once; empty means go
 * on. OpenForCommand has to succeed first, because the index and frame limits are read from the
 * session it opens. IndexAndFrame then runs the number checks and the load in the order they
 * depend on each other.
 */
#include "cli/command_support.h"

#include <ostream>

#include "bitmap/image_formats.h"
#include "rom/game_ids.h"
#include "rom/rom_operations.h"
#include "rom/string_table.h"

namespace kestrel::cli {

// At least one part is always chosen: neither option means the image alone, "palette" alone leaves
// the image out, and both together import both.
ImportParts PartsOf(const Call& call) {
    ImportParts parts;
    parts.palette = call.Has("palette");
    parts.image = call.Has("image") || !parts.palette;
    parts.byIndex = call.Has("by-index");
    return parts;
}

const char* PartsText(ImportParts parts) {
    return parts.image && parts.palette ? "image and palette" : parts.image ? "image" : "palette";
}

ImageFileType FormatOption(const Call& call) {
    // The option's choices are the registered names: the parser has refused any other.
    const ImageFormat* format = FormatNamed(call.Value("format"));
    return (format != nullptr ? *format : DefaultFormat()).Description().type;
}

// The text starts with a semicolon because it continues a summary line. `others` leaves out the
// imported sprite itself, so 0 adds nothing.
std::string AlsoChangesText(int others, int paletteNumber) {
    if (others <= 0) {
        return {};
    }
    return "; also changes " + std::to_string(others) +
           (others == 1 ? " sprite that uses palette " : " sprites that use palette ") +
           std::to_string(paletteNumber);
}

std::string IndexNoun(const RomSession& session) {
    return IndexesByGameId(session) ? "game ID" : "sprite";
}

// With a command the hint names that command's help; without one it names the program's. The
// status is returned so that callers can report and leave in one statement.
int UsageError(std::ostream& err, const Call& call, const std::string& text) {
    err << "kestrel-cli: " << text << "\nTry 'kestrel-cli "
        << (call.command != nullptr ? std::string(call.command->name) + " " : "") << "--help'.\n";
    return kUsage;
}

int Fail(const Context& ctx, const std::string& file, const std::string& text) {
    PrintMessage(ctx.err, file, text);
    return kFailed;
}

// Callers write their summary without testing `quiet`. Errors go to ctx.err and still appear.
std::ostream& Summary(const Context& ctx) {
    // A stream without a buffer takes every write and prints nothing.
    static std::ostream nowhere(nullptr);
    return ctx.quiet ? nowhere : ctx.out;
}

// `limit` decides what is refused, while `highest` is only named in the message. With highest 150
// and limit 255, 200 passes here and is left to CheckIndex. `position` must lie within call.words,
// and `value` is untouched on failure.
std::optional<int> ByteArgument(const Context& ctx, const Call& call, std::size_t position,
                                int highest, std::uint8_t& value, int limit) {
    const std::string& text = call.words[position];
    // The order matters: std::stoi throws on text without digits and on overflow, so length and
    // digits are tested first. "007" is read as 7; "-1" and "+5" are refused.
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) > limit) {
        return UsageError(ctx.err, call,
                          std::string(call.ArgumentName(position)) + ": '" + text +
                              "' is not a number from 0 to " + std::to_string(highest));
    }
    value = static_cast<std::uint8_t>(std::stoi(text));
    return std::nullopt;
}

// Both settings are put into the session before OpenRom, so the open already runs with them.
std::optional<int> OpenForCommand(const Context& ctx, RomSession& session,
                                  const std::string& romPath, bool byGameId) {
    session.IndexByGameId = byGameId;
    session.writes.keepOriginal = ctx.keepOriginal;
    const OpenOutcome outcome = OpenRom(session, romPath, ctx.profile, StringTable::English());
    // The recovery text is printed whatever the outcome and does not change the exit status.
    if (outcome.recovery) {
        PrintMessage(ctx.err, romPath, outcome.recovery->text);
    }
    switch (outcome.kind) {
        case OpenOutcome::Kind::NotAFile:
            return Fail(ctx, romPath, "no such file");
        case OpenOutcome::Kind::Folder:
            return Fail(ctx, romPath, "is a folder");
        case OpenOutcome::Kind::ProfileIncomplete:
        case OpenOutcome::Kind::Unreadable:
        case OpenOutcome::Kind::NoTablesFound:
            // These three kinds must come with a message, since it is read without a test.
            return Fail(ctx, romPath, outcome.message->text);
        case OpenOutcome::Kind::Opened:
            break;
    }
    // This can be asked only after the open, as it looks at the opened game. The message names the
    // profile because the entries are missing there, not in the ROM.
    if (byGameId && !HasPointerTable(session.rom)) {
        return Fail(ctx, ctx.profile.string(),
                    "--by-id: the profile of " + GameCaption(session.rom) +
                        " has no SpritePointers and SpritePointerCount");
    }
    return std::nullopt;
}

// The highest index itself is valid.
std::optional<int> CheckIndex(const Context& ctx, const RomSession& session, std::uint8_t index) {
    if (index > HighestIndex(session)) {
        if (IndexesByGameId(session)) {
            return Fail(ctx, session.rom.strCurrentROM,
                        "game ID " + std::to_string(index) + " is above the highest game ID " +
                            std::to_string(HighestIndex(session)) + " of this game");
        }
        return Fail(ctx, session.rom.strCurrentROM,
                    "sprite index " + std::to_string(index) + " is above the highest index " +
                        std::to_string(session.rom.bytSpriteMax) + " of this game");
    }
    return std::nullopt;
}

std::optional<int> LoadFrame(const Context& ctx, RomSession& session, std::uint8_t index,
                             std::uint8_t frame) {
    if (const auto failed = CheckIndex(ctx, session, index)) {
        return failed;
    }
    // The limit is inclusive: with a limit of 3, frames 0 to 3 load. It is asked for only after
    // the index has passed, because it belongs to that sprite.
    if (frame > FrameLimitOf(session, index)) {
        return Fail(ctx, session.rom.strCurrentROM,
                    "frame " + std::to_string(frame) + " is above the last frame " +
                        std::to_string(FrameLimitOf(session, index)) + " of " + IndexNoun(session) +
                        " " + std::to_string(index));
    }
    if (const auto message = LoadSpriteStructure(session, index, frame)) {
        return Fail(ctx, session.rom.strCurrentROM, message->text);
    }
    return std::nullopt;
}

// INDEX is read from `position` and FRAME from the word after it, so both must exist. The index is
// checked before FRAME is parsed, because the range named for FRAME depends on it.
std::optional<int> IndexAndFrame(const Context& ctx, const Call& call, RomSession& session,
                                 std::size_t position, std::uint8_t& index, std::uint8_t& frame) {
    if (const auto failed = ByteArgument(ctx, call, position, HighestIndex(session), index)) {
        return failed;
    }
    if (const auto failed = CheckIndex(ctx, session, index)) {
        return failed;
    }
    if (const auto failed =
            ByteArgument(ctx, call, position + 1, FrameLimitOf(session, index), frame)) {
        return failed;
    }
    return LoadFrame(ctx, session, index, frame);
}

}  // namespace kestrel::cli
