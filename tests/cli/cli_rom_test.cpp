/*
 * Runs the show, info, palette and set-color commands through RunCli and compares exit code,
 * printed text and ROM bytes with values built in the tests. ROMs come from three places: the
 * worked example, a SyntheticGame with its own profile, and a bare RomImage holding little more
 * than a game code, read against the shipped Sprites.ini. The palette and set-color tests try
 * their refusals first, while the file can still be compared with its first state. The last test
 * covers what surrounds a write: the .orig copy, and the journal from which the next command
 * restores an unfinished one.
 */
#include <gtest/gtest.h>

#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::RomImage;
using test::RunCli;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;
using test::WriteText;

const std::string kShipped = std::string(KESTREL_SOURCE_DIR) + "/resources/Sprites.ini";
// Large enough for every shipped section's sprite pointer table, which must lie in the ROM.
constexpr std::size_t kShippedRomSize = 0x510000;

// `show` of the worked example's sprite 5, frame 2, with the given options after the words.
test::CliResult ShowWorkedExample(const std::vector<std::string>& options) {
    TempDir dir;
    test::WorkedExampleRom().WriteTo(dir / "game.gba");
    WriteText(dir / "Sprites.ini", test::WorkedExampleProfile());
    std::vector<std::string> args{
        "--profile", (dir / "Sprites.ini").string(), "show", (dir / "game.gba").string(), "5", "2"};
    args.insert(args.end(), options.begin(), options.end());
    return RunCli(args);
}

TEST(CliShow, WorkedExampleAsJson) {
    const auto result = ShowWorkedExample({"--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string palette;
    // Colour c holds c in its lowest five bits and again from bit 10 up, so entry 2 is 0802 and
    // entry 15 is 3C0F. The buffer needs seven characters: two quotes, four digits and the
    // terminator.
    for (int c = 0; c < 16; ++c) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\"%04X\"", 0x0400 * c + c);
        palette += (c ? "," : "") + std::string(hex);
    }
    // Tile bytes 0..255: tile t holds bytes 32t..32t+31, a pixel row 4 bytes.
    std::string pixels;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int y = 0; y < 32; ++y) {
        std::string row;
        for (int x = 0; x < 16; ++x) {
            // Pixels are stored tile by tile, two tiles to a row, 32 bytes each. At x = 9, y = 10
            // the tile is 1 * 2 + 1 = 3 and the byte 3 * 32 + 2 * 4 + 0 = 104, which is also its
            // value, 0x68. The left pixel of a pair is the low half, so x = 8 shows 8 and x = 9
            // shows 6.
            const int tile = (y / 8) * 2 + x / 8;
            const int byte = tile * 32 + (y % 8) * 4 + (x % 8) / 2;
            row += kDigits[x % 2 == 0 ? byte & 0xF : byte >> 4];
        }
        pixels += (y ? ",\"" : "\"") + row + "\"";
    }
    // Pointers appear as hex digits, offsets as decimal file positions with 0x08000000 taken off:
    // 083B1200 becomes 0x3B1200, or 3871232. The data size 0100 is hex too, 256 bytes for 16 x 32
    // pixels at two per byte.
    EXPECT_EQ(result.out,
              "{\"game_code\":\"BPRE\",\"sprite\":5,\"frame\":2,"
              "\"header\":{\"starter_bytes\":\"1234\",\"palette_number\":3,"
              "\"unknown_data\":\"11 02 00\",\"sprite_data_size\":\"0100\",\"width\":16,"
              "\"height\":32,\"unknown_data2\":\"22 10 0000\",\"unknown_pointer1\":\"083A1000\","
              "\"unknown_pointer2\":\"083A2000\",\"unknown_pointer3\":\"083A3000\","
              "\"sprite_pointer\":\"083A5000\",\"unknown_pointer4\":\"00000000\"},"
              "\"frame_entry\":{\"graphics_pointer\":\"083B1200\",\"data_size\":\"0100\","
              "\"unknown1\":\"0000\"},"
              "\"sprite_off\":3871232,\"palette_offset\":3825728,\"graphics_offset\":3871232,"
              "\"tile_columns\":2,\"tile_rows\":4,\"palette\":[" +
                  palette + "],\"pixels\":[" + pixels + "],\"game_ids\":[]}\n");
}

TEST(CliShow, PlainTextUsesTheWindowsCaptions) {
    const auto result = ShowWorkedExample({});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The caption Sprite Pointer is printed twice, for the header and for the frame entry, so both
    // values are looked for. The newline in each string keeps a longer value from passing.
    for (const char* line :
         {"Sprite #: 5\n", "Starter Bytes: 1234\n", "Unknown Data 2: 22 10 0000\n",
          "Sprite Pointer: 083A5000\n", "Sprite Pointer: 083B1200\n", "Data size: 0100\n",
          "Unknown 1: 0000\n"}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line;
    }
}

TEST(CliShow, PlainTextIsEveryLabelInTheWindowsOrder) {
    const auto result = ShowWorkedExample({});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "Info1: Sprite Header\n"
              "Sprite #: 5\n"
              "Starter Bytes: 1234\n"
              "Palette #: 3\n"
              "Unknown Data 1: 11 02 00\n"
              "Unknown Data Size: 0100\n"
              "Width: 16\n"
              "Height: 32\n"
              "Unknown Data 2: 22 10 0000\n"
              "Unknown Pointer 1: 083A1000\n"
              "Unknown Pointer 2: 083A2000\n"
              "Unknown Pointer 3: 083A3000\n"
              "Sprite Pointer: 083A5000\n"
              "Unknown Pointer 4: 00000000\n"
              "Info2: Sprite Header\n"
              "Sprite Pointer: 083B1200\n"
              "Data size: 0100\n"
              "Unknown 1: 0000\n");
}

TEST(CliShow, FailuresAndWrongUsage) {
    TempDir dir;
    SyntheticGame game;
    game.AddPalette(0).AddSprite(SyntheticSprite{}).AddSprite(SyntheticSprite{});
    RomImage rom = game.Build();
    // Offset 28 of a header is the sprite pointer. 0x07000000 lies below 0x08000000, where
    // cartridge addresses begin, so it matches no place in the file and sprite 1 cannot be loaded.
    rom.U32(static_cast<std::size_t>(game.HeaderOffset(1) + 28), 0x07000000);
    rom.WriteTo(dir / "game.gba");
    WriteText(dir / "Sprites.ini", game.Profile());
    const std::string ini = (dir / "Sprites.ini").string();
    const std::string path = (dir / "game.gba").string();
    const auto before = ReadBytes(dir / "game.gba");

    auto result = RunCli({"--profile", ini, "show", path, "1", "0"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "kestrel-cli: " + path +
                              ": Error 63 (Offset outside the file) in procedure "
                              "LoadSpriteStructure of frmKestrel\n");
    EXPECT_EQ(RunCli({"--profile", ini, "show", path, "2", "0"}).exitCode, 1);  // above SpriteCount
    EXPECT_EQ(RunCli({"--profile", ini, "show", path, "0", "20"}).exitCode,
              1);  // above frame limit
    const std::pair<std::string, const char*> notRoms[] = {
        {(dir / "none.gba").string(), ": no such file\n"},
        {dir.Path().string(), ": is a folder\n"}};
    for (const auto& [name, reason] : notRoms) {
        result = RunCli({"--profile", ini, "show", name, "0", "0"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "kestrel-cli: " + name + reason);
    }
    // Wrong usage gives code 2: too few words, a sprite that is no number or lies outside 0 to
    // 255, and an unknown command. Sprite 256 belongs here, while sprite 2 above is a valid number
    // that this game lacks and gives code 1.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"show", path, "0"},
                                                 {"show", path, "x", "0"},
                                                 {"show", path, "256", "0"},
                                                 {"show", path, "-1", "0"},
                                                 {"info"},
                                                 {"palette", path, "0"},
                                                 {"frobnicate"}}) {
        std::vector<std::string> full{"--profile", ini};
        full.insert(full.end(), args.begin(), args.end());
        EXPECT_EQ(RunCli(full).exitCode, 2) << args[0];
    }
    EXPECT_EQ(ReadBytes(dir / "game.gba"), before);
}

TEST(CliUsage, BothHelpSpellingsPrintTheUsageAndSucceed) {
    for (const std::string flag : {"--help", "-h"}) {
        const auto result = RunCli({flag});
        EXPECT_EQ(result.exitCode, 0) << flag;
        EXPECT_TRUE(result.out.starts_with("Usage: kestrel-cli")) << flag;
        EXPECT_EQ(result.err, "") << flag;
    }
}

TEST(CliInfo, RecognisesEveryShippedSection) {
    // The game code alone does not settle the section: the revision separates BPRE 0, 1 and 10,
    // while AXVD 0 and 1 share one name and one bank.
    const struct {
        const char* code;
        std::uint8_t revision;
        const char* name;
        int bank;
    } cases[] = {
        {"AXVE", 0, "AXV English v1.0", 0x3718D4},
        {"AXVE", 1, "AXV English v1.1", 0x3718EC},
        {"AXVE", 2, "AXV English v1.2", 0x3718EC},
        {"AXPE", 0, "AXP English v1.0", 0x371864},
        {"AXPE", 1, "AXP English v1.1", 0x37187C},
        {"AXPE", 2, "AXP English v1.2", 0x37187C},
        {"AXVD", 0, "AXV German", 0x37D0BC},
        {"AXVD", 1, "AXV German", 0x37D0BC},
        {"AXPD", 1, "AXP German", 0x37D050},
        {"BPEE", 0, "BPE English", 0x509954},
        {"BPRE", 0, "BPR English v1.0", 0x3A3BB0},
        {"BPRE", 1, "BPR English v1.1", 0x3A3C20},
        {"BPRE", 10, "BPR English re-release", 0x3A171C},
        {"BPGE", 0, "BPG English v1.0", 0x3A3B90},
        {"BPGE", 1, "BPG English v1.1", 0x3A3C00},
        {"BPGE", 10, "BPG English re-release", 0x3A16FC},
    };
    TempDir dir;
    for (const auto& c : cases) {
        RomImage rom(kShippedRomSize);
        rom.GameCode(c.code).Revision(c.revision).WriteTo(dir / "game.gba");
        const auto plain = RunCli({"--profile", kShipped, "info", (dir / "game.gba").string()});
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_NE(plain.out.find("Game: " + std::string(c.code) + " - " + c.name + "\n"),
                  std::string::npos)
            << plain.out;
        // JSON gives the bank in decimal, so 0x3718D4 is expected as 3610836; the comma after it
        // stops a longer number from matching.
        const auto json =
            RunCli({"--profile", kShipped, "info", (dir / "game.gba").string(), "--json"});
        EXPECT_NE(json.out.find("\"name\":\"" + std::string(c.name) +
                                "\",\"sprite_bank\":" + std::to_string(c.bank) + ","),
                  std::string::npos)
            << json.out;
    }
}

TEST(CliInfo, JsonKeysAndFrameLimits) {
    TempDir dir;
    const auto files =
        SyntheticGame("ZZZE").AddPalette(0).AddSprite(SyntheticSprite{}).WriteTo(dir);
    auto result =
        RunCli({"--profile", files.profile.string(), "info", files.rom.string(), "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // sprite_max is the highest index, so one sprite gives 0. The tables sit at 0x1000 and 0x800,
    // printed as 4096 and 2048, and a code without frame limits gives an empty list.
    EXPECT_EQ(
        result.out,
        "{\"game_code\":\"ZZZE\",\"name\":\"Synthetic Game\",\"sprite_bank\":4096,"
        "\"palette_table\":2048,\"sprite_max\":0,\"tables\":{\"sprite_bank\":{\"offset\":4096,"
        "\"source\":\"profile\"},\"palette_table\":{\"offset\":2048,\"source\":\"profile\"}},"
        "\"frame_limits\":[]}\n");

    RomImage bpr(kShippedRomSize);
    bpr.GameCode("BPRE").WriteTo(dir / "bpr.gba");
    result = RunCli({"--profile", kShipped, "info", (dir / "bpr.gba").string(), "--json"});
    EXPECT_NE(result.out.find("\"frame_limits\":[19,8,11,8,"), std::string::npos);
    EXPECT_NE(result.out.find(",8,8]}"), std::string::npos);
}

TEST(CliInfo, IncompleteProfilePrintsMessage1200) {
    TempDir dir;
    RomImage rom;
    // The shipped profile gives no complete settings for this code; the program must stop before
    // it prints any partial result.
    rom.GameCode("QQQQ").WriteTo(dir / "game.gba");
    const auto result = RunCli({"--profile", kShipped, "info", (dir / "game.gba").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "kestrel-cli: " + (dir / "game.gba").string() +
                              ": Error loading INI Settings for this game...\n");
    EXPECT_TRUE(result.out.empty());
}

TEST(CliPalette, ChangesOrRefusesAndLeavesRefusedRomsUntouched) {
    TempDir dir;
    SyntheticGame game("BPRE");
    // Only palette 0 is added, yet 4 is accepted below and 7 refused, so validity does not depend
    // on the palettes placed in this ROM.
    game.AddPalette(0).AddSprite(SyntheticSprite{}).AddSprite(SyntheticSprite{.byte12 = 0x25});
    const auto files = game.WriteTo(dir);
    const std::string ini = files.profile.string();
    const std::string path = files.rom.string();
    const auto before = ReadBytes(files.rom);

    auto result = RunCli({"--profile", ini, "palette", path, "1", "7"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.err,
        "kestrel-cli: " + path +
            ": Palette selected in not a valid palette for the current ROM.\n\nValid Palette:\n"
            "0, 3, 4, 5, 6, 16, 19, 20, 21\n");
    EXPECT_EQ(RunCli({"--profile", ini, "palette", path, "2", "3"}).exitCode, 1);  // no sprite 2
    EXPECT_EQ(ReadBytes(files.rom), before);

    result = RunCli({"--profile", ini, "palette", path, "1", "4"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto after = ReadBytes(files.rom);
    // Changing the palette touches two header bytes: the number at offset 2, and offset 12, where
    // 0x25 becomes 0x23 with its upper half kept.
    EXPECT_EQ(after[static_cast<std::size_t>(game.HeaderOffset(1) + 2)], 4);
    EXPECT_EQ(after[static_cast<std::size_t>(game.HeaderOffset(1) + 12)], 0x23);
}

// set-color writes the two bytes of one colour and nothing else; bad words are usage errors and
// a refused ROM stays as it was.
TEST(CliSetColor, WritesOneColourOrRefuses) {
    TempDir dir;
    SyntheticGame game("BPRE");
    game.AddPalette(0).AddSprite(SyntheticSprite{});
    const auto files = game.WriteTo(dir);
    const std::string ini = files.profile.string();
    const std::string path = files.rom.string();
    const auto before = ReadBytes(files.rom);
    const auto colours = static_cast<std::size_t>(game.ColoursOffset(0));

    // Index 16 is past the last colour, 15. A colour is # with six hex digits or 0x with four, and
    // 0x8000 fails because it sets bit 15, outside the 15 colour bits. The final row is well
    // formed but names a palette that the game does not have, hence code 1.
    const struct {
        std::vector<std::string> words;
        int exitCode;
    } refused[] = {
        {{"0", "16", "#FFFFFF"}, 2},
        {{"0", "1", "FFFFFF"}, 2},
        {{"0", "1", "#FFFFF"}, 2},
        {{"0", "1", "0x8000"}, 2},
        {{"0", "1", "#GGGGGG"}, 2},
        {{"0", "1", "0x12"}, 2},
        {{"0", "1"}, 2},
        {{"1", "1", "#FFFFFF"}, 1},
    };
    for (const auto& r : refused) {
        std::vector<std::string> argv{"--profile", ini, "set-color", path};
        argv.insert(argv.end(), r.words.begin(), r.words.end());
        EXPECT_EQ(RunCli(argv).exitCode, r.exitCode) << r.words.back();
    }
    EXPECT_EQ(ReadBytes(files.rom), before);

    const std::uint16_t old3 = SyntheticGame::Colour(0, 3);
    auto result = RunCli({"--profile", ini, "set-color", path, "0", "3", "#FF8010"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Each 8-bit channel loses its lowest three bits: FF, 80 and 10 become 1F, 10 and 02, with red
    // in the lowest five bits, green from bit 5 and blue from bit 10. That makes 0x0A1F, and bit
    // 15 is carried over from the old colour.
    const auto stored = static_cast<std::uint16_t>((old3 & 0x8000) | 0x1F | 0x10 << 5 | 0x02 << 10);
    auto expected = before;
    expected[colours + 6] = static_cast<std::uint8_t>(stored & 0xFF);
    expected[colours + 7] = static_cast<std::uint8_t>(stored >> 8);
    EXPECT_EQ(ReadBytes(files.rom), expected);

    result = RunCli({"--profile", ini, "set-color", path, "0", "15", "0x7C1F"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto old15 = SyntheticGame::Colour(0, 15);
    const auto stored15 = static_cast<std::uint16_t>((old15 & 0x8000) | 0x7C1F);
    // The expected bytes still hold the first change, so this also shows that writing colour 15
    // leaves colour 3 as it was set.
    expected[colours + 30] = static_cast<std::uint8_t>(stored15 & 0xFF);
    expected[colours + 31] = static_cast<std::uint8_t>(stored15 >> 8);
    EXPECT_EQ(ReadBytes(files.rom), expected);
}

TEST(CliWrites, KeepTheOriginalUnlessToldNotToAndPutBackAnUnfinishedWrite) {
    SyntheticGame game;
    game.AddPalette(0).AddPalette(3).AddSprite(SyntheticSprite{});
    for (const bool keep : {true, false}) {
        // A fresh folder for each pass, so the copy made by the first cannot be mistaken for one
        // made under --no-backup.
        TempDir dir;
        const auto files = game.WriteTo(dir);
        const auto before = ReadBytes(files.rom);
        std::vector<std::string> args{"--profile", files.profile.string()};
        if (!keep) {
            args.push_back("--no-backup");
        }
        // The empty word is a placeholder that the loop swaps for the ROM's path, giving palette,
        // ROM, 0, 3.
        for (const char* word : {"palette", "", "0", "3"}) {
            args.push_back(*word ? word : files.rom.string());
        }
        const auto result = RunCli(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(ReadBytes(files.rom), before);
        const std::filesystem::path original = files.rom.string() + ".orig";
        ASSERT_EQ(std::filesystem::exists(original), keep);
        if (keep) {
            EXPECT_EQ(ReadBytes(original), before);
        }
    }

    TempDir dir;
    const auto files = game.WriteTo(dir);
    const auto earlier = ReadBytes(files.rom);
    auto changed = earlier;
    // Stands for a write that reached the file but never finished: the palette number is already
    // overwritten when the journal is found.
    changed[game.HeaderOffset(0) + 2] = 0x44;
    test::WriteBytes(files.rom, changed);
    // The journal of a palette-number write cut short: the ROM's size, one range (offset,
    // length 1, the earlier byte), the checksum.
    std::vector<std::uint8_t> journal{'K', 'E', 'S', 'T', 'R', 'E', 'L', 'J'};
    // Numbers in the journal are stored lowest byte first, eight bytes for the size and the
    // offset, four for the range count, the length and the checksum.
    for (int i = 0; i < 8; ++i) {
        journal.push_back(static_cast<std::uint8_t>(earlier.size() >> (8 * i)));
    }
    journal.insert(journal.end(), {1, 0, 0, 0});
    const auto offset = static_cast<std::uint64_t>(game.HeaderOffset(0) + 2);
    for (int i = 0; i < 8; ++i) {
        journal.push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
    }
    journal.insert(journal.end(), {1, 0, 0, 0, earlier[offset]});
    // The usual CRC-32, bit by bit with the reflected polynomial and inverted at start and end. It
    // covers all bytes so far, the leading eight letters included, so it must be worked out before
    // its own bytes are appended.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : journal) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) {
        journal.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    }
    test::WriteBytes(files.rom.string() + ".journal", journal);
    // A command that only reports must still restore the ROM. Recovery counts as success, so the
    // exit code is 0 and the notice goes to standard error.
    const auto info = RunCli({"--profile", files.profile.string(), "info", files.rom.string()});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_EQ(info.err,
              "kestrel-cli: " + files.rom.string() +
                  ": A write into this ROM did not finish; Kestrel has put the earlier bytes "
                  "back from " +
                  files.rom.string() + ".journal.\n");
    EXPECT_EQ(ReadBytes(files.rom), earlier);
    // Once used, the journal must go, or a later command could put old bytes over newer ones.
    EXPECT_FALSE(std::filesystem::exists(files.rom.string() + ".journal"));
}

}  // namespace
}  // namespace kestrel
