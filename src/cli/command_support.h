#pragma once
// What every kestrel-cli command does the same way: reading its numeric words, opening the ROM
// as the window does, and reaching only the sprites and frames the window could reach.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "rom/rom_session.h"

namespace kestrel::cli {

// INDEX, FRAME and NUMBER: plain decimal digits, 0 to 255.
std::optional<std::uint8_t> ByteArgument(const std::string& text);
// Removes every `flag` from `words`; true when there was one.
bool TakeFlag(Args& words, const std::string& flag);
// What INDEX counts in messages: "sprite" or "game ID".
std::string IndexNoun(const RomSession& session);

// "; also changes 9 sprites that use palette 13" after an import that wrote the palette of
// sprites besides its own; empty when none shares it.
std::string AlsoChangesText(int others, int paletteNumber);

// Prints the command's synopsis; the usage exit status.
int Usage(const Context& ctx, const char* synopsis);
// Prints the message's lines on stderr; the failure exit status.
int Fail(const Context& ctx, const std::string& text);

// Each returns the exit status when it did not succeed (its message printed), else nothing.
// OpenForCommand: the open command of the window on `romPath`; with `byGameId` INDEX counts
// game IDs, which needs a profile with a pointer table.
std::optional<int> OpenForCommand(const Context& ctx, RomSession& session,
                                  const std::string& romPath, bool byGameId = false);
// CheckIndex: the index lies within the game's sprites (or game IDs).
std::optional<int> CheckIndex(const Context& ctx, const RomSession& session, std::uint8_t index);
// LoadFrame: index within the game, frame within the sprite's limit, then LoadSpriteStructure.
std::optional<int> LoadFrame(const Context& ctx, RomSession& session, std::uint8_t index,
                             std::uint8_t frame);

}  // namespace kestrel::cli
