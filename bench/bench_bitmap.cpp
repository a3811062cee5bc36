// Export and import of one 64 x 64 frame through the bitmap core, files on the real disk.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_import.h"
#include "rom/string_table.h"

namespace {

// Times a ROM frame's export to a bitmap and the import of that bitmap back. A Files object builds
// the input ROM before the loop and deletes its directory afterwards, so neither step is timed.
// The import benchmark runs one export ahead of its loop, because the import needs the bitmap to
// exist. Both calls return a value that tests true on failure, and the run then ends with an error
// instead of a timing.
constexpr std::int32_t kPalette = 0x40;
constexpr std::int32_t kTiles = 0x100;
constexpr std::int16_t kSide = 64;

// Keep one object alive at a time: the directory name is fixed, and the destructor removes it with
// everything inside.
class Files {
  public:
    Files() : dir_(std::filesystem::temp_directory_path() / "kestrel-bench-bitmap") {
        std::filesystem::create_directories(dir_);
        // 256 + 2048 + 64 = 2368 bytes: the part before the tiles, 4096 pixels at two per byte,
        // and 64 bytes behind them.
        std::vector<std::uint8_t> rom(kTiles + kSide * kSide / 2 + 64);
        for (std::size_t i = 0; i < rom.size(); ++i) {
            rom[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        std::ofstream out(Rom(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(rom.data()),
                  static_cast<std::streamsize>(rom.size()));
    }
    ~Files() {
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path Rom() const { return dir_ / "rom.gba"; }
    std::filesystem::path Bitmap() const { return dir_ / "frame.bmp"; }

  private:
    std::filesystem::path dir_;
};

void BM_Export64x64(benchmark::State& state) {
    const Files files;
    for (auto _ : state) {
        auto failure = kestrel::ExportBitmap(files.Bitmap(), files.Rom(),
                                             kestrel::FramePlace{kTiles, kSide, kSide, kPalette},
                                             kestrel::ImageFileType::Bitmap);
        if (failure) {
            state.SkipWithError(failure->text.c_str());
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(failure);
    }
}
BENCHMARK(BM_Export64x64)->Unit(benchmark::kMicrosecond);

void BM_ImportImageAndPalette64x64(benchmark::State& state) {
    const Files files;
    if (kestrel::ExportBitmap(files.Bitmap(), files.Rom(),
                              kestrel::FramePlace{kTiles, kSide, kSide, kPalette},
                              kestrel::ImageFileType::Bitmap)) {
        state.SkipWithError("export failed");
        return;
    }
    const auto& strings = kestrel::StringTable::English();
    for (auto _ : state) {
        auto failure = kestrel::ImportBitmap(files.Bitmap(), files.Rom(),
                                             kestrel::FramePlace{kTiles, kSide, kSide, kPalette},
                                             kestrel::ImportParts{true, true}, strings);
        if (failure) {
            state.SkipWithError(failure->text.c_str());
            break;
        }
        benchmark::DoNotOptimize(failure);
    }
}
BENCHMARK(BM_ImportImageAndPalette64x64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
