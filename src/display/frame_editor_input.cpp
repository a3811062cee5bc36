#include "display/frame_editor_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "display/drawing.h"
#include "rom/hex_format.h"

namespace kestrel {

namespace {

constexpr std::array<int, 12> kZoomSteps{2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32};

}  // namespace

int FittingZoom(std::int32_t width, std::int32_t height) {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
        if (static_cast<std::int64_t>(width) * *it <= kFrameFitSide &&
            static_cast<std::int64_t>(height) * *it <= kFrameFitSide) {
            return *it;
        }
    }
    return kMinFrameZoom;
}

int ZoomInStep(int zoom) {
    for (const int step : kZoomSteps) {
        if (step > zoom) {
            return step;
        }
    }
    return kMaxFrameZoom;
}

int ZoomOutStep(int zoom) {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
        if (*it < zoom) {
            return *it;
        }
    }
    return kMinFrameZoom;
}

std::optional<std::size_t> FramePixelIndex(const LoadedSprite& sprite, GridCell pixel) {
    if (TilesInFrame(sprite) == 0 || pixel.x < 0 || pixel.y < 0 ||
        pixel.x >= sprite.TileColumns * kTileSide || pixel.y >= sprite.TileRows * kTileSide) {
        return std::nullopt;
    }
    const std::int32_t tile = pixel.y / kTileSide * sprite.TileColumns + pixel.x / kTileSide;
    return static_cast<std::size_t>(tile) * kTilePixels +
           static_cast<std::size_t>(pixel.y % kTileSide * kTileSide + pixel.x % kTileSide);
}

FrameEditorInput::FrameEditorInput(SpriteDocument& document, SpriteEditor& editor,
                                   const DocumentObserver* source)
    : document_(document), editor_(editor), source_(source) {
    FitFrame();
}

void FrameEditorInput::SetZoom(int zoom) {
    zoom_ = std::clamp(zoom, kMinFrameZoom, kMaxFrameZoom);
}

void FrameEditorInput::FitFrame() {
    const LoadedSprite& sprite = document_.session.sprite;
    SetZoom(FittingZoom(sprite.TileColumns * kTileSide, sprite.TileRows * kTileSide));
}

std::optional<GridCell> FrameEditorInput::PixelAt(float x, float y) const {
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0f || y < 0.0f) {
        return std::nullopt;
    }
    const GridCell pixel{static_cast<std::int32_t>(std::min(x / static_cast<float>(zoom_), 1e6f)),
                         static_cast<std::int32_t>(std::min(y / static_cast<float>(zoom_), 1e6f))};
    if (!FramePixelIndex(document_.session.sprite, pixel)) {
        return std::nullopt;
    }
    return pixel;
}

void FrameEditorInput::ShowStatus(std::optional<GridCell> pixel) {
    const LoadedSprite& sprite = document_.session.sprite;
    const auto index = pixel ? FramePixelIndex(sprite, *pixel) : std::nullopt;
    status_ = index ? std::to_string(pixel->x) + ", " + std::to_string(pixel->y) + ": " +
                          Hex2(sprite.Pixels[*index])
                    : std::string();
}

void FrameEditorInput::PaintAt(GridCell pixel) {
    if (const auto index = FramePixelIndex(document_.session.sprite, pixel)) {
        document_.PaintPixel(*index, editor_.SelectedColor(), source_);
        painted_.push_back(pixel);
    }
}

void FrameEditorInput::MouseDown(std::int16_t button, float x, float y) {
    const auto pixel = PixelAt(x, y);
    if (!pixel) {
        return;
    }
    if (button == kRightButton) {
        const LoadedSprite& sprite = document_.session.sprite;
        editor_.SelectColour(sprite.Pixels[*FramePixelIndex(sprite, *pixel)]);
        return;
    }
    if (button != kLeftButton) {
        return;
    }
    document_.SetChanged(true, source_);
    document_.EnableUndoIfApplied(source_);
    PaintAt(*pixel);
    lastPainted_ = pixel;
    painting_ = true;
    ShowStatus(pixel);
}

void FrameEditorInput::MouseMove(std::int16_t /*buttons*/, float x, float y) {
    const auto pixel = PixelAt(x, y);
    if (painting_ && pixel && pixel != lastPainted_) {
        document_.EnableUndoIfApplied(source_);
        for (const GridCell& cell : StrokeLine(*lastPainted_, *pixel)) {
            PaintAt(cell);
        }
        lastPainted_ = pixel;
    }
    ShowStatus(pixel);
}

void FrameEditorInput::MouseUp(std::int16_t button, float /*x*/, float /*y*/) {
    if (button == kLeftButton && painting_) {
        painting_ = false;
        lastPainted_.reset();
        document_.EnableUndoIfApplied(source_);
    }
}

std::vector<GridCell> FrameEditorInput::TakePainted() {
    return std::exchange(painted_, {});
}

}  // namespace kestrel
