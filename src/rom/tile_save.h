#pragma once
// Saving the frame's tiles, with the second copy of sprite 89 that BPR and BPG keep.

#include <cstdint>
#include <string_view>

namespace kestrel {

inline constexpr std::uint8_t kTwinSprite = 89;

// Distance from sprite 89's tiles to their copy, by game prefix and language letter; 0 for
// any other game or letter (the second write then lands on the first).
std::int32_t Sprite89TwinDelta(std::string_view gamePrefix, char languageLetter);

}  // namespace kestrel
