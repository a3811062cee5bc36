// The main window's sprite-sheet commands: every frame of the loaded sprite out to one PNG, and
// a sheet back into the ROM, reloading the sprite afterwards as the bitmap import does.

#include "bitmap/image_formats.h"
#include "bitmap/sprite_sheet.h"
#include "shell/colour_dialog.h"
#include "shell/file_path.h"
#include "shell/frm_kestrel.h"
#include "shell/remembered_folders.h"

namespace kestrel {

namespace {

constexpr std::uint16_t kLoadingSheetTitle = 1402;
constexpr std::uint16_t kImportSheetPaletteQuestion = 1403;

}  // namespace

void frmKestrel::mnuExportSheet_Click() {
    // A copy of the index, so the same sprite is used to the end whatever the calls below do to
    // the session.
    const std::optional<std::uint8_t> index = session_.sprite.DecodedIndex;
    // The order matters: without a decoded sprite the method ends before the user is asked about
    // saving.
    if (!index || !commands_.OfferToSave(EditorCommands::Before::Export, Fields())) {
        return;
    }
    clsCommonDialog dialog(backends_.files);
    dialog.SetStartFolder(RememberedFolder(FolderKind::Image));
    // The suggested name is the index in decimal plus the suffix, so index 12 gives "12_sheet"
    // followed by the format's first extension.
    const QString target =
        dialog.ShowSave(QString::fromStdString(DialogFilter(FileUse::SheetExport)), this,
                        QString::number(*index) + QStringLiteral("_sheet") +
                            QString::fromUtf8(SheetFormat().Description().extensions.front()),
                        2048);
    // An empty name means no file was chosen; the remembered folder then stays as it was.
    if (target.isEmpty()) {
        return;
    }
    RememberFolderOf(FolderKind::Image, target);
    const SpriteFrames frames = LoadSpriteFrames(session_, *index);
    // ExportSheet runs only when the frames loaded; otherwise the loading failure takes its place,
    // so both kinds of failure reach the one message below.
    const std::optional<Message> failure =
        frames.failure ? frames.failure
                       : ExportSheet(ToPath(target), session_.rom.strCurrentROM, frames.places);
    if (failure) {
        Tell(*failure);
    } else {
        Confirm(1853);
    }
}

void frmKestrel::mnuImportSheet_Click() {
    const std::optional<std::uint8_t> index = session_.sprite.DecodedIndex;
    if (!index || !commands_.OfferToSave(EditorCommands::Before::Import, Fields())) {
        return;
    }
    clsCommonDialog dialog(backends_.files);
    dialog.SetStartFolder(RememberedFolder(FolderKind::Image));
    const QString chosen =
        dialog.ShowOpen(this, QString::fromStdString(strings_.Text(kLoadingSheetTitle)), QString(),
                        QString::fromStdString(DialogFilter(FileUse::SheetImport)), 6148);
    if (chosen.isEmpty()) {
        return;
    }
    // Stored before the import is tried, so the folder is kept even when the sheet is refused.
    RememberFolderOf(FolderKind::Image, chosen);
    // Taking the sheet's palette changes every sprite that uses it: say how many do.
    std::string question = strings_.Text(kImportSheetPaletteQuestion);
    // The line about the palette's users goes above the question with a line break between them;
    // when it is empty the question stands alone.
    if (const QString users = PaletteUsersLine(session_, strings_); !users.isEmpty()) {
        question = users.toStdString() + std::string(kCrLf) + question;
    }
    // The answer only sets the second flag of ImportParts: No still imports the sheet, with that
    // flag false.
    const Answer palette = Ask(Message{Message::Icon::Warning, question}, Buttons::YesNo);
    // Asked after the dialogs, which can stay open for a long time, and directly before the frames
    // are loaded and written. A refusal leaves without the reload below.
    if (!commands_.ConfirmRomUnchanged(Fields())) {
        return;
    }
    const SpriteFrames frames = LoadSpriteFrames(session_, *index);
    bool imported = false;
    // Three outcomes: the frames didn't load, the import returned a message, or it returned none,
    // which counts as success. `outcome` is declared in the condition, so ImportSheet is called
    // only when the frames loaded.
    if (frames.failure) {
        Tell(*frames.failure);
    } else if (const SheetImportOutcome outcome = ImportSheet(
                   ToPath(chosen), session_.rom.strCurrentROM, frames.places,
                   ImportParts{true, palette == Answer::Yes}, strings_, session_.writes);
               outcome.message) {
        Tell(WithResizeHint(*outcome.message, ToPath(chosen), session_, *index, strings_));
    } else {
        imported = true;
    }
    // As after the bitmap import: what was written shows at once.
    RunGo();
    // The flag carries the result past the reload, which runs after a failure too; the
    // confirmation thus appears over the reloaded sprite.
    if (imported) {
        Confirm(1854);
    }
}

}  // namespace kestrel
