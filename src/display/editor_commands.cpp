/*
 * Carries out the editor's commands: opening a ROM, moving between sprites and frames, saving, and
 * changing palette number or size. The navigator's text fields say which frame is meant, and the
 * moving commands correct them before LoadAndDraw loads it. Commands that would replace unsaved
 * paint ask through OfferToSave first, and those that write to the ROM call ConfirmRomUnchanged,
 * which compares the file's stamp with the session's. The Changed mark and the undo history belong
 * to the frame on show, so both are cleared when another takes its place.
 */
#include "display/editor_commands.h"

#include <algorithm>
#include <utility>

#include "bitmap/image_formats.h"
#include "display/field_value.h"
#include "rom/error.h"
#include "rom/game_ids.h"
#include "rom/own_profile.h"
#include "rom/rom_operations.h"

namespace kestrel {
namespace {

// Numbers beyond a byte saturate: 300 becomes 255, where a plain cast would give 44.
std::uint8_t AsByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// A negative value only pasting can bring; it counts as 0 and the field shows that.
void NormaliseNegative(std::string& field) {
    if (LeadingNumber(field) < 0.0) {
        field = "0";
    }
}

// The questions about unsaved paint share string 1203 as their first line; the caller picks the
// second, 1205 on leaving and 1204, 1850 or 1851 in OfferToSave.
Message Question(const StringTable& strings, std::uint16_t secondLine) {
    return {Message::Icon::Warning,
            strings.Text(1203) + std::string(kCrLf) + strings.Text(secondLine)};
}

}  // namespace

// Index 12 and frame 3 give 12_3 and the extension. The fields go in as they stand, without being
// corrected.
std::string SuggestedExportName(const NavigatorFields& fields) {
    // Frames are exported in the first format the export dialog offers unless another is chosen.
    return fields.index + "_" + fields.frame +
           std::string(FormatsFor(FileUse::FrameExport).front()->Description().extensions.front());
}

EditorCommands::EditorCommands(SpriteDocument& document, SpriteEditor& editor,
                               const StringTable& strings, Prompt& prompt,
                               std::int32_t windowColour)
    : document_(document),
      session_(document.Session()),
      editor_(editor),
      strings_(strings),
      prompt_(prompt),
      windowColour_(windowColour) {}

// A failed load is told to the user but not returned, so callers carry on with their clearing
// either way.
void EditorCommands::LoadAndDraw(const NavigatorFields& fields) {
    const auto failure = document_.LoadFrame(AsByte(FieldValue(fields.index)),
                                             AsByte(FieldValue(fields.frame)), nullptr);
    if (failure) {
        prompt_.Tell(*failure);
    }
}

bool EditorCommands::OpenRom(const std::filesystem::path& romPath,
                             const std::filesystem::path& profilePath, NavigatorFields& fields) {
    // A section found for an earlier ROM must not be offered for this one.
    foundSection_.reset();
    const OpenOutcome outcome = document_.Open(romPath, profilePath, strings_);
    if (outcome.recovery) {
        prompt_.Tell(*outcome.recovery);
    }
    if (outcome.message) {
        prompt_.Tell(*outcome.message);
    }
    // An incomplete profile is not the end: the ROM may still open by its structure, if the user
    // agrees.
    if (outcome.kind == OpenOutcome::Kind::ProfileIncomplete) {
        return OpenByStructure(romPath, profilePath, fields);
    }
    if (outcome.kind != OpenOutcome::Kind::Opened) {
        return false;
    }
    ShowOpened(fields);
    return true;
}

bool EditorCommands::OpenByStructure(const std::filesystem::path& romPath,
                                     const std::filesystem::path& profilePath,
                                     NavigatorFields& fields) {
    if (prompt_.Ask({Message::Icon::Warning, strings_.Text(1250)}, Buttons::YesNo) != Answer::Yes) {
        return false;
    }
    const StructureOpenOutcome found = document_.OpenByStructure(romPath, strings_);
    if (found.open.message) {
        prompt_.Tell(*found.open.message);
    }
    if (found.open.kind != OpenOutcome::Kind::Opened) {
        return false;
    }
    ShowOpened(fields);
    // Kept only after a successful opening, together with the profile then in use, until
    // OfferToKeepFoundSection takes it.
    foundSection_ = FoundSection{found.sectionName, found.section, profilePath};
    return true;
}

void EditorCommands::OfferToKeepFoundSection(const std::filesystem::path& ownProfile) {
    // Taken out of the member before the question, so a section is offered at most once, whatever
    // the answer and even if the writing fails.
    const std::optional<FoundSection> found = std::exchange(foundSection_, std::nullopt);
    const std::string own = ownProfile.string();
    if (!found || own.empty() ||
        prompt_.Ask({Message::Icon::Warning, WithArguments(strings_.Text(1252), found->name, own)},
                    Buttons::YesNo) != Answer::Yes) {
        return;
    }
    try {
        AddToOwnProfile(ownProfile, found->profileInUse, found->text);
        prompt_.Tell(
            {Message::Icon::Warning, WithArguments(strings_.Text(1253), found->name, own)});
    } catch (const KestrelError& error) {
        prompt_.Tell(
            {Message::Icon::Critical, WithArguments(strings_.Text(1254), own) + std::string(kCrLf) +
                                          ProcedureFailureMessage(error, "mnuOpen_Click")});
    }
}

// Resets what still speaks of the ROM open before: the fields, the Changed mark, the undo history
// and the selected colour.
void EditorCommands::ShowOpened(NavigatorFields& fields) {
    fields = NavigatorFields{};
    document_.SetChanged(false, nullptr);
    editor_.ClearUndoHistory();
    editor_.ResetSelectedColor(windowColour_);
}

// True lets the caller go on with its write. With unsaved paint the user decides: saving anyway
// goes on, while reloading drops the paint and stops the caller, as does any other answer. Without
// unsaved paint the file is read again unasked, and skipWhenReloaded tells whether the caller
// should stop there.
bool EditorCommands::ConfirmRomUnchanged(const NavigatorFields& fields, bool skipWhenReloaded) {
    const OpenRomState& rom = session_.rom;
    if (!rom.RomLoaded || rom.strCurrentROM.empty() ||
        StampOf(rom.strCurrentROM) == session_.romStamp) {
        return true;
    }
    if (session_.Changed) {
        const Message question{Message::Icon::Warning, strings_.Text(1303)};
        switch (prompt_.Ask(question, Buttons::ReloadSaveAnywayCancel)) {
            case Answer::SaveAnyway:
                return true;
            case Answer::Reload:
                Reload(fields);
                return false;
            default:
                return false;
        }
    }
    Reload(fields);
    return !skipWhenReloaded;
}

// True means the caller may leave. After No the paint is still in place and marked as changed,
// since nothing is reloaded here; a closed question counts as Cancel.
bool EditorCommands::ConfirmLeavingEdits(const NavigatorFields& fields) {
    if (!session_.Changed) {
        return true;
    }
    switch (prompt_.Ask(Question(strings_, 1205), Buttons::YesNoCancel)) {
        case Answer::Yes:
            // Paint still unsaved here means the user kept it when asked about a ROM file
            // changed on disk: nothing goes away then.
            Save(fields);
            // The mark is asked rather than Save's result: Save also returns false when the user
            // chose to reload, and then no paint is left to lose.
            return !session_.Changed;
        case Answer::No:
            return true;
        default:
            return false;
    }
}

bool EditorCommands::Save(const NavigatorFields& fields) {
    // With nothing unsaved, a file changed on disk is only read again: there is nothing to write.
    if (!ConfirmRomUnchanged(fields, true)) {
        return false;
    }
    auto failure = document_.Save(nullptr);
    // Another program changed the bytes after the look above: the same question as then.
    if (failure && !session_.romStamp) {
        if (!ConfirmRomUnchanged(fields, true)) {
            return false;
        }
        // Tried only once more; a second failure is told below, whatever its cause.
        failure = document_.Save(nullptr);
    }
    if (failure) {
        prompt_.Tell(*failure);
        // The paint did not reach the ROM (another writer, a full disk): it stays unsaved, with
        // its history, so that a step or closing the window still asks about it.
        return false;
    }
    // Reached only after a successful write, so the history is not lost while the paint is still
    // unsaved.
    document_.SetChanged(false, nullptr);
    editor_.ClearUndoHistory();
    return true;
}

// Drops unsaved paint by loading the frame again. It loads what the fields name, which differs
// from the frame on show if they were typed over.
void EditorCommands::Reload(const NavigatorFields& fields) {
    LoadAndDraw(fields);
    document_.SetChanged(false, nullptr);
    editor_.ClearUndoHistory();
}

// Brings the fields into range, loads the frame they name and shows the corrected values. It does
// not ask about unsaved paint: a caller has to do that first, as GoToIndex and Resize do.
void EditorCommands::Go(NavigatorFields& fields) {
    NormaliseNegative(fields.index);
    NormaliseNegative(fields.frame);
    const int index = FieldValue(fields.index);
    const int highest = HighestIndex(session_);
    if (index <= highest) {
        const int limit = FrameLimitOf(session_, index);
        // Frame 9 of a sprite whose limit is 5 becomes 5. The limit depends on the sprite, so the
        // index has to be known to be in range first.
        if (FieldValue(fields.frame) > limit) {
            fields.frame = CapFrameText(std::to_string(limit));
        }
    } else {
        fields.index = std::to_string(highest);
    }
    LoadAndDraw(fields);
    editor_.ClearUndoHistory();
    editor_.ResetSelectedColor(kWhiteScreenColour);
}

// True lets the caller go on. When the user declines to save before a step, the paint and its mark
// are still there, so the caller has to load over the one and clear the other, as GuardedStep
// does.
bool EditorCommands::OfferToSave(Before before, const NavigatorFields& fields) {
    if (!session_.Changed) {
        return true;
    }
    const std::uint16_t secondLine = before == Before::Step     ? 1204
                                     : before == Before::Import ? 1851
                                                                : 1850;
    switch (prompt_.Ask(Question(strings_, secondLine), Buttons::YesNo)) {
        case Answer::Yes:
            Save(fields);
            // A reload chosen during the save also clears the mark, and the caller may then go on.
            return !session_.Changed;
        case Answer::No:
            // An import reads the ROM into the frame: the edits go now, not behind its back.
            if (before == Before::Import) {
                Reload(fields);
            }
            return true;
        default:
            // Escape, or the question closed: the user stays with the paint.
            return false;
    }
}

void EditorCommands::GuardedStep(Step step, NavigatorFields& fields) {
    if (!OfferToSave(Before::Step, fields)) {
        return;
    }
    RunStep(step, fields);
    // The mark may still be set by paint the user chose not to save, which the step has just
    // replaced.
    document_.SetChanged(false, nullptr);
}

// Switches between numbering by game ID and by header slot while staying on the same sprite, whose
// number is translated first. Numbering by game ID needs a pointer table; without one the request
// counts as off. When the numbering in effect stays the same, or no ROM is loaded, only the
// setting is passed on.
void EditorCommands::SetIndexByGameId(bool byGameId, NavigatorFields& fields) {
    const bool before = IndexesByGameId(session_);
    const bool after = byGameId && HasPointerTable(session_.rom);
    if (before == after || !session_.rom.RomLoaded) {
        document_.SetIndexByGameId(byGameId);
        return;
    }
    if (!OfferToSave(Before::Step, fields)) {
        return;
    }
    // A sprite with several game IDs is shown under the first of them.
    const LoadedSprite& sprite = session_.sprite;
    // By game ID a header outside the block has no slot (its label reads "-"), which counts as 0.
    const int index = after ? (sprite.GameIds.empty() ? 0 : sprite.GameIds.front())
                            : sprite.HeaderSlot.value_or(0);
    // Comes after the number was worked out from the sprite on show and before Go, which reads the
    // index in the new numbering.
    document_.SetIndexByGameId(byGameId);
    fields.index = std::to_string(index);
    fields.frame = "0";
    Go(fields);
    document_.SetChanged(false, nullptr);
}

void EditorCommands::GoToIndex(std::uint8_t index, NavigatorFields& fields) {
    if (!OfferToSave(Before::Step, fields)) {
        return;
    }
    fields.index = std::to_string(index);
    // The frame on show may not exist in the other sprite, so a new index starts at frame 0.
    fields.frame = "0";
    Go(fields);
    document_.SetChanged(false, nullptr);
}

void EditorCommands::GoToFrame(std::uint8_t frame, NavigatorFields& fields) {
    if (!OfferToSave(Before::Step, fields)) {
        return;
    }
    fields.frame = std::to_string(frame);
    Go(fields);
    document_.SetChanged(false, nullptr);
}

// Steps to the next frame and paints the pixels of the one before over it, as one group of edits
// that stays unsaved.
void EditorCommands::CopyFrameToNext(NavigatorFields& fields) {
    const LoadedSprite& sprite = session_.sprite;
    // A copy, not a reference: the step loads the next frame into the same session buffers.
    const std::vector<std::uint8_t> pixels = sprite.Pixels;
    const auto index = sprite.DecodedIndex;
    const std::uint8_t frame = sprite.DecodedFrame;
    GuardedStep(Step::NextFrame, fields);
    // The step may not have happened: the user stayed with the paint, the last frame was reached
    // or the load failed. Pixels are copied only onto another frame of the same sprite with a
    // buffer of equal size.
    if (sprite.DecodedIndex != index || sprite.DecodedFrame == frame ||
        sprite.Pixels.size() != pixels.size()) {
        return;
    }
    SpriteDocument& document = document_;
    bool changed = false;
    {
        // The inner block ends the group before the mark and the undo state are set below.
        EditGroup group(document, nullptr);
        for (std::size_t i = 0; i < sprite.PixelCount(); ++i) {
            // Pixels that already match are left alone, so copying onto an identical frame does
            // not mark it as changed.
            if (sprite.Pixels[i] != pixels[i]) {
                document.PaintPixel(i, pixels[i], nullptr);
                changed = true;
            }
        }
    }
    if (changed) {
        document.SetChanged(true, nullptr);
        document.EnableUndoIfApplied(nullptr);
    }
}

// Moves one field by one and loads the result. At either end the value stays and the same frame is
// loaded again. It does not ask about unsaved paint; GuardedStep does that before calling it.
void EditorCommands::RunStep(Step step, NavigatorFields& fields) {
    prompt_.ClearSpriteView();
    const bool indexStep = step == Step::PreviousIndex || step == Step::NextIndex;
    std::string& field = indexStep ? fields.index : fields.frame;
    NormaliseNegative(fields.index);
    NormaliseNegative(fields.frame);
    if (field.empty()) {
        field = "0";
    }
    const int value = FieldValue(field);
    switch (step) {
        case Step::PreviousIndex:
        case Step::PreviousFrame:
            if (value > 0) {
                field = std::to_string(value - 1);
            }
            break;
        case Step::NextIndex:
            if (value < HighestIndex(session_)) {
                field = std::to_string(value + 1);
            }
            break;
        case Step::NextFrame:
            // The limit belongs to the sprite named in the index field, which was corrected above.
            if (value < FrameLimitOf(session_, FieldValue(fields.index))) {
                field = CapFrameText(std::to_string(value + 1));
            }
            break;
    }
    if (indexStep) {
        fields.frame = "0";
    }
    LoadAndDraw(fields);
    editor_.ClearUndoHistory();
    // A frame step keeps the selected colour, since the frames of a sprite share one palette.
    if (indexStep) {
        editor_.ResetSelectedColor(kWhiteScreenColour);
    }
}

void EditorCommands::ChangePalette(std::string_view paletteText, const NavigatorFields& fields) {
    // Has to come before the header number is read, because it may reload and so put another
    // sprite on show.
    if (!ConfirmRomUnchanged(fields)) {
        return;
    }
    // The header on show, not the field: the field may have been typed over since.
    const std::uint8_t spriteNumber = session_.sprite.HeaderIndex.value_or(0);
    const std::uint8_t number = AsByte(FieldValue(paletteText));
    auto outcome = document_.ChangePaletteNumber(spriteNumber, number, strings_);
    // Another program changed the header after the look above: the same question as then.
    if (outcome.message && !session_.romStamp) {
        // Forgets the first attempt, so a user who declines the second question is neither told of
        // its failure nor given its reload.
        outcome = {};
        if (ConfirmRomUnchanged(fields)) {
            outcome = document_.ChangePaletteNumber(spriteNumber, number, strings_);
        }
    }
    if (outcome.message) {
        prompt_.Tell(*outcome.message);
    }
    // Tested apart from the message, as an outcome can carry both.
    if (outcome.reload) {
        Reload(fields);
    }
}

// Without a ROM, or when the sizes cannot be read, the list comes back empty; in the second case
// the user has been told why.
EditorCommands::ResizeChoices EditorCommands::ResizeChoicesOfShownSprite() {
    ResizeChoices choices;
    if (!session_.rom.RomLoaded) {
        return choices;
    }
    try {
        choices.sizes = HeaderSizes(*session_.romView.For(session_.rom.strCurrentROM), session_);
    } catch (const KestrelError& error) {
        prompt_.Tell({Message::Icon::Critical, ProcedureFailureMessage(error, "ResizeSprite")});
        return choices;
    }
    const LoadedSprite& sprite = session_.sprite;
    for (std::size_t i = 0; i < choices.sizes.size(); ++i) {
        // If no size matches the sprite's own, current keeps its default.
        if (choices.sizes[i].width == sprite.WidthB && choices.sizes[i].height == sprite.HeightB) {
            choices.current = i;
        }
    }
    return choices;
}

void EditorCommands::Resize(std::int16_t width, std::int16_t height, NavigatorFields& fields) {
    // The resize starts from the frames in the ROM: unsaved paint is saved first or dropped.
    if (!OfferToSave(Before::Step, fields) || !ConfirmRomUnchanged(fields)) {
        return;
    }
    // Read after the checks above, which may have loaded a different sprite.
    const std::uint8_t index = session_.sprite.HeaderIndex.value_or(0);
    if (const auto refusal = document_.Resize(index, width, height, strings_)) {
        prompt_.Tell(*refusal);
    }
    // Runs after a refusal too: it reads the frame afresh from the ROM, and this is where paint
    // the user declined to save goes away.
    Go(fields);
    document_.SetChanged(false, nullptr);
}

}  // namespace kestrel
