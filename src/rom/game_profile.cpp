#include "rom/game_profile.h"

#include <limits>
#include <utility>

#include "rom/ini_file.h"
#include "rom/numeric_text.h"

namespace kestrel {

namespace {

// A table offset of 0 means "not configured"; anything outside the signed 32-bit file offsets
// cannot name a place in a ROM.
std::optional<std::int32_t> TableOffset(const std::string& text) {
    const std::int64_t value = WholeNumberOfText(text);
    if (value < 1 || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

ProfileLookup GameProfileOfText(std::string_view profileText, const std::string& section) {
    const auto value = [&](std::string_view key) {
        return FindIniValue(profileText, section, key);
    };
    ProfileLookup lookup;
    lookup.section = section;
    lookup.name = value("Name");
    if (lookup.name.empty()) {
        return lookup;
    }
    const auto bank = TableOffset(value("SpriteBank"));
    const auto palettes = TableOffset(value("SpritePaletteHeaders"));
    const std::int64_t count = WholeNumberOfText(value("SpriteCount"));
    if (!bank || !palettes || count < 0 || count > 255) {
        return lookup;
    }
    GameProfile profile{lookup.name, *bank, *palettes, static_cast<std::uint8_t>(count)};
    const std::string pointersText = value("SpritePointers");
    const std::string pointerCountText = value("SpritePointerCount");
    // Absent keys keep the section as it always was; once either is given, both must be sound.
    if (!pointersText.empty() || !pointerCountText.empty()) {
        const auto pointers = TableOffset(pointersText);
        const std::int64_t pointerCount = WholeNumberOfText(pointerCountText);
        if (!pointers || pointerCount < 1 || pointerCount > kMaxSpritePointerCount) {
            return lookup;
        }
        profile.SpritePointers = *pointers;
        profile.SpritePointerCount = static_cast<std::int32_t>(pointerCount);
    }
    for (const auto& [key, field] :
         {std::pair{"SpritePointersRef", &GameProfile::SpritePointersRef},
          std::pair{"SpritePaletteHeadersRef", &GameProfile::SpritePaletteHeadersRef}}) {
        const std::string text = value(key);
        if (text.empty()) {
            continue;
        }
        const auto offset = TableOffset(text);
        if (!offset) {
            return lookup;
        }
        profile.*field = *offset;
    }
    // The pointer table's reference without the table it moves from names nothing to replace.
    if (profile.SpritePointersRef != 0 && profile.SpritePointerCount == 0) {
        return lookup;
    }
    lookup.profile = profile;
    return lookup;
}

}  // namespace

ProfileLookup ReadGameProfile(const std::filesystem::path& profileFile,
                              const std::string& section) {
    return GameProfileOfText(ReadIniText(profileFile), section);
}

ProfileLookup FindGameProfile(const std::filesystem::path& profileFile, const std::string& gameCode,
                              std::optional<std::uint8_t> revision) {
    // One read of the file serves every key of both sections.
    const std::string text = ReadIniText(profileFile);
    if (revision) {
        ProfileLookup lookup = GameProfileOfText(text, gameCode + "-" + std::to_string(*revision));
        if (!lookup.name.empty()) {
            return lookup;
        }
    }
    return GameProfileOfText(text, gameCode);
}

}  // namespace kestrel
