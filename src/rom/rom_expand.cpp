/*
 * Checks the wanted size against the file as it is now, then has GrowRomFile append the filler. A
 * KestrelError on the way becomes a message; no message means success or no open ROM.
 */
#include "rom/rom_expand.h"

#include <string>

#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/free_space.h"
#include "rom/rom_writer.h"

namespace kestrel {

std::optional<Message> ExpandRom(RomSession& session, std::int64_t mebibytes) {
    const OpenRomState& state = session.rom;
    if (state.strCurrentROM.empty() || !state.RomLoaded) {
        return std::nullopt;
    }
    try {
        const std::int64_t size = session.romView.For(state.strCurrentROM)->Size();
        const std::int64_t target = mebibytes * kMebibyte;
        // A ROM of 16777216 bytes accepts 17 to 32: 16 gives a target equal to the size and is
        // refused.
        if (mebibytes < 1 || target > kLargestRomSize || target <= size) {
            return Message{
                Message::Icon::Warning,
                "The ROM is " + std::to_string(size) +
                    " bytes; it can grow to a larger size of whole MiB, at most 32 MiB (" +
                    std::to_string(kLargestRomSize) + " bytes)."};
        }
        session.romView.Drop();
        MakeWritableByOwner(state.strCurrentROM);
        // Assigned only when the growth succeeds; a throw leaves the earlier stamp.
        session.romStamp = GrowRomFile(state.strCurrentROM, target, session.writes);
        return std::nullopt;
    } catch (const KestrelError& error) {
        return Message{Message::Icon::Critical, ProcedureFailureMessage(error, "ExpandRom")};
    }
}

}  // namespace kestrel
