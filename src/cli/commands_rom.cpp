// info, show, palette, list and find-tables: the ROM-model commands of kestrel-cli.

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "display/header_texts.h"
#include "display/sprite_list_texts.h"
#include "rom/error.h"
#include "rom/game_ids.h"
#include "rom/hex_format.h"
#include "rom/ini_file.h"
#include "rom/rom_operations.h"
#include "rom/sprite_list.h"
#include "rom/string_table.h"
#include "rom/table_finder.h"
#include "rom/table_references.h"

namespace kestrel::cli {

namespace {

// Joins the limits in order; an empty vector gives an empty string, which RunInfo shows as "[]" in
// JSON and as a phrase in plain text. std::to_string receives each byte as an integer, so a limit
// of 8 becomes "8" and not a control character.
std::string LimitsText(const std::vector<std::uint8_t>& limits, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < limits.size(); ++i) {
        text += (i == 0 ? "" : separator) + std::to_string(limits[i]);
    }
    return text;
}

// Prints the sprite already loaded in the session. The captions come from the string table by
// number and the values from HeaderTexts, so each number here must stay paired with its field.
void PrintShowPlain(const Context& ctx, const RomSession& session) {
    const StringTable& en = StringTable::English();
    const SpriteHeaderTexts t = HeaderTexts(session.sprite);
    const auto line = [&](std::uint16_t caption, const std::string& value) {
        ctx.out << en.Text(caption) << ' ' << value << '\n';
    };
    ctx.out << en.Text(1011) << '\n';
    line(1012, t.lblSpriteNumber);
    // The game ID line appears only for a ROM with a pointer table; the other lines are printed
    // for every ROM.
    if (HasPointerTable(session.rom)) {
        line(1600, t.lblGameId);
    }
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
    // The pixels are stored tile by tile, 64 to a tile, while the result runs across the whole
    // image, so each image position is mapped back to its element.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::int32_t width = sprite.TileColumns * 8;
    std::vector<std::string> rows(static_cast<std::size_t>(sprite.TileRows * 8),
                                  std::string(static_cast<std::size_t>(width), '0'));
    for (std::int32_t y = 0; y < sprite.TileRows * 8; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // With 2 tile columns, the pixel at x = 9, y = 10 lies in tile 1 * 2 + 1 = 3. Its
            // element is 3 * 64 + 2 * 8 + 1 = 209.
            const std::int32_t tile = (y / 8) * sprite.TileColumns + x / 8;
            const auto element = static_cast<std::size_t>(tile * 64 + (y % 8) * 8 + x % 8);
            // The mask keeps the subscript within the 16 digits whatever the pixel's upper bits
            // hold.
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                kDigits[sprite.Pixels[element] & 0x0F];
        }
    }
    return rows;
}

// Every number adds at least one character, so an empty `text` marks the first element and no
// comma leads. No numbers at all give "[]", which is still valid JSON.
std::string JsonNumberArray(const std::vector<int>& numbers) {
    std::string text;
    for (const int n : numbers) {
        text += (text.empty() ? "" : ",") + std::to_string(n);
    }
    return "[" + text + "]";
}

// Builds the two nested objects first, because their finished text goes into the outer one through
// Raw; String would turn them into quoted strings. `index` and `frame` are only echoed, and
// everything else comes from the session, so they must name the frame that is loaded there.
void PrintShowJson(const Context& ctx, const RomSession& session, int index, int frame) {
    const LoadedSprite& s = session.sprite;
    const SpriteHeaderTexts t = HeaderTexts(s);
    JsonObject header;
    header.String("starter_bytes", t.lblStarterBytes)
        .Number("palette_number", s.Header ? s.Header->PaletteNumber : 0)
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
    // The colours are signed 16-bit values. Going through uint16_t keeps one with bit 15 set, such
    // as -32737, at its stored bits 0x801F.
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
        .Raw("pixels", JsonStringArray(PixelRows(s)))
        .Raw("game_ids", JsonNumberArray(s.GameIds));
    ctx.out << top.Text() << '\n';
}

// Writes one object per row. A value that is not known becomes null instead of being left out, so
// a reader finds the same keys in every row; only game_id depends on the mode, and that is the
// same for the whole list.
void PrintListJson(const Context& ctx, const std::vector<SpriteListRow>& rows, bool byGameId) {
    std::string items;
    for (const SpriteListRow& row : rows) {
        JsonObject item;
        if (byGameId) {
            item.Number("game_id", row.index);
        }
        if (row.slot) {
            item.Number("slot", *row.slot);
        } else {
            item.Raw("slot", "null");
        }
        item.Raw("game_ids", JsonNumberArray(row.gameIds));
        // A negative offset means the row has no header position. Zero still counts as an offset
        // and is printed as a number.
        if (row.headerOffset >= 0) {
            item.Number("header_offset", row.headerOffset);
        } else {
            item.Raw("header_offset", "null");
        }
        // The three header values stand or fall together: they are all numbers or all null. This
        // is tested apart from the offset, so a row can give a header_offset and still have null
        // sizes.
        if (row.header) {
            item.Number("width", row.header->Width)
                .Number("height", row.header->Height)
                .Number("palette_number", row.header->PaletteNumber);
        } else {
            item.Raw("width", "null").Raw("height", "null").Raw("palette_number", "null");
        }
        item.Number("frame_limit", row.frameLimit)
            .Raw("frame0_loads", row.frame0Loads ? "true" : "false");
        items += (items.empty() ? "" : ",") + item.Text();
    }
    ctx.out << "[" << items << "]\n";
}

// Each column as wide as its widest cell, two blanks between columns, no trailing blanks.
void PrintColumns(const Context& ctx,
                  const std::vector<std::array<std::string, kSpriteListColumns>>& table) {
    // The braces set every width to 0, which the maximum below starts from. Two passes are needed,
    // since the first row cannot be padded until the last one has been measured.
    std::array<std::size_t, kSpriteListColumns> widths{};
    for (const auto& cells : table) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            widths[c] = std::max(widths[c], cells[c].size());
        }
    }
    for (const auto& cells : table) {
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            line += cells[c];
            if (c + 1 < cells.size()) {
                // The subtraction cannot wrap, because widths[c] is the maximum over this very
                // column. A cell of 4 characters in a column 6 wide gets 6 - 4 + 2 = 4 blanks.
                line += std::string(widths[c] - cells[c].size() + 2, ' ');
            }
        }
        // An empty last cell leaves the padding of the cell before it at the end of the line, and
        // this cuts it off. For a line of blanks alone find_last_not_of returns npos, and npos + 1
        // wraps to 0, giving an empty line.
        ctx.out << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
    }
}

// The JSON word for where a table came from.
std::string OriginKey(const TableOrigin& origin) {
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // here when a source is added. Until it has a case of its own, such a value would come out as
    // "profile".
    switch (origin.source) {
        case TableSource::FollowedReference:
            return "reference";
        case TableSource::Structure:
            return "structure";
        case TableSource::Profile:
            break;
    }
    return "profile";
}

}  // namespace

int RunInfo(const Context& ctx, const Call& call) {
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0])) {
        return *failed;
    }
    const OpenRomState& rom = session.rom;
    const StringTable& en = StringTable::English();
    // One row per table, so that the JSON below handles all three alike. `origin` is a reference
    // into `rom`, not a copy; the address comparison in the loop depends on that.
    const struct {
        const char* key;
        const char* jsonKey;
        std::int32_t offset;
        const TableOrigin& origin;
    } tables[] = {
        {"SpriteBank", "sprite_bank", rom.SpriteBankOffset, rom.Origins.spriteBank},
        {"SpritePointers", "sprite_pointers", rom.SpritePointers, rom.Origins.spritePointers},
        {"SpritePaletteHeaders", "palette_table", rom.PaletteTableOffset, rom.Origins.palettes},
    };
    if (call.Has("json")) {
        JsonObject origins;
        for (const auto& t : tables) {
            // An offset of 0 stands for a table this ROM does not have, and its key is left out of
            // "tables". The top-level sprite_bank and palette_table are still written, with the
            // value 0.
            if (t.offset == 0) {
                continue;
            }
            JsonObject origin;
            origin.Number("offset", t.offset);
            // Only the sprite pointer table carries a count. Its row is recognised by the address
            // of its origin.
            if (&t.origin == &rom.Origins.spritePointers) {
                origin.Number("count", rom.SpritePointerCount);
            }
            origin.String("source", OriginKey(t.origin));
            // A reference of 0 means that none is recorded, so both keys about it are omitted
            // rather than written as 0 and false.
            if (t.origin.reference != 0) {
                origin.Number("reference", t.origin.reference)
                    .Raw("reference_held", t.origin.referenceHeld ? "true" : "false");
            }
            // The profile's offset is of interest only where a reference was followed instead of
            // it; in the other cases the key is absent.
            if (t.origin.source == TableSource::FollowedReference) {
                origin.Number("profile_offset", t.origin.profileOffset);
            }
            origins.Raw(t.jsonKey, origin.Text());
        }
        JsonObject top;
        top.String("game_code", rom.GameCode)
            .String("name", rom.GameName)
            .Number("sprite_bank", rom.SpriteBankOffset)
            .Number("palette_table", rom.PaletteTableOffset)
            .Number("sprite_max", rom.bytSpriteMax)
            .Raw("tables", origins.Text())
            .Raw("frame_limits", "[" + LimitsText(session.FrameLimits, ",") + "]");
        ctx.out << top.Text() << '\n';
        return kSuccess;
    }
    // Plain output, reached only without --json. Table positions come from TableLines here, not
    // from the `tables` array above, so a new table has to be added in both places to show in both
    // forms.
    ctx.out << "Game: " << GameCaption(rom) << '\n'
            << "Game code: " << rom.GameCode << '\n'
            << "Name: " << rom.GameName << '\n';
    for (const std::string& text : TableLines(rom, en)) {
        ctx.out << text << '\n';
    }
    // The index is a byte, and a stream would print a byte as a character; int{} makes it a
    // number.
    ctx.out << "Highest sprite index: " << int{rom.bytSpriteMax} << '\n'
            << "Frame limits: "
            << (session.FrameLimits.empty() ? "none for this game"
                                            : LimitsText(session.FrameLimits, " "))
            << '\n';
    return kSuccess;
}

// Searches the ROM file directly, without a session or OpenForCommand, and prints what it finds as
// a profile section.
int RunFindTables(const Context& ctx, const Call& call) {
    const std::string& path = call.words[0];
    // Tested apart from the read so that a missing file gets its own short message instead of the
    // one for a failed procedure.
    if (!FileExists(path)) {
        return Fail(ctx, path, "no such file");
    }
    std::optional<FoundTables> found;
    RomIdentity identity;
    // Opening the view, reading the identity and searching share one handler, as a KestrelError
    // from any of them ends the command the same way. The results are declared outside because
    // they are needed after the view has been closed at the end of this block.
    try {
        const RomView rom(path);
        identity = ReadRomIdentity(rom, {});
        found = FindSpriteTables(rom);
    } catch (const KestrelError& error) {
        return Fail(ctx, path, ProcedureFailureMessage(error, "FindTables"));
    }
    if (!found) {
        return Fail(ctx, path, "no sprite tables found");
    }
    // Applies to both output forms, since the JSON also carries the section name. It comes after
    // the search, so a ROM with no tables is reported as such even when its code is unusable too.
    if (!SectionCodeUsable(identity.gameCode)) {
        return Fail(ctx, path,
                    "the game code at 0xAC is not four printable characters, so no profile "
                    "section can be named after it");
    }
    if (!call.Has("json")) {
        ctx.out << ProfileSectionText(*found, identity.gameCode, identity.revision);
        return kSuccess;
    }
    JsonObject top;
    top.String("section", SectionNameOf(identity.gameCode, identity.revision))
        .String("name", FoundSectionName(identity.gameCode, identity.revision))
        .Number("sprite_bank", found->SpriteBank)
        .Number("palette_table", found->SpritePaletteHeaders)
        .Number("sprite_max", found->SpriteCount)
        .Number("sprite_pointers", found->SpritePointers)
        .Number("sprite_pointer_count", found->SpritePointerCount);
    // A table named only by the word at offset 0 has no Ref a profile could hold.
    for (const auto& [key, ref] :
         {std::pair{"sprite_pointers_ref", found->SpritePointersRef},
          std::pair{"palette_table_ref", found->SpritePaletteHeadersRef}}) {
        // The key stays present with null, so a reader can tell "no reference" from an offset.
        if (ref == 0) {
            top.Raw(key, "null");
        } else {
            top.Number(key, ref);
        }
    }
    ctx.out << top.Text() << '\n';
    return kSuccess;
}

int RunShow(const Context& ctx, const Call& call) {
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], call.Has("by-id"))) {
        return *failed;
    }
    std::uint8_t index = 0;
    std::uint8_t frame = 0;
    // Both printers read session.sprite and nothing else loads it here, so this call has to leave
    // the chosen frame loaded as well as fill in the two numbers.
    if (const auto failed = IndexAndFrame(ctx, call, session, 1, index, frame)) {
        return *failed;
    }
    if (call.Has("json")) {
        PrintShowJson(ctx, session, index, frame);
    } else {
        PrintShowPlain(ctx, session);
    }
    return kSuccess;
}

int RunPalette(const Context& ctx, const Call& call) {
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], call.Has("by-id"))) {
        return *failed;
    }
    std::uint8_t index = 0;
    std::uint8_t number = 0;
    if (const auto failed = ByteArgument(ctx, call, 1, HighestIndex(session), index)) {
        return *failed;
    }
    // The range check above only bounds the number; CheckIndex then decides whether this session
    // can use that index. It runs before the palette number is parsed, so a bad index is reported
    // first.
    if (const auto failed = CheckIndex(ctx, session, index)) {
        return *failed;
    }
    // Which numbers the game takes is the palette change's own check, with its message.
    if (const auto failed = ByteArgument(ctx, call, 2, 255, number)) {
        return *failed;
    }
    // Makes the change and reports a refusal through `message`. Without a message the change has
    // been made, and only then is the summary printed.
    const PaletteChangeOutcome outcome =
        ChangePalette(session, index, number, StringTable::English());
    if (outcome.message) {
        return Fail(ctx, call.words[0], outcome.message->text);
    }
    Summary(ctx) << (call.Has("by-id") ? "Game ID " : "Sprite ") << int{index}
                 << ": palette number " << int{number} << '\n';
    return kSuccess;
}

int RunList(const Context& ctx, const Call& call) {
    const bool byGameId = call.Has("by-id");
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], byGameId)) {
        return *failed;
    }
    std::vector<SpriteListRow> rows;
    // Building the list can throw. Nothing has been printed by then, so a failure leaves no
    // half-written table or JSON array on the output.
    try {
        rows = BuildSpriteList(session);
    } catch (const KestrelError& error) {
        return Fail(ctx, call.words[0], ProcedureFailureMessage(error, "SpriteList"));
    }
    if (call.Has("json")) {
        PrintListJson(ctx, rows, byGameId);
        return kSuccess;
    }
    const StringTable& en = StringTable::English();
    // The captions go in as the first row, so they count towards the column widths like any other
    // cell.
    std::vector<std::array<std::string, kSpriteListColumns>> table{
        SpriteListCaptions(byGameId, en)};
    for (const SpriteListRow& row : rows) {
        table.push_back(SpriteListCells(row, HasPointerTable(session.rom), en));
    }
    PrintColumns(ctx, table);
    return kSuccess;
}

}  // namespace kestrel::cli
