/*
 * Reduces a locale name to its lower-case language subtag and accepts it only when an embedded
 * string table carries that language.
 */
#include "rom/interface_language.h"

#include <algorithm>

#include "rom/string_table.h"

namespace kestrel {

std::string TableLanguageForLocale(std::string_view localeName) {
    // The language subtag ends where region, script, encoding or modifier begin.
    const std::string_view subtag = localeName.substr(0, localeName.find_first_of("_-.@"));
    std::string language(subtag);
    std::transform(language.begin(), language.end(), language.begin(), [](char c) {
        // Folds ASCII letters only, so the result does not depend on the C locale.
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    for (const EmbeddedStringFile& file : EmbeddedStringFiles()) {
        if (!language.empty() && language == file.language) {
            return language;
        }
    }
    return "en";
}

}  // namespace kestrel
