#include "cli/json_text.h"

namespace kestrel::cli {

std::string JsonString(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\u00";
            out += kDigits[c >> 4];
            out += kDigits[c & 0xF];
        } else {
            out += ch;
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
    body_ += (body_.empty() ? "" : ",") + JsonString(key) + ":" + std::string(json);
    return *this;
}

}  // namespace kestrel::cli
