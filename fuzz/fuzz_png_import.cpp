// Feeds arbitrary bytes, held in memory, to the PNG reader for frames and sheets of several
// sizes. Whatever the file says, nothing may crash or read outside its buffers; a picture that
// is taken must have the size asked for, and writing it out again and reading that back must
// give the same tiles and colours.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "bitmap/image_format.h"
#include "rom/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const kestrel::ImageFormat& png = kestrel::PngFormat();
    for (const auto& [w, h, frames] :
         {std::tuple<std::int64_t, std::int64_t, std::int64_t>{16, 32, 1},
          {8, 8, 1},
          {64, 64, 1},
          {16, 16, 4}}) {
        kestrel::PictureRequest request{w, h, frames, {}};
        for (std::size_t i = 0; i < request.currentColours.size(); ++i) {
            request.currentColours[i] = static_cast<std::uint8_t>(i * 37);
        }
        try {
            const kestrel::DecodedPicture picture = png.Decode(file, request);
            if (!picture.imageRefusal.empty()) {
                continue;
            }
            if (!kestrel::FitsRequest(picture.width, picture.height, request) ||
                picture.tiles.size() !=
                    static_cast<std::size_t>(picture.width * picture.height / 2)) {
                std::abort();
            }
            const auto again = png.Decode(
                png.Compose(picture.colours, picture.tiles, picture.width, picture.height),
                request);
            if (again.tiles != picture.tiles ||
                (picture.paletteRefusal.empty() && again.colours != picture.colours)) {
                std::abort();
            }
        } catch (const kestrel::KestrelError& error) {
            if (error.Kind() != kestrel::ErrorKind::InvalidBitmap) {
                std::abort();
            }
        }
    }
    return 0;
}
