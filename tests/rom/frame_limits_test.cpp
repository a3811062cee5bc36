/*
 * Pins the table of frame limits built for a game prefix: its size, chosen entries, what happens
 * to it under an unknown prefix, and the cap used for indices it does not cover.
 */
#include <gtest/gtest.h>

#include "rom/frame_limits.h"
#include "rom/rom_operations.h"

namespace kestrel {
namespace {

TEST(FrameLimits, SpotValuesOfEachTable) {
    const struct {
        const char* prefix;
        std::size_t size;
        int index;
        int limit;
    } cases[] = {
        {"AXV", 218, 2, 26},  {"AXV", 218, 60, 0},  {"AXV", 218, 217, 17}, {"AXP", 218, 89, 17},
        {"AXP", 218, 142, 0}, {"BPE", 245, 100, 8}, {"BPE", 245, 101, 17}, {"BPE", 245, 244, 8},
        {"BPE", 245, 224, 0}, {"BPR", 154, 0, 19},  {"BPR", 154, 69, 19},  {"BPG", 154, 153, 8},
        {"BPG", 154, 100, 0}, {"BPG", 154, 95, 5},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> limits;
        BuildFrameLimits(c.prefix, limits);
        // An assertion rather than an expectation, because the next line indexes the vector and a
        // short table would be read out of bounds.
        ASSERT_EQ(limits.size(), c.size) << c.prefix;
        EXPECT_EQ(limits[static_cast<std::size_t>(c.index)], c.limit) << c.prefix << " " << c.index;
    }
}

// The size shows which table is in place: 154 entries for BPR give way to 218 for AXP, and the
// unknown prefixes after it neither clear nor replace those.
TEST(FrameLimits, ReplacedByAKnownGameKeptByAnOther) {
    std::vector<std::uint8_t> limits;
    BuildFrameLimits("BPR", limits);
    BuildFrameLimits("AXP", limits);
    EXPECT_EQ(limits.size(), 218u);
    BuildFrameLimits("XYZ", limits);
    BuildFrameLimits("bpr", limits);  // compared exactly
    EXPECT_EQ(limits.size(), 218u);
}

TEST(FrameLimits, IndicesTheTableLacksUseTheFrameCap) {
    // A new session has an empty table, so even index 0 gets the cap. With BPR's 154 entries, 153
    // is the last one covered.
    RomSession session;
    EXPECT_EQ(FrameLimitOf(session, 0), kFrameCap);
    BuildFrameLimits("BPR", session.FrameLimits);
    EXPECT_EQ(FrameLimitOf(session, 153), 8);
    EXPECT_EQ(FrameLimitOf(session, 154), kFrameCap);
    EXPECT_EQ(FrameLimitOf(session, -1), kFrameCap);
}

}  // namespace
}  // namespace kestrel
