#pragma once
// The main window's file commands without the window: Export Bitmap, Import Bitmap around its
// dialog, and the sprite-sheet export and import. Each first asks about unsaved paint as
// EditorCommands::OfferToSave does, gets its file through the FileChooser and tells its
// failures through Prompt; what the window shows afterwards comes back as a FileOutcome.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "bitmap/bitmap_import.h"
#include "bitmap/import_check.h"
#include "display/editor_commands.h"
#include "display/file_chooser.h"
#include "display/prompt.h"
#include "rom/rom_session.h"
#include "rom/string_table.h"

namespace kestrel {

struct FileOutcome {
    // The frame was (or may have been) read anew from the ROM by Go, which may have changed the
    // fields: the window shows them.
    bool reloaded = false;
    // The command did its work: the string ID of the confirmation to show.
    std::optional<std::uint16_t> confirmation;
};

class FileCommands {
  public:
    FileCommands(const RomSession& session, EditorCommands& commands, const StringTable& strings,
                 Prompt& prompt, FileChooser& chooser);

    // The frame as the ROM stores it into a bitmap or PNG, the name suggested from the fields.
    FileOutcome ExportBitmap(const NavigatorFields& fields);
    // `runDialog` shows the import dialog and says whether it wrote into the ROM. However it
    // closed, the frame of the fields is loaded again by Go, so what was written shows at once.
    FileOutcome ImportBitmap(NavigatorFields& fields, const std::function<bool()>& runDialog);
    // Every frame of the sprite on show side by side in one PNG.
    FileOutcome ExportSheet(const NavigatorFields& fields);
    // A sheet back into the sprite on show, its palette too when the user agrees; then Go.
    FileOutcome ImportSheet(NavigatorFields& fields);

  private:
    const RomSession& session_;
    EditorCommands& commands_;
    const StringTable& strings_;
    Prompt& prompt_;
    FileChooser& chooser_;
};

// What the import dialog decides about a bitmap for the frame loaded in the session.
class BitmapImportChecks {
  public:
    BitmapImportChecks(const RomSession& session, const StringTable& strings);

    // Why `file` cannot be the frame's picture (not a regular file, not 16 colours, another
    // size); nothing when it can.
    std::optional<Message> Refusal(const std::filesystem::path& file);
    // Before a palette is written that other sprites use too: the question, Yes to go on.
    // Nothing when no other sprite uses it or the headers cannot be read.
    std::optional<Message> SharedPaletteQuestion() const;
    // Both parts are checked before either is written, so a refusal leaves the ROM as it was:
    // the refusal or failure, nothing when written.
    std::optional<Message> Write(const std::filesystem::path& file, ImportParts parts) const;

  private:
    const RomSession& session_;
    const StringTable& strings_;
    ImportErrorText importError_;
};

}  // namespace kestrel
