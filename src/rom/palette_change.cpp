/*
 * Changes the palette number in a sprite's header and makes the low half of header byte 12 follow
 * it. ChangePalette checks the number against the game's list, derives byte 12 from its present
 * value, gathers both changes in one RomEdit and commits them together. A KestrelError on the way
 * becomes a message, and the reload flag tells the caller whether to load the sprite again.
 */
#include "rom/palette_change.h"

#include <algorithm>
#include <vector>

#include "rom/error.h"
#include "rom/game_ids.h"
#include "rom/rom_edit.h"
#include "rom/sprite_records.h"

namespace kestrel {

namespace {

constexpr std::uint8_t kAxvAxp[] = {0, 3, 4, 5, 6, 11, 13, 14, 15, 16, 18, 19, 20, 21, 22, 24, 26};
constexpr std::uint8_t kBpe[] = {0,  3,  4,  5,  6,  11, 13, 14, 15, 16, 18, 19, 20,
                                 21, 22, 24, 27, 28, 29, 30, 31, 32, 33, 34, 35};
constexpr std::uint8_t kBprBpg[] = {0, 3, 4, 5, 6, 16, 19, 20, 21};

constexpr std::int64_t kPaletteNumberByte = 2;
constexpr std::int64_t kByte12 = 12;

}  // namespace

// The spans point at constant arrays that live as long as the program, so a caller may keep them.
// The prefix is case-sensitive: "bpe" matches no list and so accepts every number.
std::optional<std::span<const std::uint8_t>> ValidPaletteNumbers(std::string_view gamePrefix) {
    if (gamePrefix == "AXV" || gamePrefix == "AXP") {
        return kAxvAxp;
    }
    if (gamePrefix == "BPE") {
        return kBpe;
    }
    if (gamePrefix == "BPR" || gamePrefix == "BPG") {
        return kBprBpg;
    }
    return std::nullopt;
}

std::string PaletteListText(std::span<const std::uint8_t> numbers) {
    std::string text;
    for (const std::uint8_t n : numbers) {
        text += (text.empty() ? "" : ", ") + std::to_string(n);
    }
    return text;
}

// The high half of `old` always survives; only the low half follows p. Numbers 1 to 9 store p - 1,
// so p = 3 with old 0xA5 gives 0xA2.
Byte12Change Byte12For(std::uint8_t p, std::uint8_t old) {
    const auto high = static_cast<std::uint8_t>(old & 0xF0);
    if (p >= 1 && p <= 9) {
        const auto value = static_cast<std::uint8_t>(high + (p - 1));
        return value == old ? Byte12Change{} : Byte12Change{value, true};
    }
    if (p == 0 || p == 16) {
        // For 0 and 16 a low half of 0x0A or 0 may stay, with no write and no reload; any other is
        // cleared, so 0x23 becomes 0x20.
        if ((old & 0x0F) == 0x0A || high == old) {
            return {};
        }
        return {high, true};
    }
    // The remaining numbers need a low half of 0x0A: p = 19 turns 0x21 into 0x2A. Where it is 0x2A
    // already nothing is written, yet the sprite is still loaded again, unlike in the branches
    // above.
    const auto value = static_cast<std::uint8_t>(high + 0x0A);
    return value == old ? Byte12Change{std::nullopt, true} : Byte12Change{value, true};
}

PaletteChangeOutcome ChangePalette(RomSession& session, std::uint8_t spriteNumber,
                                   std::uint8_t paletteNumber, const StringTable& strings) {
    const OpenRomState& state = session.rom;
    if (state.strCurrentROM.empty() || !state.RomLoaded) {
        return {};
    }
    const std::string prefix = GamePrefix(state);
    // A game without a list skips this check. A refusal asks for a reload too, although nothing
    // was written.
    if (const auto valid = ValidPaletteNumbers(prefix);
        valid && std::ranges::find(*valid, paletteNumber) == valid->end()) {
        const std::string text = strings.Text(1201) + std::string(kCrLf) + std::string(kCrLf) +
                                 strings.Text(1202) + std::string(kCrLf) + PaletteListText(*valid);
        return {Message{Message::Icon::Warning, text}, true};
    }
    try {
        const auto view = session.romView.For(state.strCurrentROM);
        const std::int64_t header = SpriteHeaderOffset(*view, session, spriteNumber);
        // Both bytes must lie in the file before the first of them is written.
        if (!view->Contains(header, kByte12 + 1)) {
            throw KestrelError(ErrorKind::OffsetOutsideFile, "offset " + std::to_string(header));
        }
        RomEdit edit(*view);
        edit.Add(*view, header + kPaletteNumberByte, {paletteNumber});
        const Byte12Change change = Byte12For(paletteNumber, view->ReadByte(header + kByte12));
        if (change.write) {
            edit.Add(*view, header + kByte12, {*change.write});
        }
        CommitSessionEdit(session, edit);
        return {std::nullopt, change.reload};
    } catch (const KestrelError& error) {
        return {Message{Message::Icon::Critical, WriteFailureMessage(error, "ChangePalette")},
                false};
    }
}

}  // namespace kestrel
