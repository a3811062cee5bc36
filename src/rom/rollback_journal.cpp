#include "rom/rollback_journal.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace kestrel {

namespace {

constexpr std::string_view kMagic = "KESTRELJ";
constexpr std::string_view kGrowingMagic = "KESTRELG";
constexpr std::size_t kRangeHead = 12;
constexpr std::size_t kChecksumSize = 4;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint32_t, 256> kTable = MakeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint64_t GetLe(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        value |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

}  // namespace

std::filesystem::path JournalPathOf(const std::filesystem::path& rom) {
    std::filesystem::path journal = rom;
    journal += ".journal";
    return journal;
}

std::vector<std::uint8_t> EncodeJournal(const Journal& journal) {
    const bool grows = journal.sizeAfter > journal.romSize;
    const std::string_view magic = grows ? kGrowingMagic : kMagic;
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    PutLe(out, static_cast<std::uint64_t>(journal.romSize), 8);
    if (grows) {
        PutLe(out, static_cast<std::uint64_t>(journal.sizeAfter), 8);
    }
    PutLe(out, journal.earlier.size(), 4);
    for (const RomRange& r : journal.earlier) {
        PutLe(out, static_cast<std::uint64_t>(r.offset), 8);
        PutLe(out, r.bytes.size(), 4);
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    PutLe(out, Crc32(out), 4);
    return out;
}

std::optional<Journal> DecodeJournal(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kMagic.size()) {
        return std::nullopt;
    }
    const bool grows = std::equal(kGrowingMagic.begin(), kGrowingMagic.end(), bytes.begin());
    if (!grows && !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        return std::nullopt;
    }
    const std::size_t sizes = grows ? 16 : 8;
    const std::size_t head = kMagic.size() + sizes + 4;
    if (bytes.size() < head + kChecksumSize) {
        return std::nullopt;
    }
    const std::size_t body = bytes.size() - kChecksumSize;
    if (GetLe(bytes, body, 4) != Crc32(bytes.first(body))) {
        return std::nullopt;
    }
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const std::uint64_t romSize = GetLe(bytes, kMagic.size(), 8);
    const std::uint64_t sizeAfter = grows ? GetLe(bytes, kMagic.size() + 8, 8) : 0;
    const std::uint64_t count = GetLe(bytes, kMagic.size() + sizes, 4);
    if (romSize > kLargest || sizeAfter > kLargest || (grows && sizeAfter <= romSize)) {
        return std::nullopt;
    }
    Journal journal{static_cast<std::int64_t>(romSize), {}, static_cast<std::int64_t>(sizeAfter)};
    std::vector<RomRange>& ranges = journal.earlier;
    std::size_t at = head;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (body - at < kRangeHead) {
            return std::nullopt;
        }
        const std::uint64_t offset = GetLe(bytes, at, 8);
        const std::uint64_t length = GetLe(bytes, at + 8, 4);
        at += kRangeHead;
        if (offset > kLargest || body - at < length) {
            return std::nullopt;
        }
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        ranges.push_back(
            {static_cast<std::int64_t>(offset),
             std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(length))});
        at += static_cast<std::size_t>(length);
    }
    if (at != body) {
        return std::nullopt;
    }
    return journal;
}

}  // namespace kestrel
