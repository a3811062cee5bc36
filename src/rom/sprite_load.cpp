#include "rom/sprite_load.h"

#include <array>

#include "rom/error.h"
#include "rom/game_ids.h"
#include "rom/rom_operations.h"
#include "rom/tile_codec.h"

namespace kestrel {

namespace {

// Offsets computed from ROM pointers may be negative or beyond the file; both are refused here,
// before they reach a 32-bit field or a read.
std::int32_t CheckedOffset(const BoundedFile& rom, std::int64_t offset, std::int64_t length) {
    if (offset < 0) {
        throw KestrelError(ErrorKind::OffsetOutsideFile, "offset " + std::to_string(offset));
    }
    if (!rom.Contains(offset, length)) {
        throw KestrelError(ErrorKind::ReadPastEnd, "offset " + std::to_string(offset));
    }
    return static_cast<std::int32_t>(offset);
}

}  // namespace

std::vector<PaletteEntry> ReadPaletteTable(const BoundedFile& rom, std::int64_t tableOffset) {
    std::vector<PaletteEntry> entries;
    std::array<std::uint8_t, kPaletteEntrySize> bytes{};
    rom.Read(tableOffset, bytes);
    for (int i = 0; i < kPaletteTableLimit; ++i) {
        const std::int64_t at = tableOffset + i * kPaletteEntrySize;
        if (i > 0) {
            if (!rom.Contains(at, kPaletteEntrySize)) {
                break;
            }
            rom.Read(at, bytes);
        }
        const PaletteEntry entry = DecodePaletteEntry(bytes);
        if (entry.IsTerminator()) {
            break;
        }
        entries.push_back(entry);
    }
    return entries;
}

void LoadSpriteGraphics(LoadedSprite& sprite, const BoundedFile& rom, std::int64_t graphicsOffset,
                        std::int64_t paletteOffset, std::int32_t rows, std::int32_t columns) {
    const bool hasTiles = rows > 0 && columns > 0;
    const std::int64_t tileBytes =
        hasTiles ? static_cast<std::int64_t>(rows) * columns * kTileBytes : 0;
    const std::int32_t graphics = CheckedOffset(rom, graphicsOffset, tileBytes);

    std::array<std::uint8_t, 32> colourBytes{};
    rom.Read(CheckedOffset(rom, paletteOffset, 32), colourBytes);
    std::vector<std::uint8_t> tiles(static_cast<std::size_t>(tileBytes));
    rom.Read(graphics, tiles);

    const std::size_t pixelCount = static_cast<std::size_t>(tileBytes) * 2;
    std::vector<std::uint8_t> pixels(hasTiles ? pixelCount + 1 : 0, 0);
    DecodeTiles(tiles, pixels);

    sprite.TileRows = hasTiles ? rows : 0;
    sprite.TileColumns = hasTiles ? columns : 0;
    sprite.Pixels = std::move(pixels);
    sprite.SpriteBits.assign(sprite.Pixels.size(), 0);
    for (std::size_t c = 0; c < sprite.Palette.size(); ++c) {
        sprite.Palette[c] =
            static_cast<std::int16_t>(colourBytes[2 * c] | (colourBytes[2 * c + 1] << 8));
    }
    sprite.GraphicsOffset = graphics;
    sprite.SelectedTile = 0;
}

std::optional<Message> LoadSpriteStructure(RomSession& session, std::uint8_t index,
                                           std::uint8_t frame) {
    const OpenRomState& state = session.rom;
    if (state.strCurrentROM.empty() || !state.RomLoaded) {
        return std::nullopt;
    }
    LoadedSprite& sprite = session.sprite;
    try {
        const BoundedFile rom(state.strCurrentROM, BoundedFile::Mode::Read);

        std::array<std::uint8_t, kSpriteHeaderSize> headerBytes{};
        const std::int64_t headerOffset = SpriteHeaderOffset(rom, session, index);
        rom.Read(headerOffset, headerBytes);
        const SpriteHeader header = DecodeSpriteHeader(headerBytes);
        const bool byGameId = IndexesByGameId(session);
        const std::optional<std::uint8_t> slot =
            byGameId ? SlotAt(state, headerOffset) : std::optional<std::uint8_t>(index);
        // By slot, a table the file no longer holds only leaves the Game ID line empty.
        const bool hasTable = PointerTableReadable(rom, state);
        std::vector<int> gameIds =
            hasTable ? GameIdsAt(ReadSpritePointers(rom, state), headerOffset) : std::vector<int>{};
        FillHeaderTexts(sprite.texts, index, header);
        if (byGameId) {
            sprite.texts.lblSpriteNumber = slot ? std::to_string(*slot) : "-";
        }
        sprite.texts.lblGameId = hasTable ? GameIdsText(gameIds) : std::string();
        sprite.HeaderIndex = index;
        sprite.GameIds = std::move(gameIds);

        std::array<std::uint8_t, kFrameEntrySize> entryBytes{};
        rom.Read(PointerToOffset(header.SpritePointer) + frame * kFrameEntrySize, entryBytes);
        const FrameEntry entry = DecodeFrameEntry(entryBytes);
        FillFrameEntryTexts(sprite.texts, entry);

        const std::vector<PaletteEntry> palettes = ReadPaletteTable(rom, state.PaletteTableOffset);
        const std::int64_t paletteOffset =
            palettes.empty()
                ? -1
                : PointerToOffset(
                      palettes[ChoosePaletteEntry(palettes, header.PaletteNumber)].PalettePointer);
        const std::int32_t checkedPaletteOffset = CheckedOffset(rom, paletteOffset, 32);

        LoadSpriteGraphics(sprite, rom, PointerToOffset(entry.GraphicsPointer),
                           checkedPaletteOffset, TileCount(header.Height), TileCount(header.Width));
        // The size and the two offsets that export and import work with change only together
        // with the frame: after a failed load, an import would otherwise write the new sprite's
        // size at the earlier frame's offset, over whatever follows that frame in the ROM.
        sprite.WidthB = header.Width;
        sprite.HeightB = header.Height;
        sprite.SpriteOff = SpriteOffOf(entry.GraphicsPointer);
        sprite.PaletteOffset = checkedPaletteOffset;
        sprite.DecodedIndex = index;
        sprite.DecodedSlot = slot;
        return std::nullopt;
    } catch (const KestrelError& error) {
        return Message{Message::Icon::Critical,
                       ProcedureFailureMessage(error, "LoadSpriteStructure")};
    } catch (const std::bad_alloc&) {
        return Message{
            Message::Icon::Critical,
            ProcedureFailureMessage(KestrelError(ErrorKind::OutOfMemory), "LoadSpriteStructure")};
    }
}

}  // namespace kestrel
