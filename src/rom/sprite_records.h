#pragma once
// The ROM records of a sprite (36-byte header), of a frame (8-byte entry) and of a palette
// (8-byte entry), little-endian.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrel {

inline constexpr std::int64_t kSpriteHeaderSize = 36;
inline constexpr std::int64_t kFrameEntrySize = 8;
inline constexpr std::int64_t kPaletteEntrySize = 8;
// The palette table ends with an all-zero entry; this many entries are read at most.
inline constexpr int kPaletteTableLimit = 256;

struct SpriteHeader {
    std::uint16_t StarterBytes = 0;
    std::uint8_t PaletteNumber = 0;
    std::array<std::uint8_t, 3> UnknownData{};
    std::uint16_t SpriteDataSize = 0;
    std::int16_t Width = 0;
    std::int16_t Height = 0;
    std::uint8_t UnknownData2A = 0;  // byte 12, whose low nibble follows the palette number
    std::uint8_t UnknownData2B = 0;
    std::uint16_t UnknownData2C = 0;
    std::uint32_t UnknownPointer1 = 0;
    std::uint32_t UnknownPointer2 = 0;
    std::uint32_t UnknownPointer3 = 0;
    std::uint32_t SpritePointer = 0;  // GBA pointer to the frame table
    std::uint32_t UnknownPointer4 = 0;

    bool operator==(const SpriteHeader&) const = default;
};

struct FrameEntry {
    std::uint32_t GraphicsPointer = 0;  // GBA pointer to the frame's 4-bit tiles
    std::uint16_t DataSize = 0;
    std::uint16_t Unknown1 = 0;

    bool operator==(const FrameEntry&) const = default;
};

struct PaletteEntry {
    std::uint32_t PalettePointer = 0;  // GBA pointer to 16 colours
    std::uint8_t PaletteNumber = 0;
    std::array<std::uint8_t, 3> Rest{};

    bool IsTerminator() const;
    bool operator==(const PaletteEntry&) const = default;
};

SpriteHeader DecodeSpriteHeader(std::span<const std::uint8_t, kSpriteHeaderSize> bytes);
FrameEntry DecodeFrameEntry(std::span<const std::uint8_t, kFrameEntrySize> bytes);
PaletteEntry DecodePaletteEntry(std::span<const std::uint8_t, kPaletteEntrySize> bytes);
// The records' bytes again: each the exact inverse of its decoder.
std::array<std::uint8_t, kSpriteHeaderSize> EncodeSpriteHeader(const SpriteHeader& header);
std::array<std::uint8_t, kFrameEntrySize> EncodeFrameEntry(const FrameEntry& entry);
std::array<std::uint8_t, kPaletteEntrySize> EncodePaletteEntry(const PaletteEntry& entry);

// File offset of a GBA pointer. The pointer is taken as signed, so one below 0x08000000 or from
// 0x80000000 upwards gives a negative offset, which no read accepts.
std::int64_t PointerToOffset(std::uint32_t pointer);
// The GBA pointer naming a file offset, the inverse of PointerToOffset for offsets 0 to
// 0x77FFFFFF.
std::uint32_t OffsetToPointer(std::int64_t offset);

// Index of the first entry whose number matches; entry 0 when none does.
std::size_t ChoosePaletteEntry(std::span<const PaletteEntry> entries, std::uint8_t paletteNumber);

// Width / 8 or Height / 8 rounded, halves to even: 4 gives 0, 12 and 20 give 2.
std::int32_t TileCount(std::int16_t pixels);

}  // namespace kestrel
