#pragma once
// A message for the user, as the core produces it; the window shows it in a message box with
// the title "Kestrel", the command-line tool prints it on stderr.

#include <string>

namespace kestrel {

struct Message {
    enum class Icon { Critical, Warning };
    Icon icon = Icon::Critical;
    std::string text;  // lines joined by CR LF

    bool operator==(const Message&) const = default;
};

}  // namespace kestrel
