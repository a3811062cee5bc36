/*
 * Keeps the one list of image formats and answers lookups in it by file name, format name, leading
 * bytes or intended use. The list's order matters: its first entry is the default, and FormatsFor
 * hands on the same order to the dialogs. DialogFilter and FormatOfFilter are a pair, since the
 * second turns the index chosen in the first's entries back into a format, so a change to one
 * needs the other.
 */
#include "bitmap/image_formats.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kestrel {

namespace {

// The cast to unsigned char in the lambda's parameter matters: std::tolower is undefined for
// negative values, which plain char may hold for non-ASCII bytes.
std::string LowerExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool Offers(const ImageFormatDescription& format, FileUse use) {
    switch (use) {
        case FileUse::FrameExport:
        case FileUse::FrameImport:
            return format.frame;
        case FileUse::SheetExport:
            return format.writesSheets;
        case FileUse::SheetImport:
            return format.readsSheets;
    }
    return false;
}

// "*.bmp" patterns joined by `separator`.
std::string Patterns(std::span<const ImageFormat* const> formats, char separator) {
    // The separator goes before each pattern but the first, so the result never starts or ends
    // with one.
    std::string patterns;
    for (const ImageFormat* format : formats) {
        for (const std::string_view extension : format->Description().extensions) {
            patterns +=
                (patterns.empty() ? "*" : std::string(1, separator) + "*") + std::string(extension);
        }
    }
    return patterns;
}

// The title T with extensions .a and .b gives "T (*.a *.b)|*.a;*.b|": spaces in the shown text,
// semicolons in the pattern. The closing bar lets entries be joined by plain appending.
std::string FilterEntry(std::string_view title, std::span<const ImageFormat* const> formats) {
    return std::string(title) + " (" + Patterns(formats, ' ') + ")|" + Patterns(formats, ';') + "|";
}

}  // namespace

// The array is static, so the returned span stays valid, and it is filled on the first call rather
// than during static initialisation.
std::span<const ImageFormat* const> ImageFormats() {
    static const std::array<const ImageFormat*, 2> formats = {&BitmapFormat(), &PngFormat()};
    return formats;
}

const ImageFormat& DefaultFormat() {
    return *ImageFormats().front();
}

// Null means no format claims the extension; callers choose between the default and treating the
// file as no picture.
const ImageFormat* FormatOfName(const std::filesystem::path& file) {
    const std::string extension = LowerExtension(file);
    for (const ImageFormat* format : ImageFormats()) {
        const auto& extensions = format->Description().extensions;
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) {
            return format;
        }
    }
    return nullptr;
}

const ImageFormat* FormatNamed(std::string_view name) {
    for (const ImageFormat* format : ImageFormats()) {
        if (format->Description().name == name) {
            return format;
        }
    }
    return nullptr;
}

const ImageFormat& FormatOfBytes(std::string_view bytes) {
    for (const ImageFormat* format : ImageFormats()) {
        if (bytes.starts_with(format->Description().signature)) {
            return *format;
        }
    }
    return DefaultFormat();
}

// Relies on at least one registered format having writesSheets set; front() of an empty list is
// undefined.
const ImageFormat& SheetFormat() {
    return *FormatsFor(FileUse::SheetExport).front();
}

std::vector<const ImageFormat*> FormatsFor(FileUse use) {
    std::vector<const ImageFormat*> offered;
    for (const ImageFormat* format : ImageFormats()) {
        if (Offers(format->Description(), use)) {
            offered.push_back(format);
        }
    }
    // Formats that can also write sheets move to the front; the stable partition keeps the list's
    // order within both groups.
    if (use == FileUse::SheetImport) {
        std::stable_partition(offered.begin(), offered.end(), [](const ImageFormat* format) {
            return format->Description().writesSheets;
        });
    }
    return offered;
}

std::string DialogFilter(FileUse use) {
    const std::vector<const ImageFormat*> offered = FormatsFor(use);
    // Only frame import starts with a combined entry, which shifts the formats' own entries by
    // one.
    std::string filter = use == FileUse::FrameImport ? FilterEntry("All images", offered) : "";
    for (const ImageFormat* format : offered) {
        filter += FilterEntry(format->Description().filter, std::span(&format, 1));
    }
    return filter;
}

const ImageFormat& FormatOfFilter(FileUse use, int filterIndex) {
    const std::vector<const ImageFormat*> offered = FormatsFor(use);
    // Filter indices count from 1. For frame import index 1 is "All images", so index 3 gives at =
    // 1, the second format.
    const int first = use == FileUse::FrameImport ? 2 : 1;
    const int at = filterIndex - first;
    // The combined entry gives at = -1 and, like any index out of range, falls back to the first
    // offered format.
    return at >= 0 && at < static_cast<int>(offered.size()) ? *offered[static_cast<std::size_t>(at)]
                                                            : *offered.front();
}

}  // namespace kestrel
