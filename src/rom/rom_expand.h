#pragma once
// Growing a ROM to make room: FF appended up to a size of whole MiB, at most the 32 MiB the
// cartridge maps.

#include <cstdint>
#include <optional>

#include "rom/message.h"
#include "rom/rom_session.h"

namespace kestrel {

inline constexpr std::int64_t kMebibyte = 1024 * 1024;

// The open ROM at `mebibytes` MiB through GrowRomFile; the session's stamp follows the file.
// Refused with a warning, nothing written, for a size above 32 MiB or not larger than the file;
// a failed write gives the procedure-failure message.
std::optional<Message> ExpandRom(RomSession& session, std::int64_t mebibytes);

}  // namespace kestrel
