/*
 * Copies the core image's packed rows into a Qt image that owns its own pixels, setting the top
 * byte of each to 0xFF for full opacity.
 */
#include "shell/frame_picture.h"

namespace kestrel {

QImage FramePicture(const AnimationImage& image) {
    QImage picture(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            line[x] =
                0xFF000000u |
                static_cast<QRgb>(image.pixels[static_cast<std::size_t>(y * image.width + x)]);
        }
    }
    return picture;
}

}  // namespace kestrel
