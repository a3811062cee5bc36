// Blocks of colour indices as images for other programs and back, on the 2 x 4 tile frame.

#include "display/frame_tools.h"

#include "display/color.h"
#include "display/editor_fixture.h"

namespace kestrel {
namespace {

using FrameTools = test::EditorTest;

TEST_F(FrameTools, BlockImageRoundTripsAndIndexZeroIsTransparent) {
    const PixelBlock block{2, 2, {0, 5, 15, 1}};
    const std::vector<std::uint32_t> image = BlockImage(block, session.sprite);
    ASSERT_EQ(image.size(), 4u);
    EXPECT_EQ(image[0] >> 24, 0u);
    EXPECT_EQ(image[1],
              0xFF000000u | static_cast<std::uint32_t>(GbaColorToDib(session.sprite.Palette[5])));
    const BlockOrError back = BlockOfImage(image, 2, 2, session.sprite);
    ASSERT_TRUE(back.block) << back.unmatched;
    EXPECT_EQ(*back.block, block);
}

// A colour of another program matches a palette entry shown or stored (reduced to 15 bits); any
// transparent pixel is index 0; the first pixel that matches none is named with its colour.
TEST_F(FrameTools, ForeignImageMatchesThePaletteOrNamesTheFirstMiss) {
    session.sprite.Palette[4] = static_cast<std::int16_t>(31 | 2 << 5);  // red 255, green 16
    const std::uint32_t near4 = 0xFFF91503u;  // 249 / 8 = 31, 21 / 8 = 2, 3 / 8 = 0
    const std::vector<std::uint32_t> image{
        0x00123456u, near4,       0x80000000u | (near4 & 0xFFFFFF),
        0xFF010203u, 0xFF000000u, 0xFFFEFEFEu};
    const BlockOrError partial = BlockOfImage(std::span(image).first(3), 3, 1, session.sprite);
    ASSERT_TRUE(partial.block) << partial.unmatched;
    EXPECT_EQ(partial.block->indices, (std::vector<std::uint8_t>{0, 4, 4}));

    // Black is in no entry of the fixture's palette (each has green 31 - i, i its index).
    const BlockOrError refused = BlockOfImage(image, 3, 2, session.sprite);
    EXPECT_FALSE(refused.block);
    EXPECT_EQ(refused.unmatched, "0, 1: #010203");
    EXPECT_FALSE(BlockOfImage(image, 4, 2, session.sprite).block) << "too few pixels";
}

// The clipboard's own form: a round trip, and every malformed variant refused.
TEST_F(FrameTools, BlockBytesRoundTripAndRefuseMalformedInput) {
    const PixelBlock block{300, 1, std::vector<std::uint8_t>(300, 15)};
    const std::vector<std::uint8_t> bytes = BlockBytes(block);
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)),
              (std::vector<std::uint8_t>{0x2C, 0x01, 0x01, 0x00}));
    ASSERT_TRUE(BlockOfBytes(bytes));
    EXPECT_EQ(*BlockOfBytes(bytes), block);
    const std::vector<std::uint8_t> bad[] = {
        {},
        {1, 0, 1},
        {0, 0, 1, 0},
        {1, 0, 0, 0},
        {2, 0, 1, 0, 3},
        {1, 0, 1, 0, 3, 4},
        {1, 0, 1, 0, 16},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(BlockOfBytes(b)) << b.size() << " bytes";
    }
}

TEST_F(FrameTools, ShapesKeepTheirEndPoints) {
    EXPECT_EQ(RectangleCells({3, 3}, {3, 3}, false), (std::vector<GridCell>{{3, 3}}));
    EXPECT_EQ(RectangleCells({4, 1}, {2, 2}, false).size(), 6u);
    EXPECT_EQ(RectangleCells({0, 0}, {2, 2}, false).size(), 8u) << "the middle left out";
    EXPECT_EQ(RectangleCells({0, 0}, {2, 2}, true).size(), 9u);
    const std::vector<GridCell> line = LineCells({5, 1}, {0, 3});
    EXPECT_EQ(line.front(), (GridCell{5, 1}));
    EXPECT_EQ(line.back(), (GridCell{0, 3}));
    EXPECT_EQ(line.size(), 6u);
    EXPECT_EQ(LineCells({2, 2}, {2, 2}), (std::vector<GridCell>{{2, 2}}));
    EXPECT_EQ(RectBetween({14, 30}, {20, -3}, session.sprite), (FrameRect{14, 0, 2, 31}));
}

}  // namespace
}  // namespace kestrel
