#pragma once
// The frame being edited and its one history, shared by every window that shows it. Views
// change the frame only through these operations and learn about each other's changes from the
// observer calls; the view that made a change passes itself as source and is not told about it.

#include <cstdint>
#include <span>
#include <vector>

#include "display/undo_history.h"
#include "rom/rom_session.h"

namespace kestrel {

struct DocumentChange {
    enum class What : std::uint8_t { Pixels, Palette, Frame, ChangedFlag, History };
    What what = What::Pixels;
    std::int32_t tile = -1;  // the tile whose pixels changed, for What::Pixels
};

class DocumentObserver {
  public:
    virtual ~DocumentObserver() = default;
    virtual void DocumentChanged(const DocumentChange& change) = 0;
};

class SpriteDocument {
  public:
    SpriteDocument() = default;
    explicit SpriteDocument(RomSession initial) : session(std::move(initial)) {}
    SpriteDocument(const SpriteDocument&) = delete;
    SpriteDocument& operator=(const SpriteDocument&) = delete;

    // The open ROM and the loaded frame; readers look, writers go through the operations.
    RomSession session;

    void AddObserver(DocumentObserver& observer);
    void RemoveObserver(DocumentObserver& observer);

    // Writes one pixel of the frame and records it as the newest history entry. False (nothing
    // changed, nothing recorded) for an index outside the frame.
    bool PaintPixel(std::size_t index, std::uint8_t colour, const DocumentObserver* source);
    // Makes palette slot `slot` the stored colour `value` and records it. False for a slot
    // outside the palette.
    bool SetColour(std::size_t slot, std::int16_t value, const DocumentObserver* source);

    // Takes back or re-applies one entry, a group whole, and returns what was written, in the
    // order written; empty when the command is disabled or while a group is open. A step whose
    // place no longer exists in the frame is skipped.
    std::vector<HistoryStep> Undo(const DocumentObserver* source);
    std::vector<HistoryStep> Redo(const DocumentObserver* source);

    // The history changes only through the operations above and below.
    const UndoHistory& History() const { return history_; }
    // Forgets the history; the Undo and Redo commands follow.
    void ClearHistory(const DocumentObserver* source);
    // The enabling rule of the history, then the observers learn the commands' state.
    void EnableUndoIfApplied(const DocumentObserver* source);

    void SetChanged(bool changed, const DocumentObserver* source);
    // After the session loaded another frame (or reloaded this one).
    void FrameLoaded(const DocumentObserver* source);

  private:
    friend class EditGroup;

    bool Apply(const HistoryStep& step);
    // Writes the steps of an undo or redo, drops those whose place is gone, and tells.
    std::vector<HistoryStep> Replay(std::vector<HistoryStep> steps, const DocumentObserver* source);
    void Notify(const DocumentChange& change, const DocumentObserver* source);
    // Each tile and the palette once, however many of their places the steps wrote.
    void NotifySteps(std::span<const HistoryStep> steps, const DocumentObserver* source);
    void Record(const HistoryEntry& entry, const DocumentObserver* source);
    void ShowGroup(const DocumentObserver* source);
    void CloseGroup(const DocumentObserver* source);

    UndoHistory history_;
    std::vector<DocumentObserver*> observers_;
    // While an EditGroup is open: how many are nested, the changes they collected, and from
    // which of them on the observers have not been told.
    int groupDepth_ = 0;
    std::vector<HistoryEntry> groupChanges_;
    std::size_t groupShown_ = 0;
    // The history was cleared (another frame loaded) while the group was open: its changes
    // name places of a frame no longer there and are not recorded.
    bool groupOutdated_ = false;
};

// Collects every pixel and colour change made through the document while it lives into one
// history entry, recorded when it ends. The observers learn of the changes, each tile once, at
// Show and at the end. Groups opened inside it join it.
class EditGroup {
  public:
    EditGroup(SpriteDocument& document, const DocumentObserver* source);
    EditGroup(const EditGroup&) = delete;
    EditGroup& operator=(const EditGroup&) = delete;
    ~EditGroup();

    // Tells the observers about the changes made since the last Show, so that a stroke shows
    // while the button is still held.
    void Show();

  private:
    SpriteDocument& document_;
    const DocumentObserver* source_;
};

}  // namespace kestrel
