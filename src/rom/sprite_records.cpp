#include "rom/sprite_records.h"

#include <algorithm>

#include "rom/hex_format.h"
#include "rom/numeric_text.h"

namespace kestrel {

namespace {

std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) |
           (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

template <std::size_t N>
void PutU16(std::array<std::uint8_t, N>& b, std::size_t at, std::uint16_t value) {
    b[at] = static_cast<std::uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

template <std::size_t N>
void PutU32(std::array<std::uint8_t, N>& b, std::size_t at, std::uint32_t value) {
    PutU16(b, at, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(b, at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

bool PaletteEntry::IsTerminator() const {
    return PalettePointer == 0 && PaletteNumber == 0 &&
           std::ranges::all_of(Rest, [](std::uint8_t b) { return b == 0; });
}

SpriteHeader DecodeSpriteHeader(std::span<const std::uint8_t, kSpriteHeaderSize> b) {
    SpriteHeader h;
    h.StarterBytes = U16(b, 0);
    h.PaletteNumber = b[2];
    h.UnknownData = {b[3], b[4], b[5]};
    h.SpriteDataSize = U16(b, 6);
    h.Width = static_cast<std::int16_t>(U16(b, 8));
    h.Height = static_cast<std::int16_t>(U16(b, 10));
    h.UnknownData2A = b[12];
    h.UnknownData2B = b[13];
    h.UnknownData2C = U16(b, 14);
    h.UnknownPointer1 = U32(b, 16);
    h.UnknownPointer2 = U32(b, 20);
    h.UnknownPointer3 = U32(b, 24);
    h.SpritePointer = U32(b, 28);
    h.UnknownPointer4 = U32(b, 32);
    return h;
}

FrameEntry DecodeFrameEntry(std::span<const std::uint8_t, kFrameEntrySize> b) {
    return {U32(b, 0), U16(b, 4), U16(b, 6)};
}

PaletteEntry DecodePaletteEntry(std::span<const std::uint8_t, kPaletteEntrySize> b) {
    return {U32(b, 0), b[4], {b[5], b[6], b[7]}};
}

std::array<std::uint8_t, kSpriteHeaderSize> EncodeSpriteHeader(const SpriteHeader& h) {
    std::array<std::uint8_t, kSpriteHeaderSize> b{};
    PutU16(b, 0, h.StarterBytes);
    b[2] = h.PaletteNumber;
    std::ranges::copy(h.UnknownData, b.begin() + 3);
    PutU16(b, 6, h.SpriteDataSize);
    PutU16(b, 8, static_cast<std::uint16_t>(h.Width));
    PutU16(b, 10, static_cast<std::uint16_t>(h.Height));
    b[12] = h.UnknownData2A;
    b[13] = h.UnknownData2B;
    PutU16(b, 14, h.UnknownData2C);
    PutU32(b, 16, h.UnknownPointer1);
    PutU32(b, 20, h.UnknownPointer2);
    PutU32(b, 24, h.UnknownPointer3);
    PutU32(b, 28, h.SpritePointer);
    PutU32(b, 32, h.UnknownPointer4);
    return b;
}

std::array<std::uint8_t, kFrameEntrySize> EncodeFrameEntry(const FrameEntry& e) {
    std::array<std::uint8_t, kFrameEntrySize> b{};
    PutU32(b, 0, e.GraphicsPointer);
    PutU16(b, 4, e.DataSize);
    PutU16(b, 6, e.Unknown1);
    return b;
}

std::array<std::uint8_t, kPaletteEntrySize> EncodePaletteEntry(const PaletteEntry& e) {
    std::array<std::uint8_t, kPaletteEntrySize> b{};
    PutU32(b, 0, e.PalettePointer);
    b[4] = e.PaletteNumber;
    std::ranges::copy(e.Rest, b.begin() + 5);
    return b;
}

std::uint32_t OffsetToPointer(std::int64_t offset) {
    return static_cast<std::uint32_t>(offset + 0x08000000);
}

std::int64_t PointerToOffset(std::uint32_t pointer) {
    return static_cast<std::int64_t>(static_cast<std::int32_t>(pointer)) - 0x08000000;
}

std::int32_t SpriteOffOf(std::uint32_t graphicsPointer) {
    return static_cast<std::int32_t>(graphicsPointer & 0x00FFFFFF);
}

std::size_t ChoosePaletteEntry(std::span<const PaletteEntry> entries, std::uint8_t paletteNumber) {
    const auto it = std::ranges::find(entries, paletteNumber, &PaletteEntry::PaletteNumber);
    return it == entries.end() ? 0 : static_cast<std::size_t>(it - entries.begin());
}

std::int32_t TileCount(std::int16_t pixels) {
    return static_cast<std::int32_t>(RoundHalfEven(pixels / 8.0));
}

void FillHeaderTexts(SpriteHeaderTexts& t, std::uint8_t index, const SpriteHeader& h) {
    t.lblSpriteNumber = std::to_string(index);
    t.lblStarterBytes = Hex4(h.StarterBytes);
    t.txtPaletteNumber = std::to_string(h.PaletteNumber);
    t.lblUnknownData =
        Hex2(h.UnknownData[0]) + " " + Hex2(h.UnknownData[1]) + " " + Hex2(h.UnknownData[2]);
    t.lblSpriteDataSize = Hex4(h.SpriteDataSize);
    t.lblSpriteWidth = std::to_string(h.Width);
    t.lblSpriteHeight = std::to_string(h.Height);
    t.lblUnknownData2 =
        Hex2(h.UnknownData2A) + " " + Hex2(h.UnknownData2B) + " " + Hex4(h.UnknownData2C);
    t.lblSpritePointer = Hex8(h.SpritePointer);
    t.lblUnknownPointer1 = Hex8(h.UnknownPointer1);
    t.lblUnknownPointer2 = Hex8(h.UnknownPointer2);
    t.lblUnknownPointer3 = Hex8(h.UnknownPointer3);
    t.lblUnknownPointer4 = Hex8(h.UnknownPointer4);
}

void FillFrameEntryTexts(SpriteHeaderTexts& t, const FrameEntry& e) {
    t.lblSpritePointerHdr2 = Hex8(e.GraphicsPointer);
    t.lblSpriteDataSizeHdr2 = Hex4(e.DataSize);
    t.lblUnknownHdr2 = Hex4(e.Unknown1);
}

}  // namespace kestrel
