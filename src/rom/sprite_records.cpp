/*
 * Translates a sprite's ROM records between raw bytes and structs, at fixed little-endian byte
 * positions that do not depend on how the structs are laid out in memory. A reader decodes a
 * record, turns the 32-bit pointers in it into file offsets and reads on from there; a writer goes
 * the opposite way. The functions share no state, and the fixed-size spans make a record's length
 * part of the decoder's parameter type.
 */
#include "rom/sprite_records.h"

#include <algorithm>

#include "rom/little_endian.h"
#include "rom/numeric_text.h"

namespace kestrel {

// A zero pointer alone does not end the table: an entry with pointer 0 and number 5 still counts
// as an entry.
bool PaletteEntry::IsTerminator() const {
    return PalettePointer == 0 && PaletteNumber == 0 &&
           std::ranges::all_of(Rest, [](std::uint8_t b) { return b == 0; });
}

SpriteHeader DecodeSpriteHeader(std::span<const std::uint8_t, kSpriteHeaderSize> b) {
    SpriteHeader h;
    h.StarterBytes = ReadU16Le(b, 0);
    h.PaletteNumber = b[2];
    h.UnknownData = {b[3], b[4], b[5]};
    h.SpriteDataSize = ReadU16Le(b, 6);
    // Both sides are signed, so the bytes F8 FF read as -8; the encoder's cast back to unsigned
    // gives the same two bytes.
    h.Width = static_cast<std::int16_t>(ReadU16Le(b, 8));
    h.Height = static_cast<std::int16_t>(ReadU16Le(b, 10));
    h.UnknownData2A = b[12];
    h.UnknownData2B = b[13];
    h.UnknownData2C = ReadU16Le(b, 14);
    h.UnknownPointer1 = ReadU32Le(b, 16);
    h.UnknownPointer2 = ReadU32Le(b, 20);
    h.UnknownPointer3 = ReadU32Le(b, 24);
    h.SpritePointer = ReadU32Le(b, 28);
    h.UnknownPointer4 = ReadU32Le(b, 32);
    return h;
}

FrameEntry DecodeFrameEntry(std::span<const std::uint8_t, kFrameEntrySize> b) {
    return {ReadU32Le(b, 0), ReadU16Le(b, 4), ReadU16Le(b, 6)};
}

PaletteEntry DecodePaletteEntry(std::span<const std::uint8_t, kPaletteEntrySize> b) {
    return {ReadU32Le(b, 0), b[4], {b[5], b[6], b[7]}};
}

std::array<std::uint8_t, kSpriteHeaderSize> EncodeSpriteHeader(const SpriteHeader& h) {
    std::array<std::uint8_t, kSpriteHeaderSize> b{};
    WriteU16Le(b, 0, h.StarterBytes);
    b[2] = h.PaletteNumber;
    std::ranges::copy(h.UnknownData, b.begin() + 3);
    WriteU16Le(b, 6, h.SpriteDataSize);
    WriteU16Le(b, 8, static_cast<std::uint16_t>(h.Width));
    WriteU16Le(b, 10, static_cast<std::uint16_t>(h.Height));
    b[12] = h.UnknownData2A;
    b[13] = h.UnknownData2B;
    WriteU16Le(b, 14, h.UnknownData2C);
    WriteU32Le(b, 16, h.UnknownPointer1);
    WriteU32Le(b, 20, h.UnknownPointer2);
    WriteU32Le(b, 24, h.UnknownPointer3);
    WriteU32Le(b, 28, h.SpritePointer);
    WriteU32Le(b, 32, h.UnknownPointer4);
    return b;
}

std::array<std::uint8_t, kFrameEntrySize> EncodeFrameEntry(const FrameEntry& e) {
    std::array<std::uint8_t, kFrameEntrySize> b{};
    WriteU32Le(b, 0, e.GraphicsPointer);
    WriteU16Le(b, 4, e.DataSize);
    WriteU16Le(b, 6, e.Unknown1);
    return b;
}

std::array<std::uint8_t, kPaletteEntrySize> EncodePaletteEntry(const PaletteEntry& e) {
    std::array<std::uint8_t, kPaletteEntrySize> b{};
    WriteU32Le(b, 0, e.PalettePointer);
    b[4] = e.PaletteNumber;
    std::ranges::copy(e.Rest, b.begin() + 5);
    return b;
}

std::uint32_t OffsetToPointer(std::int64_t offset) {
    return static_cast<std::uint32_t>(offset + 0x08000000);
}

std::int64_t PointerToOffset(std::uint32_t pointer) {
    // The subtraction runs in 64 bits, so pointer 0 gives -0x08000000 instead of wrapping to a
    // large offset.
    return static_cast<std::int64_t>(static_cast<std::int32_t>(pointer)) - 0x08000000;
}

// Empty `entries` also gives 0, which is then no valid index, so the caller needs at least one
// entry before using the result.
std::size_t ChoosePaletteEntry(std::span<const PaletteEntry> entries, std::uint8_t paletteNumber) {
    const auto it = std::ranges::find(entries, paletteNumber, &PaletteEntry::PaletteNumber);
    return it == entries.end() ? 0 : static_cast<std::size_t>(it - entries.begin());
}

// A negative side can give a negative count (-12 gives -2); PlanResize clamps it to 0 before
// computing sizes.
std::int32_t TileCount(std::int16_t pixels) {
    return static_cast<std::int32_t>(RoundHalfEven(pixels / 8.0));
}

}  // namespace kestrel
