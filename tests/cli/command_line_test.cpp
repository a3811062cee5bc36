/*
 * Runs the command line program on a small made-up game and compares its exit status, standard
 * output and standard error with exact texts. The fixture writes the game and its profile into a
 * temporary folder, and its tests put those paths into word lists before they run them. Two
 * further tests need no ROM: one parses lines against a made-up command table, the other lays out
 * single lines of help. The last test calls the program's entry function directly, because it has
 * to pass in an output stream that refuses every character.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::RunCli;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;

// Two sprites of 27 frames (highest index 1, last frame 26: a game without a frame table).
class CliCommandLine : public ::testing::Test {
  protected:
    CliCommandLine() {
        game.AddPalette(0).AddSprites(2, SyntheticSprite{.frames = 27});
        // Written after the palette and sprites are added, so the ROM on disk holds them. The
        // returned paths are what Line puts in place of "ROM" and "INI".
        files = game.WriteTo(dir);
    }

    // Each "ROM", "INI" and "OUT" word stands for the fixture's file.
    std::vector<std::string> Line(std::vector<std::string> words) const {
        for (std::string& word : words) {
            for (const auto& [mark, path] : {std::pair{std::string("ROM"), files.rom.string()},
                                             {std::string("INI"), files.profile.string()},
                                             {std::string("OUT"), (dir / "out.png").string()}}) {
                // The mark may be part of a word, so "--profile=INI" works as well as a bare
                // "INI". Only the first place of each mark is replaced. Expected messages pass
                // through here too, so they cannot use these three marks as plain text: "ROM is
                // missing" would come back with the path in it.
                if (const auto at = word.find(mark); at != std::string::npos) {
                    word.replace(at, mark.size(), path);
                }
            }
        }
        return words;
    }

    TempDir dir;
    SyntheticGame game{"KSTE"};
    SyntheticGame::Files files;
};

// The same request, sprite 1 and frame 2 as JSON, is spelled in six ways that must give identical
// output. The lines with "--" also show that a command or its arguments may still follow that
// mark.
TEST_F(CliCommandLine, OptionsAreTakenInEveryPositionAndSpelling) {
    const std::vector<std::vector<std::string>> lines = {
        {"--profile", "INI", "show", "ROM", "1", "2", "--json"},
        {"--json", "show", "ROM", "1", "2", "--profile", "INI"},
        {"show", "--profile=INI", "ROM", "--json", "1", "2"},
        {"show", "ROM", "1", "--json", "2", "--prof", "INI"},  // a unique prefix is enough
        {"--profile", "INI", "--json", "--", "show", "ROM", "1", "2"},
        {"show", "--json", "--profile", "INI", "--", "ROM", "1", "2"},
    };
    std::string first;
    for (const auto& line : lines) {
        const auto result = RunCli(Line(line));
        EXPECT_EQ(result.exitCode, 0) << line[0] << " " << line[1] << "\n" << result.err;
        EXPECT_TRUE(result.out.starts_with("{\"game_code\":\"KSTE\",\"sprite\":1,\"frame\":2,"))
            << result.out;
        // Keeps the output of the first line as the yardstick; the later lines are compared with
        // it byte for byte.
        first = first.empty() ? result.out : first;
        EXPECT_EQ(result.out, first);
    }
}

TEST_F(CliCommandLine, WrongLinesNameWhatIsWrong) {
    // Some of the lines below name commands that would write, such as set-color and export. The
    // ROM's bytes are kept to show at the end that a refused line changed nothing.
    const auto before = ReadBytes(files.rom);
    // Status 2 is wrong usage and adds a "Try" hint; status 1 is a refusal of the file and adds
    // none. The hint names the command once it is known, even if the bad option stands before it:
    // "--frobnicate show" points to "show --help". An unknown option is reported ahead of an
    // unknown command, as "frobnicate ROM --frob" shows. For the sprite index, 256 gives status 2
    // but 2 gives status 1, although both are above the highest index 1.
    const struct {
        std::vector<std::string> line;
        int exitCode;
        std::string err;
    } cases[] = {
        {{}, 2, "kestrel-cli: no command given\nTry 'kestrel-cli --help'.\n"},
        {{"show", "ROM", "1", "2", "--profile"},
         2,
         "kestrel-cli: option --profile needs a file\nTry 'kestrel-cli show --help'.\n"},
        {{"export", "ROM", "1", "2", "OUT", "--format"},
         2,
         "kestrel-cli: option --format needs bmp or png\nTry 'kestrel-cli export --help'.\n"},
        {{"export", "ROM", "1", "2", "OUT", "--format=gif"},
         2,
         "kestrel-cli: option --format: 'gif' is not bmp or png\nTry 'kestrel-cli export "
         "--help'.\n"},
        {{"--frobnicate", "show", "ROM", "1", "2"},
         2,
         "kestrel-cli: unknown option --frobnicate\nTry 'kestrel-cli show --help'.\n"},
        {{"show", "ROM", "1", "2", "-x"},
         2,
         "kestrel-cli: unknown option -x\nTry 'kestrel-cli show --help'.\n"},
        {{"show", "ROM", "1", "2", "--json=yes"},
         2,
         "kestrel-cli: option --json takes no value\nTry 'kestrel-cli show --help'.\n"},
        {{"show", "ROM", "1", "2", "--p", "INI"},
         2,
         "kestrel-cli: option --p is ambiguous (--profile, --palette)\n"
         "Try 'kestrel-cli show --help'.\n"},
        {{"frobnicate", "ROM", "--frob"},
         2,
         "kestrel-cli: unknown option --frob\nTry 'kestrel-cli --help'.\n"},
        {{"frobnicate", "ROM"},
         2,
         "kestrel-cli: unknown command frobnicate\nTry 'kestrel-cli --help'.\n"},
        {{"info", "ROM", "--by-id"},
         2,
         "kestrel-cli: option --by-id does not apply to info\nTry 'kestrel-cli info --help'.\n"},
        {{"show", "ROM", "1"},
         2,
         "kestrel-cli: show: FRAME is missing\nTry 'kestrel-cli show --help'.\n"},
        {{"show", "ROM", "1", "2", "--", "--json"},
         2,
         "kestrel-cli: show: one argument too many: '--json'\nTry 'kestrel-cli show --help'.\n"},
        // Numbers: the range is the open game's, or the sprite's for a frame.
        {{"show", "ROM", "abc", "0"},
         2,
         "kestrel-cli: INDEX: 'abc' is not a number from 0 to 1\nTry 'kestrel-cli show --help'.\n"},
        {{"show", "ROM", "256", "0"},
         2,
         "kestrel-cli: INDEX: '256' is not a number from 0 to 1\nTry 'kestrel-cli show --help'.\n"},
        {{"export", "ROM", "1", "2x", "OUT"},
         2,
         "kestrel-cli: FRAME: '2x' is not a number from 0 to 26\n"
         "Try 'kestrel-cli export --help'.\n"},
        {{"palette", "ROM", "0", "+3"},
         2,
         "kestrel-cli: NUMBER: '+3' is not a number from 0 to 255\n"
         "Try 'kestrel-cli palette --help'.\n"},
        {{"set-color", "ROM", "0", "16", "#FFFFFF"},
         2,
         "kestrel-cli: SLOT: '16' is not a number from 0 to 15\n"
         "Try 'kestrel-cli set-color --help'.\n"},
        {{"set-color", "ROM", "0", "1", "#FFF"},
         2,
         "kestrel-cli: COLOUR: '#FFF' is not #RRGGBB or 0x0000 to 0x7FFF\n"
         "Try 'kestrel-cli set-color --help'.\n"},
        // A number the game does not reach is a refusal of this ROM, not wrong usage.
        {{"show", "ROM", "2", "0"},
         1,
         "kestrel-cli: ROM: sprite index 2 is above the highest index 1 of this game\n"},
        {{"show", "ROM", "1", "27"},
         1,
         "kestrel-cli: ROM: frame 27 is above the last frame 26 of sprite 1\n"},
        // The ROM is opened before its numbers are read: without it there is no range.
        {{"show", (dir / "none.gba").string(), "abc", "0"},
         1,
         "kestrel-cli: " + (dir / "none.gba").string() + ": no such file\n"},
    };
    for (const auto& c : cases) {
        // The profile goes in front, where a "--" inside a case cannot turn it into an argument.
        // The empty case thus still has an option on its line, but no command.
        std::vector<std::string> line{"--profile", "INI"};
        line.insert(line.end(), c.line.begin(), c.line.end());
        const auto result = RunCli(Line(line));
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(c.line);
        // The expected text goes through Line as well, so "kestrel-cli: ROM: frame 27 ..." is
        // compared with the real path in it.
        EXPECT_EQ(result.err, Line({c.err})[0]) << ::testing::PrintToString(c.line);
        EXPECT_EQ(result.out, "") << ::testing::PrintToString(c.line);
    }
    EXPECT_EQ(ReadBytes(files.rom), before);
    // The export cases name this file as their target, so it would exist if one of them had got as
    // far as writing.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

// Help and version succeed on lines that would otherwise be refused: "show --help" lacks its
// arguments and "list -V ROM 5 6" is still answered with the version. Help is about the command on
// the line, whether it stands before or after the option, and "-qh" shows that single letters can
// be joined.
TEST_F(CliCommandLine, HelpAndVersionWinOverEverythingElseOnTheLine) {
    const struct {
        std::vector<std::string> line;
        std::string start;  // what standard output starts with
        std::string holds;  // and holds further on
    } cases[] = {
        {{"--help"}, "Usage: kestrel-cli [OPTIONS] COMMAND", "\n  set-color ROM INDEX SLOT COLOUR"},
        {{"-h"}, "Usage: kestrel-cli [OPTIONS] COMMAND", "  -V, --version"},
        {{"show", "--help"},
         "Usage: kestrel-cli show [OPTIONS] ROM INDEX FRAME\n",
         "\nOptions:\n      --json"},
        {{"--help", "export"},
         "Usage: kestrel-cli export [OPTIONS] ROM INDEX FRAME OUT\n",
         "      --format bmp|png  "},
        {{"import-sheet", "ROM", "-h"},
         "Usage: kestrel-cli import-sheet [OPTIONS] ROM INDEX IN\n",
         "  IN                    the sheet to read (.png or .bmp); - for standard input\n"},
        {{"info", "-qh"}, "Usage: kestrel-cli info [OPTIONS] ROM\n", "  -q, --quiet  "},
        {{"--version"}, "kestrel-cli " KESTREL_VERSION "\n", ""},
        {{"list", "-V", "ROM", "5", "6"}, "kestrel-cli " KESTREL_VERSION "\n", ""},
    };
    for (const auto& c : cases) {
        const auto result = RunCli(Line(c.line));
        EXPECT_EQ(result.exitCode, 0) << c.line[0];
        EXPECT_TRUE(result.out.starts_with(c.start)) << result.out;
        // An empty `holds` is found at position 0, so the version cases are checked by their start
        // alone.
        EXPECT_NE(result.out.find(c.holds), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "") << c.line[0];
    }
}

// A command whose last argument may be left out: counted, named in the synopsis in brackets.
TEST(CommandLineTable, TrailingOptionalArgumentsMayBeLeftOut) {
    // The parser takes its options and commands as parameters, so this test can use a table of its
    // own that does not change when the program gains a command.
    const cli::OptionSpec options[] = {{.name = "help", .letter = 'h', .global = true}};
    const cli::CommandSpec commands[] = {
        {"grow", "Grow.", {{"ROM", "the ROM"}, {"SIZE", "the size", true}}, {}, nullptr}};
    const struct {
        std::vector<std::string> words;
        std::string error;
        // Counts the words left after the command name. It is checked for refused lines too: "grow
        // r.gba 32 64" has an error and still reports 3.
        std::size_t arguments;
    } cases[] = {
        {{"grow", "r.gba"}, "", 1},
        {{"grow", "r.gba", "32"}, "", 2},
        {{"grow"}, "grow: ROM is missing", 0},
        {{"grow", "r.gba", "32", "64"}, "grow: one argument too many: '64'", 3},
    };
    for (const auto& c : cases) {
        // An empty error means that the line was accepted, with or without SIZE.
        const cli::ParsedLine line = cli::ParseCommandLine(c.words, options, commands);
        EXPECT_EQ(line.error, c.error) << c.words.size();
        EXPECT_EQ(line.call.words.size(), c.arguments);
    }
    EXPECT_EQ(cli::Synopsis(commands[0]), "kestrel-cli grow [OPTIONS] ROM [SIZE]");
}

// Help text wraps at 79 columns into its column, starting on the next line after a long name.
TEST(CommandLineTable, HelpLinesWrapIntoTheirColumn) {
    // The text starts at column 12: two spaces and the six characters of "--json" make 8, so four
    // more spaces follow.
    EXPECT_EQ(cli::HelpLine("--json", "print JSON", 12), "  --json    print JSON\n");
    // Two spaces and a name of 20 characters make 22, which is past column 12, so the text moves
    // to a line of its own.
    EXPECT_EQ(cli::HelpLine("--a-very-long-option", "its help", 12),
              "  --a-very-long-option\n            its help\n");
    // The first word ends at column 8 + 70 = 78 and fits within 79. A space and 60 more characters
    // would reach 139, so the second word wraps and is indented by 8.
    const std::string line =
        cli::HelpLine("X", std::string(70, 'a') + " " + std::string(60, 'b'), 8);
    EXPECT_EQ(line, "  X     " + std::string(70, 'a') + "\n        " + std::string(60, 'b') + "\n");
}

// A stream on a full disk: nothing it is given arrives.
class FullBuffer : public std::streambuf {
  protected:
    // The base class sets up no put area, so the very first character arrives here. Returning eof
    // makes the stream go bad, which is how a program notices a failed write.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(CliCommandLine, OutputThatCouldNotBeWrittenFailsTheCommand) {
    for (const std::vector<std::string>& line :
         {std::vector<std::string>{"--version"}, Line({"--profile", "INI", "list", "ROM"})}) {
        // Each command gets a new stream, since a stream that has gone bad stays bad and would
        // hide what the second command does itself.
        FullBuffer full;
        std::ostream out(&full);
        std::istringstream in;
        std::ostringstream err;
        // One line needs no game and the other reads the ROM; both have to notice the lost output,
        // fail and say so once.
        EXPECT_EQ(cli::Run(line, KESTREL_CLI, in, out, err, false), cli::kFailed) << line[0];
        EXPECT_EQ(err.str(), "kestrel-cli: standard output: could not be written\n");
    }
}

}  // namespace
}  // namespace kestrel
