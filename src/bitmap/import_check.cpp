#include "bitmap/import_check.h"

#include "bitmap/bitmap_header.h"
#include "bitmap/bitmap_messages.h"
#include "bitmap/image_format.h"
#include "bitmap/png_header.h"

namespace kestrel {

namespace {

constexpr std::uint16_t kSizeDiffers = 2100;
constexpr std::uint16_t kPaletteToo = 2101;
constexpr std::uint16_t kWidthDiffers = 2102;
constexpr std::uint16_t kHeightDiffers = 2103;
constexpr std::uint16_t kPaletteNot16 = 2104;

}  // namespace

ImportMismatchFlags CompareBitmapWithFrame(const std::filesystem::path& bitmapPath,
                                           std::int16_t WidthB, std::int16_t HeightB) {
    ImportMismatchFlags flags;
    if (ImageFileTypeOf(bitmapPath) == ImageFileType::Png) {
        // A PNG states no colour count to compare: any kind libpng reads can be taken, so only a
        // file that is no PNG at all counts as the wrong kind here.
        const auto size = ReadPngDimensions(bitmapPath);
        flags.palette = !size;
        flags.width = !size || size->width != WidthB;
        flags.height = !size || size->height != HeightB;
        return flags;
    }
    // Any other text, "256" or "16,777,216" alike, is not a 16-colour bitmap; the separator
    // therefore does not matter here.
    flags.palette = ReadBitmapColorCount(bitmapPath, ",") != "16";
    flags.height = ReadBitmapHeight(bitmapPath) != HeightB;
    flags.width = ReadBitmapWidth(bitmapPath) != WidthB;
    return flags;
}

bool ImportErrorText::CheckImportMismatch(bool paletteBad, bool widthBad, bool heightBad,
                                          const StringTable& strings) {
    if (!paletteBad && !widthBad && !heightBad) {
        return false;
    }
    std::string text;
    if (widthBad && heightBad) {
        text = strings.Text(kSizeDiffers);
    } else if (widthBad) {
        text = strings.Text(kWidthDiffers);
    } else if (heightBad) {
        text = strings.Text(kHeightDiffers);
    }
    if (paletteBad) {
        text = text.empty() ? strings.Text(kPaletteNot16)
                            : text + std::string(kCrLf) + strings.Text(kPaletteToo);
    }
    strImportError_ = std::move(text);
    return true;
}

Message ImportErrorText::MismatchMessage(const StringTable& strings) const {
    return BitmapLoadingError(strings, strImportError_);
}

}  // namespace kestrel
