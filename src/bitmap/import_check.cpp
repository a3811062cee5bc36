/*
 * Compares what a bitmap's header states with the frame's size and colour count, and words the
 * differences for the user. The comparison yields three flags; the text builder takes such flags
 * and keeps its explanation, which the message function later wraps, so the check has to run
 * before the message is asked for.
 */
#include "bitmap/import_check.h"

#include "bitmap/bitmap_import.h"
#include "bitmap/bitmap_messages.h"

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
    // A file that states nothing counts as the wrong kind and size.
    const auto stated = ReadFormatOf(bitmapPath).ReadStated(bitmapPath);
    ImportMismatchFlags flags;
    // The test for a missing statement comes first in each line, as it keeps the empty optional
    // from being read.
    flags.palette = !stated || !stated->sixteenColours;
    flags.width = !stated || stated->width != WidthB;
    flags.height = !stated || stated->height != HeightB;
    return flags;
}

bool ImportErrorText::CheckImportMismatch(bool paletteBad, bool widthBad, bool heightBad,
                                          const StringTable& strings) {
    if (!paletteBad && !widthBad && !heightBad) {
        return false;
    }
    std::string text;
    // Both sides wrong share one string instead of two joined ones.
    if (widthBad && heightBad) {
        text = strings.Text(kSizeDiffers);
    } else if (widthBad) {
        text = strings.Text(kWidthDiffers);
    } else if (heightBad) {
        text = strings.Text(kHeightDiffers);
    }
    if (paletteBad) {
        // The palette has two wordings: 2104 alone, or 2101 after a size complaint. A wrong width
        // and palette give 2102, CR LF, 2101.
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
