#include "display/undo_history.h"

#include <algorithm>

namespace kestrel {

void UndoHistory::Push(std::uint8_t x, std::uint8_t y, std::uint8_t oldColour,
                       std::uint8_t newColour) {
    if (UndoPos_ == kCapacity) {
        // Dropping entry 1 moves entries 2 ... 1000 one position down; the old colours sit one
        // position lower than the rest of their entry and move with them.
        std::copy(UndoX_.begin() + 2, UndoX_.end(), UndoX_.begin() + 1);
        std::copy(UndoY_.begin() + 2, UndoY_.end(), UndoY_.begin() + 1);
        std::copy(UndoNew_.begin() + 2, UndoNew_.end(), UndoNew_.begin() + 1);
        std::copy(UndoOld_.begin() + 1, UndoOld_.end() - 1, UndoOld_.begin());
    } else {
        ++UndoPos_;
    }
    UndoTop_ = UndoPos_;
    const auto pos = static_cast<std::size_t>(UndoPos_);
    UndoX_[pos] = x;
    UndoY_[pos] = y;
    UndoOld_[pos - 1] = oldColour;
    UndoNew_[pos] = newColour;
}

void UndoHistory::EnableUndoIfApplied() {
    if (!undoEnabled_ && UndoPos_ > 0) {
        undoEnabled_ = true;
    }
}

std::optional<HistoryStep> UndoHistory::Undo() {
    if (!undoEnabled_ || UndoPos_ == 0) {
        return std::nullopt;
    }
    redoEnabled_ = true;
    --UndoPos_;
    const auto pos = static_cast<std::size_t>(UndoPos_);
    const HistoryStep step{static_cast<std::uint8_t>(UndoX_[pos + 1]),
                           static_cast<std::uint8_t>(UndoY_[pos + 1]), UndoOld_[pos]};
    if (UndoPos_ == 0) {
        undoEnabled_ = false;
    }
    return step;
}

std::optional<HistoryStep> UndoHistory::Redo() {
    if (!redoEnabled_ || UndoPos_ >= UndoTop_) {
        return std::nullopt;
    }
    undoEnabled_ = true;
    ++UndoPos_;
    const auto pos = static_cast<std::size_t>(UndoPos_);
    const HistoryStep step{static_cast<std::uint8_t>(UndoX_[pos]),
                           static_cast<std::uint8_t>(UndoY_[pos]), UndoNew_[pos]};
    if (UndoPos_ == UndoTop_) {
        redoEnabled_ = false;
    }
    return step;
}

void UndoHistory::Clear() {
    UndoPos_ = 0;
    UndoX_.fill(0);
    UndoY_.fill(0);
    UndoOld_.fill(0);
    UndoNew_.fill(0);
    undoEnabled_ = false;
    redoEnabled_ = false;
}

}  // namespace kestrel
