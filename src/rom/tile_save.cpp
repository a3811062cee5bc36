/*
 * Gathers the loaded sprite's tiles, the possible second copy and the edited colours into one
 * RomEdit and commits it through the session. Both save functions check that a frame is decoded
 * and a ROM is open before they build the edit. KestrelErrors thrown on the way become a message
 * for the caller, and an empty result means there is nothing to report.
 */
#include "rom/tile_save.h"

#include <array>
#include <vector>

#include "rom/error.h"
#include "rom/rom_edit.h"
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

// The 16 colours as the ROM stores them, little-endian.
std::vector<std::uint8_t> PaletteBytes(const LoadedSprite& sprite) {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t colour : sprite.Palette) {
        // Going through the unsigned type makes the shift bring in zeros instead of the sign.
        // 0x7C1F is stored as 1F 7C, and a negative colour keeps its bit pattern.
        const auto value = static_cast<std::uint16_t>(colour);
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return bytes;
}

}  // namespace

std::int32_t Sprite89TwinDelta(std::string_view gamePrefix, char languageLetter) {
    const bool bpr = gamePrefix == "BPR";
    if (!bpr && gamePrefix != "BPG") {
        return 0;
    }
    // A letter missing from the table falls through to 0, which SaveSprite takes as having no copy
    // to write.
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
        // Thrown inside the try block so that a missing frame is reported the same way as a failed
        // write.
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
        const auto view = session.romView.For(state.strCurrentROM);
        RomEdit edit(*view);
        // Only the first PixelCount() elements belong to the frame, so the rest of Pixels must not
        // be packed. A 64 by 64 frame has 4096 pixels and gives 2048 bytes.
        edit.Add(*view, offset, PackTiles(std::span(sprite.Pixels).first(sprite.PixelCount())));
        if (sprite.DecodedSlot == kTwinSprite) {
            const std::string prefix = GamePrefix(state);
            // The tiles were added first, so front() is their range. The reference points into
            // edit.ranges and must not be used after the push_back below, which may move the
            // elements.
            const EditRange& frame = edit.ranges.front();
            const std::int64_t twinOffset =
                offset + Sprite89TwinDelta(prefix, LanguageLetter(state));
            // The copy is rewritten only where it really is: the same bytes as the frame before
            // this save, looked at again under the writer's handle. Elsewhere the delta would
            // land on unrelated data.
            if (twinOffset != offset &&
                view->Contains(twinOffset, static_cast<std::int64_t>(frame.bytes.size()))) {
                edit.ranges.push_back({twinOffset, frame.bytes, frame.expected, true});
            }
        }
        // Unedited colours are left out, so a plain tile save does not touch the palette. Edited
        // ones join the same edit and are committed together with the tiles.
        if (sprite.PaletteEdited) {
            edit.Add(*view, sprite.PaletteOffset, PaletteBytes(sprite));
        }
        CommitSessionEdit(session, edit);
        // Cleared only once the commit has returned. If it throws, the flag stays set and the next
        // save includes the colours again.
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
        const auto view = session.romView.For(state.strCurrentROM);
        RomEdit edit(*view);
        // Added whether or not PaletteEdited is set, and without asking for pixels, because only
        // the colours are written here.
        edit.Add(*view, session.sprite.PaletteOffset, PaletteBytes(session.sprite));
        CommitSessionEdit(session, edit);
        session.sprite.PaletteEdited = false;
        return std::nullopt;
    } catch (const KestrelError& error) {
        return Message{Message::Icon::Critical, WriteFailureMessage(error, "SavePalette")};
    }
}

}  // namespace kestrel
