// Writes a synthetic ROM and its Sprites.ini for timing the bitmap commands on a whole game:
//   make_synthetic_rom DIR [SPRITES [FRAMES]]     (defaults 250 sprites x 20 frames)
// DIR/synthetic.gba holds SPRITES sprite headers whose sizes cycle through 16 x 16, 16 x 32,
// 32 x 32 and 64 x 64, each with FRAMES frames of its own tiles, and one palette; DIR/Sprites.ini
// describes it under the game code KSTE. That code has no built-in frame table, so the program
// visits frames 0 to 26 of every sprite: the frame table's entries past FRAMES repeat the
// sprite's first frames, so that every frame the program visits is a real one.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kRomBase = 0x08000000;
constexpr std::size_t kPaletteTable = 0x200;
constexpr std::size_t kColours = 0x300;
constexpr std::size_t kSpriteBank = 0x1000;
constexpr int kVisitedFrames = 27;  // frames 0 to the frame cap 26

struct Size {
    std::int16_t width, height;
};
constexpr Size kSizes[] = {{16, 16}, {16, 32}, {32, 32}, {64, 64}};

class Image {
  public:
    void U8(std::size_t at, std::uint8_t v) {
        if (at >= bytes.size()) {
            bytes.resize(at + 1, 0);
        }
        bytes[at] = v;
    }
    void U16(std::size_t at, std::uint16_t v) {
        U8(at, static_cast<std::uint8_t>(v));
        U8(at + 1, static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::size_t at, std::uint32_t v) {
        U16(at, static_cast<std::uint16_t>(v));
        U16(at + 2, static_cast<std::uint16_t>(v >> 16));
    }
    std::vector<std::uint8_t> bytes;
};

int Number(const char* text, int fallback) {
    return text ? std::stoi(text) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: make_synthetic_rom DIR [SPRITES [FRAMES]]\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const int sprites = Number(argc > 2 ? argv[2] : nullptr, 250);
    const int frames = Number(argc > 3 ? argv[3] : nullptr, 20);
    if (sprites < 1 || sprites > 256 || frames < 1 || frames > kVisitedFrames) {
        std::cerr << "make_synthetic_rom: 1 to 256 sprites, 1 to 27 frames\n";
        return 2;
    }

    Image rom;
    const char code[] = "KSTE";
    for (int i = 0; i < 4; ++i) {
        rom.U8(0xAC + static_cast<std::size_t>(i), static_cast<std::uint8_t>(code[i]));
    }
    // One palette entry and the all-zero entry that ends the table.
    rom.U32(kPaletteTable, kRomBase + kColours);
    rom.U32(kPaletteTable + 8, 0);
    rom.U32(kPaletteTable + 12, 0);
    for (int c = 0; c < 16; ++c) {
        rom.U16(kColours + 2 * static_cast<std::size_t>(c), static_cast<std::uint16_t>(c * 0x0843));
    }
    const std::size_t frameTables = kSpriteBank + 36 * static_cast<std::size_t>(sprites);
    std::size_t tiles = frameTables + 8 * kVisitedFrames * static_cast<std::size_t>(sprites);
    for (int s = 0; s < sprites; ++s) {
        const Size size = kSizes[s % 4];
        const std::size_t header = kSpriteBank + 36 * static_cast<std::size_t>(s);
        const std::size_t table = frameTables + 8 * kVisitedFrames * static_cast<std::size_t>(s);
        const std::size_t frameBytes = static_cast<std::size_t>(size.width * size.height / 2);
        rom.U16(header + 8, static_cast<std::uint16_t>(size.width));
        rom.U16(header + 10, static_cast<std::uint16_t>(size.height));
        rom.U32(header + 28, kRomBase + static_cast<std::uint32_t>(table));
        rom.U32(header + 32, 0);
        for (int f = 0; f < kVisitedFrames; ++f) {
            const std::size_t graphics = tiles + frameBytes * static_cast<std::size_t>(f % frames);
            rom.U32(table + 8 * static_cast<std::size_t>(f),
                    kRomBase + static_cast<std::uint32_t>(graphics));
            rom.U16(table + 8 * static_cast<std::size_t>(f) + 4,
                    static_cast<std::uint16_t>(frameBytes));
        }
        for (std::size_t k = 0; k < frameBytes * static_cast<std::size_t>(frames); ++k) {
            rom.U8(tiles + k, static_cast<std::uint8_t>(s * 31 + k * 7 + 1));
        }
        tiles += frameBytes * static_cast<std::size_t>(frames);
    }

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(dir / "synthetic.gba", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(rom.bytes.data()),
              static_cast<std::streamsize>(rom.bytes.size()));
    std::ofstream ini(dir / "Sprites.ini", std::ios::trunc);
    ini << "[KSTE]\nName=Synthetic benchmark game\nSpriteBank=" << kSpriteBank
        << "\nSpritePaletteHeaders=" << kPaletteTable << "\nSpriteCount=" << sprites - 1 << "\n";
    if (!out || !ini) {
        std::cerr << "make_synthetic_rom: cannot write into " << dir << "\n";
        return 1;
    }
    std::cout << dir / "synthetic.gba"
              << ": " << sprites << " sprites x " << frames << " frames, " << rom.bytes.size()
              << " bytes\n";
    return 0;
}
