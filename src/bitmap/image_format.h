#pragma once
// The one interface every image file format sits behind: what the format is called and can
// hold, and pure functions from a picture's tiles and colours to the file's bytes and back.
// Frames, sheets and the batch import work through it without knowing which format they
// handle; each format lives in a file of its own and is listed once in image_formats.h.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The formats as callers that hold one by choice (an export's type) name them.
enum class ImageFileType { Bitmap, Png };

// By the name's extension, in any case, among the registered formats; nothing for any other.
std::optional<ImageFileType> ImageFileTypeOf(const std::filesystem::path& file);

// What a format is called where the user meets it and what it can hold.
struct ImageFormatDescription {
    ImageFileType type = ImageFileType::Bitmap;
    std::string_view name;    // the command line's --format value: "png"
    std::string_view noun;    // in messages: "a sheet is written as PNG"
    std::string_view filter;  // the file dialogs' entry before its patterns: "PNG image"
    // Lower case with the dot; an export names its files with the first.
    std::vector<std::string_view> extensions;
    std::string_view signature;  // the bytes every file of the format starts with
    bool frame = false;          // one frame, exported and imported
    bool readsSheets = false;    // a sprite's frames side by side, imported
    bool writesSheets = false;   // ... and exported
    bool palette = false;        // the sprite's 16 colours, both ways
    // Its pixels may be colours without palette indices, which Decode always matches against
    // the request's current colours: the caller reads them first even for byIndex.
    bool matchesByColour = false;
    // The header states a colour depth, which the command line's import compares with the
    // frame before it decodes; without one the decoder says itself what does not fit.
    bool statesDepth = false;
};

// What a file's header states, read without decoding the file.
struct StatedPicture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool sixteenColours = false;  // a depth the import takes
};

// What a file must hold to be taken: between 1 and maxFrames frames of frameWidth x frameHeight
// side by side (a single frame asks for exactly one).
struct PictureRequest {
    std::int64_t frameWidth = 0;
    std::int64_t frameHeight = 0;
    std::int64_t maxFrames = 1;
    // The sprite's 16 colours as the ROM stores them; pixels of a file without a palette are
    // matched against these.
    std::array<std::uint8_t, 32> currentColours{};
    // A palette file's indices are taken as they are even where its palette is another; by
    // default they are then matched by colour.
    bool byIndex = false;
};

// A read file. Each part either holds its bytes or says, in its refusal, why this file cannot
// give it; a file that can give neither is refused as a whole by Decode.
struct DecodedPicture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    // width * height / 2 bytes in the 4-bit tile layout of the ROM, tiles left to right across
    // the whole width and then down.
    std::vector<std::uint8_t> tiles;
    std::string imageRefusal;
    std::array<std::uint8_t, 32> colours{};  // 16 stored colours, bit 15 clear
    std::string paletteRefusal;
};

class ImageFormat {
  public:
    virtual ~ImageFormat() = default;
    // The whole file for a picture of whole tiles: `colours` the 16 stored colours (32 bytes),
    // `tiles` width * height / 2 bytes in the tile layout.
    virtual std::vector<std::uint8_t> Compose(std::span<const std::uint8_t> colours,
                                              std::span<const std::uint8_t> tiles,
                                              std::int64_t width, std::int64_t height) const = 0;
    virtual const ImageFormatDescription& Description() const = 0;
    // The header's size and depth; nothing when the file cannot be read or is not of this
    // format where the format can tell.
    virtual std::optional<StatedPicture> ReadStated(const std::filesystem::path& file) const = 0;
    // Throws KestrelError InvalidBitmap, saying what is wrong, for a file refused as a whole.
    virtual DecodedPicture Decode(std::span<const std::uint8_t> file,
                                  const PictureRequest& request) const = 0;
};

const ImageFormat& BitmapFormat();
const ImageFormat& PngFormat();
const ImageFormat& FormatOf(ImageFileType type);

// True when a width x height picture holds what `request` asks for.
bool FitsRequest(std::int64_t width, std::int64_t height, const PictureRequest& request);
// "The bitmap is 16 x 8 pixels, the frame 16 x 16." for a picture that does not fit; `noun`
// names the format.
std::string SizeRefusal(const char* noun, std::int64_t width, std::int64_t height,
                        const PictureRequest& request);

}  // namespace kestrel
