#pragma once
// What every kestrel-cli command does the same way: reading its numeric words, opening the ROM
// as the window does, reaching only the sprites and frames the window could reach, and telling
// the user in one voice.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "bitmap/bitmap_import.h"
#include "bitmap/image_format.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "rom/rom_session.h"

namespace kestrel::cli {

// --image, --palette and --by-index; with neither part, the image alone, as the import dialog
// starts.
ImportParts PartsOf(const Call& call);
const char* PartsText(ImportParts parts);
// --format's value.
ImageFileType FormatOption(const Call& call);

// What INDEX counts in messages: "sprite" or "game ID".
std::string IndexNoun(const RomSession& session);

// "kestrel-cli: TEXT" and where to read the command's help; the usage exit status.
int UsageError(std::ostream& err, const Call& call, const std::string& text);
// The message naming `file`, on stderr; the failure exit status.
int Fail(const Context& ctx, const std::string& file, const std::string& text);
// Where a command's closing summary goes: stdout, or nowhere with --quiet.
std::ostream& Summary(const Context& ctx);
// "; also changes 9 sprites that use palette 13" after an import that wrote the palette of
// sprites besides its own; empty when none shares it.
std::string AlsoChangesText(int others, int paletteNumber);

// Each returns the exit status when it did not succeed (its message printed), else nothing.
// ByteArgument: the argument at `position` as a decimal number of 0 to `limit`, read into
// `value`; anything else is wrong usage, told with the range `highest` the argument has here
// (the caller's checks refuse a number between the two with a message of their own).
std::optional<int> ByteArgument(const Context& ctx, const Call& call, std::size_t position,
                                int highest, std::uint8_t& value, int limit = 255);
// OpenForCommand: the open command of the window on `romPath`; with `byGameId` INDEX counts
// game IDs, which needs a profile with a pointer table.
std::optional<int> OpenForCommand(const Context& ctx, RomSession& session,
                                  const std::string& romPath, bool byGameId = false);
// CheckIndex: the index lies within the game's sprites (or game IDs).
std::optional<int> CheckIndex(const Context& ctx, const RomSession& session, std::uint8_t index);
// LoadFrame: index within the game, frame within the sprite's limit, then LoadSpriteStructure.
std::optional<int> LoadFrame(const Context& ctx, RomSession& session, std::uint8_t index,
                             std::uint8_t frame);
// IndexAndFrame: INDEX at `position` and FRAME after it, each read with the range this game
// gives it, then LoadFrame.
std::optional<int> IndexAndFrame(const Context& ctx, const Call& call, RomSession& session,
                                 std::size_t position, std::uint8_t& index, std::uint8_t& frame);

}  // namespace kestrel::cli
