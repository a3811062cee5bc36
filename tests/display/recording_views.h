#pragma once
// A frame made in code and a view sink that keeps every image handed to it.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/views.h"
#include "rom/rom_session.h"

namespace kestrel::test {

struct DrawnImage {
    View view;
    std::int32_t width;
    std::int32_t height;
    std::vector<std::int32_t> pixels;
};

class RecordingViews : public ViewSink {
  public:
    void DrawPixels(std::span<const std::int32_t> pixels, View view, std::int32_t width,
                    std::int32_t height) override {
        images.push_back({view, width, height, {pixels.begin(), pixels.end()}});
    }
    int Count(View view) const {
        return static_cast<int>(std::count_if(
            images.begin(), images.end(), [view](const DrawnImage& d) { return d.view == view; }));
    }

    std::vector<DrawnImage> images;
};

// Sixteen colours that differ in every conversion: colour i has red i, green 31 - i, blue 2i.
inline std::array<std::int16_t, 16> DistinctPalette() {
    std::array<std::int16_t, 16> palette{};
    for (int i = 0; i < 16; ++i) {
        palette[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(i | (31 - i) << 5 | (2 * i) << 10);
    }
    return palette;
}

// An open ROM with a zero-filled frame of columns x rows tiles, buffers of N + 1 elements.
inline RomSession FrameSession(std::int32_t columns, std::int32_t rows) {
    RomSession session;
    session.rom.strCurrentROM = "sprites.gba";
    session.rom.RomLoaded = true;
    const auto n = static_cast<std::size_t>(std::max(columns, 0) * std::max(rows, 0) * 64);
    session.sprite.TileColumns = columns;
    session.sprite.TileRows = rows;
    session.sprite.Pixels.assign(n + 1, 0);
    session.sprite.Palette = DistinctPalette();
    return session;
}

}  // namespace kestrel::test
