#pragma once
// What the open command reads from a ROM before it decides anything: the game code, the
// revision byte and the profile section they choose.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "rom/game_profile.h"

namespace kestrel {

inline constexpr std::int64_t kGameCodeOffset = 0xAC;
inline constexpr std::int64_t kRevisionOffset = 0xBC;

struct RomIdentity {
    std::string gameCode;                  // empty when the file is too short to hold one
    std::optional<std::uint8_t> revision;  // nothing when the file ends before 0xBD
    ProfileLookup lookup;
};

// Throws KestrelError when the file cannot be opened or read.
RomIdentity ReadRomIdentity(const std::filesystem::path& romPath,
                            const std::filesystem::path& profilePath);

}  // namespace kestrel
