#pragma once
// The rules of the palette-number change: which numbers a game accepts and how header byte 12
// follows the palette number.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rom/message.h"
#include "rom/rom_session.h"
#include "rom/string_table.h"

namespace kestrel {

// The valid palette numbers of a game prefix (compared exactly); nothing when every number is
// accepted.
std::optional<std::span<const std::uint8_t>> ValidPaletteNumbers(std::string_view gamePrefix);

// The list as the refusal message shows it: "0, 3, 4, 5, 6, 16, 19, 20, 21".
std::string PaletteListText(std::span<const std::uint8_t> numbers);

// What becomes of header byte 12 (old value `old`) for palette number p: the new value to write,
// if any, and whether the sprite is then loaded again.
struct Byte12Change {
    std::optional<std::uint8_t> write;
    bool reload = false;
};
Byte12Change Byte12For(std::uint8_t paletteNumber, std::uint8_t old);

// The palette-number change of the Change button.
struct PaletteChangeOutcome {
    std::optional<Message> message;  // the refusal or a failure
    bool reload = false;             // the caller runs Reload
};
PaletteChangeOutcome ChangePalette(RomSession& session, std::uint8_t spriteNumber,
                                   std::uint8_t paletteNumber, const StringTable& strings);

}  // namespace kestrel
