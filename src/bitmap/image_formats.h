#pragma once
// Every image format the program knows, listed once: the file dialogs' filters, the command
// line's --format choices and checks, the drop handler and every look-up by a file's name or
// bytes are built from this list, so that a new format is one file and one line here.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/image_format.h"

namespace kestrel {

// In the order the dialogs offer them.
std::span<const ImageFormat* const> ImageFormats();
// The format of a file whose name or bytes name none, the first listed: its decoder then says
// what is wrong with the file.
const ImageFormat& DefaultFormat();

// By the name's extension, in any case; nullptr for a name no format has.
const ImageFormat* FormatOfName(const std::filesystem::path& file);
// By its --format value, exactly; nullptr for any other word.
const ImageFormat* FormatNamed(std::string_view name);
// The format whose signature `bytes` start with; the default when none matches.
const ImageFormat& FormatOfBytes(std::string_view bytes);
// The format sheets are written in.
const ImageFormat& SheetFormat();

// What a file dialog asks a file for.
enum class FileUse { FrameExport, FrameImport, SheetExport, SheetImport };

// The formats a dialog for `use` offers, in its order: a sheet import lists the format sheets
// are written in first.
std::vector<const ImageFormat*> FormatsFor(FileUse use);
// The dialog's filter, "Bitmaps (*.bmp)|*.bmp|PNG image (*.png)|*.png|"; a frame import's
// starts with an entry for all of them, "All images (*.bmp *.png)|*.bmp;*.png|".
std::string DialogFilter(FileUse use);
// The format of the filter entry chosen, counted from 1 as the dialogs count it; an entry that
// names no single format gives the first offered.
const ImageFormat& FormatOfFilter(FileUse use, int filterIndex);

}  // namespace kestrel
