/*
 * Converts between whole numbers and binary digit text, and rounds decimals. The text overload
 * parses and rounds, then hands over to the integer one; the way back sets one bit per "1".
 * Failures of the conversion to digits come back as message text in place of digits, while the way
 * back and the bit setter throw.
 */
#include "bitmap/number_routines.h"

#include <charconv>
#include <cmath>

#include "rom/error.h"
#include "rom/numeric_text.h"

namespace kestrel {

namespace {

constexpr std::string_view kNonNumerical = "Value is non-numerical!";
constexpr std::string_view kTooHigh = "Number is too high!";
constexpr std::int64_t kHighestConvertible = 999999999;
constexpr std::size_t kBinaryDigits = 15;

}  // namespace

std::string DecimalToBinaryText(std::int64_t value) {
    if (value < 0) {
        return std::string(kNonNumerical);
    }
    if (value > kHighestConvertible) {
        return std::string(kTooHigh);
    }
    std::string digits;
    // Runs at least once, so 0 yields a digit too. 5 gives "101", then twelve zeros in front.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + value % 2));
        value /= 2;
    } while (value != 0);
    if (digits.size() < kBinaryDigits) {
        digits.insert(0, kBinaryDigits - digits.size(), '0');
    }
    return digits;
}

std::string DecimalToBinaryText(std::string_view numberText) {
    // Only spaces are trimmed; a tab or line break at either end makes the text non-numerical.
    const auto first = numberText.find_first_not_of(' ');
    const auto last = numberText.find_last_not_of(' ');
    if (first == std::string_view::npos) {
        return std::string(kNonNumerical);
    }
    const std::string_view trimmed = numberText.substr(first, last - first + 1);
    double value = 0;
    const auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The whole text must be consumed, so "12x" fails. The finite test is needed because
    // from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != trimmed.data() + trimmed.size() || !std::isfinite(value)) {
        return std::string(kNonNumerical);
    }
    // Tested before rounding, so 999999999.4 is already too high.
    if (value > static_cast<double>(kHighestConvertible)) {
        return std::string(kTooHigh);
    }
    return DecimalToBinaryText(RoundHalfEven(value));
}

std::int16_t BinaryTextToInteger(std::string_view binaryText) {
    // Both message texts above are longer than 16 characters, so passing one on throws instead of
    // reading as 0.
    if (binaryText.size() > 16) {
        throw KestrelError(ErrorKind::Overflow,
                           "binary text of " + std::to_string(binaryText.size()) + " characters");
    }
    std::int16_t value = 0;
    for (std::size_t k = 0; k < binaryText.size(); ++k) {
        // Any character other than "1" counts as 0, and an empty text gives 0. Sixteen ones give
        // -1.
        if (binaryText[binaryText.size() - 1 - k] == '1') {
            SetBit(value, static_cast<int>(k));
        }
    }
    return value;
}

void SetBit(std::int16_t& value, int bit) {
    if (bit < 0 || bit > 15) {
        throw KestrelError(ErrorKind::Overflow, "bit " + std::to_string(bit));
    }
    // The OR is done unsigned, so bit 15 turns 0 into -32768 without shifting into a sign.
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value) | (1u << bit));
}

double RoundTo(double a, std::int16_t decimals) {
    // Negative decimals round to tens and above: 1234 with -2 gives 1200.
    const double scale = std::pow(10.0, decimals);
    return std::floor(a * scale + 0.5) / scale;
}

}  // namespace kestrel
