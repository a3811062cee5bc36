#pragma once
// The open ROM, the frame being edited and its one history, shared by every window that shows
// them. They change only through the operations below (paint, colour, open, load, save, the
// ROM's own edits, the options); each tells every observer what changed, the view that made
// the change included: views draw what they are told, never their own change by hand. A view
// passes itself as source so that it can tell its own changes from the others'.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "display/undo_history.h"
#include "rom/message.h"
#include "rom/open_rom.h"
#include "rom/palette_change.h"
#include "rom/rom_session.h"
#include "rom/string_table.h"

namespace kestrel {

class DocumentObserver;

struct DocumentChange {
    // Opened: another ROM (its frame follows as Frame). Frame: the frame's buffers were read
    // anew (a load, a step, a reload). Saved: the frame went into the ROM. Rom: a palette number
    // or a size was written into the ROM's headers. Options: the numbering or the write policy.
    // Header: a load failed after it read the header records on show, the frame stays as it was.
    enum class What : std::uint8_t {
        Pixels,
        Palette,
        Frame,
        ChangedFlag,
        History,
        Opened,
        Saved,
        Rom,
        Options,
        Header
    };
    What what = What::Pixels;
    std::int32_t tile = -1;  // the tile whose pixels changed, for What::Pixels
    // The view whose operation it was; nullptr when no observer asked for it (the commands,
    // the frame editor's input).
    const DocumentObserver* source = nullptr;
};

class DocumentObserver {
  public:
    virtual ~DocumentObserver() = default;
    virtual void DocumentChanged(const DocumentChange& change) = 0;
};

class SpriteDocument {
  public:
    SpriteDocument() = default;
    explicit SpriteDocument(RomSession initial) : session_(std::move(initial)) {}
    SpriteDocument(const SpriteDocument&) = delete;
    SpriteDocument& operator=(const SpriteDocument&) = delete;

    // The open ROM and the loaded frame, for reading; they change through the operations only.
    const RomSession& Session() const { return session_; }

    void AddObserver(DocumentObserver& observer);
    void RemoveObserver(DocumentObserver& observer);

    // Writes one pixel of the frame and records it as the newest history entry. False (nothing
    // changed, nothing recorded) for an index outside the frame.
    bool PaintPixel(std::size_t index, std::uint8_t colour, const DocumentObserver* source);
    // The same without a history entry: the canvas's release and click paint the cell they end
    // on once more. The observers hear of it only when the pixel was another index.
    bool WritePixel(std::size_t index, std::uint8_t colour, const DocumentObserver* source);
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

    // Opens a ROM in place of the open one (its sprite 0, frame 0 loaded); when it opened, the
    // observers learn Opened and Frame. The outcomes are the ROM model's.
    OpenOutcome Open(const std::filesystem::path& romPath, const std::filesystem::path& profilePath,
                     const StringTable& strings);
    StructureOpenOutcome OpenByStructure(const std::filesystem::path& romPath,
                                         const StringTable& strings);
    // Reads frame `frame` of sprite `index` (a Go, a step, a reload), the ROM file's stamp taken
    // before the read, so that a change in between shows at the next check. Frame is told once
    // the whole frame was read; the failure message otherwise.
    std::optional<Message> LoadFrame(std::uint8_t index, std::uint8_t frame,
                                     const DocumentObserver* source);
    // Writes the frame's tiles (and its colours when edited) where they were read from; Saved
    // is told when they were written. The failure message otherwise.
    std::optional<Message> Save(const DocumentObserver* source);
    // The palette Change button's write into header `spriteNumber`, and the resize of sprite
    // `index`; Rom is told. The loaded frame stays as it was: the caller loads it again.
    PaletteChangeOutcome ChangePaletteNumber(std::uint8_t spriteNumber, std::uint8_t number,
                                             const StringTable& strings);
    std::optional<Message> Resize(std::uint8_t index, std::int16_t width, std::int16_t height,
                                  const StringTable& strings);
    // The options the window keeps: counting sprites by game ID, keeping the original file
    // beside a write. Options is told.
    void SetIndexByGameId(bool byGameId);
    void SetKeepOriginal(bool keep);

  private:
    friend class EditGroup;
    // The tests' way to set up, or disturb, a frame behind the operations' back.
    friend struct DocumentAccess;

    bool Apply(const HistoryStep& step);
    // Writes the steps of an undo or redo, drops those whose place is gone, and tells.
    std::vector<HistoryStep> Replay(std::vector<HistoryStep> steps, const DocumentObserver* source);
    void Notify(DocumentChange change, const DocumentObserver* source);
    // Each tile and the palette once, however many of their places the steps wrote.
    void NotifySteps(std::span<const HistoryStep> steps, const DocumentObserver* source);
    void Record(const HistoryEntry& entry, const DocumentObserver* source);
    void ShowGroup(const DocumentObserver* source);
    void CloseGroup(const DocumentObserver* source);

    RomSession session_;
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
