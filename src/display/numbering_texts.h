#pragma once
// How the two numberings of a sprite read on screen and in kestrel-cli: the slot of its header
// in the block and the game IDs whose pointer names that header.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kestrel {

// "12", or "-" for a header outside the block.
std::string SlotText(std::optional<std::uint8_t> slot);
// "63", "5, 7", or "-" when no game ID names the header.
std::string GameIdsText(std::span<const int> ids);

}  // namespace kestrel
