/*
 * Sorts a file into picture, ROM or other by its extension alone, without opening it.
 */
#include "bitmap/file_kind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "bitmap/image_formats.h"

namespace kestrel {

FileKind KindOfFile(const std::filesystem::path& file) {
    // Pictures are asked for first, through the format registry, so a newly registered format is
    // recognised without a change here.
    if (FormatOfName(file) != nullptr) {
        return FileKind::Picture;
    }
    // Lowered because the list below is compared exactly; a name without an extension matches none
    // and is Other.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<const char*, 3> roms = {".gba", ".agb", ".bin"};
    return std::find(roms.begin(), roms.end(), extension) != roms.end() ? FileKind::Rom
                                                                        : FileKind::Other;
}

}  // namespace kestrel
