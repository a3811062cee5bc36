/*
 * Sorts a path into ROM, picture or other by its extension alone; the file is not opened, so one
 * with a misleading name is sorted by that name.
 */
#include "display/file_kind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kestrel {

FileKind KindOfFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // tolower gets an unsigned char because a negative char value would be undefined behaviour.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<const char*, 3> roms = {".gba", ".agb", ".bin"};
    constexpr std::array<const char*, 2> pictures = {".bmp", ".png"};
    if (std::find(roms.begin(), roms.end(), extension) != roms.end()) {
        return FileKind::Rom;
    }
    if (std::find(pictures.begin(), pictures.end(), extension) != pictures.end()) {
        return FileKind::Picture;
    }
    return FileKind::Other;
}

}  // namespace kestrel
