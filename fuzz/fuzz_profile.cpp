// Feeds arbitrary text to the profile reader and the numeric-text rule.
#include <cstdint>
#include <string_view>

#include "rom/ini_file.h"
#include "rom/numeric_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"Name", "SpriteBank", "SpritePaletteHeaders", "SpriteCount"}) {
        const std::string value = kestrel::FindIniValue(text, "BPRE", key);
        kestrel::WholeNumberOfText(value);
    }
    kestrel::NumericTextValue(text);
    return 0;
}
