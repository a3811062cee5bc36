#include "display/undo_history.h"

namespace kestrel {

UndoHistory::UndoHistory() {
    entries_.reserve(kCapacity);
}

void UndoHistory::Push(const HistoryEntry& entry) {
    entries_.resize(static_cast<std::size_t>(UndoPos_));
    if (UndoPos_ == kCapacity) {
        entries_.erase(entries_.begin());
    } else {
        ++UndoPos_;
    }
    entries_.push_back(entry);
    UndoTop_ = UndoPos_;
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
    const HistoryEntry& entry = entries_[static_cast<std::size_t>(UndoPos_)];
    if (UndoPos_ == 0) {
        undoEnabled_ = false;
    }
    return HistoryStep{entry.kind, entry.index, entry.oldValue};
}

std::optional<HistoryStep> UndoHistory::Redo() {
    if (!redoEnabled_ || UndoPos_ >= UndoTop_ ||
        static_cast<std::size_t>(UndoPos_) >= entries_.size()) {
        return std::nullopt;
    }
    undoEnabled_ = true;
    const HistoryEntry& entry = entries_[static_cast<std::size_t>(UndoPos_)];
    ++UndoPos_;
    if (UndoPos_ == UndoTop_) {
        redoEnabled_ = false;
    }
    return HistoryStep{entry.kind, entry.index, entry.newValue};
}

void UndoHistory::Clear() {
    UndoPos_ = 0;
    entries_.clear();
    undoEnabled_ = false;
    redoEnabled_ = false;
}

}  // namespace kestrel
