#pragma once
// The commands of the main window without the window: Open ROM from the chosen path on, Save,
// Reload, the four guarded steps, Go, the palette Change button, the export's suggested name
// and the unsaved-changes questions (the number fields' own rules are in field_value.h).
// The window hands in the texts of its fields and shows what comes back; messages and
// questions go through Prompt.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "display/prompt.h"
#include "display/sprite_editor.h"
#include "rom/rom_session.h"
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
    EditorCommands(RomSession& session, SpriteEditor& editor, const StringTable& strings,
                   Prompt& prompt, std::int32_t windowColour);

    // Open ROM once the file dialog gave a path. True when the ROM opened: the window then
    // shows the frame view and enables editing. The fields become "0" and "0".
    bool OpenRom(const std::filesystem::path& romPath, const std::filesystem::path& profilePath,
                 NavigatorFields& fields);
    // Before closing the window or opening another ROM with unsaved edits: Yes saves, No
    // drops them, Cancel (false) keeps everything as it is.
    bool ConfirmLeavingEdits();

    void Save();
    void Reload(const NavigatorFields& fields);
    void Go(NavigatorFields& fields);
    // The arrow buttons and their View menu items: offers to save unsaved edits first.
    void GuardedStep(Step step, NavigatorFields& fields);
    // The palette Change button with the palette field's text.
    void ChangePalette(std::string_view paletteText, const NavigatorFields& fields);
    // Options > Index by Game ID. When the numbering really changes, the question of a step
    // first; then the index field names the sprite on show in the new numbering (its first game
    // ID, or its slot; 0 where it has none) and Go loads its frame 0.
    void SetIndexByGameId(bool byGameId, NavigatorFields& fields);
    // A row of the Sprite List: the question of a step, then `index` at frame 0 by Go.
    void GoToIndex(std::uint8_t index, NavigatorFields& fields);

  private:
    // The question of a step when there are unsaved edits; Yes saves.
    void OfferToSave();
    void LoadAndDraw(const NavigatorFields& fields);
    void RunStep(Step step, NavigatorFields& fields);

    RomSession& session_;
    SpriteEditor& editor_;
    const StringTable& strings_;
    Prompt& prompt_;
    std::int32_t windowColour_;
};

}  // namespace kestrel
