#include <gtest/gtest.h>

#include <random>

#include "rom/sprite_records.h"

namespace kestrel {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> RandomBytes(std::mt19937& random) {
    std::array<std::uint8_t, N> bytes{};
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// Every bit of every field survives the trip both ways, so an encoder that puts a field at the
// wrong place or in the wrong order fails on some seed.
TEST(SpriteRecords, EncodersAreTheExactInversesOfTheDecoders) {
    std::mt19937 random(21);
    for (int round = 0; round < 200; ++round) {
        const auto header = RandomBytes<kSpriteHeaderSize>(random);
        EXPECT_EQ(EncodeSpriteHeader(DecodeSpriteHeader(header)), header);
        const auto frame = RandomBytes<kFrameEntrySize>(random);
        EXPECT_EQ(EncodeFrameEntry(DecodeFrameEntry(frame)), frame);
        const auto palette = RandomBytes<kPaletteEntrySize>(random);
        EXPECT_EQ(EncodePaletteEntry(DecodePaletteEntry(palette)), palette);
    }
    const SpriteHeader header{.Width = -16, .Height = 32, .SpritePointer = 0x083A5000};
    EXPECT_EQ(DecodeSpriteHeader(EncodeSpriteHeader(header)), header);
    const auto bytes = EncodeFrameEntry({0x083B1200, 0x0100, 0xBEEF});
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{0x00, 0x12, 0x3B, 0x08, 0x00, 0x01, 0xEF, 0xBE}));
}

TEST(SpriteRecords, OffsetToPointerInvertsPointerToOffset) {
    for (const std::int64_t offset : {0LL, 0x3A5000LL, 0xFFFFFFLL, 0x1000000LL, 0x1FFFFFCLL}) {
        EXPECT_EQ(PointerToOffset(OffsetToPointer(offset)), offset) << offset;
    }
    EXPECT_EQ(OffsetToPointer(0x1123456), 0x09123456u);
}

}  // namespace
}  // namespace kestrel
