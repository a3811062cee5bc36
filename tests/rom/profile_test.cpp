/*
 * Checks the reading of profiles from the bottom up: text to number, INI lookup of one key, the
 * completeness rule for a section and the choice of section by game code and revision. Missing
 * files, sections and keys all read as an empty string, which as a number is 0, so absence and
 * unreadable offsets meet in the same completeness check. The last test runs the shipped profile
 * through the same path and compares it with a table.
 */
#include <gtest/gtest.h>

#include "rom/game_profile.h"
#include "rom/ini_file.h"
#include "rom/numeric_text.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::TempDir;
using test::WriteText;

std::string ReadTextOf(const std::filesystem::path& file) {
    const auto bytes = test::ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

// Reading stops at the first character that does not fit: "12ab" gives 12 and "0x10" gives 0,
// because the x ends the number. Hex needs the &H prefix, in either case, and is taken as
// unsigned, so eight F digits give 4294967295 and not -1.
TEST(NumericText, LeadingNumberDecimalOrAmpersandHex) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"217", 217},   {"  42", 42}, {"12ab", 12}, {"&H3A3BB0", 0x3A3BB0},
        {"&h3a", 0x3A}, {"0x10", 0},  {"", 0},      {"abc", 0},
        {"-7", -7},     {"2.5", 2.5}, {"&H", 0},    {"&HFFFFFFFF", 4294967295.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(NumericTextValue(c.text), c.value) << c.text;
    }
}

// A tie goes to the even neighbour, so 0.5 gives 0 and both 1.5 and 2.5 give 2. Anything beyond
// the tie rounds as usual: 2.51 gives 3.
TEST(NumericText, WholeNumbersRoundHalvesToEven) {
    const struct {
        const char* text;
        std::int64_t value;
    } cases[] = {{"0.5", 0},  {"1.5", 2},   {"2.5", 2},  {"3.5", 4},
                 {"2.51", 3}, {"-2.5", -2}, {"153", 153}};
    for (const auto& c : cases) {
        EXPECT_EQ(WholeNumberOfText(c.text), c.value) << c.text;
    }
}

// The first section with a matching name is the one that counts; a repeated section does not
// override it. Blanks around keys and values are dropped.
TEST(ReadIni, MatchesSectionAndKeyWithoutCaseAndTrimsBlanks) {
    TempDir dir;
    WriteText(dir / "p.ini",
              "; comment\r\n[bpre]\r\n  name =  BPR English  \r\nSpriteBank=&H100\r\n"
              "[BPRE]\r\nName=second section is ignored\r\n[Other]\r\nName=x\r\nSpriteCount=9\r\n");
    EXPECT_EQ(ReadIni("BPRE", "Name", dir / "p.ini"), "BPR English");
    EXPECT_EQ(ReadIni("BpRe", "SPRITEBANK", dir / "p.ini"), "&H100");
    // The key stands in [Other] alone, so the search must end where the next section begins.
    EXPECT_EQ(ReadIni("BPRE", "SpriteCount", dir / "p.ini"), "");
    EXPECT_EQ(ReadIni("AXVE", "Name", dir / "p.ini"), "");
    EXPECT_EQ(ReadIni("BPRE", "Name", dir / "missing.ini"), "");
}

// Left in place, the three mark bytes would stand before the bracket and keep the first section
// from being recognised.
TEST(ReadIni, SkipsAByteOrderMark) {
    TempDir dir;
    WriteText(dir / "p.ini", "\xEF\xBB\xBF[AXVE]\r\nName=AXV\r\n");
    EXPECT_EQ(ReadIni("AXVE", "Name", dir / "p.ini"), "AXV");
}

TEST(ReadIni, CutsValuesAt255Characters) {
    TempDir dir;
    WriteText(dir / "p.ini", "[A]\nName=" + std::string(300, 'x') + "\n");
    EXPECT_EQ(ReadIni("A", "Name", dir / "p.ini").size(), 255u);
}

TEST(FileExists, OnlyExistingRegularFiles) {
    TempDir dir;
    WriteText(dir / "rom.gba", "x");
    EXPECT_TRUE(FileExists(dir / "rom.gba"));
    EXPECT_FALSE(FileExists(dir / "none.gba"));
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_FALSE(FileExists(""));
}

// Name and two positive offsets are required. An offset must fit a signed 32-bit number, so
// 2147483648 is one too many, and "0x10" is refused because it reads as 0. SpriteCount may be
// absent but must otherwise lie in 0 to 255; 254.5 rounds to 254 and passes.
TEST(GameProfile, CompletenessRule) {
    const struct {
        const char* keys;
        bool complete;
        const char* why;
    } cases[] = {
        {"Name=G\nSpriteBank=&H10\nSpritePaletteHeaders=16\nSpriteCount=151", true, "complete"},
        {"Name=G\nSpriteBank=16\nSpritePaletteHeaders=16", true, "SpriteCount may be absent"},
        {"SpriteBank=16\nSpritePaletteHeaders=16", false, "no Name"},
        {"Name=G\nSpritePaletteHeaders=16", false, "no SpriteBank"},
        {"Name=G\nSpriteBank=0x10\nSpritePaletteHeaders=16", false, "0x reads 0"},
        {"Name=G\nSpriteBank=16\nSpritePaletteHeaders=16\nSpriteCount=256", false, "count > 255"},
        {"Name=G\nSpriteBank=16\nSpritePaletteHeaders=16\nSpriteCount=-1", false, "count < 0"},
        {"Name=G\nSpriteBank=2147483648\nSpritePaletteHeaders=16", false, "offset > 2^31-1"},
        {"Name=G\nSpriteBank=-16\nSpritePaletteHeaders=16", false, "negative offset"},
        {"Name=G\nSpriteBank=16\nSpritePaletteHeaders=16\nSpriteCount=254.5", true, "rounds"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteText(dir / "p.ini", std::string("[GAME]\n") + c.keys + "\n");
        const ProfileLookup lookup = ReadGameProfile(dir / "p.ini", "GAME");
        EXPECT_EQ(lookup.profile.has_value(), c.complete) << c.why;
    }
    WriteText(dir / "p.ini",
              "[GAME]\nName=G\nSpriteBank=&H3A0000\nSpritePaletteHeaders=1\nSpriteCount=2.5\n");
    // The count of 2.5 is stored as 2, by the tie rule for whole numbers.
    const auto profile = ReadGameProfile(dir / "p.ini", "GAME").profile;
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->SpriteBank, 0x3A0000);
    EXPECT_EQ(profile->SpriteCount, 2);
}

// The section name is matched whole: revision 10 looks for "BPRE-10", which is absent, and falls
// back to "BPRE" without settling for "BPRE-1". An unknown revision uses the plain code as well.
TEST(GameProfile, RevisionSectionFirstThenPlainCode) {
    TempDir dir;
    WriteText(dir / "p.ini",
              "[BPRE]\nName=plain\nSpriteBank=1\nSpritePaletteHeaders=1\n"
              "[BPRE-1]\nName=rev1\nSpriteBank=2\nSpritePaletteHeaders=2\n");
    EXPECT_EQ(FindGameProfile(dir / "p.ini", "BPRE", 1).section, "BPRE-1");
    EXPECT_EQ(FindGameProfile(dir / "p.ini", "BPRE", 0).section, "BPRE");
    EXPECT_EQ(FindGameProfile(dir / "p.ini", "BPRE", 10).section, "BPRE");
    EXPECT_EQ(FindGameProfile(dir / "p.ini", "BPRE", std::nullopt).section, "BPRE");
    // Confirms that the values come from the section that was reported, not from the plain one.
    EXPECT_EQ(FindGameProfile(dir / "p.ini", "BPRE", 1).profile->SpriteBank, 2);
}

TEST(ShippedProfile, ParsesToTheVerifiedTable) {
    const std::filesystem::path file =
        std::filesystem::path(KESTREL_SOURCE_DIR) / "resources/Sprites.ini";
    // The columns check each other. In the BPRE row the palette table starts 0x15A8, or 5544,
    // bytes after the sprite bank, room for 154 headers of 36 bytes, one more than the count of
    // 153. The count is thus the last index.
    const struct {
        const char* section;
        const char* name;
        std::int32_t bank;
        std::int32_t palettes;
        int count;
        std::int32_t pointers;
        std::int32_t pointerCount;
    } table[] = {
        {"AXVE", "AXV English v1.0", 0x3718D4, 0x37377C, 217, 0x36DC58, 218},
        {"AXVE-1", "AXV English v1.1", 0x3718EC, 0x373794, 217, 0x36DC70, 218},
        {"AXVE-2", "AXV English v1.2", 0x3718EC, 0x373794, 217, 0x36DC70, 218},
        {"AXPE", "AXP English v1.0", 0x371864, 0x37370C, 217, 0x36DBE8, 218},
        {"AXPE-1", "AXP English v1.1", 0x37187C, 0x373724, 217, 0x36DC00, 218},
        {"AXPE-2", "AXP English v1.2", 0x37187C, 0x373724, 217, 0x36DC00, 218},
        {"AXVD", "AXV German", 0x37D0BC, 0x37EF64, 217, 0x379440, 218},
        {"AXPD", "AXP German", 0x37D050, 0x37EEF8, 217, 0x3793D4, 218},
        {"BPEE", "BPE English", 0x509954, 0x50BBC8, 244, 0x505620, 239},
        {"BPRE", "BPR English v1.0", 0x3A3BB0, 0x3A5158, 153, 0x39FDB0, 152},
        {"BPRE-1", "BPR English v1.1", 0x3A3C20, 0x3A51C8, 153, 0x39FE20, 152},
        {"BPRE-10", "BPR English re-release", 0x3A171C, 0x3A2CC4, 153, 0x39D91C, 152},
        {"BPGE", "BPG English v1.0", 0x3A3B90, 0x3A5138, 153, 0x39FD90, 152},
        {"BPGE-1", "BPG English v1.1", 0x3A3C00, 0x3A51A8, 153, 0x39FE00, 152},
        {"BPGE-10", "BPG English re-release", 0x3A16FC, 0x3A2CA4, 153, 0x39D8FC, 152},
    };
    const std::string text(ReadTextOf(file));
    std::size_t sections = 0;
    // Counts brackets that open a line, so a section added to the file without a row here makes
    // the test fail. A header on the very first line has no line break before it and would not be
    // counted.
    for (std::size_t at = text.find("\n["); at != std::string::npos;
         at = text.find("\n[", at + 1)) {
        ++sections;
    }
    EXPECT_EQ(sections, std::size(table));
    for (const auto& row : table) {
        const auto profile = ReadGameProfile(file, row.section).profile;
        // Stops the test at once, since the checks below dereference the profile.
        ASSERT_TRUE(profile) << row.section;
        EXPECT_EQ(profile->Name, row.name);
        EXPECT_EQ(profile->SpriteBank, row.bank) << row.section;
        EXPECT_EQ(profile->SpritePaletteHeaders, row.palettes) << row.section;
        EXPECT_EQ(profile->SpriteCount, row.count) << row.section;
        EXPECT_EQ(profile->SpritePointers, row.pointers) << row.section;
        EXPECT_EQ(profile->SpritePointerCount, row.pointerCount) << row.section;
    }
}

}  // namespace
}  // namespace kestrel
