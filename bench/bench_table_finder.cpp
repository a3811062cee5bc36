// The search for a ROM's sprite tables (kestrel-cli find-tables, the window's offer) on 16 MiB
// and 32 MiB images shaped like the games: a quarter of all words are ROM pointers into the
// file (none into the sprite tables), as code and data tables make them, with the BPE game's tables
// (a block of 245 headers, 239 game IDs, a palette table) in the middle. Its budget: 100 ms for 16
// MiB, 200 ms for 32.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "rom/table_finder.h"

namespace {

constexpr std::uint32_t kRomBase = 0x08000000;
constexpr std::size_t kHeaders = 0x500000;
constexpr std::size_t kPointers = 0x4F0000;
constexpr std::size_t kPalettes = 0x4F8000;
constexpr std::size_t kFrames = 0x510000;
constexpr int kHeaderCount = 245;
constexpr int kGameIds = 239;

void Put(std::vector<std::uint8_t>& rom, std::size_t at, std::uint32_t word) {
    std::memcpy(rom.data() + at, &word, 4);
}

void PutU16(std::vector<std::uint8_t>& rom, std::size_t at, std::uint16_t value) {
    std::memcpy(rom.data() + at, &value, 2);
}

std::vector<std::uint8_t> GameShapedRom(std::size_t size) {
    std::vector<std::uint8_t> rom(size);
    std::mt19937 random(static_cast<std::uint32_t>(size));
    for (std::size_t at = 0; at < size; at += 4) {
        const std::uint32_t r = random();
        std::uint32_t target = static_cast<std::uint32_t>((random() % size) & ~3u);
        // The games' other pointers name code and data, not places inside the sprite tables.
        if (target >= kPointers && target < kFrames + 0x1000) {
            target += 0x30000;
        }
        Put(rom, at, r % 4 == 0 ? kRomBase + target : r);
    }
    for (int i = 0; i < kHeaderCount; ++i) {
        const std::size_t h = kHeaders + 36 * static_cast<std::size_t>(i);
        const std::size_t frames = kFrames + 8 * static_cast<std::size_t>(i);
        PutU16(rom, h, 0xFFFF);
        PutU16(rom, h + 2, static_cast<std::uint16_t>(0x1100 + i % 16));
        PutU16(rom, h + 8, 16);
        PutU16(rom, h + 10, 32);
        Put(rom, h + 28, kRomBase + static_cast<std::uint32_t>(frames));
        Put(rom, frames, kRomBase + 0x600000 + 0x100 * static_cast<std::uint32_t>(i));
    }
    for (int id = 0; id < kGameIds; ++id) {
        Put(rom, kPointers + 4 * static_cast<std::size_t>(id),
            kRomBase + static_cast<std::uint32_t>(kHeaders + 36 * static_cast<std::size_t>(id)));
    }
    Put(rom, kPointers + 4 * kGameIds, 0);
    for (int p = 0; p < 16; ++p) {
        const std::size_t e = kPalettes + 8 * static_cast<std::size_t>(p);
        Put(rom, e, kRomBase + 0x700000 + 0x20 * static_cast<std::uint32_t>(p));
        PutU16(rom, e + 4, static_cast<std::uint16_t>(0x1100 + p));
        PutU16(rom, e + 6, 0);
    }
    std::memset(rom.data() + kPalettes + 8 * 16, 0, 8);
    Put(rom, 0x1000, kRomBase + kPointers);
    Put(rom, 0x2000, kRomBase + kPalettes);
    return rom;
}

void BM_FindSpriteTables(benchmark::State& state) {
    const std::vector<std::uint8_t> rom =
        GameShapedRom(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        const auto found = kestrel::FindSpriteTables(rom);
        if (!found || found->SpritePointerCount != kGameIds || found->SpriteCount != 244) {
            state.SkipWithError("the tables were not found");
            break;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindSpriteTables)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
