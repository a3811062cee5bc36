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
#include "bitmap/import_check.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/ordered_jobs.h"
#include "rom/error.h"
#include "rom/frame_place.h"
#include "rom/game_ids.h"
#include "rom/palette_users.h"
#include "rom/rom_operations.h"
#include "rom/string_table.h"

namespace kestrel::cli {

namespace {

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
    std::optional<Message> message = LoadSpriteStructure(
        worker, rom, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(frame));
    if (!message) {
        message = ExportLoadedFrame(worker, rom, file, type, Durability::SyncedByCaller);
    }
    return message;
}

}  // namespace

int RunExport(const Context& ctx, const Args& words) {
    Args args = words;
    const bool byGameId = TakeFlag(args, "--by-id");
    const auto index = args.size() == 4 ? ByteArgument(args[1]) : std::nullopt;
    const auto frame = args.size() == 4 ? ByteArgument(args[2]) : std::nullopt;
    if (!index || !frame) {
        return Usage(ctx, "export ROM INDEX FRAME OUT.bmp|OUT.png [--by-id]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, args[0], byGameId)) {
        return *failed;
    }
    if (const auto failed = LoadFrame(ctx, session, *index, *frame)) {
        return *failed;
    }
    const std::filesystem::path target = args[3];
    const ImageFileType type = ImageFileTypeOf(target).value_or(ImageFileType::Bitmap);
    // The view the load has just read from: one view for the whole command.
    if (const auto message = ExportLoadedFrame(session, *session.romView.Current(), target, type,
                                               Durability::SyncedEach)) {
        return Fail(ctx, message->text);
    }
    ctx.out << args[3] << ": " << IndexNoun(session) << " " << int{*index} << ", frame "
            << int{*frame} << ", " << session.sprite.WidthB << " x " << session.sprite.HeightB
            << " pixels\n";
    return kSuccess;
}

int RunImport(const Context& ctx, const Args& args) {
    Args words = args;
    ImportParts parts;
    parts.palette = std::erase(words, std::string("--palette")) > 0;
    // With neither flag the image alone, as the dialog starts.
    parts.image = std::erase(words, std::string("--image")) > 0 || !parts.palette;
    parts.byIndex = TakeFlag(words, "--by-index");
    const bool byGameId = TakeFlag(words, "--by-id");
    const auto index = words.size() == 4 ? ByteArgument(words[1]) : std::nullopt;
    const auto frame = words.size() == 4 ? ByteArgument(words[2]) : std::nullopt;
    if (!index || !frame) {
        return Usage(
            ctx,
            "import ROM INDEX FRAME IN.bmp|IN.png [--image] [--palette] [--by-index] [--by-id]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, words[0], byGameId)) {
        return *failed;
    }
    if (const auto failed = LoadFrame(ctx, session, *index, *frame)) {
        return *failed;
    }
    const StringTable& strings = StringTable::English();
    const LoadedSprite& s = session.sprite;
    const std::filesystem::path bitmap = words[3];
    if (const std::string refusal = NotRegularImageRefusal(bitmap); !refusal.empty()) {
        return Fail(ctx, BitmapLoadingError(strings, refusal).text);
    }
    // A PNG has no colour-depth field to compare; its own reader says what does not fit.
    if (ImageFileTypeOf(bitmap) != ImageFileType::Png) {
        const ImportMismatchFlags flags = CompareBitmapWithFrame(bitmap, s.WidthB, s.HeightB);
        ImportErrorText importError;
        if (importError.CheckImportMismatch(flags.palette, flags.width, flags.height, strings)) {
            return Fail(ctx, importError.MismatchMessage(strings).text);
        }
    }
    if (const auto message = ImportBitmap(bitmap, session.rom.strCurrentROM, PlaceOf(s), parts,
                                          strings, session.writes)) {
        return Fail(ctx, message->text);
    }
    ctx.out << (byGameId ? "Game ID " : "Sprite ") << int{*index} << ", frame " << int{*frame}
            << ": imported "
            << (parts.image && parts.palette ? "image and palette"
                : parts.image                ? "image"
                                             : "palette")
            << " from " << words[3];
    if (const auto sharing = parts.palette ? LoadedPaletteSharing(session) : std::nullopt) {
        ctx.out << AlsoChangesText(sharing->others, sharing->number);
    }
    ctx.out << '\n';
    return kSuccess;
}

int RunExportAll(const Context& ctx, const Args& args) {
    Args words = args;
    ImageFileType type = ImageFileType::Bitmap;
    if (const auto at = std::find(words.begin(), words.end(), "--format");
        at != words.end() && at + 1 != words.end() && (at[1] == "bmp" || at[1] == "png")) {
        type = at[1] == "png" ? ImageFileType::Png : ImageFileType::Bitmap;
        words.erase(at, at + 2);
    }
    const bool byGameId = TakeFlag(words, "--by-id");
    if (words.size() != 2) {
        return Usage(ctx, "export-all ROM DIR [--format bmp|png] [--by-id]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, words[0], byGameId)) {
        return *failed;
    }
    const std::filesystem::path folder = words[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return Fail(ctx, "kestrel-cli: " + words[1] + ": not a folder");
    }
    // The view the open has just read from, unless the file could not be read then.
    std::shared_ptr<const RomView> rom = session.romView.Current();
    if (!rom) {
        try {
            rom = session.romView.For(session.rom.strCurrentROM);
        } catch (const KestrelError& error) {
            return Fail(ctx, ProcedureFailureMessage(error, "LoadSpriteStructure"));
        }
    }
    const char* extension = type == ImageFileType::Png ? ".png" : ".bmp";
    const int spriteMax = HighestIndex(session);
    struct Frame {
        int index;
        int frame;
    };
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
    std::vector<std::optional<Message>> results(frames.size());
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
        worker.rom = session.rom;
        worker.IndexByGameId = session.IndexByGameId;
        const Frame& f = frames[job];
        results[job] = ExportOneFrame(worker, *rom, f.index, f.frame, folder / nameOf(f), type);
    };
    jobs.progress = [&](std::size_t job) {
        if (ctx.errIsTerminal && job < frames.size()) {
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
        if (ctx.errIsTerminal) {
            ctx.err << '\n';
        }
        ctx.err << nameOf(frames[job]) << ": ";
        PrintMessageLines(ctx.err, message->text);
    };
    RunOrderedJobs(jobs);
    if (ctx.errIsTerminal) {
        ctx.err << '\n';
    }
    // Nothing counts as written before it is on the disk.
    try {
        ctx.syncFolder(folder);
    } catch (const KestrelError& error) {
        return Fail(ctx, "kestrel-cli: " + words[1] +
                             ": the exported files could not be synced to disk (Error " +
                             std::to_string(error.Number()) + ", " +
                             std::string(error.Description()) + ")");
    }
    ctx.out << written << " frames written, " << failed << " frames failed\n";
    return failed == 0 ? kSuccess : kFailed;
}

}  // namespace kestrel::cli
