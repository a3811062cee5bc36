/*
 * Runs the export and import commands as a fixed sequence: settle unsaved edits, get a file, do
 * the work on the ROM file, then report through Prompt or a FileOutcome. Exports read the stored
 * frames and leave the fields alone, while imports end with Go so that the canvas matches the ROM
 * again. BitmapImportChecks holds the separate steps for a single bitmap: refusal, palette
 * question and write. Both classes work on the sprite currently loaded in the shared session.
 */
#include "display/file_commands.h"

#include <string>

#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_messages.h"
#include "bitmap/image_file.h"
#include "bitmap/image_formats.h"
#include "bitmap/sprite_sheet.h"
#include "rom/frame_place.h"
#include "rom/palette_users.h"

namespace kestrel {
namespace {

// The first two go back to the window as FileOutcome::confirmation; the other two are looked up
// here for the sheet import.
constexpr std::uint16_t kExported = 1853;
constexpr std::uint16_t kImported = 1854;
constexpr std::uint16_t kLoadingSheetTitle = 1402;
constexpr std::uint16_t kImportSheetPaletteQuestion = 1403;

}  // namespace

FileCommands::FileCommands(const RomSession& session, EditorCommands& commands,
                           const StringTable& strings, Prompt& prompt, FileChooser& chooser)
    : session_(session),
      commands_(commands),
      strings_(strings),
      prompt_(prompt),
      chooser_(chooser) {}

FileOutcome FileCommands::ExportBitmap(const NavigatorFields& fields) {
    if (!commands_.OfferToSave(EditorCommands::Before::Export, fields)) {
        return {};
    }
    const auto target = chooser_.ChooseSave(
        {{}, DialogFilter(FileUse::FrameExport), FolderKind::Image, SuggestedExportName(fields)});
    if (!target) {
        return {};
    }
    // A name with a format's extension says its format; any other takes the chosen type.
    const ImageFileType type =
        ImageFileTypeOf(target->path)
            .value_or(FormatOfFilter(FileUse::FrameExport, target->filter).Description().type);
    // The qualification is needed: inside the class, plain ExportBitmap would find the member
    // function instead of the free one.
    if (const auto failure = kestrel::ExportBitmap(target->path, session_.rom.strCurrentROM,
                                                   PlaceOf(session_.sprite), type)) {
        prompt_.Tell(*failure);
        return {};
    }
    return {false, kExported};
}

FileOutcome FileCommands::ImportBitmap(NavigatorFields& fields,
                                       const std::function<bool()>& runDialog) {
    if (!commands_.OfferToSave(EditorCommands::Before::Import, fields)) {
        return {};
    }
    const bool imported = runDialog();
    // Paint the user chose not to save gives way to the stored pixels.
    commands_.Go(fields);
    // Go has run even after a cancelled dialog and may have changed the fields, so reloaded is
    // true either way; only a completed import brings a confirmation.
    return {true, imported ? std::optional(kImported) : std::nullopt};
}

FileOutcome FileCommands::ExportSheet(const NavigatorFields& fields) {
    // Without a decoded index the command ends silently, before any question. The copy keeps
    // naming the same sprite through the steps below.
    const std::optional<std::uint8_t> index = session_.sprite.DecodedIndex;
    if (!index || !commands_.OfferToSave(EditorCommands::Before::Export, fields)) {
        return {};
    }
    // Index 5 suggests "5_sheet" followed by the first extension of the sheet format.
    const auto target =
        chooser_.ChooseSave({{},
                             DialogFilter(FileUse::SheetExport),
                             FolderKind::Image,
                             std::to_string(*index) + "_sheet" +
                                 std::string(SheetFormat().Description().extensions.front())});
    if (!target) {
        return {};
    }
    const SpriteFrames frames = LoadSpriteFrames(session_, *index);
    // A failure to load the frames takes the place of the export's own, so nothing is written from
    // incomplete places and both are told in one spot.
    const std::optional<Message> failure =
        frames.failure
            ? frames.failure
            : kestrel::ExportSheet(target->path, session_.rom.strCurrentROM, frames.places);
    if (failure) {
        prompt_.Tell(*failure);
        return {};
    }
    return {false, kExported};
}

FileOutcome FileCommands::ImportSheet(NavigatorFields& fields) {
    const std::optional<std::uint8_t> index = session_.sprite.DecodedIndex;
    if (!index || !commands_.OfferToSave(EditorCommands::Before::Import, fields)) {
        return {};
    }
    const auto chosen = chooser_.ChooseOpen({strings_.Text(kLoadingSheetTitle),
                                             DialogFilter(FileUse::SheetImport),
                                             FolderKind::Image,
                                             {}});
    if (!chosen) {
        return {};
    }
    // Taking the sheet's palette changes every sprite that uses it: say how many do.
    std::string question = strings_.Text(kImportSheetPaletteQuestion);
    // The line about the palette's users goes in front of the question; when it is empty, the
    // question stands alone.
    if (const std::string users = PaletteUsersLine(session_, strings_); !users.empty()) {
        question = users + std::string(kCrLf) + question;
    }
    // The answer decides only about the palette. Anything but Yes still imports the sheet, leaving
    // the palette part out.
    const Answer palette = prompt_.Ask({Message::Icon::Warning, question}, Buttons::YesNo);
    // Asked after the dialogs, so that a change made to the ROM file while they were open is still
    // noticed. A false result may mean the frame was loaded again, hence reloaded without a
    // confirmation.
    if (!commands_.ConfirmRomUnchanged(fields)) {
        return {true, std::nullopt};
    }
    const SpriteFrames frames = LoadSpriteFrames(session_, *index);
    bool imported = false;
    // Each of the three outcomes continues to Go below; only the last one sets imported and so
    // earns the confirmation.
    if (frames.failure) {
        prompt_.Tell(*frames.failure);
    } else if (const SheetImportOutcome outcome = kestrel::ImportSheet(
                   chosen->path, session_.rom.strCurrentROM, frames.places,
                   ImportParts{true, palette == Answer::Yes}, strings_, session_.writes);
               outcome.message) {
        prompt_.Tell(WithResizeHint(*outcome.message, chosen->path, session_, *index, strings_));
    } else {
        imported = true;
    }
    commands_.Go(fields);
    return {true, imported ? std::optional(kImported) : std::nullopt};
}

BitmapImportChecks::BitmapImportChecks(const RomSession& session, const StringTable& strings)
    : session_(session), strings_(strings) {}

std::optional<Message> BitmapImportChecks::Refusal(const std::filesystem::path& file) {
    // A FIFO or folder has no header to compare: say what it is instead.
    if (const std::string refusal = NotRegularImageRefusal(file); !refusal.empty()) {
        return BitmapLoadingError(strings_, refusal);
    }
    const ImportMismatchFlags bad =
        CompareBitmapWithFrame(file, session_.sprite.WidthB, session_.sprite.HeightB);
    // The check has to come first on the same importError_: MismatchMessage is handed only the
    // string table and relies on what that object holds. This is also why Refusal is not const.
    if (importError_.CheckImportMismatch(bad.palette, bad.width, bad.height, strings_)) {
        return importError_.MismatchMessage(strings_);
    }
    return std::nullopt;
}

std::optional<Message> BitmapImportChecks::SharedPaletteQuestion() const {
    const auto sharing = LoadedPaletteSharing(session_);
    if (!sharing || sharing->others == 0) {
        return std::nullopt;
    }
    const std::string number = std::to_string(sharing->number);
    // With one other user the text takes just the palette number; otherwise the count comes first.
    // Three others on palette 12 fill in "3" and then "12".
    return Message{Message::Icon::Warning,
                   sharing->others == 1 ? WithArguments(strings_.Text(1532), number)
                                        : WithArguments(strings_.Text(1531),
                                                        std::to_string(sharing->others), number)};
}

// Asks nothing itself: the caller has to put SharedPaletteQuestion before calling this with the
// palette among the parts. The target is the frame loaded in the session at the time of the call.
std::optional<Message> BitmapImportChecks::Write(const std::filesystem::path& file,
                                                 ImportParts parts) const {
    return kestrel::ImportBitmap(file, session_.rom.strCurrentROM, PlaceOf(session_.sprite), parts,
                                 strings_, session_.writes);
}

}  // namespace kestrel
