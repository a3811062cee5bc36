// Finding free space in a 32 MiB ROM that is FF from 1 MiB on, and planning a resize into it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "rom/free_space.h"
#include "rom/open_rom.h"
#include "rom/sprite_resize.h"
#include "rom/string_table.h"

namespace {

// Builds a ROM image with a small profile, opens it as a session, and times two read-side
// questions on it: where free space lies, and how a sprite's resize would be planned. Game lays
// out the palette table, sprite headers, frame tables and tile addresses at offsets that must
// agree with the profile text it writes. Both files must be complete before OpenRom fills the
// session, which the benchmarks then pass along with a RomView of the same ROM.
constexpr std::uint32_t kRomBase = 0x08000000;
constexpr std::size_t kUsedPart = 1 << 20;

// Stores the low byte first: 0x08000900 becomes 00 09 00 08.
void Put32(std::vector<std::uint8_t>& rom, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        rom[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Sprites 0 (16 x 32) and 1 (32 x 32) of 27 frames each below 1 MiB, FF above.
class Game {
  public:
    Game() : dir_(std::filesystem::temp_directory_path() / "kestrel-bench-free-space") {
        std::filesystem::create_directories(dir_);
        std::vector<std::uint8_t> rom(static_cast<std::size_t>(kestrel::kLargestRomSize), 0xFF);
        // Filler other than FF, so that the first 1 MiB does not look like the free space behind
        // it.
        std::fill_n(rom.begin(), kUsedPart, 0x11);
        rom[0xAC] = 'K', rom[0xAD] = 'S', rom[0xAE] = 'T', rom[0xAF] = 'E';
        Put32(rom, 0x800, kRomBase + 0x900);
        // Clears the rest of the first palette entry and the whole 8-byte entry after it, which
        // ends the table.
        std::fill_n(rom.begin() + 0x804, 12, 0);
        const std::int16_t sizes[2][2] = {{16, 32}, {32, 32}};
        std::size_t tiles = 0x10000;
        for (std::size_t s = 0; s < 2; ++s) {
            const std::size_t header = 0x1000 + 36 * s;
            const std::size_t table = 0x2000 + 27 * 8 * s;
            std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(header), 36, 0);
            rom[header + 8] = static_cast<std::uint8_t>(sizes[s][0]);
            rom[header + 10] = static_cast<std::uint8_t>(sizes[s][1]);
            Put32(rom, header + 28, kRomBase + static_cast<std::uint32_t>(table));
            const auto bytes = static_cast<std::size_t>(sizes[s][0] * sizes[s][1] / 2);
            // The tile offset runs on across sprites: 27 frames of 256 bytes end at 0x11B00, then
            // 27 of 512 end at 0x15100, well below 1 MiB.
            for (std::size_t f = 0; f < 27; ++f, tiles += bytes) {
                Put32(rom, table + 8 * f, kRomBase + static_cast<std::uint32_t>(tiles));
            }
        }
        // The temporary stream closes at the end of the statement, so the data is written out
        // before OpenRom reads it.
        std::ofstream(Rom(), std::ios::binary)
            .write(reinterpret_cast<const char*>(rom.data()),
                   static_cast<std::streamsize>(rom.size()));
        std::ofstream(Profile())
            << "[KSTE]\nName=Bench\nSpriteBank=4096\nSpritePaletteHeaders=2048\n"
               "SpriteCount=1\n";
        kestrel::OpenRom(session, Rom(), Profile(), kestrel::StringTable::English());
    }
    ~Game() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path Rom() const { return dir_ / "game.gba"; }
    std::filesystem::path Profile() const { return dir_ / "Sprites.ini"; }

    kestrel::RomSession session;

  private:
    std::filesystem::path dir_;
};

void BM_FindFreeSpace32MiB(benchmark::State& state) {
    Game game;
    // Declared after game, so it is destroyed before the ROM file is removed.
    const kestrel::RomView rom(game.Rom());
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::FindFreeSpace(rom, game.session));
    }
}
BENCHMARK(BM_FindFreeSpace32MiB)->Unit(benchmark::kMillisecond);

void BM_PlanResize27Frames32MiB(benchmark::State& state) {
    Game game;
    const kestrel::RomView rom(game.Rom());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            kestrel::PlanResize(rom, game.session, 0, 32, 32, kestrel::StringTable::English()));
    }
}
BENCHMARK(BM_PlanResize27Frames32MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
