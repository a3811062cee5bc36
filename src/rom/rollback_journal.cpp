/*
 * Turns a journal of earlier ROM bytes into a checksummed byte string and back, and names the file
 * that holds it beside the ROM. EncodeJournal and DecodeJournal must agree on field order and
 * widths, since the format carries no field tags. Two forms exist, told apart by their first eight
 * bytes: the newer adds the file's identity, its size after the write and a checksum for each
 * sector piece of the new data. Decoding accepts a journal whole or not at all.
 */
#include "rom/rollback_journal.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace kestrel {

namespace {

// Both marks have the same length, so the decoder can use the size of either to find where the
// fields begin.
constexpr std::string_view kOldMagic = "KESTRELJ";
constexpr std::string_view kMagic = "KESTRELK";
constexpr std::size_t kChecksumSize = 4;

// Each entry is the effect of one byte value on the checksum, worked out bit by bit from the low
// end, so that Crc32 needs one lookup per byte.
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

// Lowest byte first, whatever the machine's own order: 0x0102 with size 4 becomes 02 01 00 00. The
// value must fit in `size` bytes, as higher ones are dropped.
void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Reads the numbers of a journal's body in order; every read checks that the body holds it.
class BodyReader {
  public:
    // Keeps only a view of the bytes, which must outlive the reader. `at` must not lie past the
    // end, because the checks subtract it from the size without a sign.
    explicit BodyReader(std::span<const std::uint8_t> body, std::size_t at)
        : body_(body), at_(at) {}

    std::optional<std::uint64_t> Number(int size) {
        // Comparing with what is left, rather than adding to the position, cannot overflow. A
        // failed read does not move the position.
        if (body_.size() - at_ < static_cast<std::size_t>(size)) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            value |= static_cast<std::uint64_t>(body_[at_ + static_cast<std::size_t>(i)])
                     << (8 * i);
        }
        at_ += static_cast<std::size_t>(size);
        return value;
    }
    // A file offset or size: at most the largest signed 64-bit number.
    std::optional<std::int64_t> Position() {
        constexpr auto kLargest =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        const auto value = Number(8);
        if (!value || *value > kLargest) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(*value);
    }
    std::optional<std::vector<std::uint8_t>> Bytes(std::uint64_t length) {
        // The length comes from the file, so it is held against the remaining bytes before the
        // vector is allocated.
        if (body_.size() - at_ < length) {
            return std::nullopt;
        }
        const auto first = body_.begin() + static_cast<std::ptrdiff_t>(at_);
        at_ += static_cast<std::size_t>(length);
        return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(length));
    }
    bool AtEnd() const { return at_ == body_.size(); }

  private:
    std::span<const std::uint8_t> body_;
    std::size_t at_;
};

// Part of the newer format: the decoder derives the number of checksums from it, so another value
// would misread journals already on disk.
constexpr std::int64_t kSector = 512;

// Must give the number of pieces SectorPieces makes. Offset 500 with length 20 ends at byte 519,
// in sector 1, and starts in sector 0, so there are 2. Length 0 is set apart because the formula
// has no last byte to work from.
std::int64_t PieceCount(std::int64_t offset, std::int64_t length) {
    return length == 0 ? 0 : (offset + length - 1) / kSector - offset / kSector + 1;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

// The usual CRC-32, as in zlib: "123456789" gives 0xCBF43926 and empty input gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint32_t, 256> kTable = MakeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Cuts at multiples of 512 in the file, not in the range: offset 500 with length 20 gives {500,
// 12} and {512, 8}. A length of 0 gives no pieces.
std::vector<Piece> SectorPieces(std::int64_t offset, std::int64_t length) {
    std::vector<Piece> pieces;
    for (std::int64_t at = offset, end = offset + length; at < end;) {
        const std::int64_t next = std::min(end, (at / kSector + 1) * kSector);
        pieces.push_back({at, next - at});
        at = next;
    }
    return pieces;
}

std::vector<std::uint32_t> PieceChecksums(const RomRange& range) {
    std::vector<std::uint32_t> sums;
    for (const Piece& piece : SectorPieces(range.offset, std::ssize(range.bytes))) {
        // Piece offsets count from the start of the file, so the range's own offset is taken off
        // to index its bytes.
        sums.push_back(Crc32(std::span(range.bytes)
                                 .subspan(static_cast<std::size_t>(piece.offset - range.offset),
                                          static_cast<std::size_t>(piece.length))));
    }
    return sums;
}

std::filesystem::path CanonicalPathOf(const std::filesystem::path& path) {
    std::error_code ec;
    // canonical, not weakly_canonical: a link that leads nowhere real (a descriptor's entry in
    // /proc) must not turn into a path elsewhere.
    std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    return ec || canonical.empty() ? path : canonical;
}

// Resolving links first gives a ROM one journal whichever link it is opened through. The suffix is
// added to the full name: game.gba becomes game.gba.journal.
std::filesystem::path JournalPathOf(const std::filesystem::path& rom) {
    std::filesystem::path journal = CanonicalPathOf(rom);
    journal += ".journal";
    return journal;
}

// The identity alone chooses the form. In the newer one a single range at offset 500 with 20 bytes
// takes 88 bytes: 44 up to the range count, 12 for offset and length, 8 for two checksums, 20 of
// data and 4 for the closing checksum.
std::vector<std::uint8_t> EncodeJournal(const Journal& journal) {
    const bool old = !journal.identity;
    const std::string_view magic = old ? kOldMagic : kMagic;
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    if (!old) {
        PutLe(out, journal.identity->device, 8);
        PutLe(out, journal.identity->inode, 8);
    }
    PutLe(out, static_cast<std::uint64_t>(journal.romSize), 8);
    if (!old) {
        PutLe(out, static_cast<std::uint64_t>(journal.sizeAfter), 8);
    }
    PutLe(out, journal.earlier.size(), 4);
    for (std::size_t i = 0; i < journal.earlier.size(); ++i) {
        const RomRange& r = journal.earlier[i];
        PutLe(out, static_cast<std::uint64_t>(r.offset), 8);
        PutLe(out, r.bytes.size(), 4);
        if (!old) {
            // Needs one list per range, each as long as the range has pieces; at() throws when a
            // list is absent.
            for (const std::uint32_t sum : journal.newChecksums.at(i)) {
                PutLe(out, sum, 4);
            }
        }
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    // The sum is computed before its own bytes are appended, and it covers the mark as well.
    PutLe(out, Crc32(out), 4);
    return out;
}

std::optional<Journal> DecodeJournal(std::span<const std::uint8_t> bytes) {
    const bool old = StartsWith(bytes, kOldMagic);
    // At least 12 bytes are required, so that taking off the checksum below cannot wrap and the
    // body still holds the whole mark.
    if ((!old && !StartsWith(bytes, kMagic)) || bytes.size() < kMagic.size() + kChecksumSize) {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kChecksumSize);
    // The checksum is tested before any field is read, so a cut-off or altered journal is turned
    // away here.
    if (BodyReader(bytes, body.size()).Number(4) != Crc32(body)) {
        return std::nullopt;
    }
    BodyReader in(body, kMagic.size());
    Journal journal;
    if (!old) {
        const auto device = in.Number(8);
        const auto inode = in.Number(8);
        if (!device || !inode) {
            return std::nullopt;
        }
        journal.identity = FileIdentity{*device, *inode};
    }
    const auto sizeBefore = in.Position();
    // The older form has no second size; the first stands in so that the test below passes, and
    // sizeAfter is then stored as 0.
    const auto sizeAfter = old ? sizeBefore : in.Position();
    const auto count = in.Number(4);
    if (!sizeBefore || !sizeAfter || !count) {
        return std::nullopt;
    }
    journal.romSize = *sizeBefore;
    journal.sizeAfter = old ? 0 : *sizeAfter;
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto offset = in.Position();
        const auto length = in.Number(4);
        // A range must end inside a file, so the sum cannot overflow.
        if (!offset || !length || *offset > std::numeric_limits<std::int64_t>::max() / 2) {
            return std::nullopt;
        }
        if (!old) {
            // Each piece of the range has its checksum in the body: a count read from the file
            // allocates nothing the body does not hold.
            std::vector<std::uint32_t> sums;
            const auto length64 = static_cast<std::int64_t>(*length);
            for (std::int64_t n = PieceCount(*offset, length64); n > 0; --n) {
                const auto sum = in.Number(4);
                if (!sum) {
                    return std::nullopt;
                }
                sums.push_back(static_cast<std::uint32_t>(*sum));
            }
            journal.newChecksums.push_back(std::move(sums));
        }
        auto earlier = in.Bytes(*length);
        if (!earlier) {
            return std::nullopt;
        }
        journal.earlier.push_back({*offset, std::move(*earlier)});
    }
    // Bytes left over mean that the count and the contents disagree, so the journal is refused
    // even though its checksum matched.
    if (!in.AtEnd()) {
        return std::nullopt;
    }
    return journal;
}

}  // namespace kestrel
