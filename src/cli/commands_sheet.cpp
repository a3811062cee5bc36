// export-sheet, import-sheet and import-all: the commands of kestrel-cli that work on many
// frames at once.

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "bitmap/batch_import.h"
#include "bitmap/image_formats.h"
#include "bitmap/sprite_sheet.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "rom/game_ids.h"
#include "rom/palette_users.h"
#include "rom/string_table.h"

namespace kestrel::cli {

namespace {

// The frames of sprite `index`, each loaded as the editor loads it; the failing frame's message.
std::optional<int> LoadFrames(const Context& ctx, const RomSession& session, std::uint8_t index,
                              std::vector<FramePlace>& places) {
    // Returns an exit code on failure and nothing on success. An unusable index is refused before
    // any frame is read.
    if (const auto failed = CheckIndex(ctx, session, index)) {
        return failed;
    }
    SpriteFrames frames = LoadSpriteFrames(session, index);
    // One bad frame fails the whole sprite, and the message names it. `places` is assigned only
    // after this test, so a caller never gets a partial set of frames.
    if (frames.failure) {
        return Fail(ctx, session.rom.strCurrentROM,
                    "frame " + std::to_string(frames.failedFrame) + ": " + frames.failure->text);
    }
    places = std::move(frames.places);
    return std::nullopt;
}

}  // namespace

int RunExportSheet(const Context& ctx, const Call& call) {
    const std::string& target = call.words[2];
    const bool toOutput = IsStandardStream(target);
    const ImageFormatDescription& sheet = SheetFormat().Description();
    // The name must belong to a format that can write sheets; both an unknown extension and a
    // format for single images are refused. Standard output has no extension to judge, so it skips
    // the test. This happens before the ROM is opened, so a wrong name costs no loading.
    if (const ImageFormat* named = FormatOfName(target);
        !toOutput && (named == nullptr || !named->Description().writesSheets)) {
        return Fail(ctx, target,
                    "a sheet is written as " + std::string(sheet.noun) + "; name it " +
                        std::string(sheet.extensions.front()));
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], call.Has("by-id"))) {
        return *failed;
    }
    std::uint8_t index = 0;
    if (const auto failed = ByteArgument(ctx, call, 1, HighestIndex(session), index)) {
        return *failed;
    }
    std::vector<FramePlace> places;
    if (const auto failed = LoadFrames(ctx, session, index, places)) {
        return *failed;
    }
    // WriteImage decides where the image goes and hands the callback the file to fill. The
    // callback takes no account of the durability it is offered.
    if (const auto failed = WriteImage(ctx, target, sheet.type, [&](const auto& file, Durability) {
            return ExportSheet(file, session.rom.strCurrentROM, places, *session.writes.files);
        })) {
        return *failed;
    }
    // The image itself went to standard output, so no summary follows it.
    if (toOutput) {
        return kSuccess;
    }
    // The total width is the frame count times the width of the first frame: 9 frames of 16 x 32
    // are reported as "frames 0 to 8, 144 x 32 pixels".
    Summary(ctx) << target << ": " << IndexNoun(session) << " " << int{index} << ", frames 0 to "
                 << places.size() - 1 << ", "
                 << places.size() * static_cast<std::size_t>(places[0].width) << " x "
                 << places[0].height << " pixels\n";
    return kSuccess;
}

int RunImportSheet(const Context& ctx, const Call& call) {
    const ImportParts parts = PartsOf(call);
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], call.Has("by-id"))) {
        return *failed;
    }
    std::uint8_t index = 0;
    if (const auto failed = ByteArgument(ctx, call, 1, HighestIndex(session), index)) {
        return *failed;
    }
    // The frames are loaded before the image is read, so an index or frame that cannot be used is
    // reported without consuming standard input.
    std::vector<FramePlace> places;
    if (const auto failed = LoadFrames(ctx, session, index, places)) {
        return *failed;
    }
    // Declared ahead of `input` and therefore destroyed after it. The image is needed until late
    // in the function: a failed import reads input->file once more for the resize hint.
    const StreamedImage streamed;
    const auto input = InputImage(ctx.in, streamed, call.words[2]);
    if (!input) {
        return Fail(ctx, kStandardInput, "the image could not be read");
    }
    const StringTable& en = StringTable::English();
    // Stays empty without --resize, and also when SheetResizeTarget returns no size. Either way
    // the ordinary import below is used.
    const auto target =
        call.Has("resize") ? SheetResizeTarget(input->file, session, index) : std::nullopt;
    // The resizing import works from the session and index, while the ordinary one writes to the
    // frames loaded above and so needs `places`.
    const SheetImportOutcome outcome =
        target ? ImportSheetResized(input->file, session, index, *target, parts, en)
               : ImportSheet(input->file, session.rom.strCurrentROM, places, parts, en,
                             session.writes);
    // The hint about resizing is added only if no resize was attempted; after one it would suggest
    // what the user has just tried.
    if (outcome.message) {
        return Fail(ctx, input->name,
                    target
                        ? outcome.message->text
                        : WithResizeHint(*outcome.message, input->file, session, index, en).text);
    }
    std::ostream& summary = Summary(ctx);
    if (target) {
        summary << (call.Has("by-id") ? "Game ID " : "Sprite ") << int{index} << ": resized to "
                << target->width << "x" << target->height << '\n';
    }
    summary << (call.Has("by-id") ? "Game ID " : "Sprite ") << int{index} << ": imported "
            << PartsText(parts) << " from " << input->name;
    if (parts.image) {
        summary << ", " << outcome.framesInSheet << " frames, " << outcome.framesChanged
                << " changed";
    }
    // The palette is the first frame's, whose header names its number.
    if (parts.palette && !LoadFrame(ctx, session, index, 0)) {
        // The sharing is worked out from the sprite loaded in the session, so frame 0 is loaded
        // again after the import. LoadFrame returns nothing on success, hence the negation. If it
        // fails, this note is dropped and the command still succeeds, as the import is already
        // done.
        if (const auto sharing = LoadedPaletteSharing(session)) {
            summary << AlsoChangesText(sharing->others, sharing->number);
        }
    }
    summary << '\n';
    return kSuccess;
}

int RunImportAll(const Context& ctx, const Call& call) {
    const ImportParts parts = PartsOf(call);
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], call.Has("by-id"))) {
        return *failed;
    }
    const std::string& folder = call.words[1];
    std::error_code ec;
    // The overload with an error code does not throw; a path that is missing or cannot be examined
    // gives false and gets the same message.
    if (!std::filesystem::is_directory(folder, ec)) {
        return Fail(ctx, folder, "not a folder");
    }
    const BatchImportOutcome outcome = ImportAll(session, folder, parts, StringTable::English());
    // A failure concerns the import as a whole and ends here with one message. Refusals concern
    // single files and are all listed below.
    if (outcome.failure) {
        return Fail(ctx, folder, outcome.failure->text);
    }
    for (const auto& refusal : outcome.refused) {
        PrintMessage(ctx.err, (std::filesystem::path(folder) / refusal.file).string(),
                     refusal.text);
    }
    // A single refused file holds back the whole folder. With 3 changed frames and 1 refusal the
    // summary therefore says "0 frames changed" and names none of the 3.
    const bool written = outcome.refused.empty();
    std::ostream& summary = Summary(ctx);
    if (written) {
        for (const std::string& file : outcome.changed) {
            summary << file << ": changed\n";
        }
    }
    summary << (written ? outcome.changed.size() : 0) << " frames changed, " << outcome.unchanged
            << " unchanged, " << outcome.refused.size() << " refused";
    for (const auto& reach : outcome.palettesShared) {
        summary << AlsoChangesText(reach.others, reach.number);
    }
    summary << '\n';
    // The exit code turns to failure only here, after the summary, so the user still sees the
    // counts.
    if (!written) {
        PrintMessage(ctx.err, folder, "Nothing was written.");
        return kFailed;
    }
    return kSuccess;
}

}  // namespace kestrel::cli
