#include "rom/tile_save.h"

#include <array>
#include <vector>

#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/rom_writer.h"
#include "rom/tile_codec.h"

namespace kestrel {

namespace {

struct TwinDelta {
    char letter;
    std::int32_t bpr;
    std::int32_t bpg;
};

constexpr std::array<TwinDelta, 6> kTwinDeltas{{
    {'J', 364500, 364132},
    {'E', 357720, 357300},
    {'I', 349080, 348660},
    {'S', 351512, 351092},
    {'F', 349284, 348864},
    {'D', 355204, 354784},
}};

std::vector<std::uint8_t> ReadRange(const BoundedFile& rom, std::int64_t offset, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    rom.Read(offset, bytes);
    return bytes;
}

// The 16 colours as the ROM stores them, little-endian, at the frame's palette offset.
RomRange PaletteRange(const LoadedSprite& sprite) {
    RomRange range{sprite.PaletteOffset, {}};
    for (const std::int16_t colour : sprite.Palette) {
        const auto value = static_cast<std::uint16_t>(colour);
        range.bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        range.bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return range;
}

}  // namespace

std::int32_t Sprite89TwinDelta(std::string_view gamePrefix, char languageLetter) {
    const bool bpr = gamePrefix == "BPR";
    if (!bpr && gamePrefix != "BPG") {
        return 0;
    }
    for (const TwinDelta& d : kTwinDeltas) {
        if (d.letter == languageLetter) {
            return bpr ? d.bpr : d.bpg;
        }
    }
    return 0;
}

std::optional<Message> SaveSprite(RomSession& session, std::int32_t offset) {
    const LoadedSprite& sprite = session.sprite;
    try {
        if (!sprite.DecodedIndex) {
            throw KestrelError(ErrorKind::NoFrameDecoded);
        }
        if (sprite.PixelCount() == 0) {
            throw KestrelError(ErrorKind::FrameHasNoTiles);
        }
        const OpenRomState& state = session.rom;
        if (state.strCurrentROM.empty() || !state.RomLoaded) {
            return std::nullopt;
        }
        session.romView.Drop();
        MakeWritableByOwner(state.strCurrentROM);
        std::vector<RomRange> ranges{
            {offset, PackTiles(std::span(sprite.Pixels).first(sprite.PixelCount()))}};
        const std::vector<std::uint8_t>& packed = ranges.front().bytes;
        const auto size = static_cast<std::int64_t>(packed.size());
        {
            const BoundedFile rom(state.strCurrentROM, BoundedFile::Mode::Read);
            if (!rom.Contains(offset, size)) {
                throw KestrelError(ErrorKind::OffsetOutsideFile,
                                   "offset " + std::to_string(offset));
            }
            // The copy is rewritten only where it really is: the same bytes as the frame before
            // this save. Elsewhere the delta would land on unrelated data.
            if (sprite.DecodedSlot == kTwinSprite) {
                const std::string prefix = GamePrefix(state);
                if (prefix == "BPR" || prefix == "BPG") {
                    const std::int64_t twinOffset =
                        offset + Sprite89TwinDelta(prefix, LanguageLetter(state));
                    if (rom.Contains(twinOffset, size) &&
                        ReadRange(rom, offset, packed.size()) ==
                            ReadRange(rom, twinOffset, packed.size())) {
                        ranges.push_back({twinOffset, packed});
                    }
                }
            }
        }
        if (sprite.PaletteEdited) {
            ranges.push_back(PaletteRange(sprite));
        }
        session.romStamp = WriteRomRanges(state.strCurrentROM, ranges, session.writes);
        session.sprite.PaletteEdited = false;
        return std::nullopt;
    } catch (const KestrelError& error) {
        return Message{Message::Icon::Critical, WriteFailureMessage(error, "SaveSprite")};
    }
}

std::optional<Message> SavePalette(RomSession& session) {
    try {
        if (!session.sprite.DecodedIndex) {
            throw KestrelError(ErrorKind::NoFrameDecoded);
        }
        const OpenRomState& state = session.rom;
        if (state.strCurrentROM.empty() || !state.RomLoaded) {
            return std::nullopt;
        }
        session.romView.Drop();
        MakeWritableByOwner(state.strCurrentROM);
        const std::vector<RomRange> ranges{PaletteRange(session.sprite)};
        session.romStamp = WriteRomRanges(state.strCurrentROM, ranges, session.writes);
        session.sprite.PaletteEdited = false;
        return std::nullopt;
    } catch (const KestrelError& error) {
        return Message{Message::Icon::Critical, WriteFailureMessage(error, "SavePalette")};
    }
}

}  // namespace kestrel
