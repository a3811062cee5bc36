#pragma once
// The number routines the colour conversion of the export is built from.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// Binary digits of a whole number, most significant first, padded with zeros to 15 digits
// (more digits for values above 32767). A text that is not a number gives
// "Value is non-numerical!", a value above 999999999 "Number is too high!"; a fraction is
// rounded to the nearest whole number first, halves to even. Negative values have no digits
// here and count as non-numerical.
std::string DecimalToBinaryText(std::string_view numberText);
std::string DecimalToBinaryText(std::int64_t value);

// Sets bit k wherever the k-th character from the end is "1". Throws KestrelError Overflow
// for a text of more than 16 characters.
std::int16_t BinaryTextToInteger(std::string_view binaryText);

// value OR 2^bit; bit 15 is the sign bit. Throws KestrelError Overflow for a bit outside 0..15.
void SetBit(std::int16_t& value, int bit);

// floor(a * 10^decimals + 0.5) / 10^decimals: halves round towards plus infinity.
double RoundTo(double a, std::int16_t decimals);

}  // namespace kestrel
