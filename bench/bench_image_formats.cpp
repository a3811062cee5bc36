// The pure halves of the image formats, in memory: one 64 x 64 frame composed into a file and a
// file decoded back, bitmap and PNG side by side.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bitmap/image_format.h"

namespace {

constexpr std::int64_t kSide = 64;

struct Frame {
    std::vector<std::uint8_t> colours = std::vector<std::uint8_t>(32);
    std::vector<std::uint8_t> tiles = std::vector<std::uint8_t>(kSide * kSide / 2);
    Frame() {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            colours[i] = static_cast<std::uint8_t>(i * 11 + 5);
        }
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            tiles[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
    }
};

const kestrel::ImageFormat& FormatArg(const benchmark::State& state) {
    return state.range(0) == 0 ? kestrel::BitmapFormat() : kestrel::PngFormat();
}

void BM_Compose64x64(benchmark::State& state) {
    const Frame frame;
    const kestrel::ImageFormat& format = FormatArg(state);
    state.SetLabel(state.range(0) == 0 ? "bitmap" : "png");
    for (auto _ : state) {
        auto file = format.Compose(frame.colours, frame.tiles, kSide, kSide);
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK(BM_Compose64x64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Decode64x64(benchmark::State& state) {
    const Frame frame;
    const kestrel::ImageFormat& format = FormatArg(state);
    state.SetLabel(state.range(0) == 0 ? "bitmap" : "png");
    const auto file = format.Compose(frame.colours, frame.tiles, kSide, kSide);
    const kestrel::PictureRequest request{kSide, kSide, 1, {}};
    for (auto _ : state) {
        auto picture = format.Decode(file, request);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_Decode64x64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
