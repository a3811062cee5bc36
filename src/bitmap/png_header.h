#pragma once
// The size a PNG file states in its header, for the import dialog's comparison with the frame.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kestrel {

struct PngDimensions {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Width and height from the IHDR chunk, which every PNG holds right after its signature; nothing
// when the file cannot be read or does not start that way.
std::optional<PngDimensions> ReadPngDimensions(const std::filesystem::path& file);

}  // namespace kestrel
