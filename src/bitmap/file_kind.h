#pragma once
// What a file dropped on the main window is taken for, by its extension.

#include <filesystem>

namespace kestrel {

enum class FileKind { Rom, Picture, Other };

// .gba, .agb and .bin are ROMs, in any letter case; pictures are the image files the import
// reads (image_formats.h).
FileKind KindOfFile(const std::filesystem::path& file);

}  // namespace kestrel
