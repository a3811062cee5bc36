#include <gtest/gtest.h>

#include "cli/json_text.h"

namespace kestrel {
namespace {

// Well-formed UTF-8 passes; each byte of anything else is its Latin-1 character, escaped.
TEST(JsonString, KeepsUtf8AndEscapesEveryOtherByte) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain \"quoted\" \\ text", "\"plain \\\"quoted\\\" \\\\ text\""},
        {"\t\n\x01\x7F", "\"\\u0009\\u000a\\u0001\\u007f\""},
        {"\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\xA6\x85 \xF4\x8F\xBF\xBF",
         "\"\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\xA6\x85 \xF4\x8F\xBF\xBF\""},
        {"\xE9t\xE9", "\"\\u00e9t\\u00e9\""},                      // Latin-1 text
        {"\xC0\xAF", "\"\\u00c0\\u00af\""},                        // overlong '/'
        {"\xE0\x9F\xBF", "\"\\u00e0\\u009f\\u00bf\""},             // overlong three bytes
        {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},             // a surrogate
        {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // above U+10FFFF
        {"\xE6\x97", "\"\\u00e6\\u0097\""},                        // cut off at the end
        {"\xE6\x97x", "\"\\u00e6\\u0097x\""},                      // cut off before a letter
        {"\x80\xBF", "\"\\u0080\\u00bf\""},                        // continuations alone
        {"\xF8\x88\x80\x80\x80", "\"\\u00f8\\u0088\\u0080\\u0080\\u0080\""},  // five-byte form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::JsonString(c.text), c.json) << ::testing::PrintToString(c.text);
    }
}

}  // namespace
}  // namespace kestrel
