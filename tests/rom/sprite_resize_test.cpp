/*
 * Resizes sprites inside ROM files and reads the files back from disk to compare headers, frame
 * tables and tiles with what was there before. A resize writes the frames again into free space,
 * tiles first and the new frame table behind them, and points the header there. The old tiles and
 * table stay in place, which lets the tests compare old and new frames within one file. The two
 * pointers that go with a size are taken from headers that already have it, so a size no header
 * carries is refused. ResizeGame supplies the ROM, with the amount of free space chosen per test.
 */
#include <gtest/gtest.h>

#include "rom/rom_expand.h"
#include "rom/rom_operations.h"
#include "rom/sprite_records.h"
#include "rom/sprite_resize.h"
#include "support/english_strings.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;

constexpr int kFrames = 27;  // a game without a frame-limit table reaches frames 0 to 26

// The colour index at (x, y) of 4-bit tiles `columns` tiles wide.
int PixelAt(std::span<const std::uint8_t> tiles, int columns, int x, int y) {
    // A tile is 32 bytes, 4 for each row of 8 pixels. With 2 columns, (9, 10) lies in tile 1 * 2 +
    // 1 = 3, which starts at byte 96; 2 * 4 for its row and 0 for the pixel pair give byte 104,
    // and the odd x takes the high nibble.
    const std::size_t byte =
        static_cast<std::size_t>(((y / 8) * columns + x / 8) * 32 + (y % 8) * 4 + (x % 8) / 2);
    return x % 2 == 0 ? tiles[byte] & 0x0F : tiles[byte] >> 4;
}

// Sprites 0 to 5 of 16x32, 32x32 and 16x16, twice, with the size pointers of their sizes;
// sprite 2's header points at sprite 0's frame table, as sprites of the games share tables.
struct ResizeGame {
    TempDir dir;
    SyntheticGame game{"KSTE"};
    RomSession session;
    std::filesystem::path rom;

    explicit ResizeGame(std::int64_t freeTail = 0x8000) {
        game.AddPalette(0);
        // The sizes a sprite can take come from the headers present. The second copy keeps a size
        // in the ROM after one sprite has left it, which resizing back depends on.
        for (int twice = 0; twice < 2; ++twice) {
            game.AddSprite({.width = 16, .height = 32, .frames = kFrames})
                .AddSprite({.width = 32, .height = 32, .frames = kFrames})
                .AddSprite({.width = 16, .height = 16, .frames = kFrames});
        }
        game.SizePointers().FreeTail(freeTail);
        test::RomImage image = game.Build();
        image.U32(static_cast<std::size_t>(game.HeaderOffset(2) + 28),
                  SyntheticGame::PointerTo(game.FrameEntryOffset(0, 0)));
        // Marks the last field of frame 3's entry, so a resize that rebuilt entries from pointer
        // and size alone would be noticed.
        image.U16(static_cast<std::size_t>(game.FrameEntryOffset(0, 3) + 6), 0xBEEF);
        rom = dir / "game.gba";
        image.WriteTo(rom);
        test::WriteText(dir / "Sprites.ini", game.Profile());
        EXPECT_EQ(OpenRom(session, rom, dir / "Sprites.ini", test::En()).kind,
                  OpenOutcome::Kind::Opened);
    }

    // Reads the file, not the session, so it returns what a resize has really written.
    SpriteHeader Header(int sprite) const {
        const auto bytes = ReadBytes(rom);
        return DecodeSpriteHeader(std::span(bytes)
                                      .subspan(static_cast<std::size_t>(game.HeaderOffset(sprite)))
                                      .first<36>());
    }
    // Takes a header instead of a sprite number: one saved before a resize still leads to the old
    // frame table.
    FrameEntry Entry(const SpriteHeader& header, int frame) const {
        const auto bytes = ReadBytes(rom);
        return DecodeFrameEntry(std::span(bytes)
                                    .subspan(static_cast<std::size_t>(
                                        PointerToOffset(header.SpritePointer) + frame * 8))
                                    .first<8>());
    }
    std::vector<std::uint8_t> Tiles(const FrameEntry& entry, std::int64_t size) const {
        const auto bytes = ReadBytes(rom);
        const auto at = bytes.begin() + PointerToOffset(entry.GraphicsPointer);
        return {at, at + size};
    }
};

TEST(ResizeSprite, OnlyTheHeaderAndTheNewRangesChange) {
    ResizeGame g;
    const auto before = ReadBytes(g.rom);
    const SpriteHeader old = g.Header(0);
    ASSERT_FALSE(ResizeSprite(g.session, 0, 32, 32, test::En()));
    const auto after = ReadBytes(g.rom);
    ASSERT_EQ(after.size(), before.size());

    const SpriteHeader header = g.Header(0);
    EXPECT_EQ(header.Width, 32);
    EXPECT_EQ(header.Height, 32);
    EXPECT_EQ(header.SpriteDataSize, 512);
    EXPECT_EQ(header.UnknownPointer1, SyntheticGame::SizePointer(0, 32, 32));
    EXPECT_EQ(header.UnknownPointer2, SyntheticGame::SizePointer(1, 32, 32));
    // Puts the old values back into the six fields a resize may change, so comparing whole headers
    // covers the remaining ones.
    SpriteHeader rest = header;
    rest.Width = old.Width;
    rest.Height = old.Height;
    rest.SpriteDataSize = old.SpriteDataSize;
    rest.UnknownPointer1 = old.UnknownPointer1;
    rest.UnknownPointer2 = old.UnknownPointer2;
    rest.SpritePointer = old.SpritePointer;
    EXPECT_EQ(rest, old);

    // New tiles and table lie in the free tail, in one block.
    const std::int64_t block = g.game.FreeTailOffset();
    // 27 frames with 512 tile bytes and an 8-byte entry each make 14040 bytes, of which the table
    // takes the last 216.
    const std::int64_t end = block + kFrames * (512 + 8);
    EXPECT_EQ(PointerToOffset(header.SpritePointer), block + kFrames * 512);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto at = static_cast<std::int64_t>(i);
        const bool inHeader = at >= g.game.HeaderOffset(0) && at < g.game.HeaderOffset(0) + 36;
        if (!inHeader && (at < block || at >= end)) {
            ASSERT_EQ(after[i], before[i]) << "offset " << at;
        }
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE(frame);
        const FrameEntry entry = g.Entry(header, frame);
        EXPECT_EQ(PointerToOffset(entry.GraphicsPointer), block + frame * 512);
        EXPECT_EQ(entry.DataSize, 512);
        EXPECT_EQ(entry.Unknown1, frame == 3 ? 0xBEEF : 0);
        const auto oldTiles = g.Tiles(g.Entry(old, frame), 256);
        const auto tiles = g.Tiles(entry, 512);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The old picture is 2 tiles wide and the new one 4, so the same pixel sits at
                // different byte offsets; the added right half is colour 0.
                ASSERT_EQ(PixelAt(tiles, 4, x, y), x < 16 ? PixelAt(oldTiles, 2, x, y) : 0)
                    << x << "," << y;
            }
        }
    }
    // Sprite 2 shares the old frame table, which stays as it was.
    EXPECT_EQ(PointerToOffset(g.Header(2).SpritePointer), g.game.FrameEntryOffset(0, 0));
}

// Sprite 0 grows first and loses nothing; sprite 1 shrinks first, so what lay outside the smaller
// size comes back as colour 0.
TEST(ResizeSprite, ResizingBackRestoresThePictureCutToTheSmallerSize) {
    const struct {
        int sprite;
        std::int16_t width, height;  // the size in between
    } cases[] = {{0, 32, 32}, {1, 16, 16}, {1, 16, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        // Leaves room for a block per resize: in the first case 27 * 520 = 14040 bytes, then 27 *
        // 264 = 7128.
        ResizeGame g(0x10000);
        const SpriteHeader old = g.Header(c.sprite);
        ASSERT_FALSE(ResizeSprite(g.session, static_cast<std::uint8_t>(c.sprite), c.width, c.height,
                                  test::En()));
        const auto failure = ResizeSprite(g.session, static_cast<std::uint8_t>(c.sprite), old.Width,
                                          old.Height, test::En());
        ASSERT_FALSE(failure) << failure->text;
        const SpriteHeader back = g.Header(c.sprite);
        EXPECT_EQ(back.Width, old.Width);
        EXPECT_EQ(back.UnknownPointer1, old.UnknownPointer1);
        const std::int64_t size = old.Width * old.Height / 2;
        for (int frame = 0; frame < kFrames; ++frame) {
            // Read after both resizes from where the old header points, which relies on neither
            // having written over the old frames.
            const auto was = g.Tiles(g.Entry(old, frame), size);
            const auto now = g.Tiles(g.Entry(back, frame), size);
            for (int y = 0; y < old.Height; ++y) {
                for (int x = 0; x < old.Width; ++x) {
                    const bool kept = x < c.width && y < c.height;
                    ASSERT_EQ(PixelAt(now, old.Width / 8, x, y),
                              kept ? PixelAt(was, old.Width / 8, x, y) : 0)
                        << frame << ": " << x << "," << y;
                }
            }
        }
    }
}

TEST(ResizeSprite, RefusalsSayWhyAndWriteNothing) {
    // The second case needs 27 * (512 + 8) = 14040 bytes and has 0x1000 = 4096. The first has room
    // enough and fails on the size alone.
    const struct {
        const char* name;
        std::int64_t freeTail;
        std::int16_t width, height;
        std::string message;
    } cases[] = {
        {"a size no header has", 0x8000, 64, 64,
         "No header of this ROM has the size 64x64. The sizes there are:\r\n16x16, 16x32, 32x32"},
        {"no room", 0x1000, 32, 32,
         "Not enough free space for 14040 bytes; kestrel-cli expand grows the ROM to 32 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResizeGame g(c.freeTail);
        const auto before = ReadBytes(g.rom);
        const auto refusal = ResizeSprite(g.session, 0, c.width, c.height, test::En());
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->icon, Message::Icon::Warning);
        EXPECT_EQ(refusal->text, c.message);
        EXPECT_EQ(ReadBytes(g.rom), before);
    }

    // Sprite 89 of a game whose saves write its second copy.
    TempDir dir;
    SyntheticGame twin("BPRE");
    twin.AddPalette(0).AddSprites(90, SyntheticSprite{}).FreeTail(0x8000);
    const auto files = twin.WriteTo(dir);
    RomSession session;
    ASSERT_EQ(OpenRom(session, files.rom, files.profile, test::En()).kind,
              OpenOutcome::Kind::Opened);
    const auto before = ReadBytes(files.rom);
    const auto refusal = ResizeSprite(session, 89, 16, 16, test::En());
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->text.starts_with("Sprite 89 of this game cannot be resized"))
        << refusal->text;
    EXPECT_EQ(ReadBytes(files.rom), before);
}

TEST(ResizeSprite, TheTemplateIsThePointerPairMostHeadersOfTheSizeCarry) {
    ResizeGame g;
    auto bytes = ReadBytes(g.rom);
    // Slot 0 becomes a third 16x16 header, with a pair no other header has.
    const auto at = [&](int sprite, int byte) {
        // Gives iterators into `bytes`, valid while the vector is not reallocated. Byte 10 is the
        // low byte of the height and byte 16 that of the first pointer, so slot 0 turns from 16x32
        // into 16x16 but keeps the second pointer of its old size.
        return bytes.begin() + g.game.HeaderOffset(sprite) + byte;
    };
    *at(0, 10) = 16;
    *at(0, 16) = 0x44;
    // Writes the edited bytes out and opens a new view before counting. The sizes come sorted, so
    // index 0 is 16x16.
    const auto sixteen = [&] {
        test::WriteBytes(g.rom, bytes);
        const RomView rom(g.rom);
        const auto sizes = HeaderSizes(rom, g.session);
        EXPECT_EQ(SizesText(sizes), "16x16, 16x32, 32x32");
        return sizes.at(0);
    };
    // The count of 3 covers headers 0, 2 and 5, while the pointers come from the two that agree, 2
    // and 5.
    const std::uint32_t usual = SyntheticGame::SizePointer(0, 16, 16);
    EXPECT_EQ(sixteen(), (HeaderSize{16, 16, usual, SyntheticGame::SizePointer(1, 16, 16), 3}));
    // Two headers with slot 0's pair against one: theirs wins.
    std::copy_n(at(0, 16), 8, at(5, 16));
    // Headers 0 and 5 now outnumber 2. Slot 0's pointer began as the 16x32 one, which differs from
    // `usual` in its low byte alone, hence the mask.
    EXPECT_EQ(sixteen().pointer1, (usual & ~0xFFu) | 0x44);
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// A ROM grown past 16 MiB whose only run that holds the frames lies above 16 MiB: the new
// frames load and save there, not 16 MiB lower.
TEST(ResizeSprite, FramesAbove16MiBLoadAndSaveAtTheirFullOffset) {
    // A free tail of 256 bytes cannot hold the 14040 the resize needs, so the space has to come
    // from the expansion.
    ResizeGame g(0x100);
    const auto expanded = ExpandRom(g.session, 17);
    // The streamed text is evaluated only when the assertion fails, so an empty result is not
    // dereferenced.
    ASSERT_EQ(expanded, std::nullopt) << expanded->text;
    constexpr std::int64_t k16MiB = 16 * 1024 * 1024;
    auto bytes = ReadBytes(g.rom);
    bytes[k16MiB - 1] = 0x00;  // ends the run below 16 MiB
    test::WriteBytes(g.rom, bytes);
    const auto refusal = ResizeSprite(g.session, 0, 32, 32, test::En());
    ASSERT_EQ(refusal, std::nullopt) << refusal->text;
    const SpriteHeader header = g.Header(0);
    EXPECT_EQ(PointerToOffset(g.Entry(header, 0).GraphicsPointer), k16MiB);

    // Taken after the resize and before the save, so the last comparison shows what the save alone
    // changed. Cut to 24 bits, the offset 0x1000000 would be 0, inside the 0x20000 bytes compared
    // there.
    const auto resized = ReadBytes(g.rom);
    ASSERT_EQ(LoadSpriteStructure(g.session, 0, 0), std::nullopt);
    EXPECT_EQ(g.session.sprite.GraphicsOffset, k16MiB);
    std::ranges::fill(g.session.sprite.Pixels, 0x7);
    ASSERT_EQ(SaveSprite(g.session, g.session.sprite.GraphicsOffset), std::nullopt);
    const auto after = ReadBytes(g.rom);
    EXPECT_EQ(after[static_cast<std::size_t>(k16MiB)], 0x77);
    // Nothing 16 MiB lower, where a 24-bit offset would land.
    EXPECT_EQ(std::vector(after.begin(), after.begin() + 0x20000),
              std::vector(resized.begin(), resized.begin() + 0x20000));
}

}  // namespace
}  // namespace kestrel
