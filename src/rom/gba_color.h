#pragma once
// The game's stored colour: red in bits 0-4, green in 5-9, blue in 10-14; bit 15 is no colour bit.

#include <cstdint>

namespace kestrel {

// An 8-bit-per-component colour reduced to the stored form, each component divided by 8: the
// one rule for colours coming in from a bitmap, a PNG, the colour dialog or the command line.
constexpr std::uint16_t GbaColorOfRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint16_t>(red / 8 + 32 * (green / 8) + 1024 * (blue / 8));
}

}  // namespace kestrel
