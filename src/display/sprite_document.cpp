#include "display/sprite_document.h"

#include <algorithm>

#include "display/drawing.h"

namespace kestrel {

void SpriteDocument::AddObserver(DocumentObserver& observer) {
    observers_.push_back(&observer);
}

void SpriteDocument::RemoveObserver(DocumentObserver& observer) {
    std::erase(observers_, &observer);
}

void SpriteDocument::Notify(const DocumentChange& change, const DocumentObserver* source) {
    // An observer may add or remove observers while it is told; it sees the list as it was.
    const std::vector<DocumentObserver*> told = observers_;
    for (DocumentObserver* observer : told) {
        if (observer != source && std::ranges::find(observers_, observer) != observers_.end()) {
            observer->DocumentChanged(change);
        }
    }
}

void SpriteDocument::NotifyStep(const HistoryStep& step, const DocumentObserver* source) {
    if (step.kind == HistoryEntry::Kind::Colour) {
        Notify({DocumentChange::What::Palette}, source);
    } else {
        Notify({DocumentChange::What::Pixels, static_cast<std::int32_t>(step.index / kTilePixels)},
               source);
    }
}

bool SpriteDocument::PaintPixel(std::size_t index, std::uint8_t colour,
                                const DocumentObserver* source) {
    LoadedSprite& sprite = session.sprite;
    if (index >= sprite.PixelCount()) {
        return false;
    }
    const std::uint8_t old = sprite.Pixels[index];
    sprite.Pixels[index] = colour;
    history_.Push({HistoryEntry::Kind::Pixel, static_cast<std::uint32_t>(index), old, colour});
    NotifyStep({HistoryEntry::Kind::Pixel, static_cast<std::uint32_t>(index), colour}, source);
    return true;
}

bool SpriteDocument::SetColour(std::size_t slot, std::int16_t value,
                               const DocumentObserver* source) {
    LoadedSprite& sprite = session.sprite;
    if (slot >= sprite.Palette.size()) {
        return false;
    }
    const auto old = static_cast<std::uint16_t>(sprite.Palette[slot]);
    sprite.Palette[slot] = value;
    sprite.PaletteEdited = true;
    history_.Push({HistoryEntry::Kind::Colour, static_cast<std::uint32_t>(slot), old,
                   static_cast<std::uint16_t>(value)});
    NotifyStep({HistoryEntry::Kind::Colour, static_cast<std::uint32_t>(slot),
                static_cast<std::uint16_t>(value)},
               source);
    return true;
}

bool SpriteDocument::Apply(const HistoryStep& step) {
    LoadedSprite& sprite = session.sprite;
    if (step.kind == HistoryEntry::Kind::Colour) {
        if (step.index >= sprite.Palette.size()) {
            return false;
        }
        sprite.Palette[step.index] = static_cast<std::int16_t>(step.value);
        sprite.PaletteEdited = true;
        return true;
    }
    if (step.index >= sprite.PixelCount()) {
        return false;
    }
    sprite.Pixels[step.index] = static_cast<std::uint8_t>(step.value);
    return true;
}

std::optional<HistoryStep> SpriteDocument::Undo(const DocumentObserver* source) {
    const auto step = history_.Undo();
    if (step && Apply(*step)) {
        NotifyStep(*step, source);
    }
    Notify({DocumentChange::What::History}, source);
    return step;
}

std::optional<HistoryStep> SpriteDocument::Redo(const DocumentObserver* source) {
    const auto step = history_.Redo();
    if (step && Apply(*step)) {
        NotifyStep(*step, source);
    }
    Notify({DocumentChange::What::History}, source);
    return step;
}

void SpriteDocument::ClearHistory(const DocumentObserver* source) {
    history_.Clear();
    Notify({DocumentChange::What::History}, source);
}

void SpriteDocument::EnableUndoIfApplied(const DocumentObserver* source) {
    history_.EnableUndoIfApplied();
    Notify({DocumentChange::What::History}, source);
}

void SpriteDocument::SetChanged(bool changed, const DocumentObserver* source) {
    session.Changed = changed;
    Notify({DocumentChange::What::ChangedFlag}, source);
}

void SpriteDocument::FrameLoaded(const DocumentObserver* source) {
    Notify({DocumentChange::What::Frame}, source);
}

}  // namespace kestrel
