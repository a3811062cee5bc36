/*
 * Builds JSON by appending to strings, with no tree in between. Keys and string values go through
 * JsonString, which keeps quotes, control characters and stray bytes from breaking the output,
 * while numbers and nested JSON reach Raw unescaped. The object only gathers its members in body_;
 * the braces are put round them when the text is asked for.
 */
#include "cli/json_text.h"

namespace kestrel::cli {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 when there is none:
// no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte, which rules out the bad forms
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would spell a code point under U+0800, which fits in two
        // bytes; after ED one above 9F would spell a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // The size test comes before byte(1), so a sequence cut off by the end of the text is refused
    // without reading past it.
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string JsonString(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += text[i];
        } else if (const std::size_t length = c >= 0x80 ? Utf8SequenceLength(text.substr(i)) : 0;
                   length > 0) {
            out += text.substr(i, length);
            // The loop's own ++i takes the last step: a three-byte character adds 2 here.
            i += length - 1;
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\u00";
            out += kDigits[c >> 4];
            out += kDigits[c & 0xF];
        } else {
            out += text[i];
        }
    }
    return out + "\"";
}

std::string JsonStringArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i == 0 ? "" : ",") + JsonString(items[i]);
    }
    return out + "]";
}

JsonObject& JsonObject::String(std::string_view key, std::string_view value) {
    return Raw(key, JsonString(value));
}

JsonObject& JsonObject::Number(std::string_view key, std::int64_t value) {
    return Raw(key, std::to_string(value));
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
    // A key given twice is written twice; nothing looks for an earlier member.
    body_ += (body_.empty() ? "" : ",") + JsonString(key) + ":" + std::string(json);
    return *this;
}

}  // namespace kestrel::cli
