#pragma once
// PNG files made byte by byte, so that a test controls every field libpng will see: any colour
// type and bit depth, a short palette, an index past 15, a broken checksum. The image data is
// stored uncompressed (zlib stored blocks), which every PNG reader accepts.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::test {

inline std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

inline void PutChunk(std::vector<std::uint8_t>& png, const char* type,
                     const std::vector<std::uint8_t>& data) {
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, Crc32(png, typeAt));
}

struct RawPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 8;
    std::uint8_t colourType = 3;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    std::vector<std::array<std::uint8_t, 3>> palette;  // PLTE entries, red green blue
    std::vector<std::vector<std::uint8_t>> rows;       // each row's bytes, packed, no filter byte
};

inline std::vector<std::uint8_t> PngBytes(const RawPng& p) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    PutBig32(ihdr, p.width);
    PutBig32(ihdr, p.height);
    ihdr.insert(ihdr.end(), {p.bitDepth, p.colourType, 0, 0, 0});
    PutChunk(png, "IHDR", ihdr);
    if (!p.palette.empty()) {
        std::vector<std::uint8_t> plte;
        for (const auto& c : p.palette) {
            plte.insert(plte.end(), c.begin(), c.end());
        }
        PutChunk(png, "PLTE", plte);
    }
    std::vector<std::uint8_t> raw;
    for (const auto& row : p.rows) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), row.begin(), row.end());
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, (b << 16) | a);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

// Rows of palette indices packed at `bitDepth` bits, the left pixel in the high bits.
inline std::vector<std::vector<std::uint8_t>> PackIndices(
    const std::vector<std::vector<std::uint8_t>>& indices, int bitDepth) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (const auto& line : indices) {
        std::vector<std::uint8_t> row((line.size() * static_cast<std::size_t>(bitDepth) + 7) / 8);
        for (std::size_t x = 0; x < line.size(); ++x) {
            const std::size_t bit = x * static_cast<std::size_t>(bitDepth);
            row[bit / 8] = static_cast<std::uint8_t>(
                row[bit / 8] | (line[x] << (8 - bitDepth - static_cast<int>(bit % 8))));
        }
        rows.push_back(row);
    }
    return rows;
}

// A 16 x 16 palette PNG of index 0 whose zlib stream inflates to 1 + 258 * `matches` zero bytes:
// one literal, then matches of length 258 at distance 1, in one fixed-Huffman block. The
// first 144 bytes are the image's rows with their filter bytes; the rest lies past them.
inline std::vector<std::uint8_t> ZerosPng(std::size_t matches) {
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int n, bool huffman) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t bit = huffman ? (value >> (n - 1 - i)) & 1 : (value >> i) & 1;
            bits |= bit << count;
            if (++count == 8) {
                z.push_back(static_cast<std::uint8_t>(bits));
                bits = 0;
                count = 0;
            }
        }
    };
    put(1, 1, false);    // the last block
    put(1, 2, false);    // fixed Huffman codes
    put(0x30, 8, true);  // literal 0
    for (std::size_t m = 0; m < matches; ++m) {
        put(0xC5, 8, true);  // length 258
        put(0, 5, true);     // distance 1
    }
    put(0, 7, true);  // end of block
    if (count > 0) {
        z.push_back(static_cast<std::uint8_t>(bits));
    }
    const std::uint64_t length = 1 + 258 * static_cast<std::uint64_t>(matches);
    PutBig32(z, static_cast<std::uint32_t>((length % 65521) << 16 | 1));  // Adler-32
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    PutBig32(ihdr, 16);
    PutBig32(ihdr, 16);
    ihdr.insert(ihdr.end(), {4, 3, 0, 0, 0});
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "PLTE", std::vector<std::uint8_t>(48, 0));
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace kestrel::test
