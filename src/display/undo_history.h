#pragma once
// The bounded, linear history of single-cell canvas edits behind Undo and Redo. An entry keeps
// the cell inside the canvas's tile and its colours before and after, not the tile itself, so
// the history is emptied whenever the canvas shows another tile.

#include <array>
#include <cstdint>
#include <optional>

namespace kestrel {

// One cell write of an undo or redo step: the cell becomes the current cell and takes colour.
struct HistoryStep {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t colour = 0;
};

class UndoHistory {
  public:
    static constexpr std::int16_t kCapacity = 1000;

    // Records an edit as the newest applied entry; entries that could have been redone are gone.
    // At capacity the oldest entry is dropped, so the newest 1000 stay undoable. Never allocates.
    void Push(std::uint8_t x, std::uint8_t y, std::uint8_t oldColour, std::uint8_t newColour);

    // Enables Undo if it is disabled and an entry is applied. Pushing alone never does: the
    // canvas applies this rule before its push and again when the button is released.
    void EnableUndoIfApplied();

    // The write that takes back the newest applied entry, or nullopt when Undo is disabled or
    // nothing is applied. Enables Redo; disables Undo when the oldest entry was taken back.
    std::optional<HistoryStep> Undo();
    // The write that re-applies the next entry, or nullopt when Redo is disabled or nothing is
    // left to redo. Enables Undo; disables Redo when the last entry was re-applied.
    std::optional<HistoryStep> Redo();

    // Forgets every entry and disables both commands.
    void Clear();

    std::int16_t UndoPos() const { return UndoPos_; }
    std::int16_t UndoTop() const { return UndoTop_; }
    bool UndoEnabled() const { return undoEnabled_; }
    bool RedoEnabled() const { return redoEnabled_; }

  private:
    static constexpr std::size_t kPositions = kCapacity + 1;

    // Entry k (1 <= k <= UndoTop) is UndoX[k], UndoY[k], UndoNew[k] and UndoOld[k - 1].
    std::array<std::int32_t, kPositions> UndoX_{};
    std::array<std::int32_t, kPositions> UndoY_{};
    std::array<std::uint8_t, kPositions> UndoOld_{};
    std::array<std::uint8_t, kPositions> UndoNew_{};
    std::int16_t UndoPos_ = 0;
    std::int16_t UndoTop_ = 0;
    bool undoEnabled_ = false;
    bool redoEnabled_ = false;
};

}  // namespace kestrel
