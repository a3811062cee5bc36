#pragma once
// Which string table serves a user whose interface language the system names by a locale.

#include <string>
#include <string_view>

namespace kestrel {

// "de_DE.UTF-8", "de-AT", "nl" -> "de", "de", "nl": the locale's language when the program
// carries a table for it, in any region; every other locale ("fr_FR", "C", "") gets "en".
std::string TableLanguageForLocale(std::string_view localeName);

}  // namespace kestrel
