/*
 * Keeps the highest frame number per sprite slot as compact runs and answers lookups in them.
 * FrameLimitTable picks the runs for a game prefix and expands them to one byte per slot, and
 * BuildFrameLimits stores that table for later lookups. FrameLimitOf first turns the session's
 * index into a slot and then asks FrameLimitAt. Where no slot or no entry is found, the answer is
 * kFrameCap, so a lookup does not fail for want of a table.
 */
#include "rom/frame_limits.h"

#include "rom/game_ids.h"

namespace kestrel {

namespace {

// Runs of equal limits: entries first..last hold `limit`. Each table covers every index.
struct Run {
    // Both ends are inclusive.
    int first;
    int last;
    std::uint8_t limit;
};

// The last run ends at 217, so the expanded table has 218 entries.
constexpr Run kAxvAxp[] = {
    {0, 0, 17},    {1, 1, 8},      {2, 2, 26},     {3, 3, 11},     {4, 4, 4},      {5, 5, 6},
    {6, 58, 8},    {59, 59, 9},    {60, 60, 0},    {61, 62, 2},    {63, 75, 8},    {76, 81, 0},
    {82, 82, 3},   {83, 85, 8},    {86, 86, 3},    {87, 87, 0},    {88, 88, 8},    {89, 89, 17},
    {90, 90, 8},   {91, 91, 26},   {92, 92, 11},   {93, 93, 4},    {94, 94, 0},    {95, 96, 8},
    {97, 97, 0},   {98, 99, 8},    {100, 100, 17}, {101, 101, 8},  {102, 102, 26}, {103, 103, 11},
    {104, 104, 4}, {105, 105, 17}, {106, 106, 8},  {107, 107, 26}, {108, 108, 11}, {109, 109, 4},
    {110, 136, 8}, {137, 138, 11}, {139, 141, 8},  {142, 186, 0},  {187, 192, 8},  {193, 194, 0},
    {195, 198, 8}, {199, 199, 0},  {200, 215, 8},  {216, 217, 17},
};

// Ends at 244, which gives 245 entries. The numbering shifts against the table above from slot 100
// on, so the two cannot share their later runs.
constexpr Run kBpe[] = {
    {0, 0, 17},    {1, 1, 8},      {2, 2, 26},     {3, 3, 11},     {4, 4, 4},      {5, 5, 6},
    {6, 58, 8},    {59, 59, 9},    {60, 60, 0},    {61, 62, 2},    {63, 75, 8},    {76, 81, 0},
    {82, 82, 3},   {83, 85, 8},    {86, 86, 3},    {87, 87, 0},    {88, 88, 8},    {89, 89, 17},
    {90, 90, 8},   {91, 91, 26},   {92, 92, 11},   {93, 93, 4},    {94, 94, 0},    {95, 96, 8},
    {97, 97, 0},   {98, 100, 8},   {101, 101, 17}, {102, 102, 8},  {103, 103, 26}, {104, 104, 11},
    {105, 105, 4}, {106, 106, 17}, {107, 107, 8},  {108, 108, 26}, {109, 109, 11}, {110, 110, 4},
    {111, 113, 8}, {114, 115, 0},  {116, 137, 8},  {138, 139, 11}, {140, 142, 8},  {143, 187, 0},
    {188, 193, 8}, {194, 195, 0},  {196, 201, 8},  {202, 202, 0},  {203, 218, 8},  {219, 220, 17},
    {221, 223, 8}, {224, 224, 0},  {225, 244, 8},
};

// Ends at 153, which gives 154 entries.
constexpr Run kBprBpg[] = {
    {0, 0, 19},  {1, 1, 8},     {2, 2, 11},    {3, 7, 8},   {8, 8, 9},    {9, 9, 8},   {10, 12, 9},
    {13, 13, 8}, {14, 16, 9},   {17, 17, 8},   {18, 20, 9}, {21, 22, 8},  {23, 23, 9}, {24, 26, 8},
    {27, 32, 9}, {33, 33, 8},   {34, 41, 9},   {42, 42, 8}, {43, 43, 9},  {44, 45, 8}, {46, 50, 9},
    {51, 51, 8}, {52, 52, 9},   {53, 53, 8},   {54, 54, 0}, {55, 55, 8},  {56, 57, 9}, {58, 60, 8},
    {61, 61, 3}, {62, 66, 8},   {67, 67, 3},   {68, 68, 0}, {69, 69, 19}, {70, 70, 8}, {71, 71, 11},
    {72, 89, 8}, {90, 91, 11},  {92, 92, 8},   {93, 93, 5}, {94, 94, 8},  {95, 95, 5}, {96, 97, 0},
    {98, 99, 8}, {100, 109, 0}, {110, 153, 8},
};

std::vector<std::uint8_t> Expand(std::span<const Run> runs) {
    // The size comes from the last run alone, so the runs must be non-empty and the last one must
    // reach the highest index; an earlier run reaching further would write past the end.
    std::vector<std::uint8_t> table(static_cast<std::size_t>(runs.back().last) + 1);
    for (const Run& run : runs) {
        // {61, 62, 2} sets entries 61 and 62 to 2.
        for (int i = run.first; i <= run.last; ++i) {
            table[static_cast<std::size_t>(i)] = run.limit;
        }
    }
    return table;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FrameLimitTable(std::string_view gamePrefix) {
    // The two prefixes share one table. The comparison is case-sensitive, so "axv" finds nothing.
    if (gamePrefix == "AXV" || gamePrefix == "AXP") {
        return Expand(kAxvAxp);
    }
    if (gamePrefix == "BPE") {
        return Expand(kBpe);
    }
    if (gamePrefix == "BPR" || gamePrefix == "BPG") {
        return Expand(kBprBpg);
    }
    return std::nullopt;
}

std::uint8_t FrameLimitAt(std::span<const std::uint8_t> limits, int index) {
    // A missing entry differs from a stored 0: the latter is a real limit that allows frame 0
    // alone, while the former allows frames up to kFrameCap.
    if (index < 0 || static_cast<std::size_t>(index) >= limits.size()) {
        return kFrameCap;
    }
    return limits[static_cast<std::size_t>(index)];
}

void BuildFrameLimits(std::string_view gamePrefix, std::vector<std::uint8_t>& limits) {
    if (auto table = FrameLimitTable(gamePrefix)) {
        // The whole vector is replaced, its size included, so no entries of a longer earlier table
        // stay behind.
        limits = std::move(*table);
    }
}

std::uint8_t FrameLimitOf(const RomSession& session, int index) {
    // The built-in tables are by slot; a header a hack put elsewhere has no entry in them.
    const auto slot = SlotOfIndex(session, index);
    // By game ID the entry is that of the slot, not of the ID: if the pointer of ID 5 lands on
    // slot 9, entry 9 counts.
    return slot ? FrameLimitAt(session.FrameLimits, *slot) : kFrameCap;
}

}  // namespace kestrel
