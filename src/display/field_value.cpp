/*
 * Reads the text of a number field by its leading characters, then rounds or caps the result.
 * LeadingNumber does the parsing for FieldValue and both caps, so they agree on what a text is
 * worth: one without a leading number counts as 0, and the caps leave it as it is. PassesNumberKey
 * stands apart and looks at single key codes.
 */
#include "display/field_value.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace kestrel {

double LeadingNumber(std::string_view text) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        at = 1;
    }
    const auto isDigit = [&](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    // "0" in front keeps from_chars happy with ".5"; it reads independent of the locale.
    std::string number = "0";
    bool anyDigit = false;
    for (; isDigit(at); ++at) {
        number += text[at];
        anyDigit = true;
    }
    if (at < text.size() && text[at] == '.') {
        number += '.';
        for (++at; isDigit(at); ++at) {
            number += text[at];
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars leaves value at 0.0 here, so a huge run of digits would read as 0; infinity lets
    // FieldValue and the caps limit it.
    if (result.ec == std::errc::result_out_of_range) {
        value = HUGE_VAL;
    }
    return negative ? -value : value;
}

int FieldValue(std::string_view text) {
    constexpr double kLargest = 1e9;
    const double number = LeadingNumber(text);
    if (!(number > 0.0)) {
        return 0;
    }
    // Limited before the cast, because converting a double beyond int's range is undefined.
    if (number >= kLargest) {
        return static_cast<int>(kLargest);
    }
    const double below = std::floor(number);
    const double fraction = number - below;
    // 2.5 has the even 2 below it and stays 2; 3.5 has the odd 3 and becomes 4.
    const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0);
    return static_cast<int>(up ? below + 1.0 : below);
}

bool PassesNumberKey(int characterCode) {
    return characterCode == 8 || characterCode == 3 || characterCode == 22 || characterCode == 24 ||
           (characterCode >= '0' && characterCode <= '9');
}

std::string CapFrameText(std::string_view text) {
    // The unrounded number is compared, so "26.4" becomes "26" although FieldValue would read it
    // as 26.
    return LeadingNumber(text) > kFrameFieldCap ? std::to_string(kFrameFieldCap)
                                                : std::string(text);
}

std::string CapIndexText(std::string_view text, std::uint8_t bytSpriteMax) {
    return LeadingNumber(text) > bytSpriteMax ? std::to_string(bytSpriteMax) : std::string(text);
}

}  // namespace kestrel
