// export, import and export-all: the bitmap commands of kestrel-cli.

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_import.h"
#include "bitmap/import_check.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "rom/frame_place.h"
#include "rom/rom_operations.h"
#include "rom/string_table.h"

namespace kestrel::cli {

namespace {

std::optional<Message> ExportLoadedFrame(const RomSession& session,
                                         const std::filesystem::path& bitmap, ImageFileType type) {
    return ExportBitmap(bitmap, session.rom.strCurrentROM, PlaceOf(session.sprite), type);
}

}  // namespace

int RunExport(const Context& ctx, const Args& args) {
    const auto index = args.size() == 4 ? ByteArgument(args[1]) : std::nullopt;
    const auto frame = args.size() == 4 ? ByteArgument(args[2]) : std::nullopt;
    if (!index || !frame) {
        return Usage(ctx, "export ROM INDEX FRAME OUT.bmp|OUT.png");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, args[0])) {
        return *failed;
    }
    if (const auto failed = LoadFrame(ctx, session, *index, *frame)) {
        return *failed;
    }
    const std::filesystem::path target = args[3];
    const ImageFileType type = ImageFileTypeOf(target).value_or(ImageFileType::Bitmap);
    if (const auto message = ExportLoadedFrame(session, target, type)) {
        return Fail(ctx, message->text);
    }
    ctx.out << args[3] << ": sprite " << int{*index} << ", frame " << int{*frame} << ", "
            << session.sprite.WidthB << " x " << session.sprite.HeightB << " pixels\n";
    return kSuccess;
}

int RunImport(const Context& ctx, const Args& args) {
    Args words = args;
    ImportParts parts;
    parts.palette = std::erase(words, std::string("--palette")) > 0;
    // With neither flag the image alone, as the dialog starts.
    parts.image = std::erase(words, std::string("--image")) > 0 || !parts.palette;
    const auto index = words.size() == 4 ? ByteArgument(words[1]) : std::nullopt;
    const auto frame = words.size() == 4 ? ByteArgument(words[2]) : std::nullopt;
    if (!index || !frame) {
        return Usage(ctx, "import ROM INDEX FRAME IN.bmp|IN.png [--image] [--palette]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, words[0])) {
        return *failed;
    }
    if (const auto failed = LoadFrame(ctx, session, *index, *frame)) {
        return *failed;
    }
    const StringTable& strings = StringTable::English();
    const LoadedSprite& s = session.sprite;
    const std::filesystem::path bitmap = words[3];
    // A PNG has no colour-depth field to compare; its own reader says what does not fit.
    if (ImageFileTypeOf(bitmap) != ImageFileType::Png) {
        const ImportMismatchFlags flags = CompareBitmapWithFrame(bitmap, s.WidthB, s.HeightB);
        ImportErrorText importError;
        if (importError.CheckImportMismatch(flags.palette, flags.width, flags.height, strings)) {
            return Fail(ctx, importError.MismatchMessage(strings).text);
        }
    }
    if (const auto message =
            ImportBitmap(bitmap, session.rom.strCurrentROM, PlaceOf(s), parts, strings)) {
        return Fail(ctx, message->text);
    }
    ctx.out << "Sprite " << int{*index} << ", frame " << int{*frame} << ": imported "
            << (parts.image && parts.palette ? "image and palette"
                : parts.image                ? "image"
                                             : "palette")
            << " from " << words[3] << '\n';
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
    if (words.size() != 2) {
        return Usage(ctx, "export-all ROM DIR [--format bmp|png]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, words[0])) {
        return *failed;
    }
    const std::filesystem::path folder = words[1];
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return Fail(ctx, "kestrel-cli: " + words[1] + ": not a folder");
    }
    const char* extension = type == ImageFileType::Png ? ".png" : ".bmp";
    const int spriteMax = session.rom.bytSpriteMax;
    int written = 0;
    int failed = 0;
    for (int index = 0; index <= spriteMax; ++index) {
        if (ctx.errIsTerminal) {
            ctx.err << "\rsprite " << index << " of " << spriteMax << std::flush;
        }
        const int lastFrame = FrameLimitOf(session, index);
        for (int frame = 0; frame <= lastFrame; ++frame) {
            const std::string name =
                std::to_string(index) + "_" + std::to_string(frame) + extension;
            std::optional<Message> message = LoadSpriteStructure(
                session, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(frame));
            if (!message) {
                message = ExportLoadedFrame(session, folder / name, type);
            }
            if (message) {
                ++failed;
                if (ctx.errIsTerminal) {
                    ctx.err << '\n';
                }
                ctx.err << name << ": ";
                PrintMessageLines(ctx.err, message->text);
                continue;
            }
            ++written;
        }
    }
    if (ctx.errIsTerminal) {
        ctx.err << '\n';
    }
    ctx.out << written << " frames written, " << failed << " frames failed\n";
    return failed == 0 ? kSuccess : kFailed;
}

}  // namespace kestrel::cli
