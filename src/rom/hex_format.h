#pragma once
// ROM values as the window shows them: upper-case hexadecimal, zero-padded, no prefix.

#include <cstdint>
#include <string>

namespace kestrel {

std::string Hex2(std::uint8_t value);
std::string Hex4(std::uint16_t value);
std::string Hex8(std::uint32_t value);

}  // namespace kestrel
