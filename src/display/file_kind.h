#pragma once
// What a file dropped on the main window is taken for, by its extension.

#include <filesystem>

namespace kestrel {

enum class FileKind { Rom, Picture, Other };

// .gba, .agb and .bin are ROMs, .bmp and .png pictures, in any letter case.
FileKind KindOfFile(const std::filesystem::path& file);

}  // namespace kestrel
