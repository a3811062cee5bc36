/*
 * Formats integers as fixed-width hexadecimal through one shared loop.
 */
#include "rom/hex_format.h"

namespace kestrel {

namespace {

std::string Hex(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    // Fills from the right, low four bits first: 0x3A with two digits writes 'A', then '3'; unused
    // places keep their '0'.
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return text;
}

}  // namespace

std::string Hex2(std::uint8_t value) {
    return Hex(value, 2);
}
std::string Hex4(std::uint16_t value) {
    return Hex(value, 4);
}
std::string Hex8(std::uint32_t value) {
    return Hex(value, 8);
}

}  // namespace kestrel
