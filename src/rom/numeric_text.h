#pragma once
// The program's rule for numbers typed or stored as text: the number the text begins with, in
// decimal, or in hexadecimal after "&H"; 0 when the text does not begin with a number. So "12ab"
// reads 12, "&H3A" reads 58 and "0x10" reads 0 (the digit 0, then letters).

#include <cstdint>
#include <string_view>

namespace kestrel {

// Leading blanks and a sign are allowed before a decimal number, which may have a fraction.
double NumericTextValue(std::string_view text);

// Nearest whole number, exact halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
std::int64_t RoundHalfEven(double value);

// RoundHalfEven of the text's value, saturated to the 64-bit range.
std::int64_t WholeNumberOfText(std::string_view text);

}  // namespace kestrel
