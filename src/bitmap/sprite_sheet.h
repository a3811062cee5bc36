#pragma once
// Sprite sheets: one image holding frames 0 to the sprite's frame limit side by side, frame k at
// x = k * width, all at the sprite's size, as the games' own source art lays them out. Works
// through the image-format interface, so a sheet may be any format the frames can be.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "bitmap/bitmap_import.h"
#include "rom/frame_place.h"
#include "rom/message.h"
#include "rom/rom_session.h"
#include "rom/sprite_resize.h"
#include "rom/string_table.h"

namespace kestrel {

// The places of frames 0 to the frame limit of sprite `index`, each loaded as the editor loads
// it, on a copy of the session (the session itself is left alone). `failure` holds the first
// frame's load message that failed, and then `places` stops before that frame.
struct SpriteFrames {
    std::vector<FramePlace> places;
    std::optional<Message> failure;
    std::uint8_t failedFrame = 0;
};
SpriteFrames LoadSpriteFrames(const RomSession& session, std::uint8_t index);

// The tile bytes of a sheet of the frames' tiles side by side, each frame w x h, and back.
std::vector<std::uint8_t> JoinSheetTiles(std::span<const std::vector<std::uint8_t>> frames,
                                         std::int64_t width, std::int64_t height);
std::vector<std::uint8_t> SheetFrameTiles(std::span<const std::uint8_t> sheet,
                                          std::int64_t frameCount, std::int64_t frame,
                                          std::int64_t width, std::int64_t height);

// Writes every frame of `frames` (all of one size) and the first frame's palette as a PNG
// sheet, replacing a file of that name only once the new one is complete. A frame that cannot
// be read fails the whole export with its message; nothing is written then.
std::optional<Message> ExportSheet(const std::filesystem::path& sheetPath,
                                   const std::filesystem::path& romPath,
                                   std::span<const FramePlace> frames,
                                   const FileOperations& files = PosixFileOperations());

// Reads a sheet of 1 to frames.size() frames (a PNG, or a 4-bit bitmap of the right size) and
// writes frames 0 to n - 1 and, once, the sheet's palette at the first frame's palette offset.
// Every frame is checked before anything is written; a frame whose tile bytes already equal the
// sheet's is not written, and frames that share one place in the ROM are refused unless the
// sheet draws them alike.
struct SheetImportOutcome {
    std::optional<Message> message;  // the refusal or failure; nothing was written then
    int framesInSheet = 0;
    int framesChanged = 0;
};
SheetImportOutcome ImportSheet(const std::filesystem::path& sheetPath,
                               const std::filesystem::path& romPath,
                               std::span<const FramePlace> frames, ImportParts parts,
                               const StringTable& strings, const WritePolicy& writes = {});

// A sheet for sprite `index` at another frame size: the size some header has whose height is the
// sheet's and that 1 to the sprite's frame count of frames side by side make the sheet's width
// (a full sheet first, then the widest frames). Nothing when the sheet is of the sprite's own
// size, its size cannot be read, or no header size fits.
std::optional<HeaderSize> SheetResizeTarget(const std::filesystem::path& sheetPath,
                                            const RomSession& session, std::uint8_t index);
// The refusal with the line "resize the sprite to WxH first" when the sheet has a target.
Message WithResizeHint(Message refusal, const std::filesystem::path& sheetPath,
                       const RomSession& session, std::uint8_t index, const StringTable& strings);

// The sheet at the target's size: the resize of sprite `index` and the sheet's frames (and
// palette) in one ROM edit; frames past the sheet's keep their old pictures, resized.
SheetImportOutcome ImportSheetResized(const std::filesystem::path& sheetPath, RomSession& session,
                                      std::uint8_t index, const HeaderSize& size, ImportParts parts,
                                      const StringTable& strings);

}  // namespace kestrel
