#pragma once
// Colours between the ROM's 15-bit form and a bitmap colour-table entry.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// Four hex digits, the stored colour's low byte then its high byte ("1F00" is pure red), to six
// upper-case hex digits blue, green, red; each 5-bit component c becomes floor(c * 255 / 31 +
// 0.5) and bit 15 is ignored. Throws KestrelError TypeMismatch for anything but 4 hex digits.
std::string GbaColorHexToBmpHex(std::string_view gbaHex);

// Blue, green and red of the colour-table entry for the stored bytes, through the text form.
std::array<std::uint8_t, 3> GbaColorBytesToBmpEntry(std::uint8_t low, std::uint8_t high);

// The stored colour of a table entry: each 8-bit component divided by 8, bit 15 clear.
std::uint16_t BmpEntryToGbaColor(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

}  // namespace kestrel
