#pragma once
// The open frame the benchmarks work on: 8 x 8 tiles (64 x 64 pixels), all index 0, sixteen
// different colours.

#include <cstddef>

#include "rom/rom_session.h"

namespace kestrel::bench {

inline RomSession Frame64Session() {
    constexpr int kTilesPerSide = 8;
    RomSession session;
    session.rom.strCurrentROM = "bench.gba";
    session.rom.RomLoaded = true;
    session.sprite.TileColumns = kTilesPerSide;
    session.sprite.TileRows = kTilesPerSide;
    session.sprite.Pixels.assign(kTilesPerSide * kTilesPerSide * 64 + 1, 0);
    for (int i = 0; i < 16; ++i) {
        session.sprite.Palette[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i * 0x0842);
    }
    return session;
}

}  // namespace kestrel::bench
