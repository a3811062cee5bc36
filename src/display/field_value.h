#pragma once
// The value of a number field as the navigator and the palette button read it.

#include <string_view>

namespace kestrel {

// The decimal number the text begins with (optional sign, digits, optional fraction);
// 0 when the text does not begin with a number.
double LeadingNumber(std::string_view text);

// The whole number a field stands for: the leading number rounded to the nearest whole number,
// exact halves to the even neighbour. Negative values, which only pasting can put into a
// field, count as 0; values beyond a billion count as a billion.
int FieldValue(std::string_view text);

}  // namespace kestrel
