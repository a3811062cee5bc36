// Writes a synthetic ROM and its Sprites.ini for timing the bitmap commands on a whole game:
//   make_synthetic_rom DIR [SPRITES [FRAMES]]     (defaults 250 sprites x 20 frames)
//   make_synthetic_rom DIR --bpe
// DIR/synthetic.gba holds SPRITES sprite headers whose sizes cycle through 16 x 16, 16 x 32,
// 32 x 32 and 64 x 64, each with FRAMES frames of its own tiles, and one palette; DIR/Sprites.ini
// describes it under the game code KSTE. That code has no built-in frame table, so the program
// visits frames 0 to 26 of every sprite: the frame table's entries past FRAMES repeat the
// sprite's first frames, so that every frame the program visits is a real one.
//
// With --bpe the ROM has the shape of the BPE game instead: game code BPEE, its tables where the
// shipped profile puts them, 245 sprites with exactly the frames of the built-in frame limits,
// the same cycle of sizes, and the file padded to 16 MiB as the cartridge image is.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "rom/frame_limits.h"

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

struct Layout {
    std::string code;
    std::string name;
    std::size_t spriteBank;
    std::size_t paletteTable;
    std::size_t colours;
    std::size_t frameTables;           // 0: straight after the sprite headers
    std::size_t paddedSize;            // 0: no padding
    std::vector<int> framesOf;         // frames stored per sprite
    std::vector<int> visitedFramesOf;  // frame-table entries per sprite
};

}  // namespace

int main(int argc, char** argv) {
    const bool bpe = argc == 3 && std::string(argv[2]) == "--bpe";
    if (argc < 2 || argc > 4 || (argc == 3 && !bpe && std::string(argv[2]).starts_with("-"))) {
        std::cerr << "usage: make_synthetic_rom DIR [SPRITES [FRAMES]]\n"
                     "       make_synthetic_rom DIR --bpe\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    Layout layout;
    if (bpe) {
        const std::vector<std::uint8_t> limits = *kestrel::FrameLimitTable("BPE");
        layout = {"BPEE", "BPE English", 0x509954, 0x50BBC8, 0x50BC00, 0x50C000, 16 << 20, {}, {}};
        for (const std::uint8_t limit : limits) {
            layout.framesOf.push_back(limit + 1);
            layout.visitedFramesOf.push_back(limit + 1);
        }
    } else {
        const int sprites = Number(argc > 2 ? argv[2] : nullptr, 250);
        const int frames = Number(argc > 3 ? argv[3] : nullptr, 20);
        if (sprites < 1 || sprites > 256 || frames < 1 || frames > kVisitedFrames) {
            std::cerr << "make_synthetic_rom: 1 to 256 sprites, 1 to 27 frames\n";
            return 2;
        }
        layout = {"KSTE",
                  "Synthetic benchmark game",
                  kSpriteBank,
                  kPaletteTable,
                  kColours,
                  0,
                  0,
                  std::vector<int>(static_cast<std::size_t>(sprites), frames),
                  std::vector<int>(static_cast<std::size_t>(sprites), kVisitedFrames)};
    }
    const int sprites = static_cast<int>(layout.framesOf.size());

    Image rom;
    for (std::size_t i = 0; i < 4; ++i) {
        rom.U8(0xAC + i, static_cast<std::uint8_t>(layout.code[i]));
    }
    // One palette entry and the all-zero entry that ends the table.
    rom.U32(layout.paletteTable, kRomBase + static_cast<std::uint32_t>(layout.colours));
    rom.U32(layout.paletteTable + 8, 0);
    rom.U32(layout.paletteTable + 12, 0);
    for (int c = 0; c < 16; ++c) {
        rom.U16(layout.colours + 2 * static_cast<std::size_t>(c),
                static_cast<std::uint16_t>(c * 0x0843));
    }
    std::size_t table = layout.frameTables != 0
                            ? layout.frameTables
                            : layout.spriteBank + 36 * static_cast<std::size_t>(sprites);
    std::size_t tiles = table;
    for (const int visited : layout.visitedFramesOf) {
        tiles += 8 * static_cast<std::size_t>(visited);
    }
    std::size_t frameCount = 0;
    for (int s = 0; s < sprites; ++s) {
        const Size size = kSizes[s % 4];
        const std::size_t header = layout.spriteBank + 36 * static_cast<std::size_t>(s);
        const std::size_t frameBytes = static_cast<std::size_t>(size.width * size.height / 2);
        const int frames = layout.framesOf[static_cast<std::size_t>(s)];
        rom.U16(header + 8, static_cast<std::uint16_t>(size.width));
        rom.U16(header + 10, static_cast<std::uint16_t>(size.height));
        rom.U32(header + 28, kRomBase + static_cast<std::uint32_t>(table));
        rom.U32(header + 32, 0);
        for (int f = 0; f < layout.visitedFramesOf[static_cast<std::size_t>(s)]; ++f) {
            const std::size_t graphics = tiles + frameBytes * static_cast<std::size_t>(f % frames);
            rom.U32(table + 8 * static_cast<std::size_t>(f),
                    kRomBase + static_cast<std::uint32_t>(graphics));
            rom.U16(table + 8 * static_cast<std::size_t>(f) + 4,
                    static_cast<std::uint16_t>(frameBytes));
        }
        for (std::size_t k = 0; k < frameBytes * static_cast<std::size_t>(frames); ++k) {
            rom.U8(tiles + k, static_cast<std::uint8_t>(s * 31 + k * 7 + 1));
        }
        table += 8 * static_cast<std::size_t>(layout.visitedFramesOf[static_cast<std::size_t>(s)]);
        tiles += frameBytes * static_cast<std::size_t>(frames);
        frameCount += static_cast<std::size_t>(frames);
    }
    if (layout.paddedSize > rom.bytes.size()) {
        rom.bytes.resize(layout.paddedSize, 0xFF);
    }

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(dir / "synthetic.gba", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(rom.bytes.data()),
              static_cast<std::streamsize>(rom.bytes.size()));
    std::ofstream ini(dir / "Sprites.ini", std::ios::trunc);
    ini << "[" << layout.code << "]\nName=" << layout.name << "\nSpriteBank=" << layout.spriteBank
        << "\nSpritePaletteHeaders=" << layout.paletteTable << "\nSpriteCount=" << sprites - 1
        << "\n";
    if (!out || !ini) {
        std::cerr << "make_synthetic_rom: cannot write into " << dir << "\n";
        return 1;
    }
    std::cout << dir / "synthetic.gba"
              << ": " << sprites << " sprites, " << frameCount << " frames stored, "
              << rom.bytes.size() << " bytes\n";
    return 0;
}
