#pragma once
// The ROM's 16- and 32-bit values, little-endian, from bytes already read; the caller keeps
// `at` and the value's size inside `bytes`.

#include <cstdint>
#include <span>

namespace kestrel {

inline std::uint16_t ReadU16Le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::uint32_t ReadU32Le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return ReadU16Le(bytes, at) | (static_cast<std::uint32_t>(ReadU16Le(bytes, at + 2)) << 16);
}

}  // namespace kestrel
