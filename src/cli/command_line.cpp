/*
 * Turns the words of a command line into a ParsedLine and prints help, both from the same option
 * and command tables. ParseCommandLine builds getopt_long's tables from the specs, scans the words
 * while keeping the first error, then takes the first operand as the command and checks options
 * and argument count against it. OptionOfCode leads from a scan code back to its table entry;
 * HelpLine lays out the columns of the help. The scan works through getopt's global variables
 * (optind, optopt, optarg), so two parses must not run at the same time.
 */
#include "cli/command_line.h"

#include <getopt.h>

#include <algorithm>

namespace kestrel::cli {

namespace {

// getopt_long's code for option i of the table: above every character, so that a short name
// and a long-only option never meet.
constexpr int kLongCode = 256;

std::string Dashed(const OptionSpec& option) {
    return "--" + std::string(option.name);
}

// Three choices a, b and c read "a, b or c". A single choice stands alone, because the test for
// the first comes before the test for the last.
std::string ChoicesText(const OptionSpec& option) {
    std::string text;
    for (std::size_t i = 0; i < option.choices.size(); ++i) {
        text += (i == 0                           ? ""
                 : i + 1 == option.choices.size() ? " or "
                                                  : ", ") +
                std::string(option.choices[i]);
    }
    return text;
}

// Long codes map back by position: 256 is options[0], 258 is options[2]. Null when nothing
// matches; otherwise the pointer leads into the caller's table and lives as long as that does.
const OptionSpec* OptionOfCode(std::span<const OptionSpec> options, int code) {
    if (code >= kLongCode && code - kLongCode < static_cast<int>(options.size())) {
        return &options[static_cast<std::size_t>(code - kLongCode)];
    }
    // Options without a short name hold letter 0, so without the first test an optopt of 0 would
    // match one of them.
    const auto it = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) {
        return o.letter != 0 && o.letter == code;
    });
    return it == options.end() ? nullptr : &*it;
}

// What getopt_long refused in `word` (optopt 0): an unknown long option or a prefix of several.
std::string UnknownLongOption(std::span<const OptionSpec> options, const std::string& word) {
    // In "--form=png" the '=' is at 6, so 4 characters remain: "form". Without '=' the count is
    // npos - 2, which substr cuts to the end of the word.
    const std::string name = word.substr(2, word.find('=') - 2);
    std::string matches;
    for (const OptionSpec& option : options) {
        if (!name.empty() && option.name.starts_with(name)) {
            matches += (matches.empty() ? "" : ", ") + Dashed(option);
        }
    }
    // The comma comes with the second match, so one match alone is not called ambiguous. This
    // relies on option names holding no comma.
    if (matches.find(',') != std::string::npos) {
        return "option --" + name + " is ambiguous (" + matches + ")";
    }
    return "unknown option --" + name;
}

// One help line: the option's spellings, then its help in the column.
std::string OptionLine(const OptionSpec& option) {
    // Four spaces take the place of "-x, ", so that the long names line up.
    std::string spelling = option.letter != 0 ? std::string{'-', option.letter, ',', ' '} : "    ";
    spelling += Dashed(option);
    if (!option.value.empty()) {
        spelling += " " + std::string(option.value);
    }
    return HelpLine(spelling, option.help, 24);
}

}  // namespace

// `at` is the length of the line being built. Help is split at spaces and words are never cut, so
// one wider than the column runs past the edge. Lengths are bytes, not displayed characters.
std::string HelpLine(const std::string& left, std::string_view help, std::size_t column) {
    constexpr std::size_t kWidth = 79;
    std::string text = "  " + left;
    std::size_t at = text.size();
    const auto startLine = [&] {
        text += '\n';
        at = 0;
    };
    // At least two spaces must separate the two parts. With column 24, a `left` of 20 characters
    // still shares the line (22 + 2 = 24), while one of 21 sends the help to the next line.
    if (at + 2 > column) {
        startLine();
    }
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = std::min(help.find(' ', start), help.size());
        const std::string_view word = help.substr(start, end - start);
        // Only a line that already holds a help word may wrap. At 70, a word of 8 ends exactly at
        // 79 and stays; a word of 9 goes to the next line.
        if (at > column && at + 1 + word.size() > kWidth) {
            startLine();
        }
        if (at < column) {
            text.append(column - at, ' ');
            at = column;
        } else {
            text += ' ';
            ++at;
        }
        text += word;
        at += word.size();
        // After the last word `end` is the size of the help, so this steps past it and ends the
        // loop.
        start = end + 1;
    }
    return text + "\n";
}

// A switch is stored with an empty value too, so only Has tells a given switch from an absent
// option. The reference leads into `given` or to a static empty string.
const std::string& Call::Value(std::string_view option) const {
    static const std::string kNone;
    const auto it = given.find(option);
    return it == given.end() ? kNone : it->second;
}

std::string_view Call::ArgumentName(std::size_t position) const {
    return command != nullptr && position < command->arguments.size()
               ? command->arguments[position].name
               : std::string_view("ARGUMENT");
}

// On a wrong line the result is only partly filled: `command` is set if the first operand names
// one, but `words` stays empty after a scan error. Without operands `command` stays null and
// `error` may still be empty, which the caller has to handle.
ParsedLine ParseCommandLine(const std::vector<std::string>& words,
                            std::span<const OptionSpec> options,
                            std::span<const CommandSpec> commands) {
    // "-": each word that is no option comes back in its place (code 1), whatever
    // POSIXLY_CORRECT says; ":": a missing value is told apart from an unknown option.
    std::string shortNames = "-:";
    std::vector<option> longOptions;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const OptionSpec& o = options[i];
        // A switch h and an option f with a value give "-:hf:".
        if (o.letter != 0) {
            shortNames += o.letter;
            shortNames += o.value.empty() ? "" : ":";
        }
        // The names live in the table for the whole program, and end in a NUL there.
        longOptions.push_back({o.name.data(), o.value.empty() ? no_argument : required_argument,
                               nullptr, kLongCode + static_cast<int>(i)});
    }
    // getopt_long is given no length; this zero entry ends the table.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt skips the first word as the program's name, so one has to stand there. The copies
    // also give it the writable char* it asks for.
    std::vector<std::string> storage{"kestrel-cli"};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char*> argv;
    // The pointers are taken once `storage` is complete: growing it later could move the strings
    // and leave argv dangling.
    for (std::string& word : storage) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    ParsedLine parsed;
    std::vector<std::string> operands;
    optind = 0;  // glibc: start afresh, forgetting any earlier scan
    // getopt prints nothing itself; the messages are built below.
    opterr = 0;
    const int argc = static_cast<int>(storage.size());
    // The scan goes on past a wrong option, so that the message can point to the command's help.
    while (true) {
        const int code =
            getopt_long(argc, argv.data(), shortNames.c_str(), longOptions.data(), nullptr);
        if (code == -1) {
            break;
        }
        if (code == 1) {
            operands.emplace_back(optarg);
            continue;
        }
        // For '?' and ':' the option concerned is in optopt: its table code if long, its letter if
        // short, 0 for a long name that was not recognised.
        const OptionSpec* option =
            OptionOfCode(options, code == '?' || code == ':' ? optopt : code);
        // The first error stays. Later options are no longer recorded, but operands are still
        // collected to find the command.
        if (!parsed.error.empty()) {
            continue;
        }
        if (code == ':') {
            parsed.error =
                "option " + Dashed(*option) + " needs " +
                (option->needs.empty() ? ChoicesText(*option) : std::string(option->needs));
        } else if (code == '?' && option != nullptr && optopt >= kLongCode) {
            // This is `--name=x` on a switch: getopt knows the option and reports its own long
            // code.
            parsed.error = "option " + Dashed(*option) + " takes no value";
        } else if (code == '?' && optopt != 0) {
            parsed.error = std::string("unknown option -") + static_cast<char>(optopt);
        } else if (code == '?') {
            // getopt has already stepped past the refused word, so it lies at optind - 1.
            parsed.error =
                UnknownLongOption(options, storage[static_cast<std::size_t>(optind - 1)]);
        } else if (!option->choices.empty() &&
                   std::find(option->choices.begin(), option->choices.end(), optarg) ==
                       option->choices.end()) {
            parsed.error =
                "option " + Dashed(*option) + ": '" + optarg + "' is not " + ChoicesText(*option);
        } else {
            // The key is the full long name, so short, long and abbreviated spellings share one
            // entry and the last value wins. optarg is null for a switch.
            parsed.call.given[std::string(option->name)] = optarg != nullptr ? optarg : "";
        }
    }
    // After "--" getopt stops with optind at the next word, so the rest is added here: "-- -x"
    // gives the operand "-x".
    for (int i = optind; i < argc; ++i) {
        operands.push_back(storage[static_cast<std::size_t>(i)]);
    }
    if (operands.empty()) {
        return parsed;
    }
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandSpec& c) { return c.name == operands[0]; });
    if (command == commands.end()) {
        parsed.error = parsed.error.empty() ? "unknown command " + operands[0] : parsed.error;
        return parsed;
    }
    // Set before the error is returned, so that the message can point to this command's help.
    parsed.call.command = &*command;
    if (!parsed.error.empty()) {
        return parsed;
    }
    parsed.call.words.assign(operands.begin() + 1, operands.end());
    for (const auto& given : parsed.call.given) {
        const std::string& name = given.first;
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&](const OptionSpec& o) { return o.name == name; });
        // The lookup above finds an entry for each name, since `given` was filled from the same
        // table. With several misplaced options, the first in alphabetical order is reported.
        if (!option->global && std::find(command->options.begin(), command->options.end(), name) ==
                                   command->options.end()) {
            parsed.error = "option --" + name + " does not apply to " + operands[0];
            return parsed;
        }
    }
    if (parsed.call.Has("help") || parsed.call.Has("version")) {
        return parsed;
    }
    const std::vector<ArgumentSpec>& arguments = command->arguments;
    const auto required = static_cast<std::size_t>(std::count_if(
        arguments.begin(), arguments.end(), [](const ArgumentSpec& a) { return !a.optional; }));
    if (parsed.call.words.size() < required) {
        // Optional arguments come last, so the number of words is also the position of the first
        // missing one: two words for ROM INDEX FRAME give arguments[2], FRAME.
        parsed.error = operands[0] + ": " + std::string(arguments[parsed.call.words.size()].name) +
                       " is missing";
    } else if (parsed.call.words.size() > arguments.size()) {
        parsed.error =
            operands[0] + ": one argument too many: '" + parsed.call.words[arguments.size()] + "'";
    }
    return parsed;
}

std::string ArgumentsText(const CommandSpec& command) {
    std::string text;
    for (const ArgumentSpec& argument : command.arguments) {
        text +=
            (text.empty() ? "" : " ") + (argument.optional ? "[" + std::string(argument.name) + "]"
                                                           : std::string(argument.name));
    }
    return text;
}

std::string Synopsis(const CommandSpec& command) {
    const std::string arguments = ArgumentsText(command);
    return "kestrel-cli " + std::string(command.name) + " [OPTIONS]" +
           (arguments.empty() ? "" : " " + arguments);
}

std::string OptionLines(std::span<const OptionSpec> options,
                        const std::function<bool(const OptionSpec&)>& which) {
    std::string text;
    for (const OptionSpec& option : options) {
        if (which(option)) {
            text += OptionLine(option);
        }
    }
    return text;
}

// Options appear in the order of the option table, not of the command's own list, and a listed
// name without a table entry prints nothing.
std::string CommandHelp(const CommandSpec& command, std::span<const OptionSpec> options) {
    std::string text = "Usage: " + Synopsis(command) + "\n" + std::string(command.summary) + "\n";
    if (!command.arguments.empty()) {
        text += "\nArguments:\n";
        for (const ArgumentSpec& argument : command.arguments) {
            text += HelpLine(std::string(argument.name), argument.help, 24);
        }
    }
    if (!command.options.empty()) {
        text += "\nOptions:\n" + OptionLines(options, [&](const OptionSpec& o) {
                    return std::find(command.options.begin(), command.options.end(), o.name) !=
                           command.options.end();
                });
    }
    return text + "\nOptions of every command:\n" +
           OptionLines(options, [](const OptionSpec& o) { return o.global; });
}

}  // namespace kestrel::cli
