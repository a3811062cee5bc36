// export-sheet, import-sheet and import-all: the commands of kestrel-cli that work on many
// frames at once.

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "bitmap/batch_import.h"
#include "bitmap/sprite_sheet.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "rom/palette_users.h"
#include "rom/string_table.h"

namespace kestrel::cli {

namespace {

// --image, --palette and --by-index taken out of `words`; with neither part, the image alone.
ImportParts TakeParts(Args& words) {
    ImportParts parts;
    parts.palette = std::erase(words, std::string("--palette")) > 0;
    parts.image = std::erase(words, std::string("--image")) > 0 || !parts.palette;
    parts.byIndex = TakeFlag(words, "--by-index");
    return parts;
}

const char* PartsText(ImportParts parts) {
    return parts.image && parts.palette ? "image and palette" : parts.image ? "image" : "palette";
}

// The frames of sprite `index`, each loaded as the editor loads it; the failing frame's message.
std::optional<int> LoadFrames(const Context& ctx, const RomSession& session, std::uint8_t index,
                              std::vector<FramePlace>& places) {
    if (const auto failed = CheckIndex(ctx, session, index)) {
        return failed;
    }
    SpriteFrames frames = LoadSpriteFrames(session, index);
    if (frames.failure) {
        ctx.err << "frame " << int{frames.failedFrame} << ": ";
        return Fail(ctx, frames.failure->text);
    }
    places = std::move(frames.places);
    return std::nullopt;
}

}  // namespace

int RunExportSheet(const Context& ctx, const Args& words) {
    Args args = words;
    const bool byGameId = TakeFlag(args, "--by-id");
    const auto index = args.size() == 3 ? ByteArgument(args[1]) : std::nullopt;
    if (!index) {
        return Usage(ctx, "export-sheet ROM INDEX OUT.png [--by-id]");
    }
    if (ImageFileTypeOf(args[2]) != ImageFileType::Png) {
        return Fail(ctx, "kestrel-cli: " + args[2] + ": a sheet is written as PNG; name it .png");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, args[0], byGameId)) {
        return *failed;
    }
    std::vector<FramePlace> places;
    if (const auto failed = LoadFrames(ctx, session, *index, places)) {
        return *failed;
    }
    if (const auto message =
            ExportSheet(args[2], session.rom.strCurrentROM, places, *session.writes.files)) {
        return Fail(ctx, message->text);
    }
    ctx.out << args[2] << ": " << IndexNoun(session) << " " << int{*index} << ", frames 0 to "
            << places.size() - 1 << ", "
            << places.size() * static_cast<std::size_t>(places[0].width) << " x "
            << places[0].height << " pixels\n";
    return kSuccess;
}

int RunImportSheet(const Context& ctx, const Args& args) {
    Args words = args;
    const ImportParts parts = TakeParts(words);
    const bool byGameId = TakeFlag(words, "--by-id");
    const bool resize = TakeFlag(words, "--resize");
    const auto index = words.size() == 3 ? ByteArgument(words[1]) : std::nullopt;
    if (!index) {
        return Usage(ctx,
                     "import-sheet ROM INDEX IN.png [--image] [--palette] [--by-index] [--by-id] "
                     "[--resize]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, words[0], byGameId)) {
        return *failed;
    }
    std::vector<FramePlace> places;
    if (const auto failed = LoadFrames(ctx, session, *index, places)) {
        return *failed;
    }
    const StringTable& en = StringTable::English();
    const auto target = resize ? SheetResizeTarget(words[2], session, *index) : std::nullopt;
    const SheetImportOutcome outcome =
        target
            ? ImportSheetResized(words[2], session, *index, *target, parts, en)
            : ImportSheet(words[2], session.rom.strCurrentROM, places, parts, en, session.writes);
    if (outcome.message) {
        return Fail(ctx,
                    target ? outcome.message->text
                           : WithResizeHint(*outcome.message, words[2], session, *index, en).text);
    }
    if (target) {
        ctx.out << (byGameId ? "Game ID " : "Sprite ") << int{*index} << ": resized to "
                << target->width << "x" << target->height << '\n';
    }
    ctx.out << (byGameId ? "Game ID " : "Sprite ") << int{*index} << ": imported "
            << PartsText(parts) << " from " << words[2];
    if (parts.image) {
        ctx.out << ", " << outcome.framesInSheet << " frames, " << outcome.framesChanged
                << " changed";
    }
    // The palette is the first frame's, whose header names its number.
    if (parts.palette && !LoadFrame(ctx, session, *index, 0)) {
        if (const auto sharing = LoadedPaletteSharing(session)) {
            ctx.out << AlsoChangesText(sharing->others, sharing->number);
        }
    }
    ctx.out << '\n';
    return kSuccess;
}

int RunImportAll(const Context& ctx, const Args& args) {
    Args words = args;
    const ImportParts parts = TakeParts(words);
    const bool byGameId = TakeFlag(words, "--by-id");
    if (words.size() != 2) {
        return Usage(ctx, "import-all ROM DIR [--image] [--palette] [--by-index] [--by-id]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, words[0], byGameId)) {
        return *failed;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(words[1], ec)) {
        return Fail(ctx, "kestrel-cli: " + words[1] + ": not a folder");
    }
    const BatchImportOutcome outcome = ImportAll(session, words[1], parts, StringTable::English());
    if (outcome.failure) {
        return Fail(ctx, outcome.failure->text);
    }
    for (const auto& refusal : outcome.refused) {
        ctx.err << refusal.file << ": ";
        PrintMessageLines(ctx.err, refusal.text);
    }
    const bool written = outcome.refused.empty();
    if (written) {
        for (const std::string& file : outcome.changed) {
            ctx.out << file << ": changed\n";
        }
    }
    ctx.out << (written ? outcome.changed.size() : 0) << " frames changed, " << outcome.unchanged
            << " unchanged, " << outcome.refused.size() << " refused";
    for (const auto& reach : outcome.palettesShared) {
        ctx.out << AlsoChangesText(reach.others, reach.number);
    }
    ctx.out << '\n';
    if (!written) {
        ctx.err << "Nothing was written.\n";
        return kFailed;
    }
    return kSuccess;
}

}  // namespace kestrel::cli
