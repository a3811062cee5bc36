/*
 * Keeps the frame counter of a looping preview and makes the images it shows. The frame the
 * session already holds is drawn from its own buffers; another one is loaded into a scratch
 * session, so the caller's session stays as it was. Both image functions end in ImageOf, which
 * turns an empty pixel list into nullopt.
 */
#include "display/animation.h"

#include <algorithm>

#include "display/drawing.h"
#include "rom/sprite_load.h"

namespace kestrel {

void AnimationSequence::SetLimit(int limit) {
    // A negative limit counts as 0, a loop of frame 0 alone.
    limit_ = std::max(limit, 0);
    if (frame_ > limit_) {
        frame_ = 0;
    }
}

void AnimationSequence::Advance() {
    frame_ = frame_ >= limit_ ? 0 : frame_ + 1;
}

void AnimationSequence::SetFps(int fps) {
    fps_ = std::clamp(fps, kMinAnimationFps, kMaxAnimationFps);
}

int AnimationSequence::IntervalMs() const {
    // Adding half the divisor rounds to the nearest: 8 fps gives 1004 / 8 = 125 ms. The clamp in
    // SetFps keeps the divisor above 0.
    return (1000 + fps_ / 2) / fps_;
}

namespace {

std::optional<AnimationImage> ImageOf(const LoadedSprite& sprite) {
    std::vector<std::int32_t> pixels = FrameImage(sprite);
    if (pixels.empty()) {
        return std::nullopt;
    }
    return AnimationImage{sprite.TileColumns * 8, sprite.TileRows * 8, std::move(pixels)};
}

}  // namespace

std::optional<AnimationImage> AnimationFrame(const RomSession& session, std::uint8_t frame) {
    const LoadedSprite& sprite = session.sprite;
    if (!sprite.DecodedIndex) {
        return std::nullopt;
    }
    if (frame == sprite.DecodedFrame) {
        return ImageOf(sprite);
    }
    RomSession scratch = session;
    if (LoadSpriteStructure(scratch, *sprite.DecodedIndex, frame)) {
        return std::nullopt;
    }
    // Every frame of a sprite shares its palette, with the colours as edited.
    scratch.sprite.Palette = sprite.Palette;
    return ImageOf(scratch.sprite);
}

std::optional<AnimationImage> StoredFrameImage(const RomSession& session, std::uint8_t index,
                                               std::uint8_t frame) {
    // Only these four members are carried over, so edited pixels and colours cannot show in the
    // image.
    RomSession scratch;
    scratch.rom = session.rom;
    scratch.romView = session.romView;
    scratch.FrameLimits = session.FrameLimits;
    scratch.IndexByGameId = session.IndexByGameId;
    if (LoadSpriteStructure(scratch, index, frame)) {
        return std::nullopt;
    }
    return ImageOf(scratch.sprite);
}

}  // namespace kestrel
