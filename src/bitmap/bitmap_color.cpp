/*
 * Colour conversion between stored 15-bit values and bitmap entries. The direction out of the ROM
 * goes through text: two bytes become four hex digits, their halves are swapped, the value is
 * spelled out in binary, and its three groups of five digits are scaled to 8 bits. The way back is
 * arithmetic alone.
 */
#include "bitmap/bitmap_color.h"

#include <charconv>

#include "bitmap/number_routines.h"
#include "rom/error.h"
#include "rom/gba_color.h"
#include "rom/hex_format.h"

namespace kestrel {

namespace {

std::uint32_t ParseHex(std::string_view digits) {
    std::uint32_t value = 0;
    // from_chars stops quietly at the first character it cannot use, so "1G" would pass as 1
    // without the check that end reached the last digit.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        throw KestrelError(ErrorKind::TypeMismatch, "\"" + std::string(digits) + "\" is not hex");
    }
    return value;
}

}  // namespace

std::string GbaColorHexToBmpHex(std::string_view gbaHex) {
    if (gbaHex.size() != 4) {
        throw KestrelError(ErrorKind::TypeMismatch, "\"" + std::string(gbaHex) + "\" is not hex");
    }
    // The text holds the low byte first, so the stored value reads high byte then low byte.
    const std::string highFirst =
        std::string(gbaHex.substr(2, 2)) + std::string(gbaHex.substr(0, 2));
    const std::uint32_t stored = ParseHex(highFirst);
    const std::string bits = DecimalToBinaryText(static_cast<std::int64_t>(stored & 0x7FFF));
    std::string result;
    // The slices need exactly 15 digits, highest bit first, which puts blue in group 0 and red in
    // group 2. "1F00" is stored as 001F, so only the last group is 11111 and the result is
    // "0000FF".
    for (std::size_t group = 0; group < 3; ++group) {
        const std::int16_t component5 =
            BinaryTextToInteger(std::string_view(bits).substr(group * 5, 5));
        result += Hex2(static_cast<std::uint8_t>(RoundTo(component5 * 255.0 / 31.0, 0)));
    }
    return result;
}

std::array<std::uint8_t, 3> GbaColorBytesToBmpEntry(std::uint8_t low, std::uint8_t high) {
    const std::string bgr = GbaColorHexToBmpHex(Hex2(low) + Hex2(high));
    return {static_cast<std::uint8_t>(ParseHex(std::string_view(bgr).substr(0, 2))),
            static_cast<std::uint8_t>(ParseHex(std::string_view(bgr).substr(2, 2))),
            static_cast<std::uint8_t>(ParseHex(std::string_view(bgr).substr(4, 2)))};
}

std::uint16_t BmpEntryToGbaColor(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    // The arguments change from bitmap order to red first.
    return GbaColorOfRgb(red, green, blue);
}

}  // namespace kestrel
