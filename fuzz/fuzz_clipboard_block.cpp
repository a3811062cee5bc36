// Feeds arbitrary bytes to the two readers of what another program may have left on the
// clipboard: the block form of the frame editor and, taken as 0xAARRGGBB pixels of an image,
// the colour matching against a palette. Nothing may crash or read outside the input; a block
// read must round-trip byte for byte and hold only palette indices, of the size given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "display/frame_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto block = kestrel::BlockOfBytes(bytes)) {
        const std::vector<std::uint8_t> again = kestrel::BlockBytes(*block);
        if (again.size() != size || std::memcmp(again.data(), data, size) != 0) {
            std::abort();
        }
    }

    // The first 32 bytes are the palette, the next byte the width; the rest are the pixels.
    if (size < 33) {
        return 0;
    }
    kestrel::LoadedSprite sprite;
    for (std::size_t i = 0; i < 16; ++i) {
        sprite.Palette[i] = static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    const std::int32_t width = data[32] % 70;
    std::vector<std::uint32_t> pixels((size - 33) / 4);
    if (!pixels.empty()) {
        std::memcpy(pixels.data(), data + 33, pixels.size() * 4);
    }
    const std::int32_t height = width == 0 ? 0 : static_cast<std::int32_t>(pixels.size()) / width;
    const kestrel::BlockOrError read = kestrel::BlockOfImage(pixels, width, height, sprite);
    if (read.block) {
        if (read.block->width != width || read.block->height != height ||
            read.block->indices.size() != static_cast<std::size_t>(width) * height) {
            std::abort();
        }
        for (const std::uint8_t index : read.block->indices) {
            if (index >= 16) {
                std::abort();
            }
        }
    }
    return 0;
}
