/*
 * Moves whole sprites between a ROM and one image with the frames side by side. Export reads each
 * frame's tiles, joins them and has the sheet format compose the file; import decodes the picture,
 * cuts it back into frames and gathers the changes in one edit that is committed last, so a throw
 * on the way writes nothing. Both directions take their tile order from ForEachSheetTile. For a
 * sheet of another frame size, SheetResizeTarget looks for a size that fits, and
 * ImportSheetResized puts the frames into a planned resize before committing it.
 */
#include "bitmap/sprite_sheet.h"

#include <algorithm>
#include <map>
#include <new>
#include <string>

#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_layout.h"
#include "bitmap/bitmap_messages.h"
#include "bitmap/image_file.h"
#include "bitmap/image_formats.h"
#include "rom/error.h"
#include "rom/frame_limits.h"
#include "rom/rom_edit.h"
#include "rom/rom_operations.h"
#include "rom/rom_view.h"

namespace kestrel {

namespace {

// A tile is 8x8 pixels at 4 bits each: 8 * 8 / 2 = 32 bytes.
constexpr std::int64_t kTileBytes = 32;

// Frame tile (column c, row r) is sheet tile (k * w / 8 + c, r): whole 32-byte tiles move.
template <typename Copy>
void ForEachSheetTile(std::int64_t frameCount, std::int64_t frame, std::int64_t width,
                      std::int64_t height, Copy copy) {
    const std::int64_t frameColumns = width / 8;
    // With 3 frames of 16x16, frameColumns is 2 and sheetColumns is 6. Tile (0, 1) of frame 1 then
    // starts at (1 * 2 + 0) * 32 = 64 in the frame and at (1 * 6 + 1 * 2 + 0) * 32 = 256 in the
    // sheet.
    const std::int64_t sheetColumns = frameCount * frameColumns;
    for (std::int64_t r = 0; r < height / 8; ++r) {
        for (std::int64_t c = 0; c < frameColumns; ++c) {
            copy((r * frameColumns + c) * kTileBytes,
                 (r * sheetColumns + frame * frameColumns + c) * kTileBytes);
        }
    }
}

// Runs before the callers use frames[0] as the size of the whole sheet. An empty list is refused
// first, since the loop below compares with frames[0] as well.
void RequireOneSize(std::span<const FramePlace> frames) {
    if (frames.empty()) {
        throw KestrelError(ErrorKind::InvalidSpriteSize, "The sprite has no frames.");
    }
    for (const FramePlace& place : frames) {
        RequireTileAlignedFrame(place.width, place.height);
        if (place.width != frames[0].width || place.height != frames[0].height) {
            throw KestrelError(ErrorKind::InvalidSpriteSize,
                               "The frames of a sheet must all have one size.");
        }
    }
}

}  // namespace

SpriteFrames LoadSpriteFrames(const RomSession& session, std::uint8_t index) {
    SpriteFrames result;
    RomSession scratch = session;
    const std::uint8_t last = FrameLimitOf(session, index);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never pass a limit of
    // 255. The limit is inclusive, so frame 0 is tried even at limit 0, and places is never empty
    // when failure is unset.
    for (int frame = 0; frame <= last; ++frame) {
        if (auto failure = LoadSpriteStructure(scratch, index, static_cast<std::uint8_t>(frame))) {
            result.failure = std::move(failure);
            result.failedFrame = static_cast<std::uint8_t>(frame);
            return result;
        }
        result.places.push_back(PlaceOf(scratch.sprite));
    }
    return result;
}

// Each frame must hold at least FrameByteCount(width, height) bytes, because copy_n takes 32 bytes
// for each tile without a check. An empty list gives an empty sheet.
std::vector<std::uint8_t> JoinSheetTiles(std::span<const std::vector<std::uint8_t>> frames,
                                         std::int64_t width, std::int64_t height) {
    const auto count = static_cast<std::int64_t>(frames.size());
    std::vector<std::uint8_t> sheet(
        static_cast<std::size_t>(count * FrameByteCount(width, height)));
    for (std::int64_t k = 0; k < count; ++k) {
        const std::vector<std::uint8_t>& tiles = frames[static_cast<std::size_t>(k)];
        ForEachSheetTile(count, k, width, height, [&](std::int64_t from, std::int64_t to) {
            std::copy_n(tiles.begin() + from, kTileBytes, sheet.begin() + to);
        });
    }
    return sheet;
}

std::vector<std::uint8_t> SheetFrameTiles(std::span<const std::uint8_t> sheet,
                                          std::int64_t frameCount, std::int64_t frame,
                                          std::int64_t width, std::int64_t height) {
    std::vector<std::uint8_t> tiles(static_cast<std::size_t>(FrameByteCount(width, height)));
    // The frame offset still arrives first, so the parameter names are the reverse of those in
    // JoinSheetTiles.
    ForEachSheetTile(frameCount, frame, width, height, [&](std::int64_t to, std::int64_t from) {
        std::copy_n(sheet.begin() + from, kTileBytes, tiles.begin() + to);
    });
    return tiles;
}

std::optional<Message> ExportSheet(const std::filesystem::path& sheetPath,
                                   const std::filesystem::path& romPath,
                                   std::span<const FramePlace> frames,
                                   const FileOperations& files) {
    constexpr const char* kProcedure = "ExportSheet";
    try {
        RequireOneSize(frames);
        std::vector<std::uint8_t> file;
        {
            // The inner block ends the view and frees the per-frame tiles before the image file is
            // written.
            const RomView rom(romPath);
            std::vector<std::vector<std::uint8_t>> tiles;
            std::vector<std::uint8_t> colours;
            for (const FramePlace& place : frames) {
                FramePicture picture = ReadFramePicture(rom, place);
                // One image has one palette, so once colours is filled the palettes of later
                // frames are dropped, even where they differ.
                if (colours.empty()) {
                    colours = std::move(picture.colours);
                }
                tiles.push_back(std::move(picture.tiles));
            }
            const std::int64_t w = frames[0].width;
            const std::int64_t h = frames[0].height;
            file = SheetFormat().Compose(colours, JoinSheetTiles(tiles, w, h),
                                         w * static_cast<std::int64_t>(frames.size()), h);
        }
        WriteImageFile(sheetPath, romPath, file, files);
        return std::nullopt;
    } catch (const KestrelError& error) {
        return BitmapProcedureFailure(error, kProcedure);
    } catch (const std::bad_alloc&) {
        // Running out of memory is not a KestrelError, so it is turned into one here to reach the
        // caller as a message too.
        return BitmapProcedureFailure(KestrelError(ErrorKind::OutOfMemory), kProcedure);
    }
}

SheetImportOutcome ImportSheet(const std::filesystem::path& sheetPath,
                               const std::filesystem::path& romPath,
                               std::span<const FramePlace> frames, ImportParts parts,
                               const StringTable& strings, const WritePolicy& policy) {
    SheetImportOutcome outcome;
    outcome.message = ImportBoundary("ImportSheet", strings, [&] {
        RequireOneSize(frames);
        const FramePlace& first = frames[0];
        const DecodedPicture picture =
            ReadPicture(sheetPath, romPath, first, static_cast<std::int64_t>(frames.size()), parts);
        const RomView rom(romPath);
        RomEdit edit(rom);
        int changed = 0;
        if (parts.image) {
            const std::vector<std::uint8_t>& sheet = ImageOf(picture);
            const int framesInSheet = static_cast<int>(picture.width / first.width);
            outcome.framesInSheet = framesInSheet;
            // Frames that share one place in the ROM must bring the same pixels; it is written
            // once.
            std::map<std::int32_t, std::pair<int, std::vector<std::uint8_t>>> placed;
            // frames is indexed by k, so the sheet must not hold more frames than the list; the
            // list's size is passed to ReadPicture above for that reason.
            for (int k = 0; k < framesInSheet; ++k) {
                const FramePlace& place = frames[static_cast<std::size_t>(k)];
                std::vector<std::uint8_t> tiles =
                    SheetFrameTiles(sheet, framesInSheet, k, first.width, first.height);
                // The map gets a copy of tiles, since the original is still compared below and
                // then moved into the edit.
                const auto [at, fresh] = placed.try_emplace(place.graphicsOffset, k, tiles);
                if (!fresh) {
                    // If frames 0 and 2 share an offset, frame 2 is compared with frame 0's tiles:
                    // equal ones are skipped as already handled, different ones stop the import,
                    // because one place cannot hold both.
                    if (at->second.second != tiles) {
                        throw KestrelError(
                            ErrorKind::InvalidBitmap,
                            "Frames " + std::to_string(at->second.first) + " and " +
                                std::to_string(k) +
                                " of the sheet differ, but they share one place in the ROM.");
                    }
                    continue;
                }
                const auto length = static_cast<std::int64_t>(tiles.size());
                // The comparison needs the whole range to be readable. A place outside the ROM
                // skips it and goes to the edit as a change.
                if (rom.Contains(place.graphicsOffset, length)) {
                    std::vector<std::uint8_t> now(tiles.size());
                    rom.Read(place.graphicsOffset, now);
                    if (now == tiles) {
                        continue;
                    }
                }
                // Counts places to be written, not frames: a repeated place or one that already
                // holds these bytes has left the loop by now.
                ++changed;
                edit.Add(rom, place.graphicsOffset, std::move(tiles));
            }
        }
        if (parts.palette) {
            edit.Add(rom, first.paletteOffset, PaletteOf(picture));
        }
        CommitRomEdit(romPath, edit, policy);
        // Set after the commit, so the count stays 0 when the commit throws.
        outcome.framesChanged = changed;
    });
    return outcome;
}

namespace {

std::optional<std::pair<std::int64_t, std::int64_t>> ImageSize(const std::filesystem::path& file) {
    if (const auto stated = ReadFormatOf(file).ReadStated(file)) {
        return std::pair{stated->width, stated->height};
    }
    return std::nullopt;
}

}  // namespace

std::optional<HeaderSize> SheetResizeTarget(const std::filesystem::path& sheetPath,
                                            const RomSession& session, std::uint8_t index) {
    const auto sheet = ImageSize(sheetPath);
    if (!sheet) {
        return std::nullopt;
    }
    try {
        const auto view = session.romView.For(session.rom.strCurrentROM);
        const SpriteFrames frames = LoadSpriteFrames(session, index);
        if (frames.failure || frames.places.empty()) {
            return std::nullopt;
        }
        const FramePlace& own = frames.places[0];
        const auto count = static_cast<std::int64_t>(frames.places.size());
        const auto [width, height] = *sheet;
        // The sheet already fits the sprite as it is. For a 32x32 sprite of 4 frames, a 96x32
        // sheet holds 96 / 32 = 3 frames and needs no resize.
        if (height == own.height && width % own.width == 0 && width / own.width <= count) {
            return std::nullopt;
        }
        std::optional<HeaderSize> best;
        for (const HeaderSize& size : HeaderSizes(*view, session)) {
            if (size.height != height || width % size.width != 0 || width / size.width > count) {
                continue;
            }
            // A full sheet beats a wider frame. For a 128x64 sheet and 4 frames, 64x64 gives 2
            // frames and is kept at first; 32x64 gives exactly 4, replaces it although narrower,
            // and ends the search. 16x64 would need 8 frames and is skipped above.
            if (width / size.width == count || !best || size.width > best->width) {
                best = size;
            }
            if (width / size.width == count) {
                break;
            }
        }
        return best;
    } catch (const KestrelError&) {
        // The target only adds a hint to a refusal, so a ROM error here means no hint and must not
        // replace that refusal.
        return std::nullopt;
    }
}

Message WithResizeHint(Message refusal, const std::filesystem::path& sheetPath,
                       const RomSession& session, std::uint8_t index, const StringTable& strings) {
    if (const auto target = SheetResizeTarget(sheetPath, session, index)) {
        refusal.text += std::string(kCrLf) +
                        WithArguments(strings.Text(1807), std::to_string(target->width) + "x" +
                                                              std::to_string(target->height));
    }
    return refusal;
}

SheetImportOutcome ImportSheetResized(const std::filesystem::path& sheetPath, RomSession& session,
                                      std::uint8_t index, const HeaderSize& size, ImportParts parts,
                                      const StringTable& strings) {
    SheetImportOutcome outcome;
    // The lambda returns nothing, so a refusal that is a ready message, not an exception, leaves
    // it through this variable.
    std::optional<Message> refusal;
    outcome.message = ImportBoundary("ImportSheet", strings, [&] {
        const SpriteFrames frames = LoadSpriteFrames(session, index);
        if (frames.failure) {
            refusal = frames.failure;
            return;
        }
        const std::filesystem::path& romPath = session.rom.strCurrentROM;
        const auto view = session.romView.For(romPath);
        ResizePlan plan = PlanResize(*view, session, index, size.width, size.height, strings);
        if (plan.refusal) {
            refusal = plan.refusal;
            return;
        }
        // The picture is checked against the new size, not the sprite's present one, while the
        // palette stays where frame 0 has it now. places[0] exists because a load without failure
        // yields at least frame 0.
        const FramePlace first{static_cast<std::int32_t>(plan.graphicsOffset), size.width,
                               size.height, frames.places[0].paletteOffset};
        const DecodedPicture picture = ReadPicture(sheetPath, romPath, first, plan.frames, parts);
        if (parts.image) {
            const std::vector<std::uint8_t>& sheet = ImageOf(picture);
            const int framesInSheet = static_cast<int>(picture.width / size.width);
            const std::int64_t frameBytes = FrameByteCount(size.width, size.height);
            // Overwrites the planned frames inside the pending edit, so the resize and the new
            // pictures go out in one commit. Frames the sheet lacks keep the bytes the plan put
            // there.
            std::vector<std::uint8_t>& block = plan.edit.ranges[ResizePlan::kBlock].bytes;
            for (int k = 0; k < framesInSheet; ++k) {
                const std::vector<std::uint8_t> tiles =
                    SheetFrameTiles(sheet, framesInSheet, k, size.width, size.height);
                // At 32x64 a frame is 4 * 8 tiles of 32 bytes, 1024 in all, so frame 2 starts at
                // byte 2048 of the block.
                std::ranges::copy(tiles, block.begin() + k * frameBytes);
            }
            outcome.framesInSheet = framesInSheet;
            // Every frame of the sheet counts as changed, since nothing is compared with the old
            // pictures at another size.
            outcome.framesChanged = framesInSheet;
        }
        if (parts.palette) {
            plan.edit.Add(*view, first.paletteOffset, PaletteOf(picture));
        }
        CommitSessionEdit(session, plan.edit);
    });
    if (refusal) {
        // Assigned after ImportBoundary, whose own result would otherwise overwrite the refusal.
        outcome.message = refusal;
    }
    return outcome;
}

}  // namespace kestrel
