#include "rom/sprite_load.h"

#include <algorithm>
#include <array>

#include "rom/error.h"
#include "rom/game_ids.h"
#include "rom/tile_codec.h"

namespace kestrel {

namespace {

// Offsets computed from ROM pointers may be negative or beyond the file; both are refused here,
// before they reach a 32-bit field or a read.
std::int32_t CheckedOffset(const RomView& rom, std::int64_t offset, std::int64_t length) {
    if (offset < 0) {
        throw KestrelError(ErrorKind::OffsetOutsideFile, "offset " + std::to_string(offset));
    }
    if (!rom.Contains(offset, length)) {
        throw KestrelError(ErrorKind::ReadPastEnd, "offset " + std::to_string(offset));
    }
    return static_cast<std::int32_t>(offset);
}

}  // namespace

std::vector<PaletteEntry> ReadPaletteTable(const RomView& rom, std::int64_t tableOffset) {
    std::array<std::uint8_t, kPaletteEntrySize> first{};
    rom.Read(tableOffset, first);
    // Every whole entry up to the limit that lies inside the file, in one read.
    const std::int64_t inside = (rom.Size() - tableOffset) / kPaletteEntrySize;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kPaletteTableLimit, inside));
    std::vector<std::uint8_t> bytes(count * kPaletteEntrySize);
    rom.Read(tableOffset, bytes);
    std::vector<PaletteEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const PaletteEntry entry = DecodePaletteEntry(
            std::span(bytes).subspan(i * kPaletteEntrySize).first<kPaletteEntrySize>());
        if (entry.IsTerminator()) {
            break;
        }
        entries.push_back(entry);
    }
    return entries;
}

void LoadSpriteGraphics(LoadedSprite& sprite, const RomView& rom, std::int64_t graphicsOffset,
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
    for (std::size_t c = 0; c < sprite.Palette.size(); ++c) {
        sprite.Palette[c] =
            static_cast<std::int16_t>(colourBytes[2 * c] | (colourBytes[2 * c + 1] << 8));
    }
    sprite.PaletteEdited = false;
    sprite.GraphicsOffset = graphics;
}

namespace {

void LoadFrame(RomSession& session, const RomView& rom, std::uint8_t index, std::uint8_t frame) {
    const OpenRomState& state = session.rom;
    LoadedSprite& sprite = session.sprite;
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
    sprite.Header = header;
    sprite.HeaderIndex = index;
    sprite.HeaderSlot = slot;
    sprite.GameIds = std::move(gameIds);
    sprite.GameIdsRead = hasTable;

    std::array<std::uint8_t, kFrameEntrySize> entryBytes{};
    rom.Read(PointerToOffset(header.SpritePointer) + frame * kFrameEntrySize, entryBytes);
    const FrameEntry entry = DecodeFrameEntry(entryBytes);
    sprite.Entry = entry;

    const std::vector<PaletteEntry> palettes = ReadPaletteTable(rom, state.PaletteTableOffset);
    const std::int64_t paletteOffset =
        palettes.empty()
            ? -1
            : PointerToOffset(
                  palettes[ChoosePaletteEntry(palettes, header.PaletteNumber)].PalettePointer);
    const std::int32_t checkedPaletteOffset = CheckedOffset(rom, paletteOffset, 32);

    LoadSpriteGraphics(sprite, rom, PointerToOffset(entry.GraphicsPointer), checkedPaletteOffset,
                       TileCount(header.Height), TileCount(header.Width));
    // The size and the two offsets that export and import work with change only together
    // with the frame: after a failed load, an import would otherwise write the new sprite's
    // size at the earlier frame's offset, over whatever follows that frame in the ROM.
    sprite.WidthB = header.Width;
    sprite.HeightB = header.Height;
    // The whole offset: a hack's frames above 16 MiB would otherwise be exported from, and
    // imported over, the bytes 16 MiB lower.
    sprite.SpriteOff = sprite.GraphicsOffset;
    sprite.PaletteOffset = checkedPaletteOffset;
    sprite.DecodedIndex = index;
    sprite.DecodedFrame = frame;
    sprite.DecodedSlot = slot;
}

template <typename ViewOf>
std::optional<Message> LoadAtBoundary(RomSession& session, std::uint8_t index, std::uint8_t frame,
                                      ViewOf viewOf) {
    const OpenRomState& state = session.rom;
    if (state.strCurrentROM.empty() || !state.RomLoaded) {
        return std::nullopt;
    }
    try {
        LoadFrame(session, viewOf(), index, frame);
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

}  // namespace

std::optional<Message> LoadSpriteStructure(RomSession& session, std::uint8_t index,
                                           std::uint8_t frame) {
    std::shared_ptr<const RomView> view;
    return LoadAtBoundary(session, index, frame, [&]() -> const RomView& {
        view = session.romView.For(session.rom.strCurrentROM);
        return *view;
    });
}

std::optional<Message> LoadSpriteStructure(RomSession& session, const RomView& rom,
                                           std::uint8_t index, std::uint8_t frame) {
    return LoadAtBoundary(session, index, frame, [&]() -> const RomView& { return rom; });
}

}  // namespace kestrel
