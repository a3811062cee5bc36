/*
 * Formats a header slot or a list of game IDs as text, with "-" when there is none to show.
 */
#include "display/numbering_texts.h"

namespace kestrel {

std::string SlotText(std::optional<std::uint8_t> slot) {
    return slot ? std::to_string(*slot) : "-";
}

std::string GameIdsText(std::span<const int> ids) {
    if (ids.empty()) {
        return "-";
    }
    std::string text;
    for (const int id : ids) {
        text += (text.empty() ? "" : ", ") + std::to_string(id);
    }
    return text;
}

}  // namespace kestrel
