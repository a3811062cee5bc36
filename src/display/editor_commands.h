#pragma once
// The commands of the main window without the window: Open ROM from the chosen path on, Save,
// Reload, the four guarded steps, Go, the palette Change button, the export's suggested name
// and the unsaved-changes questions (the number fields' own rules are in field_value.h).
// The window hands in the texts of its fields and shows what comes back; messages and
// questions go through Prompt.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "display/prompt.h"
#include "display/sprite_document.h"
#include "display/sprite_editor.h"
#include "rom/open_rom.h"
#include "rom/rom_session.h"
#include "rom/sprite_resize.h"
#include "rom/string_table.h"

namespace kestrel {

// The navigator's two fields as texts.
struct NavigatorFields {
    std::string index = "0";
    std::string frame = "0";
};

// "INDEX_FRAME.bmp" from the fields as they stand.
std::string SuggestedExportName(const NavigatorFields& fields);

enum class Step { PreviousIndex, NextIndex, PreviousFrame, NextFrame };

class EditorCommands {
  public:
    // windowColour: the screen colour of the selected-colour swatch after opening a ROM.
    // `editor` is the main canvas on `document`.
    EditorCommands(SpriteDocument& document, SpriteEditor& editor, const StringTable& strings,
                   Prompt& prompt, std::int32_t windowColour);

    // Open ROM once the file dialog gave a path. True when the ROM opened: the window then
    // shows the frame view and enables editing. The fields become "0" and "0".
    // A ROM the profile has no complete section for is offered a search for its tables by
    // their shape; found, the ROM opens with them.
    bool OpenRom(const std::filesystem::path& romPath, const std::filesystem::path& profilePath,
                 NavigatorFields& fields);
    // Once the window shows a ROM opened with tables found by their shape: offers to add the
    // section naming them to `ownProfile`, the user's own Sprites.ini, and says which file it
    // wrote. Nothing after any other open.
    void OfferToKeepFoundSection(const std::filesystem::path& ownProfile);
    // Before closing the window or opening another ROM with unsaved edits: Yes saves, No
    // drops them, Cancel (false) keeps everything as it is.
    bool ConfirmLeavingEdits(const NavigatorFields& fields);

    // Save writes the frame's tiles; like the palette Change button it first makes sure the
    // ROM file is still as the editor last read or wrote it (see ConfirmRomUnchanged). True
    // when the frame was written.
    bool Save(const NavigatorFields& fields);
    void Reload(const NavigatorFields& fields);
    void Go(NavigatorFields& fields);
    // The arrow buttons and their View menu items: offers to save unsaved edits first.
    void GuardedStep(Step step, NavigatorFields& fields);
    // The palette Change button with the palette field's text.
    void ChangePalette(std::string_view paletteText, const NavigatorFields& fields);
    // Options > Index by Game ID. When the numbering really changes, the question of a step
    // first (a save that did not happen keeps the numbering as it was); then the index field names
    // the sprite on show in the new numbering (its first game ID, or its slot; 0 where it has none)
    // and Go loads its frame 0.
    void SetIndexByGameId(bool byGameId, NavigatorFields& fields);
    // A row of the Sprite List: the question of a step, then `index` at frame 0 by Go.
    void GoToIndex(std::uint8_t index, NavigatorFields& fields);
    // A picture of the frame editor's strip: the question of a step, then `frame` of the sprite
    // on show by Go.
    void GoToFrame(std::uint8_t frame, NavigatorFields& fields);
    // "Copy Frame to Next": the next frame step (with its question), then the pixels of the
    // frame left behind become unsaved paint of the new one, as one history entry. Nothing is
    // copied when the step did not happen or the frames differ in size.
    void CopyFrameToNext(NavigatorFields& fields);

    // Sprite > Resize...: the sizes the ROM's headers use, and which of them the sprite on show
    // has (none when its size is not among them, or no ROM is open).
    struct ResizeChoices {
        std::vector<HeaderSize> sizes;
        std::optional<std::size_t> current;
    };
    ResizeChoices ResizeChoicesOfShownSprite();
    // The question of a step first, then the resize of the sprite on show and a load of its
    // frame from the field; a refusal or failure is told.
    void Resize(std::int16_t width, std::int16_t height, NavigatorFields& fields);

    // Before a write: true when it may go on. When another program changed the ROM file since
    // the editor last read or wrote it, unsaved edits bring the question Reload (load the file
    // as it is now, dropping them; false), Save Anyway (true) or Cancel (false); without unsaved
    // edits the frame is read again silently and the write goes on, unless `skipWhenReloaded`.
    bool ConfirmRomUnchanged(const NavigatorFields& fields, bool skipWhenReloaded = false);

    // What unsaved edits are asked about before: a step (the arrows, a list row, a switch of
    // numbering), an import (which reloads the frame from the ROM afterwards) or an export
    // (which reads the frame from the ROM).
    enum class Before { Step, Import, Export };
    // With unsaved edits, the question with Yes and No: Yes saves, No goes on without saving
    // (a step or an import then drops the edits, an export writes the frame as stored). False
    // when the command must not happen: the question was escaped or closed, or the edits are
    // still unsaved after a Yes (the save was cancelled or failed).
    bool OfferToSave(Before before, const NavigatorFields& fields);

  private:
    // After a successful open: the frame drawn, the history and the selected colour reset.
    void ShowOpened(NavigatorFields& fields);
    bool OpenByStructure(const std::filesystem::path& romPath,
                         const std::filesystem::path& profilePath, NavigatorFields& fields);
    void LoadAndDraw(const NavigatorFields& fields);
    void RunStep(Step step, NavigatorFields& fields);

    SpriteDocument& document_;
    const RomSession& session_;
    SpriteEditor& editor_;
    const StringTable& strings_;
    Prompt& prompt_;
    std::int32_t windowColour_;
    // The section of the tables the last open found, and the profile that was in use then.
    struct FoundSection {
        std::string name;
        std::string text;
        std::filesystem::path profileInUse;
    };
    std::optional<FoundSection> foundSection_;
};

}  // namespace kestrel
