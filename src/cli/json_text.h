#pragma once
// Just enough JSON writing for the command-line tool's output: objects with keys in the order
// they are added, strings always valid UTF-8. Text that is UTF-8 (a profile's Name) passes
// through; a byte that is no part of a UTF-8 character (a ROM's single-byte game code) is taken
// as Latin-1 and escaped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::cli {

std::string JsonString(std::string_view text);
std::string JsonStringArray(const std::vector<std::string>& items);

class JsonObject {
  public:
    JsonObject& String(std::string_view key, std::string_view value);
    JsonObject& Number(std::string_view key, std::int64_t value);
    // `json` is already valid JSON (an object or array).
    JsonObject& Raw(std::string_view key, std::string_view json);
    std::string Text() const { return "{" + body_ + "}"; }

  private:
    std::string body_;
};

}  // namespace kestrel::cli
