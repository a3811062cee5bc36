/*
 * Cuts up the game code without failing on a short one: "BPRE" gives "BPR" and 'E', an empty code
 * "" and '\0'.
 */
#include "rom/rom_session.h"

namespace kestrel {

std::string GameCaption(const OpenRomState& rom) {
    return rom.GameCode.empty() ? std::string() : rom.GameCode + " - " + rom.GameName;
}

std::string GamePrefix(const OpenRomState& rom) {
    return rom.GameCode.substr(0, 3);
}

char LanguageLetter(const OpenRomState& rom) {
    return rom.GameCode.size() > 3 ? rom.GameCode[3] : '\0';
}

}  // namespace kestrel
