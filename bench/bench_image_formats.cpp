// The pure halves of the image formats, in memory: one 64 x 64 frame composed into a file and a
// file decoded back, every registered format side by side; the decode by colour of a palette in
// another order; and a small PNG whose image data would inflate to 2 GiB past its rows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "bitmap/image_formats.h"
#include "bitmap/png_bytes.h"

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

// The registered format the benchmark's argument counts, named in its label.
const kestrel::ImageFormat& FormatArg(benchmark::State& state) {
    const kestrel::ImageFormat& format =
        *kestrel::ImageFormats()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(format.Description().name));
    return format;
}

void EveryFormat(benchmark::internal::Benchmark* bench) {
    bench->DenseRange(0, static_cast<int>(kestrel::ImageFormats().size()) - 1);
}

void BM_Compose64x64(benchmark::State& state) {
    const Frame frame;
    const kestrel::ImageFormat& format = FormatArg(state);
    for (auto _ : state) {
        auto file = format.Compose(frame.colours, frame.tiles, kSide, kSide);
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK(BM_Compose64x64)->Apply(EveryFormat)->Unit(benchmark::kMicrosecond);

void BM_Decode64x64(benchmark::State& state) {
    const Frame frame;
    const kestrel::ImageFormat& format = FormatArg(state);
    const auto file = format.Compose(frame.colours, frame.tiles, kSide, kSide);
    kestrel::PictureRequest request{kSide, kSide, 1, {}};
    std::copy(frame.colours.begin(), frame.colours.end(), request.currentColours.begin());
    for (auto _ : state) {
        auto picture = format.Decode(file, request);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_Decode64x64)->Apply(EveryFormat)->Unit(benchmark::kMicrosecond);

// The sprite's colours in reverse order in the file: every pixel matched by colour.
void BM_Decode64x64ByColour(benchmark::State& state) {
    const Frame frame;
    const kestrel::ImageFormat& format = FormatArg(state);
    std::vector<std::uint8_t> reversed(32);
    for (std::size_t c = 0; c < 16; ++c) {
        reversed[2 * c] = frame.colours[2 * (15 - c)];
        reversed[2 * c + 1] = frame.colours[2 * (15 - c) + 1] & 0x7F;
    }
    std::vector<std::uint8_t> tiles = frame.tiles;
    for (std::uint8_t& b : tiles) {
        b = static_cast<std::uint8_t>((15 - (b & 0x0F)) | (15 - (b >> 4)) << 4);
    }
    auto file = format.Compose(reversed, tiles, kSide, kSide);
    kestrel::PictureRequest request{kSide, kSide, 1, {}};
    std::copy(frame.colours.begin(), frame.colours.end(), request.currentColours.begin());
    for (auto _ : state) {
        auto picture = format.Decode(file, request);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_Decode64x64ByColour)->Apply(EveryFormat)->Unit(benchmark::kMicrosecond);

// 13 MB of compressed zeros behind a 16 x 16 image: refused after the rows, not inflated.
void BM_DecodeDataPastTheRows(benchmark::State& state) {
    const auto file = kestrel::test::ZerosPng(8'400'000);
    const kestrel::PictureRequest request{16, 16, 1, {}};
    for (auto _ : state) {
        try {
            auto picture = kestrel::PngFormat().Decode(file, request);
            benchmark::DoNotOptimize(picture);
        } catch (const std::exception&) {
        }
    }
}
BENCHMARK(BM_DecodeDataPastTheRows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
