// info, show and palette: the ROM-model commands of kestrel-cli.

#include <optional>
#include <ostream>
#include <string>

#include "cli/commands.h"
#include "cli/json_text.h"
#include "rom/hex_format.h"
#include "rom/numeric_text.h"
#include "rom/rom_operations.h"
#include "rom/string_table.h"

namespace kestrel::cli {

namespace {

// INDEX, FRAME and NUMBER: plain decimal digits, 0 to 255.
std::optional<std::uint8_t> ByteArgument(const std::string& text) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    return value <= 255 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(value))
                        : std::nullopt;
}

int Usage(const Context& ctx, const char* synopsis) {
    ctx.err << "kestrel-cli: usage: kestrel-cli [--profile FILE] " << synopsis << "\n";
    return kUsage;
}

int Fail(const Context& ctx, const std::string& text) {
    PrintMessageLines(ctx.err, text);
    return kFailed;
}

// Opens the ROM as the window does; nothing when it did not open (the message is printed).
std::optional<int> Open(const Context& ctx, RomSession& session, const std::string& romPath) {
    const OpenOutcome outcome = OpenRom(session, romPath, ctx.profile, StringTable::English());
    switch (outcome.kind) {
        case OpenOutcome::Kind::NotAFile:
            return Fail(ctx, "kestrel-cli: " + romPath + ": no such file");
        case OpenOutcome::Kind::ProfileIncomplete:
        case OpenOutcome::Kind::Unreadable:
            return Fail(ctx, outcome.message->text);
        case OpenOutcome::Kind::Opened:
            break;
    }
    return std::nullopt;
}

std::optional<int> CheckIndex(const Context& ctx, const RomSession& session, std::uint8_t index) {
    if (index > session.rom.bytSpriteMax) {
        return Fail(ctx, "kestrel-cli: sprite index " + std::to_string(index) +
                             " is above the highest index " +
                             std::to_string(session.rom.bytSpriteMax) + " of this game");
    }
    return std::nullopt;
}

std::string LimitsText(const std::vector<std::uint8_t>& limits, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < limits.size(); ++i) {
        text += (i == 0 ? "" : separator) + std::to_string(limits[i]);
    }
    return text;
}

void PrintShowPlain(const Context& ctx, const RomSession& session) {
    const StringTable& en = StringTable::English();
    const SpriteHeaderTexts& t = session.sprite.texts;
    const auto line = [&](std::uint16_t caption, const std::string& value) {
        ctx.out << en.Text(caption) << ' ' << value << '\n';
    };
    ctx.out << en.Text(1011) << '\n';
    line(1012, t.lblSpriteNumber);
    line(1013, t.lblStarterBytes);
    line(1014, t.txtPaletteNumber);
    line(1015, t.lblUnknownData);
    line(1016, t.lblSpriteDataSize);
    line(1017, t.lblSpriteWidth);
    line(1018, t.lblSpriteHeight);
    line(1019, t.lblUnknownData2);
    line(1020, t.lblUnknownPointer1);
    line(1021, t.lblUnknownPointer2);
    line(1022, t.lblUnknownPointer3);
    line(1023, t.lblSpritePointer);
    line(1024, t.lblUnknownPointer4);
    ctx.out << en.Text(1007) << '\n';
    line(1008, t.lblSpritePointerHdr2);
    line(1009, t.lblSpriteDataSizeHdr2);
    line(1010, t.lblUnknownHdr2);
}

// Image rows top to bottom, one hex digit (colour index) per pixel.
std::vector<std::string> PixelRows(const LoadedSprite& sprite) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::int32_t width = sprite.TileColumns * 8;
    std::vector<std::string> rows(static_cast<std::size_t>(sprite.TileRows * 8),
                                  std::string(static_cast<std::size_t>(width), '0'));
    for (std::int32_t y = 0; y < sprite.TileRows * 8; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t tile = (y / 8) * sprite.TileColumns + x / 8;
            const auto element = static_cast<std::size_t>(tile * 64 + (y % 8) * 8 + x % 8);
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                kDigits[sprite.Pixels[element] & 0x0F];
        }
    }
    return rows;
}

void PrintShowJson(const Context& ctx, const RomSession& session, int index, int frame) {
    const LoadedSprite& s = session.sprite;
    const SpriteHeaderTexts& t = s.texts;
    JsonObject header;
    header.String("starter_bytes", t.lblStarterBytes)
        .Number("palette_number", WholeNumberOfText(t.txtPaletteNumber))
        .String("unknown_data", t.lblUnknownData)
        .String("sprite_data_size", t.lblSpriteDataSize)
        .Number("width", s.WidthB)
        .Number("height", s.HeightB)
        .String("unknown_data2", t.lblUnknownData2)
        .String("unknown_pointer1", t.lblUnknownPointer1)
        .String("unknown_pointer2", t.lblUnknownPointer2)
        .String("unknown_pointer3", t.lblUnknownPointer3)
        .String("sprite_pointer", t.lblSpritePointer)
        .String("unknown_pointer4", t.lblUnknownPointer4);
    JsonObject entry;
    entry.String("graphics_pointer", t.lblSpritePointerHdr2)
        .String("data_size", t.lblSpriteDataSizeHdr2)
        .String("unknown1", t.lblUnknownHdr2);
    std::vector<std::string> palette;
    for (const std::int16_t colour : s.Palette) {
        palette.push_back(Hex4(static_cast<std::uint16_t>(colour)));
    }
    JsonObject top;
    top.String("game_code", session.rom.GameCode)
        .Number("sprite", index)
        .Number("frame", frame)
        .Raw("header", header.Text())
        .Raw("frame_entry", entry.Text())
        .Number("sprite_off", s.SpriteOff)
        .Number("palette_offset", s.PaletteOffset)
        .Number("graphics_offset", s.GraphicsOffset)
        .Number("tile_columns", s.TileColumns)
        .Number("tile_rows", s.TileRows)
        .Raw("palette", JsonStringArray(palette))
        .Raw("pixels", JsonStringArray(PixelRows(s)));
    ctx.out << top.Text() << '\n';
}

}  // namespace

int RunInfo(const Context& ctx, const Args& args) {
    Args words = args;
    const bool json = std::erase(words, std::string("--json")) > 0;
    if (words.size() != 1) {
        return Usage(ctx, "info ROM [--json]");
    }
    RomSession session;
    if (const auto failed = Open(ctx, session, words[0])) {
        return *failed;
    }
    const OpenRomState& rom = session.rom;
    if (json) {
        JsonObject top;
        top.String("game_code", rom.GameCode)
            .String("name", rom.GameName)
            .Number("sprite_bank", rom.SpriteBankOffset)
            .Number("palette_table", rom.PaletteTableOffset)
            .Number("sprite_max", rom.bytSpriteMax)
            .Raw("frame_limits", "[" + LimitsText(session.FrameLimits, ",") + "]");
        ctx.out << top.Text() << '\n';
        return kSuccess;
    }
    ctx.out << "Game: " << GameCaption(rom) << '\n'
            << "Game code: " << rom.GameCode << '\n'
            << "Name: " << rom.GameName << '\n'
            << "SpriteBank: " << Hex8(static_cast<std::uint32_t>(rom.SpriteBankOffset)) << '\n'
            << "SpritePaletteHeaders: " << Hex8(static_cast<std::uint32_t>(rom.PaletteTableOffset))
            << '\n'
            << "Highest sprite index: " << int{rom.bytSpriteMax} << '\n'
            << "Frame limits: "
            << (session.FrameLimits.empty() ? "none for this game"
                                            : LimitsText(session.FrameLimits, " "))
            << '\n';
    return kSuccess;
}

int RunShow(const Context& ctx, const Args& args) {
    Args words = args;
    const bool json = std::erase(words, std::string("--json")) > 0;
    const auto index = words.size() == 3 ? ByteArgument(words[1]) : std::nullopt;
    const auto frame = words.size() == 3 ? ByteArgument(words[2]) : std::nullopt;
    if (!index || !frame) {
        return Usage(ctx, "show ROM INDEX FRAME [--json]");
    }
    RomSession session;
    if (const auto failed = Open(ctx, session, words[0])) {
        return *failed;
    }
    if (const auto failed = CheckIndex(ctx, session, *index)) {
        return *failed;
    }
    if (*frame > FrameLimitOf(session, *index)) {
        return Fail(ctx, "kestrel-cli: frame " + std::to_string(*frame) +
                             " is above the last frame " +
                             std::to_string(FrameLimitOf(session, *index)) + " of sprite " +
                             std::to_string(*index));
    }
    if (const auto message = LoadSpriteStructure(session, *index, *frame)) {
        return Fail(ctx, message->text);
    }
    if (json) {
        PrintShowJson(ctx, session, *index, *frame);
    } else {
        PrintShowPlain(ctx, session);
    }
    return kSuccess;
}

int RunPalette(const Context& ctx, const Args& args) {
    const auto index = args.size() == 3 ? ByteArgument(args[1]) : std::nullopt;
    const auto number = args.size() == 3 ? ByteArgument(args[2]) : std::nullopt;
    if (!index || !number) {
        return Usage(ctx, "palette ROM INDEX NUMBER");
    }
    RomSession session;
    if (const auto failed = Open(ctx, session, args[0])) {
        return *failed;
    }
    if (const auto failed = CheckIndex(ctx, session, *index)) {
        return *failed;
    }
    const PaletteChangeOutcome outcome =
        ChangePalette(session, *index, *number, StringTable::English());
    if (outcome.message) {
        return Fail(ctx, outcome.message->text);
    }
    ctx.out << "Sprite " << int{*index} << ": palette number " << int{*number} << '\n';
    return kSuccess;
}

}  // namespace kestrel::cli
