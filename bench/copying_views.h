#pragma once
// A view sink for the core benchmarks that keeps a copy of every image, as the window does.

#include <benchmark/benchmark.h>

#include <vector>

#include "display/views.h"

namespace kestrel::bench {

class CopyingViews : public ViewSink {
  public:
    void DrawPixels(std::span<const std::int32_t> pixels, View, std::int32_t,
                    std::int32_t) override {
        last_.assign(pixels.begin(), pixels.end());
        benchmark::DoNotOptimize(last_.data());
    }

  private:
    std::vector<std::int32_t> last_;
};

}  // namespace kestrel::bench
