#pragma once
// The seam between the display core and the window: the three drawn views receive whole
// images through DrawPixels. The window implements it (one scaled copy, each source pixel a
// solid block, top row first); tests replace it with a recorder.

#include <cstdint>
#include <span>

namespace kestrel {

enum class View { picViewSprite, picEditTile, picSelectPalette };

class ViewSink {
  public:
    virtual ~ViewSink() = default;
    // pixels: DIB pixels 0x00RRGGBB, the first width * height form a row-major image.
    // Never called with a width or height of 0 (the view then keeps its image).
    virtual void DrawPixels(std::span<const std::int32_t> pixels, View view, std::int32_t width,
                            std::int32_t height) = 0;
};

}  // namespace kestrel
