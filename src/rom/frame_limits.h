#pragma once
// The built-in tables of the highest frame of every sprite, one per game family.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rom/rom_session.h"

namespace kestrel {

// The frame field never goes above this, whatever the sprite.
inline constexpr std::uint8_t kFrameCap = 26;

// The table of a game prefix (compared exactly), or nothing for a game without one.
std::optional<std::vector<std::uint8_t>> FrameLimitTable(std::string_view gamePrefix);

// Where the table has no entry for a sprite (no table for the game, or Sprites.ini allows more
// sprites than the table covers) the frame field's cap is the limit: no real frame is hidden,
// and a frame past the sprite's last one is only read through the bounded loader.
std::uint8_t FrameLimitAt(std::span<const std::uint8_t> limits, int index);

// Replaces `limits` by the table of the game prefix; leaves it alone for another prefix.
void BuildFrameLimits(std::string_view gamePrefix, std::vector<std::uint8_t>& limits);
// Highest frame of sprite `index` (in the session's numbering) for navigation, also where the
// table has no entry. By game ID it is the limit of the slot the pointer lands on, and the frame
// field's cap for a header outside the block.
std::uint8_t FrameLimitOf(const RomSession& session, int index);

}  // namespace kestrel
