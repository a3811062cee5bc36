#pragma once
// The frame being edited and its one history, shared by every window that shows it. Views
// change the frame only through these operations and learn about each other's changes from the
// observer calls; the view that made a change passes itself as source and is not told about it.

#include <cstdint>
#include <optional>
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

    // Takes back or re-applies one entry and returns what was written, nullopt when the command
    // is disabled. A step whose place no longer exists in the frame is skipped.
    std::optional<HistoryStep> Undo(const DocumentObserver* source);
    std::optional<HistoryStep> Redo(const DocumentObserver* source);

    UndoHistory& History() { return history_; }
    const UndoHistory& History() const { return history_; }
    // Forgets the history; the Undo and Redo commands follow.
    void ClearHistory(const DocumentObserver* source);
    // The enabling rule of the history, then the observers learn the commands' state.
    void EnableUndoIfApplied(const DocumentObserver* source);

    void SetChanged(bool changed, const DocumentObserver* source);
    // After the session loaded another frame (or reloaded this one).
    void FrameLoaded(const DocumentObserver* source);

  private:
    bool Apply(const HistoryStep& step);
    void Notify(const DocumentChange& change, const DocumentObserver* source);
    void NotifyStep(const HistoryStep& step, const DocumentObserver* source);

    UndoHistory history_;
    std::vector<DocumentObserver*> observers_;
};

}  // namespace kestrel
