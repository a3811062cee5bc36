// export, import and export-all: the bitmap commands of kestrel-cli.

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_import.h"
#include "bitmap/bitmap_messages.h"
#include "bitmap/image_file.h"
#include "bitmap/image_formats.h"
#include "bitmap/import_check.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/ordered_jobs.h"
#include "cli/standard_streams.h"
#include "rom/error.h"
#include "rom/frame_place.h"
#include "rom/game_ids.h"
#include "rom/palette_users.h"
#include "rom/rom_operations.h"
#include "rom/string_table.h"

namespace kestrel::cli {

namespace {

// Exports the frame that session.sprite describes, so a load must have succeeded first. `rom`
// should be the view that load read from, or place and bytes may not belong together.
std::optional<Message> ExportLoadedFrame(const RomSession& session, const RomView& rom,
                                         const std::filesystem::path& bitmap, ImageFileType type,
                                         Durability durability) {
    return ExportBitmap(bitmap, rom, PlaceOf(session.sprite), type, durability,
                        *session.writes.files);
}

// One frame of export-all from start to end: loaded from the command's view, turned into the
// file's bytes, written beside its final name and renamed; the folder is synced once at the end.
std::optional<Message> ExportOneFrame(RomSession& worker, const RomView& rom, int index, int frame,
                                      const std::filesystem::path& file, ImageFileType type) {
    // The casts keep the low byte only, so both numbers must lie within 0 to 255: 256 would load
    // 0.
    std::optional<Message> message = LoadSpriteStructure(
        worker, rom, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(frame));
    // A failed load is returned as it is, and no file is written for that frame.
    if (!message) {
        message = ExportLoadedFrame(worker, rom, file, type, Durability::SyncedByCaller);
    }
    return message;
}

}  // namespace

// The words are ROM, INDEX, FRAME and target. The parser has already counted them, so they are
// read without a test.
int RunExport(const Context& ctx, const Call& call) {
    const std::string& target = call.words[3];
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], call.Has("by-id"))) {
        return *failed;
    }
    std::uint8_t index = 0;
    std::uint8_t frame = 0;
    if (const auto failed = IndexAndFrame(ctx, call, session, 1, index, frame)) {
        return *failed;
    }
    // A given format wins; otherwise the target decides.
    const ImageFileType type =
        call.Has("format") ? FormatOption(call) : ReadFormatOf(target).Description().type;
    // The view the load has just read from: one view for the whole command.
    if (const auto failed = WriteImage(ctx, target, type, [&](const auto& file, Durability d) {
            // WriteImage hands in the file to write and the durability, so this must use `file`
            // and not `target`. Current() is dereferenced untested, relying on the load having
            // left a view.
            return ExportLoadedFrame(session, *session.romView.Current(), file, type, d);
        })) {
        return *failed;
    }
    // The image itself went to the stream, and a summary line must not get mixed into it.
    if (IsStandardStream(target)) {
        return kSuccess;
    }
    // int{} is needed because a std::uint8_t prints as a character: index 65 would appear as "A".
    Summary(ctx) << target << ": " << IndexNoun(session) << " " << int{index} << ", frame "
                 << int{frame} << ", " << session.sprite.WidthB << " x " << session.sprite.HeightB
                 << " pixels\n";
    return kSuccess;
}

// The frame is loaded before the image is looked at, because its width and height are what the
// image is compared with. All these checks come before ImportBitmap, which changes the ROM.
int RunImport(const Context& ctx, const Call& call) {
    const ImportParts parts = PartsOf(call);
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], call.Has("by-id"))) {
        return *failed;
    }
    std::uint8_t index = 0;
    std::uint8_t frame = 0;
    if (const auto failed = IndexAndFrame(ctx, call, session, 1, index, frame)) {
        return *failed;
    }
    // A named variable rather than a temporary, so that it lives until the import has finished.
    const StreamedImage streamed;
    const auto input = InputImage(ctx.in, streamed, call.words[3]);
    if (!input) {
        return Fail(ctx, kStandardInput, "the image could not be read");
    }
    // The path is for reading; messages use input->name instead. The reference is good only as
    // long as `input`.
    const std::filesystem::path& bitmap = input->file;
    const StringTable& strings = StringTable::English();
    const LoadedSprite& s = session.sprite;
    // This refusal comes before the format and size checks, so those see only a path that passed
    // it.
    if (const std::string refusal = NotRegularImageRefusal(bitmap); !refusal.empty()) {
        return Fail(ctx, input->name, BitmapLoadingError(strings, refusal).text);
    }
    // Formats that do not state a depth skip this comparison and go straight to ImportBitmap.
    if (ReadFormatOf(bitmap).Description().statesDepth) {
        const ImportMismatchFlags flags = CompareBitmapWithFrame(bitmap, s.WidthB, s.HeightB);
        ImportErrorText importError;
        if (importError.CheckImportMismatch(flags.palette, flags.width, flags.height, strings)) {
            return Fail(ctx, input->name, importError.MismatchMessage(strings).text);
        }
    }
    if (const auto message = ImportBitmap(bitmap, session.rom.strCurrentROM, PlaceOf(s), parts,
                                          strings, session.writes)) {
        return Fail(ctx, input->name, message->text);
    }
    std::ostream& summary = Summary(ctx);
    summary << (call.Has("by-id") ? "Game ID " : "Sprite ") << int{index} << ", frame "
            << int{frame} << ": imported " << PartsText(parts) << " from " << input->name;
    // Sharing matters only when the palette was written; an import of the image alone adds nothing
    // to the line.
    if (const auto sharing = parts.palette ? LoadedPaletteSharing(session) : std::nullopt) {
        summary << AlsoChangesText(sharing->others, sharing->number);
    }
    summary << '\n';
    return kSuccess;
}

// Lists the frames first, exports them as numbered jobs, then syncs the folder and reports the
// counts. A frame that fails is reported and counted, but does not stop the others.
int RunExportAll(const Context& ctx, const Call& call) {
    const ImageFileType type =
        call.Has("format") ? FormatOption(call) : DefaultFormat().Description().type;
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], call.Has("by-id"))) {
        return *failed;
    }
    const std::filesystem::path folder = call.words[1];
    std::error_code ec;
    // With `ec` a path that cannot be examined counts as no folder instead of throwing. The folder
    // is not created.
    if (!std::filesystem::is_directory(folder, ec)) {
        return Fail(ctx, call.words[1], "not a folder");
    }
    // The view the open has just read from, unless the file could not be read then.
    std::shared_ptr<const RomView> rom = session.romView.Current();
    if (!rom) {
        try {
            // A failed read throws here, before any job has started, and becomes one message for
            // the whole command. The shared pointer then keeps the view alive for all the jobs.
            rom = session.romView.For(session.rom.strCurrentROM);
        } catch (const KestrelError& error) {
            return Fail(ctx, call.words[0], ProcedureFailureMessage(error, "LoadSpriteStructure"));
        }
    }
    const std::string extension(FormatOf(type).Description().extensions.front());
    const int spriteMax = HighestIndex(session);
    struct Frame {
        int index;
        int frame;
    };
    // One flat list lets a job number stand for one frame. If sprite 0 ends at frame 1 and sprite
    // 1 at frame 0, jobs 0, 1 and 2 are 0_0, 0_1 and 1_0, each followed by the extension.
    std::vector<Frame> frames;
    for (int index = 0; index <= spriteMax; ++index) {
        const int lastFrame = FrameLimitOf(session, index);
        for (int frame = 0; frame <= lastFrame; ++frame) {
            frames.push_back({index, frame});
        }
    }
    const auto nameOf = [&](const Frame& f) {
        return std::to_string(f.index) + "_" + std::to_string(f.frame) + extension;
    };
    // Sized before the jobs start: each job writes only its own slot, so the slots need no lock as
    // long as the vector does not grow.
    std::vector<std::optional<Message>> results(frames.size());
    // Progress only for a person watching: never into a file or a pipe, never with --quiet.
    const bool progress = ctx.errIsTerminal && !ctx.quiet;
    // Plain counters, changed only in `finished`, so calls of that callback must not overlap.
    int written = 0;
    int failed = 0;
    OrderedJobs jobs;
    jobs.count = frames.size();
    // Every file lands in one folder, whose directory lock serialises the creations: beyond
    // about four threads they only queue there (measured: 4 threads twice as fast as 15).
    jobs.threads = 4;
    jobs.work = [&](std::size_t job) {
        // Each frame loads into a session of its own; they share the view, not the buffers.
        RomSession worker;
        // Only the ROM data and the way of indexing are copied; the worker's other settings keep
        // their defaults.
        worker.rom = session.rom;
        worker.IndexByGameId = session.IndexByGameId;
        const Frame& f = frames[job];
        results[job] = ExportOneFrame(worker, *rom, f.index, f.frame, folder / nameOf(f), type);
    };
    jobs.progress = [&](std::size_t job) {
        // The bound test keeps a job number past the last frame from reaching into the list. The
        // "\r" makes each report overwrite the one before.
        if (progress && job < frames.size()) {
            ctx.err << "\rsprite " << frames[job].index << " of " << spriteMax << std::flush;
        }
    };
    jobs.finished = [&](std::size_t job) {
        const std::optional<Message>& message = results[job];
        if (!message) {
            ++written;
            return;
        }
        ++failed;
        // Ends the progress line, so that the message starts on a line of its own.
        if (progress) {
            ctx.err << '\n';
        }
        PrintMessage(ctx.err, (folder / nameOf(frames[job])).string(), message->text);
    };
    RunOrderedJobs(jobs);
    if (progress) {
        ctx.err << '\n';
    }
    // Nothing counts as written before it is on the disk.
    try {
        // The frames were written with SyncedByCaller, so this step cannot be dropped. It also
        // runs when some frames failed, and if it fails itself the command fails without printing
        // the counts.
        ctx.syncFolder(folder);
    } catch (const KestrelError& error) {
        return Fail(ctx, call.words[1],
                    "the exported files could not be synced to disk (Error " +
                        std::to_string(error.Number()) + ", " + std::string(error.Description()) +
                        ")");
    }
    Summary(ctx) << written << " frames written, " << failed << " frames failed\n";
    // One failed frame is enough for the failure status, even if the rest were written.
    return failed == 0 ? kSuccess : kFailed;
}

}  // namespace kestrel::cli
