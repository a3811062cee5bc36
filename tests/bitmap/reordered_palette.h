#pragma once
// A picture as a paint program that numbers the palette in its own order writes it: the same
// colours and pixels, each colour at another index.

#include <array>
#include <cstdint>
#include <vector>

namespace kestrel::test {

// The frame's tiles with each index i replaced by order[i].
inline std::vector<std::uint8_t> Renumbered(const std::vector<std::uint8_t>& tiles,
                                            const std::array<int, 16>& order) {
    std::vector<std::uint8_t> out = tiles;
    for (std::uint8_t& b : out) {
        b = static_cast<std::uint8_t>(order[b & 0x0F] | order[b >> 4] << 4);
    }
    return out;
}

// The sprite's colours moved so that colour i sits at order[i].
inline std::vector<std::uint8_t> Reordered(const std::vector<std::uint8_t>& colours,
                                           const std::array<int, 16>& order) {
    std::vector<std::uint8_t> out(32);
    for (std::size_t i = 0; i < 16; ++i) {
        out[2 * static_cast<std::size_t>(order[i])] = colours[2 * i];
        out[2 * static_cast<std::size_t>(order[i]) + 1] = colours[2 * i + 1];
    }
    return out;
}

}  // namespace kestrel::test
