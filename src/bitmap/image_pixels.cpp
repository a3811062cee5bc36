/*
 * Turns decoded file pixels into the sprite's 4-bit tile data. Both entry points build the
 * sprite's colour table from the request, then walk the picture in reading order, settle each
 * pixel to an index from 0 to 15 and pack it into picture.tiles. Width and height of the picture
 * must be set beforehand, since they size the tile buffer and locate each pixel. The first pixel
 * that cannot be taken ends the walk, and its explanation is the result. Storing the file's own
 * palette is a separate step that touches only picture.colours.
 */
#include "bitmap/image_pixels.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "rom/gba_color.h"

namespace kestrel {

namespace {

constexpr std::size_t kColours = 16;

std::string Position(std::int64_t x, std::int64_t y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Seven characters and the terminator fit the 8 bytes, as each component is a byte and prints as
// two digits.
std::string HexColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02X%02X%02X", red, green, blue);
    return text.data();
}

// The sprite's colours as the ROM holds them, bit 15 aside; a colour met twice is its lowest
// index.
class SpriteColours {
  public:
    explicit SpriteColours(const PictureRequest& request) {
        for (std::size_t c = 0; c < kColours; ++c) {
            // Low byte first: the bytes 1F 80 make 0x801F, masked to 0x001F. Without the mask a
            // colour stored with bit 15 set would not match the same colour from a file.
            stored_[c] = static_cast<std::uint16_t>(
                (request.currentColours[2 * c] | (request.currentColours[2 * c + 1] << 8)) &
                0x7FFF);
        }
    }

    // Compares after reduction to the stored form, so file colours that reduce to the same value
    // match the same entry. Where the sprite repeats a colour, the higher index can never come
    // back from here; only taking the indices as they are keeps it.
    std::optional<std::uint8_t> IndexOf(std::uint8_t red, std::uint8_t green,
                                        std::uint8_t blue) const {
        const auto found =
            std::find(stored_.begin(), stored_.end(), GbaColorOfRgb(red, green, blue));
        if (found == stored_.end()) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(found - stored_.begin());
    }

    // Order matters as well as content: the same colours shuffled are not the same palette.
    // Entries after the sixteenth are ignored, and a shorter palette never counts as the same,
    // which sends its pixels to colour matching.
    bool SameAs(std::span<const FileColour> palette) const {
        if (palette.size() < kColours) {
            return false;
        }
        for (std::size_t c = 0; c < kColours; ++c) {
            if (GbaColorOfRgb(palette[c].red, palette[c].green, palette[c].blue) != stored_[c]) {
                return false;
            }
        }
        return true;
    }

  private:
    std::array<std::uint16_t, kColours> stored_{};
};

// Tiles are 8 x 8 pixels, 32 bytes each, two pixels a byte with the left one in the low nibble. In
// a picture 16 wide, pixel (9, 10) lies in tile 1 * 2 + 1 = 3, at byte 3 * 32 + 2 * 4 + 0 = 104,
// high nibble. The index must be below 16 or it would spill into the neighbouring pixel, and the
// width must be a multiple of 8 for the tile count per row to hold.
void PutPixel(DecodedPicture& picture, std::int64_t x, std::int64_t y, std::uint8_t index) {
    const std::int64_t tile = (y / 8) * (picture.width / 8) + x / 8;
    const auto at = static_cast<std::size_t>(tile * 32 + (y % 8) * 4 + (x % 8) / 2);
    std::uint8_t& b = picture.tiles[at];
    b = x % 2 == 0 ? static_cast<std::uint8_t>((b & 0xF0) | index)
                   : static_cast<std::uint8_t>((b & 0x0F) | (index << 4));
}

std::string NotInPalette(std::int64_t x, std::int64_t y, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue) {
    return Position(x, y) + " has colour " + HexColour(red, green, blue) +
           ", which is not in the sprite's palette.";
}

// Runs `take(x, y)` on each pixel in reading order until one gives a refusal.
template <typename Take>
std::string EachPixel(DecodedPicture& picture, Take take) {
    // Half a byte per pixel: 16 x 16 pixels take 128 bytes, which is four tiles.
    picture.tiles.assign(static_cast<std::size_t>(picture.width * picture.height / 2), 0);
    for (std::int64_t y = 0; y < picture.height; ++y) {
        for (std::int64_t x = 0; x < picture.width; ++x) {
            if (std::string refusal = take(x, y); !refusal.empty()) {
                // A refused picture keeps no half-filled tiles.
                picture.tiles.clear();
                return refusal;
            }
        }
    }
    return {};
}

}  // namespace

std::string TakeIndexedPixels(std::span<const std::uint8_t> indices,
                              std::span<const FileColour> palette, const PictureRequest& request,
                              DecodedPicture& picture) {
    const SpriteColours sprite(request);
    const auto indexAt = [&](std::int64_t x, std::int64_t y) {
        return indices[static_cast<std::size_t>(y * picture.width + x)];
    };
    // The caller's wish comes first; the palettes are compared only without it.
    if (request.byIndex || sprite.SameAs(palette)) {
        return EachPixel(picture, [&](std::int64_t x, std::int64_t y) -> std::string {
            const std::uint8_t index = indexAt(x, y);
            // Possible even when the palettes agree, because only the first 16 entries were
            // compared and a file may hold more.
            if (index >= kColours) {
                return Position(x, y) + " uses palette index " + std::to_string(index) +
                       "; a sprite has colours 0 to 15 only.";
            }
            PutPixel(picture, x, y, index);
            return {};
        });
    }
    return EachPixel(picture, [&](std::int64_t x, std::int64_t y) -> std::string {
        const std::uint8_t index = indexAt(x, y);
        // Must come before the look-up below, which does not check its index.
        if (index >= palette.size()) {
            return Position(x, y) + " uses palette index " + std::to_string(index) +
                   ", which the file's palette of " + std::to_string(palette.size()) +
                   " colours does not hold.";
        }
        const FileColour& colour = palette[index];
        // Tested before the colour, so a transparent entry is accepted even if its colour is not
        // in the sprite's palette.
        if (colour.transparent) {
            PutPixel(picture, x, y, 0);  // the games draw colour 0 as transparent
            return {};
        }
        const auto matched = sprite.IndexOf(colour.red, colour.green, colour.blue);
        if (!matched) {
            // Unlike a colour image, a palette file has two other ways in.
            return NotInPalette(x, y, colour.red, colour.green, colour.blue) +
                   " To make the file's palette the sprite's and take its indices, import the "
                   "palette with the image (--image --palette); to take the indices as they "
                   "are, import by index (--by-index).";
        }
        PutPixel(picture, x, y, *matched);
        return {};
    });
}

std::string TakeColourPixels(std::span<const std::uint8_t> rgba, const PictureRequest& request,
                             DecodedPicture& picture) {
    const SpriteColours sprite(request);
    return EachPixel(picture, [&](std::int64_t x, std::int64_t y) -> std::string {
        const std::uint8_t* pixel = &rgba[static_cast<std::size_t>(4 * (y * picture.width + x))];
        // Only alpha 0 counts as transparent; a pixel with alpha 1 to 255 is matched by its colour
        // as if opaque.
        if (pixel[3] == 0) {
            PutPixel(picture, x, y, 0);
            return {};
        }
        const auto matched = sprite.IndexOf(pixel[0], pixel[1], pixel[2]);
        if (!matched) {
            return NotInPalette(x, y, pixel[0], pixel[1], pixel[2]);
        }
        PutPixel(picture, x, y, *matched);
        return {};
    });
}

void StoreColours(std::span<const FileColour> palette, DecodedPicture& picture) {
    // A palette shorter than 16 leaves the remaining colours of the picture as they were.
    for (std::size_t i = 0; i < kColours && i < palette.size(); ++i) {
        const std::uint16_t stored =
            GbaColorOfRgb(palette[i].red, palette[i].green, palette[i].blue);
        picture.colours[2 * i] = static_cast<std::uint8_t>(stored);
        picture.colours[2 * i + 1] = static_cast<std::uint8_t>(stored >> 8);
    }
}

}  // namespace kestrel
