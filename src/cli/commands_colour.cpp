// set-color: one colour of a sprite's palette, written into the ROM.

#include <charconv>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "rom/gba_color.h"
#include "rom/hex_format.h"
#include "rom/tile_save.h"

namespace kestrel::cli {

namespace {

std::optional<unsigned> HexDigits(std::string_view text, std::size_t count) {
    if (text.size() != count) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "#RRGGBB" reduced by the bitmap import's rule, or the stored form "0xNNNN" up to 0x7FFF; bit
// 15 comes from the colour replaced either way.
std::optional<std::uint16_t> ColourArgument(const std::string& text, std::uint16_t replaced) {
    const auto bit15 = static_cast<std::uint16_t>(replaced & 0x8000);
    if (text.starts_with('#')) {
        const auto rgb = HexDigits(std::string_view(text).substr(1), 6);
        if (!rgb) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(
            bit15 | GbaColorOfRgb(static_cast<std::uint8_t>(*rgb >> 16),
                                  static_cast<std::uint8_t>((*rgb >> 8) & 0xFF),
                                  static_cast<std::uint8_t>(*rgb & 0xFF)));
    }
    if (text.starts_with("0x") || text.starts_with("0X")) {
        const auto value = HexDigits(std::string_view(text).substr(2), 4);
        if (!value || *value > 0x7FFF) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(bit15 | *value);
    }
    return std::nullopt;
}

}  // namespace

int RunSetColor(const Context& ctx, const Args& args) {
    constexpr const char* kSynopsis = "set-color ROM INDEX SLOT COLOUR";
    const auto index = args.size() == 4 ? ByteArgument(args[1]) : std::nullopt;
    const auto slot = args.size() == 4 ? ByteArgument(args[2]) : std::nullopt;
    if (!index || !slot || *slot > 15) {
        return Usage(ctx, kSynopsis);
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, args[0])) {
        return *failed;
    }
    if (const auto failed = LoadFrame(ctx, session, *index, 0)) {
        return *failed;
    }
    std::int16_t& stored = session.sprite.Palette[*slot];
    const auto colour = ColourArgument(args[3], static_cast<std::uint16_t>(stored));
    if (!colour) {
        return Usage(ctx, kSynopsis);
    }
    stored = static_cast<std::int16_t>(*colour);
    if (const auto failure = SavePalette(session)) {
        return Fail(ctx, failure->text);
    }
    ctx.out << "Sprite " << int{*index} << ": colour " << int{*slot} << " is 0x" << Hex4(*colour)
            << '\n';
    return kSuccess;
}

}  // namespace kestrel::cli
