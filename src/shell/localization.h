#pragma once
// The language of the program's texts for this run: the user's interface language as Qt reads it
// from the system locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), and Qt's own translation of its
// dialogs and standard buttons in that language. The language never changes while running.

#include <QTranslator>
#include <string>

#include "rom/string_table.h"

namespace kestrel {

// The table language of the user's first interface language: "de", "en", "it", "nl" or "es".
std::string SystemTableLanguage();

// Takes the table of `language` and keeps Qt's translation installed on the running application
// while it lives, so that Yes, No, OK, Cancel and the file dialog read in the same language.
class InterfaceLanguage {
  public:
    explicit InterfaceLanguage(const std::string& language);
    ~InterfaceLanguage();
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

    const StringTable& Strings() const { return strings_; }

  private:
    const StringTable& strings_;
    QTranslator qtTranslator_;
    bool installed_ = false;
};

}  // namespace kestrel
