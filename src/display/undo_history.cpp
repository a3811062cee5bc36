/*
 * Keeps the changes of all entries in one flat buffer, cut into entries by a list of end
 * positions, with UndoPos_ as a cursor over them. Pushing cuts off what lies beyond the cursor and
 * appends; Undo moves it back and Redo forward. Both only return writes, which the caller has to
 * carry out.
 */
#include "display/undo_history.h"

namespace kestrel {

UndoHistory::UndoHistory() {
    changes_.reserve(kCapacity);
    ends_.reserve(kCapacity);
}

void UndoHistory::DropRedoableAndMakeRoom() {
    // The ends are cut first, because the last one kept tells how many changes stay.
    ends_.resize(static_cast<std::size_t>(UndoPos_));
    changes_.resize(ends_.empty() ? first_ : ends_.back());
    if (UndoPos_ < kCapacity) {
        ++UndoPos_;
        return;
    }
    // The oldest entry goes; its changes are given back only once they make up half the
    // buffer, so that dropping costs no more than recording did.
    first_ = ends_.front();
    // At capacity UndoPos_ stays as it is: one entry leaves at the front and one joins at the
    // back.
    ends_.erase(ends_.begin());
    if (first_ > changes_.size() / 2) {
        changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(first_));
        // Ends are positions in changes_, so they move with it: with single changes, 1000 of 1999
        // go at once and the end 1001 becomes 1.
        for (std::size_t& end : ends_) {
            end -= first_;
        }
        first_ = 0;
    }
}

void UndoHistory::Push(const HistoryEntry& entry) {
    PushGroup(std::span(&entry, 1));
}

void UndoHistory::PushGroup(std::span<const HistoryEntry> changes) {
    if (changes.empty()) {
        return;
    }
    DropRedoableAndMakeRoom();
    changes_.insert(changes_.end(), changes.begin(), changes.end());
    ends_.push_back(changes_.size());
    UndoTop_ = UndoPos_;
}

std::span<const HistoryEntry> UndoHistory::EntryChanges(std::int16_t k) const {
    const auto at = static_cast<std::size_t>(k);
    // Entries count from 1. With ends 2 and 5 and first_ 0, entry 2 covers positions 2 to 4.
    const std::size_t begin = at == 1 ? first_ : ends_[at - 2];
    return std::span(changes_).subspan(begin, ends_[at - 1] - begin);
}

void UndoHistory::EnableUndoIfApplied() {
    if (!undoEnabled_ && UndoPos_ > 0) {
        undoEnabled_ = true;
    }
}

std::vector<HistoryStep> UndoHistory::Undo() {
    if (!undoEnabled_ || UndoPos_ == 0) {
        return {};
    }
    redoEnabled_ = true;
    // Fetched before the cursor moves, as UndoPos_ is the number of the newest applied entry; Redo
    // moves first and then fetches.
    const auto changes = EntryChanges(UndoPos_);
    --UndoPos_;
    if (UndoPos_ == 0) {
        undoEnabled_ = false;
    }
    std::vector<HistoryStep> steps;
    steps.reserve(changes.size());
    // Last change first, so a place changed twice in one action ends at its value before it.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        steps.push_back({it->kind, it->index, it->oldValue});
    }
    return steps;
}

std::vector<HistoryStep> UndoHistory::Redo() {
    // UndoTop_ may be left over from before Clear, so the size of ends_ is tested too.
    if (!redoEnabled_ || UndoPos_ >= UndoTop_ ||
        static_cast<std::size_t>(UndoPos_) >= ends_.size()) {
        return {};
    }
    undoEnabled_ = true;
    ++UndoPos_;
    const auto changes = EntryChanges(UndoPos_);
    if (UndoPos_ == UndoTop_) {
        redoEnabled_ = false;
    }
    std::vector<HistoryStep> steps;
    steps.reserve(changes.size());
    for (const HistoryEntry& change : changes) {
        steps.push_back({change.kind, change.index, change.newValue});
    }
    return steps;
}

void UndoHistory::Clear() {
    UndoPos_ = 0;
    changes_.clear();
    ends_.clear();
    first_ = 0;
    undoEnabled_ = false;
    redoEnabled_ = false;
}

}  // namespace kestrel
