/*
 * Finds room for new data by ruling out what the game is known to use and then scanning the rest
 * for free bytes. UsedRanges follows the sprite headers, the pointer table and the palette table
 * to what they point at, and UsedList clips, sorts and merges the result. FindFreeSpace walks the
 * ROM once beside that sorted list and collects runs in rising order. PlaceInFreeSpace relies on
 * this order to choose the highest run that is big enough.
 */
#include "rom/free_space.h"

#include <algorithm>
#include <array>

#include "rom/frame_limits.h"
#include "rom/game_ids.h"
#include "rom/sprite_load.h"
#include "rom/sprite_records.h"
#include "rom/tile_codec.h"

namespace kestrel {

namespace {

// Sixteen stored colours of two bytes each.
constexpr std::int64_t kColoursSize = 32;
// The ROM is scanned in pieces of 1 MiB, so it need not be held in memory whole.
constexpr std::int64_t kScanChunk = 1 << 20;

class UsedList {
  public:
    // The file size must be known up front, as ranges are clipped when they are added.
    explicit UsedList(std::int64_t fileSize) : fileSize_(fileSize) {}

    // Clipped to the file: a pointer past its end reaches nothing of it.
    void Add(std::int64_t offset, std::int64_t size) {
        const std::int64_t from = std::max<std::int64_t>(offset, 0);
        const std::int64_t to = std::min(offset + size, fileSize_);
        // A negative offset drops the range whole instead of moving it to 0. In a file of 1000
        // bytes, 32 bytes at 990 are kept as {990, 10}.
        if (offset >= 0 && size > 0 && from < to) {
            ranges_.push_back({from, to - from});
        }
    }

    std::vector<FreeRun> Merged() {
        std::ranges::sort(ranges_, {}, &FreeRun::offset);
        std::vector<FreeRun> merged;
        for (const FreeRun& r : ranges_) {
            // Ranges that merely touch are joined too: {0, 192} and {192, 32} become {0, 224}. The
            // max below keeps the longer end when a range lies inside the previous one, so {100,
            // 50} followed by {110, 10} keeps its size of 50.
            if (!merged.empty() && r.offset <= merged.back().offset + merged.back().size) {
                FreeRun& last = merged.back();
                last.size = std::max(last.size, r.offset + r.size - last.offset);
            } else {
                merged.push_back(r);
            }
        }
        return merged;
    }

  private:
    std::int64_t fileSize_;
    std::vector<FreeRun> ranges_;
};

// A header's frame table and its frames' tiles, frames 0 to `limit`.
void AddSpriteReach(const RomView& rom, UsedList& used, std::int64_t headerOffset, int limit) {
    // Headers come from pointers in the ROM as well as from the block, so the offset may lie
    // anywhere; one that does not fit is skipped and the others still count.
    if (headerOffset < 0 || !rom.Contains(headerOffset, kSpriteHeaderSize)) {
        return;
    }
    used.Add(headerOffset, kSpriteHeaderSize);
    std::array<std::uint8_t, kSpriteHeaderSize> bytes{};
    rom.Read(headerOffset, bytes);
    const SpriteHeader header = DecodeSpriteHeader(bytes);
    const std::int64_t table = PointerToOffset(header.SpritePointer);
    // A negative tile count becomes 0, so the size is 0 and Add ignores the tiles. The second
    // factor makes the product 64-bit.
    const std::int64_t tiles = std::max(0, TileCount(header.Width)) *
                               std::int64_t{std::max(0, TileCount(header.Height))} * kTileBytes;
    // Frames count from 0, so a limit of 8 means nine entries.
    used.Add(table, (limit + 1) * kFrameEntrySize);
    for (int frame = 0; frame <= limit; ++frame) {
        const std::int64_t at = table + frame * kFrameEntrySize;
        if (table < 0 || !rom.Contains(at, kFrameEntrySize)) {
            // Later entries lie still further on, so none of them can fit either.
            break;
        }
        std::array<std::uint8_t, kFrameEntrySize> entry{};
        rom.Read(at, entry);
        used.Add(PointerToOffset(DecodeFrameEntry(entry).GraphicsPointer), tiles);
    }
}

}  // namespace

std::vector<FreeRun> UsedRanges(const RomView& rom, const RomSession& session) {
    const OpenRomState& state = session.rom;
    UsedList used(rom.Size());
    used.Add(0, kCartridgeHeaderSize);
    // An int counter, since bytSpriteMax is itself a valid slot and a byte would wrap at 255 and
    // never end the loop.
    for (int slot = 0; slot <= state.bytSpriteMax; ++slot) {
        AddSpriteReach(rom, used, state.SpriteBankOffset + slot * kSpriteHeaderSize,
                       FrameLimitAt(session.FrameLimits, slot));
    }
    if (PointerTableReadable(rom, state)) {
        used.Add(state.SpritePointers, state.SpritePointerCount * kSpritePointerSize);
        // Many of these headers can lie in the block walked above; the repeated ranges vanish in
        // the merge. A header outside the block has no limit of its own, so the cap is used, which
        // rather marks too much as used than too little.
        for (const std::int64_t header : ReadSpritePointers(rom, state)) {
            const auto slot = SlotAt(state, header);
            AddSpriteReach(rom, used, header,
                           slot ? FrameLimitAt(session.FrameLimits, *slot) : kFrameCap);
        }
    }
    if (rom.Contains(state.PaletteTableOffset, kPaletteEntrySize)) {
        const std::vector<PaletteEntry> palettes = ReadPaletteTable(rom, state.PaletteTableOffset);
        // The all-zero entry that ends the table belongs to it.
        used.Add(state.PaletteTableOffset,
                 static_cast<std::int64_t>(palettes.size() + 1) * kPaletteEntrySize);
        for (const PaletteEntry& entry : palettes) {
            used.Add(PointerToOffset(entry.PalettePointer), kColoursSize);
        }
    }
    return used.Merged();
}

std::vector<FreeRun> FindFreeSpace(const RomView& rom, const RomSession& session) {
    const std::vector<FreeRun> used = UsedRanges(rom, session);
    std::vector<FreeRun> runs;
    // Ends the run [start, end) and keeps it if enough is left. A run from 1001 to a used byte at
    // 1300 starts at 1004 and stops at 1284, so its 280 bytes are kept; with the used byte at 1275
    // only 255 would remain and the run is dropped.
    const auto close = [&](std::int64_t start, std::int64_t end, bool usedByteFollows) {
        const std::int64_t from = (start + 3) / 4 * 4;
        const std::int64_t to = usedByteFollows ? end - kFreeRunMargin : end;
        if (to - from >= kSmallestFreeRun) {
            runs.push_back({from, to - from});
        }
    };
    std::vector<std::uint8_t> chunk;
    // This and `runStart` live outside the chunk loop, so a run that crosses a chunk border stays
    // in one piece.
    std::size_t nextUsed = 0;
    std::int64_t runStart = -1;
    for (std::int64_t at = 0; at < rom.Size(); at += static_cast<std::int64_t>(chunk.size())) {
        chunk.resize(static_cast<std::size_t>(std::min(kScanChunk, rom.Size() - at)));
        rom.Read(at, chunk);
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            const std::int64_t offset = at + static_cast<std::int64_t>(i);
            // Offsets only rise and the ranges are sorted and apart, so the position never has to
            // go back and the scan stays linear.
            while (nextUsed < used.size() &&
                   used[nextUsed].offset + used[nextUsed].size <= offset) {
                ++nextUsed;
            }
            const bool isUsed = nextUsed < used.size() && used[nextUsed].offset <= offset;
            // A free byte inside a used range ends a run just as any other byte does: tiles or
            // tables may hold FF as data.
            if (!isUsed && chunk[i] == kFreeByte) {
                if (runStart < 0) {
                    runStart = offset;
                }
            } else if (runStart >= 0) {
                close(runStart, offset, true);
                runStart = -1;
            }
        }
    }
    // A run that reaches the end of the file has no byte after it and so gives up no margin.
    if (runStart >= 0) {
        close(runStart, rom.Size(), false);
    }
    return runs;
}

std::optional<std::int64_t> PlaceInFreeSpace(const std::vector<FreeRun>& runs, std::int64_t bytes) {
    // With runs {1000, 512} and {5000, 300}, 256 bytes go to 5000 and 400 bytes to 1000. The list
    // is not changed, so a second request gets the same place unless the caller updates the runs
    // first.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->size >= bytes) {
            return run->offset;
        }
    }
    return std::nullopt;
}

}  // namespace kestrel
