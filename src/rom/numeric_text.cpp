/*
 * Reads the number at the start of a text and rounds it to a 64-bit integer. Parsing runs in
 * double and stops at the first character that does not fit, so no text is rejected; rounding then
 * clamps what the integer cannot hold.
 */
#include "rom/numeric_text.h"

#include <cmath>
#include <limits>

namespace kestrel {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

double NumericTextValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    // The prefix is tested before any sign, so "-&H10" reads as 0; "&H" without digits also gives
    // 0.
    if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h')) {
        double value = 0;
        for (i += 2; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
            value = value * 16 + HexDigit(text[i]);
        }
        return value;
    }
    double sign = 1;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        sign = text[i] == '-' ? -1 : 1;
        ++i;
    }
    double value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Each further digit weighs a tenth of the one before: "1.25" adds 2 * 0.1, then 5 *
            // 0.01.
            value += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    return sign * value;
}

std::int64_t RoundHalfEven(double value) {
    // Just under 2^63 (about 9.22e18): converting a double outside the 64-bit range is undefined,
    // so values from here on saturate.
    constexpr double kLimit = 9.2e18;
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= kLimit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -kLimit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // nearbyint rounds to even in the default rounding mode, which this program never changes.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::int64_t WholeNumberOfText(std::string_view text) {
    return RoundHalfEven(NumericTextValue(text));
}

}  // namespace kestrel
