/*
 * Holds the manual page and the shell completion against the help that the program prints, which
 * serves as the reference. The test takes the command list from the general help, asks each
 * command for its own help, and looks up the names, arguments and options found there in both
 * resource files. It then does the same for the general option lists and checks that the page
 * gives the exit statuses. The lookups are plain text searches, so they depend on the layout of
 * the help and on the page's markup.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "support/fixture.h"

namespace kestrel {
namespace {

using test::RunCli;

// A file that cannot be opened gives an empty string, which then shows up as failed searches in
// the test.
std::string Resource(const std::string& name) {
    std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/resources/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How the manual page writes a dash.
std::string Roff(std::string text) {
    // Turns "--json" into "\-\-json". After the insert the dash stands at at + 1, so the search
    // goes on from at + 2; from at + 1 it would find the same dash again and never end.
    for (std::size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 2)) {
        text.insert(at, "\\");
    }
    return text;
}

// The long options listed under the help text's line starting with `heading`, up to the next
// blank line.
std::vector<std::string> OptionsOf(const std::string& help, const std::string& heading) {
    std::vector<std::string> options;
    const auto start = help.find("\n" + heading);
    if (start == std::string::npos) {
        return options;
    }
    // Without a blank line after the heading the length is still huge, and substr cuts it to the
    // rest of the text.
    std::istringstream lines(help.substr(start + 1, help.find("\n\n", start + 1) - start - 1));
    // The short letter is optional: "  -q, --quiet  " and "      --json" give "--quiet" and
    // "--json". The heading is not indented, so it does not match.
    const std::regex option("^ +(?:-., )?(--[a-z-]+)");
    for (std::string line; std::getline(lines, line);) {
        if (std::smatch match; std::regex_search(line, match, option)) {
            options.push_back(match[1]);
        }
    }
    return options;
}

// The manual page and the completion say what the program's own help says: each command with
// its arguments and every option it takes.
TEST(CliDocumentation, TheManualPageAndTheCompletionKnowEveryCommandAndOption) {
    const std::string usage = RunCli({"--help"}).out;
    const std::string page = Resource("man/kestrel-cli.1");
    const std::string completion = Resource("completion/kestrel-cli");
    const auto commandsAt = usage.find("Commands:\n");
    ASSERT_NE(commandsAt, std::string::npos) << usage;
    std::istringstream lines(usage.substr(commandsAt, usage.find("\n\n", commandsAt) - commandsAt));
    std::string line;
    // Drops the "Commands:" line itself.
    std::getline(lines, line);
    int commands = 0;
    while (std::getline(lines, line)) {
        if (line.starts_with("   ")) {
            continue;  // the summary's next line
        }
        // Two spaces separate the synopsis from its summary. When a long synopsis has its summary
        // on the next line, none are found and the rest of the line is taken.
        const std::string synopsis = line.substr(2, line.find("  ", 2) - 2);
        const std::string name = synopsis.substr(0, synopsis.find(' '));
        ++commands;
        SCOPED_TRACE(name);
        const auto help = RunCli({name, "--help"});
        ASSERT_EQ(help.exitCode, 0);
        // The page's entry: ".B name \fIARGS\fR [options]" up to the next entry.
        const std::string arguments = synopsis.substr(name.size() + 1);
        const auto entry = page.find(".TP\n.B " + Roff(name) + " \\fI" + arguments + "\\fR");
        ASSERT_NE(entry, std::string::npos) << "no entry for " << synopsis;
        // The search for the next entry starts behind this entry's own ".TP"; the last entry runs
        // to the end of the page.
        const std::string text = page.substr(entry, page.find(".TP", entry + 3) - entry);
        EXPECT_NE(completion.find(name), std::string::npos);
        for (const std::string& option : OptionsOf(help.out, "Options:")) {
            EXPECT_NE(text.find("\\fB" + Roff(option)), std::string::npos) << option;
            EXPECT_NE(completion.find(option), std::string::npos) << option;
        }
    }
    // Guards against a changed help layout that would leave the loop with little or nothing to
    // check.
    EXPECT_GE(commands, 11);
    const auto options = page.find(".SH OPTIONS");
    for (const std::string heading : {"Options of every command:", "Options of some commands"}) {
        const auto list = OptionsOf(usage, heading);
        // An unknown heading also gives an empty list, and the loop below would then pass without
        // checking anything.
        EXPECT_FALSE(list.empty()) << heading;
        for (const std::string& option : list) {
            EXPECT_NE(page.find(Roff(option), options), std::string::npos) << option;
            EXPECT_NE(completion.find(option), std::string::npos) << option;
        }
    }
    for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n"}) {
        // If the section is missing, the inner search gives npos, and a search from there finds
        // nothing, so the check fails.
        EXPECT_NE(page.find(status, page.find(".SH EXIT STATUS")), std::string::npos) << status;
    }
}

}  // namespace
}  // namespace kestrel
