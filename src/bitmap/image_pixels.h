#pragma once
// A decoded file's pixels becoming the sprite's colour indices, for every format alike: a
// palette image by index or by colour, a colour image by colour. Paint programs rewrite a
// palette in their own order, so indices are trusted only where the file's palette is the
// sprite's own or the caller asks for them.

#include <cstdint>
#include <span>
#include <string>

#include "bitmap/image_format.h"

namespace kestrel {

// One entry of a file's palette.
struct FileColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool transparent = false;
};

// `indices` holds one palette index per pixel, rows top first, for picture.width x
// picture.height. The indices are taken as they are when the request asks for that or when the
// first 16 entries of `palette` reduce to the request's current colours; otherwise each pixel
// is matched by its entry's colour (a transparent entry is colour 0). Fills picture.tiles; the
// refusal when a pixel cannot be taken, else empty.
std::string TakeIndexedPixels(std::span<const std::uint8_t> indices,
                              std::span<const FileColour> palette, const PictureRequest& request,
                              DecodedPicture& picture);

// `rgba` holds red, green, blue and alpha of each pixel, rows top first; every pixel is matched
// by colour, a fully transparent one is colour 0. Fills picture.tiles; the refusal, else empty.
std::string TakeColourPixels(std::span<const std::uint8_t> rgba, const PictureRequest& request,
                             DecodedPicture& picture);

// The 16 stored colours (bit 15 clear) of a palette's first 16 entries into picture.colours.
void StoreColours(std::span<const FileColour> palette, DecodedPicture& picture);

}  // namespace kestrel
