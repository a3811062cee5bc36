/*
 * Turns the embedded language files into lookup tables and fills values into the texts found
 * there. The files are parsed together on the first ForLanguage call and kept for the rest of the
 * program, so the references it hands out stay valid. Texts with placeholders go through
 * WithArguments after the lookup.
 */
#include "rom/string_table.h"

#include <charconv>
#include <vector>

namespace kestrel {

StringTable StringTable::Parse(std::string language, std::string_view fileText) {
    StringTable table;
    table.language_ = std::move(language);
    while (!fileText.empty()) {
        const std::size_t eol = fileText.find('\n');
        std::string_view line = fileText.substr(0, eol);
        // The rest is cut off before the line is judged, so a skipped line cannot stall the loop;
        // a last line without a line break is still read.
        fileText = eol == std::string_view::npos ? std::string_view{} : fileText.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::size_t tab = line.find('\t');
        if (line.empty() || line.front() == '#' || tab == std::string_view::npos) {
            continue;
        }
        // The whole field before the first tab must be a number from 0 to 65535: "12x", an empty
        // field and 70000 are skipped. Further tabs belong to the text, and a repeated ID keeps
        // its last text.
        std::uint16_t id = 0;
        const auto [end, ec] = std::from_chars(line.data(), line.data() + tab, id);
        if (ec != std::errc{} || end != line.data() + tab) {
            continue;
        }
        table.entries_[id] = std::string(line.substr(tab + 1));
    }
    return table;
}

const StringTable& StringTable::ForLanguage(std::string_view language) {
    static const std::vector<StringTable> tables = [] {
        std::vector<StringTable> all;
        for (const EmbeddedStringFile& f : EmbeddedStringFiles()) {
            all.push_back(Parse(f.language, f.text));
        }
        return all;
    }();
    const StringTable* english = nullptr;
    for (const StringTable& t : tables) {
        if (t.language_ == language) {
            return t;
        }
        if (t.language_ == "en") {
            english = &t;
        }
    }
    // Used when the language and English are both absent; lookups in it find nothing.
    static const StringTable empty;
    return english != nullptr ? *english : empty;
}

std::optional<std::string> StringTable::Find(std::uint16_t id) const {
    const auto it = entries_.find(id);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string StringTable::Text(std::uint16_t id) const {
    return Find(id).value_or(std::string{});
}

// Repeats of a placeholder stay as they are: "%1 of %2, %1" with 3 and 5 gives "3 of 5, %1".
std::string WithArguments(std::string text, const std::string& first, const std::string& second) {
    // One pass, so that a value holding "%2" is not filled in itself.
    std::string out;
    bool firstDone = false;
    bool secondDone = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == '1' && !firstDone) {
                out += first;
                firstDone = true;
                ++i;
                continue;
            }
            if (text[i + 1] == '2' && !secondDone) {
                out += second;
                secondDone = true;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace kestrel
