/*
 * Searches a ROM image for the sprite header block, the table of pointers to headers and the
 * palette table, and writes the result as a game profile. ReferencedOffsets first marks the
 * offsets that some aligned word points at, and these are the candidate starts for both tables.
 * The pointer table is the longest run of words leading to plausible headers; its headers then
 * supply the palette tags by which palette tables are scored, so the pointer table has to be found
 * first. The header block is grown from the header named by the table's first entry. The searches
 * read a span over the whole image.
 */
#include "rom/table_finder.h"

#include <algorithm>
#include <map>

#include "rom/hex_format.h"
#include "rom/little_endian.h"
#include "rom/sprite_records.h"

namespace kestrel {

namespace {

constexpr std::uint32_t kRomBase = 0x08000000;
constexpr std::uint32_t kRomEnd = 0x0A000000;  // the 32 MiB a cartridge can map
// With at most 256 headers the last slot number is at most 255, which fits the 8-bit SpriteCount.
constexpr int kMaxHeaders = 256;
// Sixteen colours of two bytes.
constexpr std::int64_t kPaletteColoursSize = 32;

// The scans count in signed file offsets.
std::uint16_t U16(std::span<const std::uint8_t> b, std::int64_t at) {
    return ReadU16Le(b, static_cast<std::size_t>(at));
}

std::uint32_t U32(std::span<const std::uint8_t> b, std::int64_t at) {
    return ReadU32Le(b, static_cast<std::size_t>(at));
}

std::int64_t Size(std::span<const std::uint8_t> rom) {
    return static_cast<std::int64_t>(rom.size());
}

// The value is read unsigned, so a negative side such as FFF8 fails on the upper bound.
bool SpriteSide(std::uint16_t value) {
    return value >= 8 && value <= 256 && value % 8 == 0;
}

// The range test comes first because the reads after it are unchecked; it also lets callers step
// below offset 0 or past the end. Beyond the starter bytes and both sides, the header's frame
// table pointer must leave room for one entry, and that entry's first word must itself point into
// the ROM.
bool IsValidHeader(std::span<const std::uint8_t> rom, std::int64_t h) {
    if (h < 0 || h % 4 != 0 || h + kSpriteHeaderSize > Size(rom) || U16(rom, h) != 0xFFFF ||
        !SpriteSide(U16(rom, h + 8)) || !SpriteSide(U16(rom, h + 10))) {
        return false;
    }
    const auto frames = RomPointerTarget(U32(rom, h + 28), Size(rom), kFrameEntrySize);
    return frames && RomPointerTarget(U32(rom, *frames), Size(rom), 1);
}

// The 4-aligned offsets whose two bytes read FFFF, as every header's starter bytes do. The
// search looks here before it reads a header: this bitset stays in the cache, while the headers
// a ROM's pointers name lie anywhere in it.
class StarterWords {
  public:
    // One bit stands for 4 bytes and one 64-bit element for 256, with the size rounded up for a
    // partial last group. Offset 260 is element 1, bit 65 % 64 = 1.
    explicit StarterWords(std::span<const std::uint8_t> rom)
        : bits_(static_cast<std::size_t>(((Size(rom) + 3) / 4 + 63) / 64), 0) {
        for (std::int64_t at = 0; at + 2 <= Size(rom); at += 4) {
            if (U16(rom, at) == 0xFFFF) {
                bits_[static_cast<std::size_t>(at / 256)] |= std::uint64_t{1} << ((at / 4) % 64);
            }
        }
    }
    // The offset must not be negative; HeaderPointedAt passes a target that RomPointerTarget has
    // accepted, which is 0 or more.
    bool Contains(std::int64_t offset) const {
        const auto w = static_cast<std::size_t>(offset / 256);
        return offset % 4 == 0 && w < bits_.size() && (bits_[w] >> ((offset / 4) % 64) & 1) != 0;
    }

  private:
    std::vector<std::uint64_t> bits_;
};

// Needs four readable bytes at `at`. The bitset lookup comes before IsValidHeader so that most
// words that merely look like pointers are dropped without touching the header they name.
std::optional<std::int64_t> HeaderPointedAt(std::span<const std::uint8_t> rom,
                                            const StarterWords& starters, std::int64_t at) {
    const auto target = RomPointerTarget(U32(rom, at), Size(rom), kSpriteHeaderSize);
    return target && starters.Contains(*target) && IsValidHeader(rom, *target) ? target
                                                                               : std::nullopt;
}

// Entries from `start` to the run's end, capped at 256 and cut where a referenced offset leaves
// fewer than 16 entries after it.
int CutRun(const ReferencedOffsets& referenced, std::int64_t start, std::int64_t runEnd) {
    int length =
        static_cast<int>(std::min<std::int64_t>((runEnd - start) / 4, kMaxSpritePointerCount));
    // A reference close to the end suggests that something else starts there. With a limit of 16,
    // a run of 40 is checked from entry 25 on, so a reference at entry 30 cuts it to 30, while one
    // at entry 5 is ignored. A run of 10 is checked from entry 1.
    for (int k = std::max(1, length - kMinPointerTableEntries + 1); k < length; ++k) {
        if (referenced.Contains(start + 4 * k)) {
            return k;
        }
    }
    return length;
}

// Returns `start` itself when the first word is no header pointer or does not fit in the file,
// which callers take as an empty run.
std::int64_t RunEnd(std::span<const std::uint8_t> rom, const StarterWords& starters,
                    std::int64_t start) {
    std::int64_t end = start;
    while (end + 4 <= Size(rom) && HeaderPointedAt(rom, starters, end)) {
        end += 4;
    }
    return end;
}

struct PointerTable {
    std::int64_t start = 0;
    int count = 0;
};

std::optional<PointerTable> FindPointerTable(std::span<const std::uint8_t> rom,
                                             const ReferencedOffsets& referenced,
                                             const StarterWords& starters) {
    std::optional<PointerTable> best;
    // Every run is walked once: a start inside a run already walked shares its end.
    std::int64_t runEnd = 0;
    // Sharing runEnd works only if the offsets arrive in ascending order; with another order, a
    // start below runEnd could lie outside the run last walked.
    referenced.ForEach([&](std::int64_t start) {
        if (start >= runEnd) {
            runEnd = RunEnd(rom, starters, start);
        }
        if (start >= runEnd) {
            return;
        }
        const int count = CutRun(referenced, start, runEnd);
        // A later table must be strictly longer to replace the best one, so the first of equal
        // length stays.
        if (count >= kMinPointerTableEntries && (!best || count > best->count)) {
            best = PointerTable{start, count};
        }
    });
    return best;
}

std::vector<std::int64_t> TableHeaders(std::span<const std::uint8_t> rom,
                                       const PointerTable& table) {
    std::vector<std::int64_t> headers;
    for (int i = 0; i < table.count; ++i) {
        // The optional is dereferenced unchecked because the entries of `table` passed
        // HeaderPointedAt when the run was walked.
        headers.push_back(*RomPointerTarget(U32(rom, table.start + 4 * i), Size(rom), 0));
    }
    // A header named by several entries is kept once, so that it counts once in the palette score.
    std::sort(headers.begin(), headers.end());
    headers.erase(std::unique(headers.begin(), headers.end()), headers.end());
    return headers;
}

// The tags of one candidate palette table, or nothing when it is not one.
std::optional<std::vector<std::uint16_t>> PaletteTags(std::span<const std::uint8_t> rom,
                                                      std::int64_t start, std::int64_t& end) {
    std::vector<std::uint16_t> tags;
    for (std::int64_t at = start;
         at + kPaletteEntrySize <= Size(rom) && tags.size() < kPaletteTableLimit;
         at += kPaletteEntrySize) {
        // `end` is set before the entry is judged, so it names the terminator or the entry that
        // failed. If no entry fits in the file, it keeps the caller's value.
        end = at;
        if (U32(rom, at) == 0 && U32(rom, at + 4) == 0) {
            if (tags.empty()) {
                return std::nullopt;
            }
            std::sort(tags.begin(), tags.end());
            tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
            return tags;
        }
        // An entry needs a pointer with room for its 32 colour bytes and zeros in its last two
        // bytes. One bad entry rejects the whole candidate.
        if (!RomPointerTarget(U32(rom, at), Size(rom), kPaletteColoursSize) ||
            U16(rom, at + 6) != 0) {
            return std::nullopt;
        }
        tags.push_back(U16(rom, at + 4));
    }
    // Reached when the file ends or 256 entries pass without a terminator, so the terminator has
    // to be among the first 256 entries.
    return std::nullopt;
}

std::optional<std::int64_t> FindPaletteTable(std::span<const std::uint8_t> rom,
                                             const ReferencedOffsets& referenced,
                                             std::span<const std::int64_t> headers) {
    // Counts the headers by the 16-bit tag at bytes 2 and 3. If 5 headers have tag 1, 3 have tag 2
    // and 4 have tag 9, a table with tags 1 and 2 scores 5 + 3 = 8.
    std::map<std::uint16_t, int> headersOfTag;
    for (const std::int64_t h : headers) {
        ++headersOfTag[U16(rom, h + 2)];
    }
    std::optional<std::int64_t> best;
    int bestScore = 0;
    std::int64_t walkedStart = -1;
    std::int64_t walkedEnd = -1;
    referenced.ForEach([&](std::int64_t start) {
        // A later entry of a run just walked is its tail: it ends where the run did and cannot
        // match more headers. So each run is walked once.
        if (start < walkedEnd && (start - walkedStart) % kPaletteEntrySize == 0) {
            // A start 4 bytes off the run's 8-byte steps is not skipped, as it would split the
            // same bytes into different entries.
            return;
        }
        std::int64_t end = start;
        const auto tags = PaletteTags(rom, start, end);
        // Rejected walks are recorded too, so a long run that breaks at a bad entry is not walked
        // again from its later entries.
        walkedStart = start;
        walkedEnd = end;
        if (!tags) {
            return;
        }
        int score = 0;
        for (const std::uint16_t tag : *tags) {
            if (const auto it = headersOfTag.find(tag); it != headersOfTag.end()) {
                score += it->second;
            }
        }
        // Since bestScore begins at 0, a table that matches no header is not accepted, and a tie
        // keeps the earlier one.
        if (score > bestScore) {
            best = start;
            bestScore = score;
        }
    });
    return best;
}

// The lowest 4-aligned word pointing at each of the two offsets.
std::pair<std::int64_t, std::int64_t> LowestReferences(std::span<const std::uint8_t> rom,
                                                       std::int64_t first, std::int64_t second) {
    const std::uint32_t firstWord = kRomBase + static_cast<std::uint32_t>(first);
    const std::uint32_t secondWord = kRomBase + static_cast<std::uint32_t>(second);
    // A profile cannot name offset 0, and the word there is the ROM's entry branch anyway.
    std::int64_t a = 0;
    // 0 stands for "not found yet" in both results, which works because the scan starts at 4. It
    // stops as soon as both are set.
    std::int64_t b = 0;
    for (std::int64_t at = 4; at + 4 <= Size(rom) && (a == 0 || b == 0); at += 4) {
        const std::uint32_t word = U32(rom, at);
        if (a == 0 && word == firstWord) {
            a = at;
        }
        if (b == 0 && word == secondWord) {
            b = at;
        }
    }
    return {a, b};
}

}  // namespace

// `room` is the number of bytes that must follow the target within the file. With a size of 0x200,
// the word 0x08000100 is accepted for a room of 0x100 and refused for 0x101. A room of 0 even
// allows the offset just past the end, so callers using it must have checked the entry before.
std::optional<std::int64_t> RomPointerTarget(std::uint32_t word, std::int64_t size,
                                             std::int64_t room) {
    if (word < kRomBase || word >= kRomEnd) {
        return std::nullopt;
    }
    const std::int64_t offset = word - kRomBase;
    return offset + room <= size ? std::optional<std::int64_t>(offset) : std::nullopt;
}

ReferencedOffsets::ReferencedOffsets(std::span<const std::uint8_t> rom)
    : bits_(static_cast<std::size_t>(((Size(rom) + 3) / 4 + 63) / 64), 0) {
    const std::int64_t size = Size(rom);
    // A word counts by its value alone, even if it is really code or graphics, so a set bit marks
    // a candidate and proves nothing by itself.
    for (std::int64_t at = 0; at + 4 <= size; at += 4) {
        const std::uint32_t word = U32(rom, at);
        const std::uint32_t offset = word - kRomBase;
        // One comparison covers both ends: below 08000000 wraps to a huge offset.
        if (offset < static_cast<std::uint64_t>(size) && offset % 4 == 0) {
            bits_[offset / 256] |= std::uint64_t{1} << ((offset / 4) % 64);
        }
    }
}

// Unlike StarterWords::Contains, this takes offsets of either sign and beyond the file, and
// answers false for them.
bool ReferencedOffsets::Contains(std::int64_t offset) const {
    if (offset < 0 || offset % 4 != 0) {
        return false;
    }
    const auto w = static_cast<std::size_t>(offset / 256);
    return w < bits_.size() && (bits_[w] >> ((offset / 4) % 64) & 1) != 0;
}

int PointerTableRun(std::span<const std::uint8_t> rom, const ReferencedOffsets& referenced,
                    std::int64_t start) {
    if (start < 0 || start % 4 != 0) {
        return 0;
    }
    // The starter bitset is built anew on each call, which scans the whole ROM. `start` itself
    // need not be referenced, and one at or past the end of the file gives an empty run and so 0.
    const int count = CutRun(referenced, start, RunEnd(rom, StarterWords(rom), start));
    return count >= kMinPointerTableEntries ? count : 0;
}

std::optional<FoundTables> FindSpriteTables(std::span<const std::uint8_t> rom) {
    const ReferencedOffsets referenced(rom);
    const auto table = FindPointerTable(rom, referenced, StarterWords(rom));
    if (!table) {
        return std::nullopt;
    }
    const std::vector<std::int64_t> headers = TableHeaders(rom, *table);
    const auto palettes = FindPaletteTable(rom, referenced, headers);
    if (!palettes) {
        return std::nullopt;
    }
    const std::int64_t first = *RomPointerTarget(U32(rom, table->start), Size(rom), 0);
    std::int64_t bank = first;
    std::int64_t last = first;
    int count = 1;
    // Walks down from the first entry's header and then up, in steps of one header, while valid
    // ones follow. Both loops share `count`, so the slots below are taken first and the block
    // stays within 256.
    for (; count < kMaxHeaders && IsValidHeader(rom, bank - kSpriteHeaderSize); ++count) {
        bank -= kSpriteHeaderSize;
    }
    for (; count < kMaxHeaders && IsValidHeader(rom, last + kSpriteHeaderSize); ++count) {
        last += kSpriteHeaderSize;
    }
    // A profile reads an offset of 0 as "not given".
    if (bank == 0 || table->start == 0 || *palettes == 0) {
        return std::nullopt;
    }
    const auto [pointersRef, palettesRef] = LowestReferences(rom, table->start, *palettes);
    FoundTables found;
    found.SpriteBank = static_cast<std::int32_t>(bank);
    // This is the last slot's number and not the number of slots. With two headers below the first
    // and five above, the distance is 7 * 36 = 252 bytes, which gives 7 for eight slots.
    found.SpriteCount = static_cast<std::uint8_t>((last - bank) / kSpriteHeaderSize);
    found.SpritePointers = static_cast<std::int32_t>(table->start);
    found.SpritePointerCount = table->count;
    found.SpritePaletteHeaders = static_cast<std::int32_t>(*palettes);
    found.SpritePointersRef = static_cast<std::int32_t>(pointersRef);
    found.SpritePaletteHeadersRef = static_cast<std::int32_t>(palettesRef);
    return found;
}

std::vector<std::uint8_t> ReadWholeRom(const RomView& rom) {
    // The searches jump about the whole image, so they work on a copy in memory instead of many
    // small reads.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rom.Size()));
    rom.Read(0, bytes);
    return bytes;
}

std::optional<FoundTables> FindSpriteTables(const RomView& rom) {
    return FindSpriteTables(ReadWholeRom(rom));
}

// The code is placed between square brackets as a section name, so brackets, blanks, control
// characters and non-ASCII bytes are refused.
bool SectionCodeUsable(const std::string& gameCode) {
    return gameCode.size() == 4 && std::ranges::all_of(gameCode, [](char c) {
               return c > ' ' && c < 0x7F && c != '[' && c != ']';
           });
}

// The test is whether a revision is given, not its value: "ABCE" with revision 0 becomes "ABCE-0",
// and without one stays "ABCE".
std::string SectionNameOf(const std::string& gameCode, std::optional<std::uint8_t> revision) {
    return revision ? gameCode + "-" + std::to_string(*revision) : gameCode;
}

std::string FoundSectionName(const std::string& gameCode, std::optional<std::uint8_t> revision) {
    return revision ? gameCode + " revision " + std::to_string(*revision) : gameCode;
}

std::string ProfileSectionText(const FoundTables& t, const std::string& gameCode,
                               std::optional<std::uint8_t> revision) {
    const auto hex = [](std::int32_t offset) {
        std::string digits = Hex8(static_cast<std::uint32_t>(offset));
        // Strips leading zeros but keeps the last digit: 00123400 becomes &H123400. For 00000000
        // the search finds nothing, and the minimum with size - 1 leaves "0".
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        return "&H" + digits;
    };
    // A table referenced only from offset 0 has no Ref to give.
    const auto ref = [&](const char* key, std::int32_t offset) {
        return offset == 0 ? std::string() : key + ("=" + hex(offset)) + "\n";
    };
    // The numbers, counts included, are written in hexadecimal: a SpritePointerCount of 256
    // appears as &H100.
    return "[" + SectionNameOf(gameCode, revision) + "]\n" +
           "Name=" + FoundSectionName(gameCode, revision) + "\n" +
           "SpriteBank=" + hex(t.SpriteBank) + "\n" +
           "SpritePaletteHeaders=" + hex(t.SpritePaletteHeaders) + "\n" +
           "SpriteCount=" + hex(t.SpriteCount) + "\n" + "SpritePointers=" + hex(t.SpritePointers) +
           "\n" + "SpritePointerCount=" + hex(t.SpritePointerCount) + "\n" +
           ref("SpritePointersRef", t.SpritePointersRef) +
           ref("SpritePaletteHeadersRef", t.SpritePaletteHeadersRef);
}

// Builds the profile directly from the found values, without going through the section text. A
// missing reference stays 0 here, where the text leaves its line out.
GameProfile ProfileOfTables(const FoundTables& t, const std::string& name) {
    GameProfile profile{name, t.SpriteBank, t.SpritePaletteHeaders, t.SpriteCount};
    profile.SpritePointers = t.SpritePointers;
    profile.SpritePointerCount = t.SpritePointerCount;
    profile.SpritePointersRef = t.SpritePointersRef;
    profile.SpritePaletteHeadersRef = t.SpritePaletteHeadersRef;
    return profile;
}

}  // namespace kestrel
