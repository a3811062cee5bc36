/*
 * Checks how typed field text becomes a number, which keys such a field accepts, and how text
 * above a limit is replaced by that limit.
 */
#include "display/field_value.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

struct ValueCase {
    std::string text;
    double leading;
    int value;
};

TEST(FieldValue, LeadingNumberRoundedHalvesToEvenNegativeAsZero) {
    // Reading stops at the first character that cannot continue the number, so "9e9" gives 9 and a
    // leading space gives 0. Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. Only the
    // rounded value is held to 0 through 1000000000; the leading number keeps its sign and size.
    const ValueCase cases[] = {
        {"", 0.0, 0},      {"abc", 0.0, 0},
        {"12", 12.0, 12},  {"12ab", 12.0, 12},
        {"007", 7.0, 7},   {"2.5", 2.5, 2},
        {"3.5", 3.5, 4},   {"0.5", 0.5, 0},
        {"1.5x", 1.5, 2},  {"2.51", 2.51, 3},
        {".7", 0.7, 1},    {"-5", -5.0, 0},
        {"-0.4", -0.4, 0}, {"+8", 8.0, 8},
        {"1.", 1.0, 1},    {" 12", 0.0, 0},
        {"-", 0.0, 0},     {".", 0.0, 0},
        {"9e9", 9.0, 9},   {"99999999999", 99999999999.0, 1000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.leading);
        EXPECT_EQ(FieldValue(c.text), c.value);
    }
}

TEST(FieldValue, KeyFilterPassesDigitsAndTheFourControlCodes) {
    for (int code = 0; code < 256; ++code) {
        // Minus and full stop are refused as keys, although LeadingNumber reads both in text.
        const bool expected =
            code == 8 || code == 3 || code == 22 || code == 24 || (code >= '0' && code <= '9');
        EXPECT_EQ(PassesNumberKey(code), expected) << code;
    }
}

TEST(FieldValue, CapsCompareTheUnroundedNumber) {
    EXPECT_EQ(CapFrameText("30"), "26");
    EXPECT_EQ(CapFrameText("26"), "26");
    // Text within the cap comes back as typed, trailing letters included, and empty text does not
    // become "0".
    EXPECT_EQ(CapFrameText("9x"), "9x");
    EXPECT_EQ(CapFrameText(""), "");
    EXPECT_EQ(CapIndexText("200", 151), "151");
    EXPECT_EQ(CapIndexText("151", 151), "151");
    // 5.5 would round to 6, past the last sprite: the cap sees the number as typed.
    EXPECT_EQ(CapIndexText("5.5", 5), "5");
    EXPECT_EQ(CapIndexText("1", 0), "0");
}

}  // namespace
}  // namespace kestrel
