#pragma once
// The number fields of the main window: their value as the navigator and the palette button
// read it, their caps and their keyboard filter.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// The decimal number the text begins with (optional sign, digits, optional fraction);
// 0 when the text does not begin with a number.
double LeadingNumber(std::string_view text);

// The whole number a field stands for: the leading number rounded to the nearest whole number,
// exact halves to the even neighbour. Negative values, which only pasting can put into a
// field, count as 0; values beyond a billion count as a billion.
int FieldValue(std::string_view text);

// The frame field never holds more than this, whatever the sprite.
inline constexpr int kFrameFieldCap = 26;

// KeyPress of the number fields: Backspace (8), Ctrl+C (3), Ctrl+V (22), Ctrl+X (24) and the
// digits pass; every other character is dropped.
bool PassesNumberKey(int characterCode);
// The text a field holds after a change: its own, or the cap when its number is above it.
std::string CapFrameText(std::string_view text);
std::string CapIndexText(std::string_view text, std::uint8_t bytSpriteMax);

}  // namespace kestrel
