/*
 * Plans and writes a change of a sprite's size. HeaderSizes surveys the headers in the ROM to
 * learn which sizes exist and which pointer pair goes with each; PlanResize looks the wanted size
 * up there, finds free space, redraws the old frames at the new size and collects the bytes in a
 * RomEdit without writing. ResizeSprite runs the plan on a view of the open ROM and commits the
 * edit if the plan holds no refusal. Refusals come back as warnings inside the plan, while failed
 * reads travel as KestrelError and become a message in ResizeSprite.
 */
#include "rom/sprite_resize.h"

#include <algorithm>
#include <array>
#include <map>

#include "rom/error.h"
#include "rom/frame_limits.h"
#include "rom/free_space.h"
#include "rom/game_ids.h"
#include "rom/sprite_records.h"
#include "rom/tile_codec.h"
#include "rom/tile_save.h"

namespace kestrel {

namespace {

constexpr std::int16_t kLargestSide = 64;

// The lower bound also keeps out zero and negative sides; 12 fails on the remainder and 72 on the
// upper bound.
bool DrawableSide(std::int16_t pixels) {
    return pixels >= 8 && pixels <= kLargestSide && pixels % 8 == 0;
}

SpriteHeader ReadHeader(const RomView& rom, std::int64_t offset) {
    std::array<std::uint8_t, kSpriteHeaderSize> bytes{};
    rom.Read(offset, bytes);
    return DecodeSpriteHeader(bytes);
}

// Every header offset Kestrel reaches, each once: the block's slots, then the game IDs'.
std::vector<std::int64_t> HeaderOffsets(const RomView& rom, const OpenRomState& state) {
    // The slot loop includes bytSpriteMax, so a value of 2 gives slots 0, 1 and 2. Offsets are
    // collected unchecked, and the caller has to test them against the file before reading.
    std::vector<std::int64_t> offsets;
    for (int slot = 0; slot <= state.bytSpriteMax; ++slot) {
        offsets.push_back(state.SpriteBankOffset + slot * kSpriteHeaderSize);
    }
    if (PointerTableReadable(rom, state)) {
        for (const std::int64_t header : ReadSpritePointers(rom, state)) {
            if (std::ranges::find(offsets, header) == offsets.end()) {
                offsets.push_back(header);
            }
        }
    }
    return offsets;
}

// The pixel at (x, y) of a tile-major frame `columns` tiles wide.
std::size_t Element(std::int32_t columns, std::int32_t x, std::int32_t y) {
    // With 2 columns, (9, 10) lies in tile 1 * 2 + 1 = 3, at row 2 and column 1 inside it: 3 * 64
    // + 2 * 8 + 1 = 209.
    return static_cast<std::size_t>(((y / 8) * columns + x / 8) * kTilePixels + (y % 8) * 8 +
                                    x % 8);
}

// Unpacks the old tiles to one byte per pixel, copies the area both sizes share, and packs the
// result. Pixels cannot be copied as one run, because a tile's number depends on the frame's
// width: going from 16 to 32 wide, the tile holding (0, 8) moves from number 2 to number 4. An old
// side of 0 copies nothing and leaves the picture at index 0.
std::vector<std::uint8_t> Repicture(std::span<const std::uint8_t> oldTiles, std::int32_t oldWidth,
                                    std::int32_t oldHeight, std::int32_t width,
                                    std::int32_t height) {
    std::vector<std::uint8_t> oldPixels(oldTiles.size() * 2);
    DecodeTiles(oldTiles, oldPixels);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 0);
    for (std::int32_t y = 0; y < std::min(oldHeight, height); ++y) {
        for (std::int32_t x = 0; x < std::min(oldWidth, width); ++x) {
            pixels[Element(width / 8, x, y)] = oldPixels[Element(oldWidth / 8, x, y)];
        }
    }
    return PackTiles(pixels);
}

std::string SizeText(std::int16_t width, std::int16_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

Message Refusal(std::string text) {
    return {Message::Icon::Warning, std::move(text)};
}

}  // namespace

std::vector<HeaderSize> HeaderSizes(const RomView& rom, const RomSession& session) {
    // Per size, the headers of each pointer pair in the order the pairs were first seen.
    using PointerPair = std::pair<std::uint32_t, std::uint32_t>;
    using PairCount = std::pair<PointerPair, int>;
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<PairCount>> pairs;
    for (const std::int64_t offset : HeaderOffsets(rom, session.rom)) {
        // A slot or table entry that points outside the file is passed over, so it does not spoil
        // the survey of the others.
        if (offset < 0 || !rom.Contains(offset, kSpriteHeaderSize)) {
            continue;
        }
        const SpriteHeader h = ReadHeader(rom, offset);
        if (!DrawableSide(h.Width) || !DrawableSide(h.Height)) {
            continue;
        }
        auto& seen = pairs[{h.Width, h.Height}];
        const PointerPair key{h.UnknownPointer1, h.UnknownPointer2};
        const auto it = std::ranges::find(seen, key, &PairCount::first);
        if (it == seen.end()) {
            seen.emplace_back(key, 1);
        } else {
            ++it->second;
        }
    }
    std::vector<HeaderSize> sizes;
    for (const auto& [size, seen] : pairs) {
        // max_element returns the first of several equal maxima, so with counts 3, 5 and 5 the
        // second pair is taken.
        const auto most = std::ranges::max_element(
            seen, [](const auto& a, const auto& b) { return a.second < b.second; });
        int total = 0;
        for (const auto& pair : seen) {
            total += pair.second;
        }
        sizes.push_back({size.first, size.second, most->first.first, most->first.second, total});
    }
    return sizes;
}

std::string SizesText(const std::vector<HeaderSize>& sizes) {
    std::string text;
    for (const HeaderSize& s : sizes) {
        text += (text.empty() ? "" : ", ") + SizeText(s.width, s.height);
    }
    return text;
}

ResizePlan PlanResize(const RomView& rom, const RomSession& session, std::uint8_t index,
                      std::int16_t width, std::int16_t height, const StringTable& strings) {
    ResizePlan plan;
    const OpenRomState& state = session.rom;
    plan.headerOffset = SpriteHeaderOffset(rom, session, index);
    // The test uses the header's slot and not `index`, so it also holds when `index` is a game ID.
    // A header outside the slots gives an empty optional, which compares unequal to kTwinSprite.
    const std::optional<std::uint8_t> slot = SlotAt(state, plan.headerOffset);
    if (slot == kTwinSprite && Sprite89TwinDelta(GamePrefix(state), LanguageLetter(state)) != 0) {
        plan.refusal = Refusal(strings.Text(1802));
        return plan;
    }
    const std::vector<HeaderSize> sizes = HeaderSizes(rom, session);
    // Finding the size here also bounds `width` and `height` to multiples of 8 from 8 to 64, which
    // the arithmetic below relies on.
    const auto found = std::ranges::find_if(
        sizes, [&](const HeaderSize& s) { return s.width == width && s.height == height; });
    if (found == sizes.end()) {
        plan.refusal = Refusal(WithArguments(strings.Text(1801), SizeText(width, height)) +
                               std::string(kCrLf) + SizesText(sizes));
        return plan;
    }
    // HeaderSizes skips headers outside the file, so a found size says nothing about this sprite's
    // own header.
    if (!rom.Contains(plan.headerOffset, kSpriteHeaderSize)) {
        throw KestrelError(ErrorKind::ReadPastEnd, "offset " + std::to_string(plan.headerOffset));
    }
    SpriteHeader header = ReadHeader(rom, plan.headerOffset);
    // The old size is taken in whole tiles: a width of 12 counts as 2 tiles, or 16 pixels. A side
    // that rounds to 0 or below makes oldBytes 0, and the frame is then redrawn blank.
    const std::int32_t oldWidth = std::max(0, TileCount(header.Width)) * 8;
    const std::int32_t oldHeight = std::max(0, TileCount(header.Height)) * 8;
    const std::int64_t oldBytes = std::int64_t{oldWidth} * oldHeight / 2;
    const std::int64_t frameBytes = std::int64_t{width} * height / 2;
    const std::int64_t oldTable = PointerToOffset(header.SpritePointer);
    // The frame limit is the last frame's number, hence the added 1. Four frames of 32x32 need 4 *
    // (512 + 8) = 2080 bytes, searched for as one run.
    plan.frames = FrameLimitOf(session, index) + 1;
    const std::int64_t need = plan.frames * (frameBytes + kFrameEntrySize);
    const auto place = PlaceInFreeSpace(FindFreeSpace(rom, session), need);
    if (!place) {
        plan.refusal = Refusal(WithArguments(strings.Text(1800), std::to_string(need)));
        return plan;
    }
    plan.graphicsOffset = *place;
    plan.frameTableOffset = *place + plan.frames * frameBytes;

    std::vector<std::uint8_t> block;
    std::vector<std::uint8_t> table;
    for (int frame = 0; frame < plan.frames; ++frame) {
        std::array<std::uint8_t, kFrameEntrySize> entryBytes{};
        rom.Read(oldTable + frame * kFrameEntrySize, entryBytes);
        const FrameEntry old = DecodeFrameEntry(entryBytes);
        std::vector<std::uint8_t> oldTiles(static_cast<std::size_t>(oldBytes));
        rom.Read(PointerToOffset(old.GraphicsPointer), oldTiles);
        const std::vector<std::uint8_t> tiles =
            Repicture(oldTiles, oldWidth, oldHeight, width, height);
        block.insert(block.end(), tiles.begin(), tiles.end());
        // Frame 2 at 32x32 starts 2 * 512 = 1024 bytes into the block, which matches the order in
        // which the tiles are appended above.
        const FrameEntry entry{OffsetToPointer(plan.graphicsOffset + frame * frameBytes),
                               static_cast<std::uint16_t>(frameBytes), old.Unknown1};
        const auto bytes = EncodeFrameEntry(entry);
        table.insert(table.end(), bytes.begin(), bytes.end());
    }
    // The table has to follow the last tile directly, since frameTableOffset was computed for that
    // place.
    block.insert(block.end(), table.begin(), table.end());

    header.Width = width;
    header.Height = height;
    // The largest frame, 64x64, takes 2048 bytes, so the cast to 16 bits loses nothing.
    header.SpriteDataSize = static_cast<std::uint16_t>(frameBytes);
    header.UnknownPointer1 = found->pointer1;
    header.UnknownPointer2 = found->pointer2;
    header.SpritePointer = OffsetToPointer(plan.frameTableOffset);
    const auto headerBytes = EncodeSpriteHeader(header);

    plan.edit = RomEdit(rom);
    // The block is added before the header because ResizePlan::kBlock names it as range 0.
    plan.edit.Add(rom, plan.graphicsOffset, std::move(block));
    plan.edit.Add(rom, plan.headerOffset, {headerBytes.begin(), headerBytes.end()});
    return plan;
}

std::optional<Message> ResizeSprite(RomSession& session, std::uint8_t index, std::int16_t width,
                                    std::int16_t height, const StringTable& strings) {
    const OpenRomState& state = session.rom;
    if (state.strCurrentROM.empty() || !state.RomLoaded) {
        return std::nullopt;
    }
    try {
        ResizePlan plan;
        {
            // The view handle lives only in this scope and is gone before CommitSessionEdit runs.
            const auto view = session.romView.For(state.strCurrentROM);
            plan = PlanResize(*view, session, index, width, height, strings);
        }
        if (plan.refusal) {
            return plan.refusal;
        }
        CommitSessionEdit(session, plan.edit);
        return std::nullopt;
    } catch (const KestrelError& error) {
        return Message{Message::Icon::Critical, ProcedureFailureMessage(error, "ResizeSprite")};
    }
}

}  // namespace kestrel
