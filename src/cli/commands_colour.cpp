// set-color: one colour of a sprite's palette, written into the ROM.

#include <charconv>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "rom/game_ids.h"
#include "rom/gba_color.h"
#include "rom/hex_format.h"
#include "rom/tile_save.h"

namespace kestrel::cli {

namespace {

// Takes exactly `count` hex digits, so for a count of 4 "001F" passes while "1F" is refused rather
// than padded.
std::optional<unsigned> HexDigits(std::string_view text, std::size_t count) {
    if (text.size() != count) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars reports success as soon as one digit is read: "12G4" would yield 0x12 with `end`
    // at the G. Comparing `end` with the end of the text refuses such input.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "#RRGGBB" reduced by the bitmap import's rule, or the stored form "0xNNNN" up to 0x7FFF; bit
// 15 comes from the colour replaced either way.
std::optional<std::uint16_t> ColourArgument(const std::string& text, std::uint16_t replaced) {
    // With 0xFFFF replaced by "0x001F" the result is 0x801F.
    const auto bit15 = static_cast<std::uint16_t>(replaced & 0x8000);
    if (text.starts_with('#')) {
        const auto rgb = HexDigits(std::string_view(text).substr(1), 6);
        if (!rgb) {
            return std::nullopt;
        }
        // The six digits split into three bytes, red on top: "#FF8040" passes 0xFF, 0x80 and 0x40.
        return static_cast<std::uint16_t>(
            bit15 | GbaColorOfRgb(static_cast<std::uint8_t>(*rgb >> 16),
                                  static_cast<std::uint8_t>((*rgb >> 8) & 0xFF),
                                  static_cast<std::uint8_t>(*rgb & 0xFF)));
    }
    if (text.starts_with("0x") || text.starts_with("0X")) {
        const auto value = HexDigits(std::string_view(text).substr(2), 4);
        // Four digits can reach 0xFFFF, so this limit keeps the argument from setting bit 15
        // itself.
        if (!value || *value > 0x7FFF) {
            return std::nullopt;
        }
        return static_cast<std::uint16_t>(bit15 | *value);
    }
    return std::nullopt;
}

}  // namespace

int RunSetColor(const Context& ctx, const Call& call) {
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0])) {
        return *failed;
    }
    std::uint8_t index = 0;
    std::uint8_t slot = 0;
    if (const auto failed = ByteArgument(ctx, call, 1, HighestIndex(session), index)) {
        return *failed;
    }
    if (const auto failed = ByteArgument(ctx, call, 2, 15, slot, 15)) {
        return *failed;
    }
    // The load must come before the colour is parsed, because ColourArgument needs the old value
    // of the slot for its bit 15.
    if (const auto failed = LoadFrame(ctx, session, index, 0)) {
        return *failed;
    }
    // A reference, so the assignment below changes the session's own palette, which SavePalette
    // then takes from the session.
    std::int16_t& stored = session.sprite.Palette[slot];
    const auto colour = ColourArgument(call.words[3], static_cast<std::uint16_t>(stored));
    if (!colour) {
        return UsageError(ctx.err, call,
                          "COLOUR: '" + call.words[3] + "' is not #RRGGBB or 0x0000 to 0x7FFF");
    }
    // The cast keeps all 16 bits: 0x801F is held as -32737.
    stored = static_cast<std::int16_t>(*colour);
    if (const auto failure = SavePalette(session)) {
        return Fail(ctx, call.words[0], failure->text);
    }
    Summary(ctx) << "Sprite " << int{index} << ": colour " << int{slot} << " is 0x" << Hex4(*colour)
                 << '\n';
    return kSuccess;
}

}  // namespace kestrel::cli
