/*
 * Applies edits to the session and then tells the observers what changed. Recorded edits pass
 * through Record, which pushes a history entry and notifies at once or, inside an EditGroup, holds
 * both back until the group is shown or closed. Undo and redo take steps from the history, write
 * them with Apply and report through the same NotifySteps. Opening, loading, saving and resizing
 * are left to the ROM functions working on the shared session, and the methods here choose the
 * notice to send afterwards.
 */
#include "display/sprite_document.h"

#include <algorithm>

#include "display/drawing.h"
#include "rom/rom_operations.h"
#include "rom/sprite_resize.h"

namespace kestrel {

void SpriteDocument::AddObserver(DocumentObserver& observer) {
    // Kept as a plain pointer without ownership, so an observer has to remove itself before it is
    // destroyed.
    observers_.push_back(&observer);
}

void SpriteDocument::RemoveObserver(DocumentObserver& observer) {
    std::erase(observers_, &observer);
}

void SpriteDocument::Notify(DocumentChange change, const DocumentObserver* source) {
    change.source = source;
    // An observer may add or remove observers while it is told; one removed is told no more.
    const std::vector<DocumentObserver*> told = observers_;
    // Observers added during the loop are not in the copy and miss this change.
    for (DocumentObserver* observer : told) {
        if (std::ranges::find(observers_, observer) != observers_.end()) {
            observer->DocumentChanged(change);
        }
    }
}

void SpriteDocument::NotifySteps(std::span<const HistoryStep> steps,
                                 const DocumentObserver* source) {
    std::vector<std::int32_t> tiles;
    bool palette = false;
    for (const HistoryStep& step : steps) {
        if (step.kind == HistoryEntry::Kind::Colour) {
            palette = true;
        } else {
            // Pixels are stored tile after tile, so the quotient is the tile: with 64 pixels a
            // tile, index 130 lies in tile 2.
            tiles.push_back(static_cast<std::int32_t>(step.index / kTilePixels));
        }
    }
    // unique drops only neighbouring repeats, hence the sort: 5, 2, 5 becomes 2, 5, 5 and then 2,
    // 5.
    std::sort(tiles.begin(), tiles.end());
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
    if (palette) {
        Notify({DocumentChange::What::Palette}, source);
    }
    for (const std::int32_t tile : tiles) {
        Notify({DocumentChange::What::Pixels, tile}, source);
    }
}

void SpriteDocument::Record(const HistoryEntry& entry, const DocumentObserver* source) {
    // The caller has already written the value into the session; inside a group only the history
    // entry and the notice wait.
    if (groupDepth_ > 0) {
        groupChanges_.push_back(entry);
        return;
    }
    history_.Push(entry);
    const HistoryStep step{entry.kind, entry.index, entry.newValue};
    NotifySteps(std::span(&step, 1), source);
}

void SpriteDocument::ShowGroup(const DocumentObserver* source) {
    std::vector<HistoryStep> steps;
    // groupShown_ must not exceed the number of changes, or this unsigned difference would wrap;
    // CloseGroup resets both together.
    steps.reserve(groupChanges_.size() - groupShown_);
    for (std::size_t i = groupShown_; i < groupChanges_.size(); ++i) {
        const HistoryEntry& change = groupChanges_[i];
        steps.push_back({change.kind, change.index, change.newValue});
    }
    // Moved forward before the notices go out, so an observer that triggers another Show does not
    // get the same changes twice.
    groupShown_ = groupChanges_.size();
    NotifySteps(steps, source);
}

void SpriteDocument::CloseGroup(const DocumentObserver* source) {
    // Only the outermost group goes on from here; an inner one leaves its changes in the shared
    // list.
    if (--groupDepth_ > 0) {
        return;
    }
    // The observers are told whether or not the group is outdated; that flag only keeps the
    // changes out of the history.
    ShowGroup(source);
    if (!groupOutdated_) {
        history_.PushGroup(groupChanges_);
    }
    groupChanges_.clear();
    groupShown_ = 0;
    groupOutdated_ = false;
}

bool SpriteDocument::PaintPixel(std::size_t index, std::uint8_t colour,
                                const DocumentObserver* source) {
    LoadedSprite& sprite = session_.sprite;
    if (index >= sprite.PixelCount()) {
        return false;
    }
    // Read before the write, because undo needs it. Painting the colour already there still
    // records an entry, unlike WritePixel.
    const std::uint8_t old = sprite.Pixels[index];
    sprite.Pixels[index] = colour;
    Record({HistoryEntry::Kind::Pixel, static_cast<std::uint32_t>(index), old, colour}, source);
    return true;
}

bool SpriteDocument::WritePixel(std::size_t index, std::uint8_t colour,
                                const DocumentObserver* source) {
    LoadedSprite& sprite = session_.sprite;
    if (index >= sprite.PixelCount()) {
        return false;
    }
    if (sprite.Pixels[index] != colour) {
        sprite.Pixels[index] = colour;
        Notify({DocumentChange::What::Pixels, static_cast<std::int32_t>(index / kTilePixels)},
               source);
    }
    return true;
}

bool SpriteDocument::SetColour(std::size_t slot, std::int16_t value,
                               const DocumentObserver* source) {
    LoadedSprite& sprite = session_.sprite;
    if (slot >= sprite.Palette.size()) {
        return false;
    }
    // The cast keeps the 16 bits of the signed colour: -1 is recorded as 65535, and Apply casts it
    // back to -1.
    const auto old = static_cast<std::uint16_t>(sprite.Palette[slot]);
    sprite.Palette[slot] = value;
    sprite.PaletteEdited = true;
    Record({HistoryEntry::Kind::Colour, static_cast<std::uint32_t>(slot), old,
            static_cast<std::uint16_t>(value)},
           source);
    return true;
}

// Writes one step without recording or notifying, which Replay relies on: recording here would
// turn each undo into a new entry. The place is checked against the frame loaded now.
bool SpriteDocument::Apply(const HistoryStep& step) {
    LoadedSprite& sprite = session_.sprite;
    if (step.kind == HistoryEntry::Kind::Colour) {
        if (step.index >= sprite.Palette.size()) {
            return false;
        }
        sprite.Palette[step.index] = static_cast<std::int16_t>(step.value);
        // Set on undo as well, even when the step brings back the colour that was loaded.
        sprite.PaletteEdited = true;
        return true;
    }
    if (step.index >= sprite.PixelCount()) {
        return false;
    }
    sprite.Pixels[step.index] = static_cast<std::uint8_t>(step.value);
    return true;
}

std::vector<HistoryStep> SpriteDocument::Replay(std::vector<HistoryStep> steps,
                                                const DocumentObserver* source) {
    // The predicate does the writing: Apply runs once for each step, and the steps it refuses drop
    // out, so the notices and the result name only what was written.
    std::erase_if(steps, [this](const HistoryStep& step) { return !Apply(step); });
    NotifySteps(steps, source);
    // Sent even when no step is left, so that observers can refresh the state of the Undo and Redo
    // commands.
    Notify({DocumentChange::What::History}, source);
    return steps;
}

std::vector<HistoryStep> SpriteDocument::Undo(const DocumentObserver* source) {
    // An action still going on (a stroke with the button held) is not yet an entry to go back
    // behind.
    if (groupDepth_ > 0) {
        return {};
    }
    return Replay(history_.Undo(), source);
}

std::vector<HistoryStep> SpriteDocument::Redo(const DocumentObserver* source) {
    if (groupDepth_ > 0) {
        return {};
    }
    return Replay(history_.Redo(), source);
}

void SpriteDocument::ClearHistory(const DocumentObserver* source) {
    history_.Clear();
    // Assigned rather than only set: with no group open it becomes false, and the next group is
    // recorded normally.
    groupOutdated_ = groupDepth_ > 0;
    Notify({DocumentChange::What::History}, source);
}

void SpriteDocument::EnableUndoIfApplied(const DocumentObserver* source) {
    history_.EnableUndoIfApplied();
    Notify({DocumentChange::What::History}, source);
}

void SpriteDocument::SetChanged(bool changed, const DocumentObserver* source) {
    session_.Changed = changed;
    Notify({DocumentChange::What::ChangedFlag}, source);
}

OpenOutcome SpriteDocument::Open(const std::filesystem::path& romPath,
                                 const std::filesystem::path& profilePath,
                                 const StringTable& strings) {
    OpenOutcome outcome = OpenRom(session_, romPath, profilePath, strings);
    // Any other outcome sends no notice from here; the caller learns of it from the returned
    // value.
    if (outcome.kind == OpenOutcome::Kind::Opened) {
        Notify({DocumentChange::What::Opened}, nullptr);
        Notify({DocumentChange::What::Frame}, nullptr);
    }
    return outcome;
}

StructureOpenOutcome SpriteDocument::OpenByStructure(const std::filesystem::path& romPath,
                                                     const StringTable& strings) {
    StructureOpenOutcome found = OpenRomByStructure(session_, romPath, strings);
    if (found.open.kind == OpenOutcome::Kind::Opened) {
        Notify({DocumentChange::What::Opened}, nullptr);
        Notify({DocumentChange::What::Frame}, nullptr);
    }
    return found;
}

std::optional<Message> SpriteDocument::LoadFrame(std::uint8_t index, std::uint8_t frame,
                                                 const DocumentObserver* source) {
    session_.romStamp = StampOf(session_.rom.strCurrentROM);
    auto failure = LoadSpriteStructure(session_, index, frame);
    // Without a loaded ROM no notice goes out, and a failure reaches only the caller.
    if (session_.rom.RomLoaded) {
        // A load that fails after the header was read still shows that header.
        Notify({failure ? DocumentChange::What::Header : DocumentChange::What::Frame}, source);
    }
    return failure;
}

std::optional<Message> SpriteDocument::Save(const DocumentObserver* source) {
    auto failure = SaveSprite(session_, session_.sprite.GraphicsOffset);
    if (!failure) {
        Notify({DocumentChange::What::Saved}, source);
    }
    return failure;
}

PaletteChangeOutcome SpriteDocument::ChangePaletteNumber(std::uint8_t spriteNumber,
                                                         std::uint8_t number,
                                                         const StringTable& strings) {
    PaletteChangeOutcome outcome = ChangePalette(session_, spriteNumber, number, strings);
    // Sent whatever the outcome, so the notice alone does not prove that a write took place; the
    // returned outcome tells. Resize does the same.
    Notify({DocumentChange::What::Rom}, nullptr);
    return outcome;
}

std::optional<Message> SpriteDocument::Resize(std::uint8_t index, std::int16_t width,
                                              std::int16_t height, const StringTable& strings) {
    auto refusal = ResizeSprite(session_, index, width, height, strings);
    Notify({DocumentChange::What::Rom}, nullptr);
    return refusal;
}

void SpriteDocument::SetIndexByGameId(bool byGameId) {
    session_.IndexByGameId = byGameId;
    Notify({DocumentChange::What::Options}, nullptr);
}

void SpriteDocument::SetKeepOriginal(bool keep) {
    session_.writes.keepOriginal = keep;
    Notify({DocumentChange::What::Options}, nullptr);
}

EditGroup::EditGroup(SpriteDocument& document, const DocumentObserver* source)
    : document_(document), source_(source) {
    // A count rather than a flag, so that an inner group's end does not close the outer one.
    ++document_.groupDepth_;
}

EditGroup::~EditGroup() {
    // The notices still pending carry the source of the group that ends last.
    document_.CloseGroup(source_);
}

void EditGroup::Show() {
    // The list is shared, so this also shows changes that an enclosing group collected before.
    document_.ShowGroup(source_);
}

}  // namespace kestrel
