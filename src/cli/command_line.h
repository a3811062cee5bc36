#pragma once
// The one option parser of kestrel-cli. Each command is one entry of a table (name, arguments,
// options, handler); parsing, the usage text and each command's help all come from it. The
// words follow getopt_long's rules: options before or after the command and its arguments,
// `--opt=value` or `--opt value`, short switches bundled, `--` ending the options.

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"

namespace kestrel::cli {

struct OptionSpec {
    std::string_view name;        // the long name, without its dashes
    char letter = 0;              // the short name, 0 for none
    std::string_view value = {};  // the value's name in the help ("FILE"), empty for a switch
    // What a missing value is called in the message ("a file"); empty: the choices.
    std::string_view needs = {};
    std::vector<std::string_view> choices = {};  // the only values allowed; empty for any
    std::string_view help = {};
    bool global = false;  // taken by every command
};

struct ArgumentSpec {
    std::string_view name;  // "INDEX", as the help and the messages call it
    std::string_view help;
    bool optional = false;  // may be left out; only the last arguments of a command are
};

struct CommandSpec {
    std::string_view name;
    std::string_view summary;  // one line for the usage text
    std::vector<ArgumentSpec> arguments;
    std::vector<std::string_view> options;  // names of its own options from the option table
    int (*run)(const Context&, const Call&) = nullptr;
};

// What one command line asks for.
class Call {
  public:
    const CommandSpec* command = nullptr;  // none when the line names no command
    std::vector<std::string> words;        // the command's arguments in their order, as many
                                           // as were given of the optional ones
    std::map<std::string, std::string, std::less<>> given;  // option -> its last value

    bool Has(std::string_view option) const { return given.contains(option); }
    const std::string& Value(std::string_view option) const;  // "" when not given
    // The argument's name in the command's table ("INDEX").
    std::string_view ArgumentName(std::size_t position) const;
};

struct ParsedLine {
    Call call;
    std::string error;  // the wrong-usage message, empty when the line is well formed
};

// Reads the words after the program's name. The help and version options end the checks early:
// a command's arguments are counted only when neither is given.
ParsedLine ParseCommandLine(const std::vector<std::string>& words,
                            std::span<const OptionSpec> options,
                            std::span<const CommandSpec> commands);

// kestrel-cli's own tables.
std::span<const OptionSpec> ProgramOptions();
std::span<const CommandSpec> ProgramCommands();

// "ROM INDEX FRAME", an optional one in brackets.
std::string ArgumentsText(const CommandSpec& command);
// "kestrel-cli show [OPTIONS] ROM INDEX FRAME": the command's synopsis.
std::string Synopsis(const CommandSpec& command);
// Its synopsis, summary, arguments and options, and the options every command takes.
std::string CommandHelp(const CommandSpec& command, std::span<const OptionSpec> options);
// "  LEFT" and then `help` from `column` on, wrapped at 79 characters into that column (from the
// next line when LEFT reaches it).
std::string HelpLine(const std::string& left, std::string_view help, std::size_t column);
// One help line for each option `which` picks.
std::string OptionLines(std::span<const OptionSpec> options,
                        const std::function<bool(const OptionSpec&)>& which);

}  // namespace kestrel::cli
