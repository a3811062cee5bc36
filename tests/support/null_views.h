#pragma once
// Views that draw nothing, for display tests that look only at the ROM and the editor's state.

#include <cstdint>
#include <span>

#include "display/views.h"

namespace kestrel::test {

class NullViews : public ViewSink {
  public:
    void DrawPixels(std::span<const std::int32_t>, View, std::int32_t, std::int32_t) override {}
};

}  // namespace kestrel::test
