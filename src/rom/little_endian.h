#pragma once
// The ROM's 16- and 32-bit values, little-endian, from bytes already read and into bytes to be
// written; the caller keeps `at` and the value's size inside `bytes`.

#include <cstdint>
#include <span>

namespace kestrel {

inline std::uint16_t ReadU16Le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::uint32_t ReadU32Le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return ReadU16Le(bytes, at) | (static_cast<std::uint32_t>(ReadU16Le(bytes, at + 2)) << 16);
}

inline void WriteU16Le(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteU32Le(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    WriteU16Le(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    WriteU16Le(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace kestrel
