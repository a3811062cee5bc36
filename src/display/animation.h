#pragma once
// The animation preview without its window: which frame shows next and how long each shows,
// and the frames' images, the current one from the edited buffers, the others read afresh.

#include <cstdint>
#include <optional>
#include <vector>

#include "rom/rom_session.h"

namespace kestrel {

inline constexpr int kMinAnimationFps = 1;
inline constexpr int kMaxAnimationFps = 30;
inline constexpr int kDefaultAnimationFps = 8;

// Frames 0 ... limit in a loop at a chosen speed.
class AnimationSequence {
  public:
    void SetLimit(int limit);
    int Limit() const { return limit_; }
    int Frame() const { return frame_; }
    // The next frame, 0 after the limit.
    void Advance();
    void Restart() { frame_ = 0; }

    // Clamped to 1 ... 30 frames per second.
    void SetFps(int fps);
    int Fps() const { return fps_; }
    // Milliseconds each frame shows, rounded.
    int IntervalMs() const;

  private:
    int limit_ = 0;
    int frame_ = 0;
    int fps_ = kDefaultAnimationFps;
};

struct AnimationImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::int32_t> pixels;  // DIB pixels, row-major
};

// Frame `frame` of the sprite the session decoded last: its own buffers for the frame they hold
// (so unsaved paint shows), otherwise read from the ROM into a copy of the session, which the
// session never sees, drawn with the session's colours. nullopt when that frame cannot be read or
// has no tiles.
std::optional<AnimationImage> AnimationFrame(const RomSession& session, std::uint8_t frame);
// Frame `frame` of sprite `index` (in the session's numbering) as the ROM stores it, read into a
// copy of the session; nullopt when it cannot be read or has no tiles.
std::optional<AnimationImage> StoredFrameImage(const RomSession& session, std::uint8_t index,
                                               std::uint8_t frame);

}  // namespace kestrel
