#pragma once
// The numbered string tables, one per language, embedded in the program from resources/strings.
// A lookup of an ID that the table lacks fails (an empty optional); callers decide what stays.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrel {

struct EmbeddedStringFile {
    const char* language;  // file name without extension: "en", "de", ...
    const char* text;      // the file's content
};
std::span<const EmbeddedStringFile> EmbeddedStringFiles();

class StringTable {
  public:
    // The table of a two-letter language code; English for a language the program does not carry.
    static const StringTable& ForLanguage(std::string_view language);
    static const StringTable& English() { return ForLanguage("en"); }

    const std::string& Language() const { return language_; }
    std::optional<std::string> Find(std::uint16_t id) const;
    // The text of an ID the program always carries; an unknown ID gives "".
    std::string Text(std::uint16_t id) const;
    const std::map<std::uint16_t, std::string>& Entries() const { return entries_; }

    // Reads "ID<TAB>text" lines; blank lines and lines starting with '#' are skipped.
    static StringTable Parse(std::string language, std::string_view fileText);

  private:
    std::string language_;
    std::map<std::uint16_t, std::string> entries_;
};

// The text with its first "%1" replaced by `first` and its first "%2" by `second`.
std::string WithArguments(std::string text, const std::string& first,
                          const std::string& second = {});

// Line break used inside message texts.
inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace kestrel
