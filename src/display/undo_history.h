#pragma once
// The bounded, linear history behind Undo and Redo. An entry names what it changed by its place
// in the frame (a pixel index into Pixels, or a palette slot), never by the canvas's tile, so
// edits made in any view of the frame share one history. An entry is one user action: a single
// change (the main canvas records one per cell) or a group of them (a stroke, a fill, a paste),
// taken back and forth whole.

#include <cstdint>
#include <span>
#include <vector>

namespace kestrel {

// One change: a pixel of the frame, or one of the sprite's 16 colours.
struct HistoryEntry {
    enum class Kind : std::uint8_t { Pixel, Colour };
    Kind kind = Kind::Pixel;
    std::uint32_t index = 0;  // into Pixels, or the palette slot
    std::uint16_t oldValue = 0;
    std::uint16_t newValue = 0;
};

// One write of an undo or redo step: the place takes value.
struct HistoryStep {
    HistoryEntry::Kind kind = HistoryEntry::Kind::Pixel;
    std::uint32_t index = 0;
    std::uint16_t value = 0;
};

class UndoHistory {
  public:
    static constexpr std::int16_t kCapacity = 1000;

    UndoHistory();

    // Records an edit as the newest applied entry; entries that could have been redone are gone.
    // At capacity the oldest entry is dropped, so the newest 1000 stay undoable. A single change
    // never allocates.
    void Push(const HistoryEntry& entry);
    // Records the changes of one action, in the order they were made, as one entry. An empty
    // group records nothing.
    void PushGroup(std::span<const HistoryEntry> changes);

    // Enables Undo if it is disabled and an entry is applied. Pushing alone never does: the
    // canvas applies this rule before its push and again when the button is released.
    void EnableUndoIfApplied();

    // The writes that take back the newest applied entry, last change first; empty when Undo is
    // disabled or nothing is applied. Enables Redo; disables Undo when the oldest entry was
    // taken back.
    std::vector<HistoryStep> Undo();
    // The writes that re-apply the next entry, in their first order; empty when Redo is disabled
    // or nothing is left to redo. Enables Undo; disables Redo when the last entry was re-applied.
    std::vector<HistoryStep> Redo();

    // Forgets every entry and disables both commands.
    void Clear();

    std::int16_t UndoPos() const { return UndoPos_; }
    std::int16_t UndoTop() const { return UndoTop_; }
    bool UndoEnabled() const { return undoEnabled_; }
    bool RedoEnabled() const { return redoEnabled_; }

  private:
    void DropRedoableAndMakeRoom();
    std::span<const HistoryEntry> EntryChanges(std::int16_t k) const;

    // The changes of all entries one after another from first_ on (those before it belonged to
    // dropped entries); ends_[k - 1] is where entry k's changes end. The first UndoPos_ entries
    // are applied, up to UndoTop_ can be redone. UndoTop_ keeps its value through Clear, as Redo
    // is disabled until the next push anyway.
    std::vector<HistoryEntry> changes_;
    std::vector<std::size_t> ends_;
    std::size_t first_ = 0;
    std::int16_t UndoPos_ = 0;
    std::int16_t UndoTop_ = 0;
    bool undoEnabled_ = false;
    bool redoEnabled_ = false;
};

}  // namespace kestrel
