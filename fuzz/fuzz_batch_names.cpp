// Feeds arbitrary bytes to import-all's frame-name reader as one file name. A name it takes
// must spell its numbers exactly as they are printed back, so that no sign, padding, blank or
// overflow reaches a sprite or frame it does not name.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "bitmap/batch_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const auto parsed = kestrel::ParseFrameName(name);
    if (!parsed) {
        return 0;
    }
    if (parsed->index < 0 || parsed->frame < 0) {
        __builtin_trap();
    }
    const std::string stem = std::filesystem::path(std::string(name)).stem().string();
    const std::string spelled = std::to_string(parsed->index) + "_" + std::to_string(parsed->frame);
    // Past 2^40 a number reads as that much; below it, exactly as written.
    constexpr std::int64_t kSaturated = std::int64_t{1} << 40;
    if (parsed->index < kSaturated && parsed->frame < kSaturated && stem != spelled) {
        __builtin_trap();
    }
    return 0;
}
