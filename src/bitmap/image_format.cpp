/*
 * Links the format types to the registered formats and holds the size rule for decoded pictures.
 * FitsRequest decides whether a picture's size suits a request, and SizeRefusal words the refusal
 * from the same request, so both must treat maxFrames alike.
 */
#include "bitmap/image_format.h"

#include "bitmap/image_formats.h"

namespace kestrel {

std::optional<ImageFileType> ImageFileTypeOf(const std::filesystem::path& file) {
    if (const ImageFormat* format = FormatOfName(file)) {
        return format->Description().type;
    }
    return std::nullopt;
}

const ImageFormat& FormatOf(ImageFileType type) {
    for (const ImageFormat* format : ImageFormats()) {
        if (format->Description().type == type) {
            return *format;
        }
    }
    // Reached only for a type that no registered format carries.
    return DefaultFormat();
}

// The frame itself is checked as well as the picture, so a request for a frame that is not
// tile-aligned fits no picture.
bool FitsRequest(std::int64_t width, std::int64_t height, const PictureRequest& request) {
    // Frames of whole tiles only: the pixels are laid out tile by tile.
    if (height != request.frameHeight || request.frameWidth <= 0 || request.frameWidth % 8 != 0 ||
        request.frameHeight <= 0 || request.frameHeight % 8 != 0) {
        return false;
    }
    // Zero or a negative maxFrames counts as a single frame too.
    if (request.maxFrames <= 1) {
        return width == request.frameWidth;
    }
    // With 16-pixel frames and maxFrames 4, a width of 48 fits as 3 frames, 40 fails the remainder
    // and 80 fails as 5 frames. The check above has ruled out a zero frameWidth, the divisor here.
    return width > 0 && width % request.frameWidth == 0 &&
           width / request.frameWidth <= request.maxFrames;
}

std::string SizeRefusal(const char* noun, std::int64_t width, std::int64_t height,
                        const PictureRequest& request) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string frame =
        std::to_string(request.frameWidth) + " x " + std::to_string(request.frameHeight);
    if (request.maxFrames <= 1) {
        return "The " + std::string(noun) + " is " + size + " pixels, the frame " + frame + ".";
    }
    return "The " + std::string(noun) + " is " + size +
           " pixels; a sheet of this sprite holds 1 to " + std::to_string(request.maxFrames) +
           " frames of " + frame + " side by side, so it is " +
           std::to_string(request.frameHeight) + " pixels high and a multiple of " +
           std::to_string(request.frameWidth) + " pixels wide, at most " +
           std::to_string(request.maxFrames * request.frameWidth) + ".";
}

}  // namespace kestrel
