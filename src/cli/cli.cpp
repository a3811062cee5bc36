/*
 * Turns a command line into one call of a command and an exit status. Two tables drive it:
 * kOptions and kCommands feed the parser, the help texts and, through ProgramOptions and
 * ProgramCommands, callers elsewhere. Run parses the arguments and stops on a usage error; RunLine
 * answers help and version, then finds the profile, builds the Context and calls the command's
 * handler. Run flushes the output last, so that a lost result is not reported as success.
 */
#include <cstdlib>
#include <ostream>

#include "bitmap/image_formats.h"
#include "cli/command_line.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/standard_streams.h"
#include "rom/profile_search.h"

namespace kestrel::cli {

namespace {

// --format's value in the help ("bmp|png") and its choices, the registered formats' names.
struct FormatWords {
    // The names joined with "|" as the help shows them.
    std::string value;
    // Views of the names in the formats' descriptions, not copies, so those names must outlive
    // this object.
    std::vector<std::string_view> choices;
};

// Built on the first call, which comes from the initialiser of kOptions. A static inside the
// function is ready at that moment wherever it is defined, and the returned reference stays valid
// for the views and lists taken from it.
const FormatWords& FormatOptionWords() {
    static const FormatWords words = [] {
        FormatWords built;
        for (const ImageFormat* format : ImageFormats()) {
            const std::string_view name = format->Description().name;
            // The separator goes in only once something is there: "bmp" first, then "bmp|png".
            built.value += (built.value.empty() ? "" : "|") + std::string(name);
            built.choices.push_back(name);
        }
        return built;
    }();
    return words;
}

// An option marked global belongs to every command. One without the mark is taken by the commands
// that list its name in kCommands, so a renamed option must be renamed there as well.
const OptionSpec kOptions[] = {
    {.name = "profile",
     .value = "FILE",
     .needs = "a file",
     .help = "read the game profiles from FILE",
     .global = true},
    {.name = "no-backup", .help = "keep no ROM.orig before the first write", .global = true},
    {.name = "quiet",
     .letter = 'q',
     .help = "no progress and no summaries; errors only",
     .global = true},
    {.name = "help",
     .letter = 'h',
     .help = "this help; after a command, the command's own",
     .global = true},
    {.name = "version", .letter = 'V', .help = "the program's version", .global = true},
    {.name = "json", .help = "print JSON instead of text"},
    {.name = "by-id", .help = "INDEX counts the game's own sprite numbers (its pointer table)"},
    {.name = "image", .help = "write the image's pixels (the default)"},
    {.name = "palette", .help = "write the image's 16 colours"},
    {.name = "by-index",
     .help = "take a palette image's pixel indices as they are, not matched by colour"},
    {.name = "format",
     .value = FormatOptionWords().value,
     .choices = FormatOptionWords().choices,
     .help = "the image format (default: the name's extension, else bmp)"},
    {.name = "resize",
     .help = "a sheet of another frame size: resize the sprite to it first, in the same write"},
};

// The arguments as every command calls them.
const ArgumentSpec kRom{"ROM", "the ROM file (.gba), changed in place by the writing commands"};
const ArgumentSpec kIndex{"INDEX", "the sprite's header slot, 0 to the game's highest"};
const ArgumentSpec kFrame{"FRAME", "the frame, 0 to the sprite's last"};
const ArgumentSpec kImageOut{"OUT",
                             "the image file to write (.bmp or .png); - for standard output"};
const ArgumentSpec kImageIn{"IN", "the image file to read (.bmp or .png); - for standard input"};
const ArgumentSpec kSheetOut{"OUT", "the sheet to write, a .png; - for standard output"};
const ArgumentSpec kSheetIn{"IN", "the sheet to read (.png or .bmp); - for standard input"};
const ArgumentSpec kFolder{"DIR", "the folder of INDEX_FRAME.bmp or .png files"};

// Each row holds the name, the summary, the arguments in the order they are typed, the options it
// takes besides the global ones, and the handler. The shared argument specs must stay defined
// above this table: objects of one source file are initialised in order of definition, and the
// rows are built from them. A new command needs only a row here and its handler to be parsed,
// listed in the help and run.
const CommandSpec kCommands[] = {
    {"info", "The game, the profile's values and the frame limits.", {kRom}, {"json"}, RunInfo},
    {"show",
     "A sprite's header, frame entry, palette and the frame's pixels.",
     {kRom, kIndex, kFrame},
     {"json", "by-id"},
     RunShow},
    {"palette",
     "Change a sprite's palette number.",
     {kRom, kIndex, {"NUMBER", "the new palette number, one the game has"}},
     {"by-id"},
     RunPalette},
    {"export",
     "Write a frame as a 16-colour bitmap or an indexed PNG.",
     {kRom, kIndex, kFrame, kImageOut},
     {"format", "by-id"},
     RunExport},
    {"import",
     "Write an image's pixels (the default) and/or its palette into a frame.",
     {kRom, kIndex, kFrame, kImageIn},
     {"image", "palette", "by-index", "by-id"},
     RunImport},
    {"export-all",
     "Write every frame of every sprite into DIR as INDEX_FRAME.bmp (or .png).",
     {kRom, {"DIR", "the folder to write into"}},
     {"format", "by-id"},
     RunExportAll},
    {"export-sheet",
     "Write all frames of a sprite side by side into one PNG.",
     {kRom, kIndex, kSheetOut},
     {"by-id"},
     RunExportSheet},
    {"import-sheet",
     "Write the frames (and palette) of a sheet into a sprite.",
     {kRom, kIndex, kSheetIn},
     {"image", "palette", "by-index", "by-id", "resize"},
     RunImportSheet},
    {"import-all",
     "Write every INDEX_FRAME.bmp or .png of DIR: all of them or none.",
     {kRom, kFolder},
     {"image", "palette", "by-index", "by-id"},
     RunImportAll},
    {"list",
     "One line per sprite: game IDs, header offset, size, palette, last frame.",
     {kRom},
     {"json", "by-id"},
     RunList},
    {"set-color",
     "Write one colour of a sprite's palette.",
     {kRom,
      kIndex,
      {"SLOT", "the colour's place in the palette, 0 to 15"},
      {"COLOUR", "#RRGGBB, or the 15-bit stored form 0xNNNN"}},
     {},
     RunSetColor},
    {"find-tables",
     "Find a ROM's sprite tables by their shape and print a profile section for them.",
     {kRom},
     {"json"},
     RunFindTables},
    {"free-space",
     "The free bytes, the largest free runs and what growing to 32 MiB adds.",
     {kRom},
     {"json"},
     RunFreeSpace},
    {"expand",
     "Grow the ROM with FF bytes, which are then free space.",
     {kRom, {"SIZE_MIB", "the new size in MiB, larger than now and at most 32 (default 32)", true}},
     {},
     RunExpand},
    {"resize",
     "Give a sprite a size other headers have; its frames and frame table go into free space.",
     {kRom, kIndex, {"WxH", "the new size, such as 32x32"}},
     {"by-id"},
     RunResize},
};

// The command list is made from kCommands, so it follows the table by itself. The two option lists
// use opposite tests of global, which puts each option in exactly one of them. The closing text is
// fixed and has to be kept in step by hand with the profile search in RunLine and with the exit
// codes.
std::string UsageText() {
    std::string text = "Usage: kestrel-cli [OPTIONS] COMMAND ARGUMENTS... [OPTIONS]\n\nCommands:\n";
    for (const CommandSpec& command : kCommands) {
        std::string synopsis = std::string(command.name) + " " + ArgumentsText(command);
        text += HelpLine(synopsis, command.summary, 36);
    }
    return text + "\nOptions of every command:\n" +
           OptionLines(kOptions, [](const OptionSpec& o) { return o.global; }) +
           "\nOptions of some commands (kestrel-cli COMMAND --help tells which):\n" +
           OptionLines(kOptions, [](const OptionSpec& o) { return !o.global; }) +
           "\n"
           "Options go before or after the command and its arguments; -- ends them.\n"
           "The profile is the file --profile names, else the first Sprites.ini found in\n"
           "$XDG_CONFIG_HOME/kestrel (~/.config/kestrel), beside kestrel-cli, or in\n"
           "../share/kestrel.\n"
           "Before the first write into a ROM its original is kept as ROM.orig.\n"
           "Exit status: 0 success, 1 failed or refused, 2 wrong usage.\n";
}

}  // namespace

// The span refers to the static table, so callers may keep it while the program runs but must not
// use it before this file's statics are initialised.
std::span<const OptionSpec> ProgramOptions() {
    return kOptions;
}

std::span<const CommandSpec> ProgramCommands() {
    return kCommands;
}

// Messages separate their lines with CR LF, while the streams here get a plain newline. "a\r\nb"
// prints as two lines, and the last line gets its newline although the text has none.
void PrintMessageLines(std::ostream& stream, const std::string& text) {
    std::size_t start = 0;
    // The test is <= so that empty text still prints one empty line. Text ending in CR LF likewise
    // prints an empty line at its end, where start equals the size.
    while (start <= text.size()) {
        const std::size_t end = text.find("\r\n", start);
        stream << text.substr(start, end == std::string::npos ? std::string::npos : end - start)
               << '\n';
        if (end == std::string::npos) {
            break;
        }
        // Steps over both characters of the CR LF.
        start = end + 2;
    }
}

// The prefix stands before the first line only; further lines of the message follow bare. An empty
// file name leaves out its colon too.
void PrintMessage(std::ostream& stream, const std::string& file, const std::string& text) {
    stream << "kestrel-cli: " << (file.empty() ? "" : file + ": ");
    PrintMessageLines(stream, text);
}

namespace {

int RunLine(const Call& call, const std::filesystem::path& executable, std::istream& in,
            std::ostream& out, std::ostream& err, bool errIsTerminal) {
    // Help and version come before the test for a command and before the profile search, so both
    // work with no command and no profile. Help wins when both are given, and without a command it
    // is the general usage text.
    if (call.Has("help")) {
        out << (call.command != nullptr ? CommandHelp(*call.command, kOptions) : UsageText());
        return kSuccess;
    }
    if (call.Has("version")) {
        out << "kestrel-cli " << KESTREL_VERSION << '\n';
        return kSuccess;
    }
    if (call.command == nullptr) {
        return UsageError(err, call, "no command given");
    }
    // The places are given in order of precedence: the file named by --profile, the user's
    // configuration folder, then the folder of the executable. Either environment variable may be
    // unset, in which case getenv passes a null pointer on.
    const std::filesystem::path profile =
        FindProfile({call.Value("profile"),
                     UserConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                     executable.parent_path()})
            .path;
    // The fields are filled by position, so their order must match Context. The backup field is
    // the negation of --no-backup: a backup is kept unless the option is given.
    const Context ctx{profile,          in, out, err, errIsTerminal, !call.Has("no-backup"),
                      call.Has("quiet")};
    return call.command->run(ctx, call);
}

}  // namespace

int Run(const std::vector<std::string>& argv, const std::filesystem::path& executable,
        std::istream& in, std::ostream& out, std::ostream& err, bool errIsTerminal) {
    const ParsedLine line = ParseCommandLine(argv, kOptions, kCommands);
    // A faulty line ends here even if it also contains --help, so RunLine sees only calls that
    // parsed without error.
    if (!line.error.empty()) {
        return UsageError(err, line.call, line.error);
    }
    // The status is held back until the output has been flushed. The flush is the left side of the
    // test below, so it happens after a failed command too, and as the stream remembers errors it
    // also reveals a write that failed earlier.
    const int status = RunLine(line.call, executable, in, out, err, errIsTerminal);
    // Output that never arrived (a full disk, a closed pipe) is no success.
    if (!out.flush() && status == kSuccess) {
        PrintMessage(err, kStandardOutput, "could not be written");
        // Replaces success only; a command that already failed keeps its own status.
        return kFailed;
    }
    return status;
}

}  // namespace kestrel::cli
