#pragma once
// The comparison of a chosen bitmap with the loaded frame before anything is imported.

#include <cstdint>
#include <filesystem>
#include <string>

#include "rom/message.h"
#include "rom/string_table.h"

namespace kestrel {

struct ImportMismatchFlags {
    bool palette = false;  // not a 16-colour bitmap
    bool width = false;
    bool height = false;
};

// What the header of the file's format states against the frame: the palette flag unless it
// states 16 colours, the width and height flags when they differ from WidthB / HeightB. A
// bitmap that cannot be read states 0 x 0 and colour count 1; one stored top row first has a
// negative height and so always differs. A PNG states no colour count and counts as not
// 16-colour only when it is no PNG.
ImportMismatchFlags CompareBitmapWithFrame(const std::filesystem::path& bitmapPath,
                                           std::int16_t WidthB, std::int16_t HeightB);

// Holds strImportError, which keeps the explanation of the last mismatch until the next one.
class ImportErrorText {
  public:
    // True when anything does not match; strImportError then explains it with strings 2100 to
    // 2104, joined by CR LF. With nothing wrong, strImportError stays as it was.
    bool CheckImportMismatch(bool paletteBad, bool widthBad, bool heightBad,
                             const StringTable& strings);
    const std::string& strImportError() const { return strImportError_; }

    // String 4002, CR LF, strImportError: the message of a rejected bitmap.
    Message MismatchMessage(const StringTable& strings) const;

  private:
    std::string strImportError_;
};

}  // namespace kestrel
