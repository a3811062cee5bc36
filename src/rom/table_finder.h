#pragma once
// Finding a game's sprite tables by their shape and by the words of the game's code that point
// at them, for ROMs the profile does not list and for hacks that moved a table.
//
// The shapes, as every listed revision has them:
// - a header at H: 4-aligned, 36 bytes inside the file, starter bytes FFFF, width and height
//   multiples of 8 from 8 to 256, a frame-table pointer into the file (8 bytes before its end at
//   least) whose first entry's graphics pointer lies in the file too;
// - the pointer table: the longest run of 16 to 256 words pointing at such headers that starts
//   at a referenced offset; a referenced offset within the run that leaves fewer than 16 entries
//   ends it (a short second table of header pointers may follow the main one directly);
// - the header block: the headers 36 bytes apart around the one the table names first;
// - the palette table: a referenced run of {pointer to 32 bytes, u16 tag, u16 0} entries ended by
//   8 zero bytes, whose tags are those of the most headers the pointer table names.
// An offset X is referenced when some 4-aligned word of the file equals 08000000 + X.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rom/game_profile.h"
#include "rom/rom_view.h"

namespace kestrel {

// The file offset a ROM pointer (08000000 to 09FFFFFF) names, when `room` bytes from there lie
// inside a file of `size` bytes.
std::optional<std::int64_t> RomPointerTarget(std::uint32_t word, std::int64_t size,
                                             std::int64_t room);

// The 4-aligned offsets some 4-aligned word of the file points at, collected in one pass.
class ReferencedOffsets {
  public:
    explicit ReferencedOffsets(std::span<const std::uint8_t> rom);
    bool Contains(std::int64_t offset) const;
    // Each referenced offset, ascending.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (std::size_t w = 0; w < bits_.size(); ++w) {
            for (std::uint64_t word = bits_[w]; word != 0; word &= word - 1) {
                const auto bit = static_cast<std::int64_t>(__builtin_ctzll(word));
                visit((static_cast<std::int64_t>(w) * 64 + bit) * 4);
            }
        }
    }

  private:
    std::vector<std::uint64_t> bits_;  // one bit per 4-aligned offset
};

inline constexpr int kMinPointerTableEntries = 16;

// The length of the pointer table starting at `start` by the run rule, or 0 when no table of at
// least 16 entries starts there.
int PointerTableRun(std::span<const std::uint8_t> rom, const ReferencedOffsets& referenced,
                    std::int64_t start);

struct FoundTables {
    std::int32_t SpriteBank = 0;
    std::uint8_t SpriteCount = 0;  // highest slot of the header block
    std::int32_t SpritePointers = 0;
    std::int32_t SpritePointerCount = 0;
    std::int32_t SpritePaletteHeaders = 0;
    // The lowest word of the file pointing at each table: where the game's code names it.
    std::int32_t SpritePointersRef = 0;
    std::int32_t SpritePaletteHeadersRef = 0;
};

// Nothing when the file holds no pointer table or no palette table to go with it.
std::optional<FoundTables> FindSpriteTables(std::span<const std::uint8_t> rom);
// The same on the whole file behind `rom`. Throws KestrelError when it cannot be read.
std::optional<FoundTables> FindSpriteTables(const RomView& rom);
// Every byte of the file, for the scans above.
std::vector<std::uint8_t> ReadWholeRom(const RomView& rom);

// A game code that can name a profile section: four printable characters, no bracket.
bool SectionCodeUsable(const std::string& gameCode);
// "BPRE-1", or "BPRE" without a revision byte.
std::string SectionNameOf(const std::string& gameCode, std::optional<std::uint8_t> revision);

// The section a profile needs for these tables: "[CODE-REVISION]" (plain "[CODE]" without a
// revision byte), Name "CODE revision N", every key in &H hexadecimal but the counts.
std::string ProfileSectionText(const FoundTables& tables, const std::string& gameCode,
                               std::optional<std::uint8_t> revision);
// The profile those keys give.
GameProfile ProfileOfTables(const FoundTables& tables, const std::string& name);
// "BPRE revision 1": the Name a found section carries.
std::string FoundSectionName(const std::string& gameCode, std::optional<std::uint8_t> revision);

}  // namespace kestrel
