#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::RunCli;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;
using test::WriteText;

// A reader that refuses ill-formed UTF-8 gets back exactly the characters that went in: the
// profile's UTF-8 name as it is, and each byte that is no UTF-8 as the Latin-1 character.
TEST(CliJson, EveryOutputIsUtf8ThatReadsBackAsItsText) {
    TempDir dir;
    // 0xE9 alone is Latin-1 e-acute; in the name, a lone 0xFF and a cut-off three-byte sequence.
    SyntheticGame game("KS\xE9J");
    game.AddPalette(0).AddSprite(SyntheticSprite{});
    const auto files = game.WriteTo(dir);
    WriteText(files.profile,
              game.Profile("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\xA6\x85 \xFF \xE6\x97"));
    const std::string latin1E = "\xC3\xA9";

    const auto info =
        RunCli({"--profile", files.profile.string(), "info", files.rom.string(), "--json"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const auto top = nlohmann::json::parse(info.out);
    EXPECT_EQ(top["game_code"], "KS" + latin1E + "J");
    EXPECT_EQ(top["name"],
              "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\xA6\x85 \xC3\xBF \xC3\xA6\xC2\x97");
    // The escapes are for the bytes that are no UTF-8 alone.
    EXPECT_NE(info.out.find("\"Caf\xC3\xA9 "), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("\\u00ff \\u00e6\\u0097\""), std::string::npos) << info.out;

    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"show", files.rom.string(), "0", "0"},
          {"list", files.rom.string()}}) {
        std::vector<std::string> line{"--profile", files.profile.string(), "--json"};
        line.insert(line.end(), words.begin(), words.end());
        const auto result = RunCli(line);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const auto parsed = nlohmann::json::parse(result.out);
        if (words[0] == "show") {
            EXPECT_EQ(parsed["game_code"], "KS" + latin1E + "J");
        } else {
            EXPECT_EQ(parsed.size(), 1u);
        }
    }
}

}  // namespace
}  // namespace kestrel
