#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>

#include "cli/commands.h"
#include "rom/profile_search.h"

namespace kestrel::cli {

namespace {

constexpr const char* kUsageText =
    "Usage: kestrel-cli [--profile FILE] [--no-backup] COMMAND ARGS...\n"
    "\n"
    "Commands:\n"
    "  info ROM [--json]                      game, profile values and frame limits\n"
    "  show ROM INDEX FRAME [--json]          a sprite's header, frame entry, palette, pixels\n"
    "  palette ROM INDEX NUMBER               change a sprite's palette number\n"
    "  export ROM INDEX FRAME OUT.bmp|OUT.png write a frame as a 16-colour bitmap or PNG\n"
    "  import ROM INDEX FRAME IN.bmp|IN.png [--image] [--palette] [--by-index]\n"
    "                                         write a file's image (default) and/or palette\n"
    "  export-all ROM DIR [--format bmp|png]  every frame of every sprite as INDEX_FRAME.bmp\n"
    "  export-sheet ROM INDEX OUT.png         all frames of a sprite side by side in one PNG\n"
    "  import-sheet ROM INDEX IN.png [--image] [--palette] [--by-index] [--resize]\n"
    "                                         write the frames (and palette) of a sheet; with\n"
    "                                         --resize, of another size: resized first\n"
    "  import-all ROM DIR [--image] [--palette] [--by-index]\n"
    "                                         every INDEX_FRAME.bmp / .png of DIR, all or none\n"
    "  list ROM [--json]                      one line per sprite: game IDs, header, size\n"
    "  set-color ROM INDEX SLOT COLOUR        one palette colour, #RRGGBB or 15-bit 0xNNNN\n"
    "  find-tables ROM [--json]               find the sprite tables of any ROM of these games\n"
    "                                         and print a profile section for them\n"
    "  free-space ROM [--json]                free bytes, the largest runs, what 32 MiB adds\n"
    "  expand ROM [SIZE_MIB]                  grow the ROM with FF to SIZE_MIB (default 32) MiB\n"
    "  resize ROM INDEX WxH                   a sprite at a size other headers have, its frames\n"
    "                                         and frame table written into free space\n"
    "\n"
    "With --by-id, every command with an INDEX (and export-all, import-all and list) counts the\n"
    "game's own sprite numbering (its pointer table) instead of header slots.\n"
    "The profile is the file --profile names, else the first Sprites.ini found in\n"
    "$XDG_CONFIG_HOME/kestrel (~/.config/kestrel), beside kestrel-cli, ../share/kestrel.\n"
    "Before the first write into a ROM its original is kept as ROM.orig; --no-backup skips it.\n"
    "Exit status: 0 success, 1 failed or refused, 2 wrong usage.\n";

}  // namespace

void PrintMessageLines(std::ostream& stream, const std::string& text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find("\r\n", start);
        stream << text.substr(start, end == std::string::npos ? std::string::npos : end - start)
               << '\n';
        if (end == std::string::npos) {
            break;
        }
        start = end + 2;
    }
}

int Run(const std::vector<std::string>& argv, const std::filesystem::path& executable,
        std::ostream& out, std::ostream& err, bool errIsTerminal) {
    std::filesystem::path named;
    bool keepOriginal = true;
    std::size_t i = 0;
    while (i < argv.size() && argv[i].starts_with("-")) {
        if (argv[i] == "--help" || argv[i] == "-h") {
            out << kUsageText;
            return kSuccess;
        }
        if (argv[i] == "--profile" && i + 1 < argv.size()) {
            named = argv[i + 1];
            i += 2;
            continue;
        }
        if (argv[i] == "--no-backup") {
            keepOriginal = false;
            ++i;
            continue;
        }
        err << "kestrel-cli: unknown option " << argv[i] << "\n" << kUsageText;
        return kUsage;
    }
    if (i >= argv.size()) {
        err << kUsageText;
        return kUsage;
    }
    static const std::map<std::string, std::function<int(const Context&, const Args&)>> commands = {
        {"info", RunInfo},     {"show", RunShow},     {"palette", RunPalette},
        {"export", RunExport}, {"import", RunImport}, {"export-all", RunExportAll},
        {"export-sheet", RunExportSheet}, {"import-sheet", RunImportSheet},
        {"import-all", RunImportAll}, {"set-color", RunSetColor},
        {"list", RunList}, {"find-tables", RunFindTables},
        {"free-space", RunFreeSpace}, {"resize", RunResize},
        {"expand", RunExpand},
    };
    const auto it = commands.find(argv[i]);
    if (it == commands.end()) {
        err << "kestrel-cli: unknown command " << argv[i] << "\n" << kUsageText;
        return kUsage;
    }
    const std::filesystem::path profile =
        FindProfile({named, UserConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                     executable.parent_path()})
            .path;
    const Context ctx{profile, out, err, errIsTerminal, keepOriginal};
    return it->second(ctx, Args(argv.begin() + static_cast<std::ptrdiff_t>(i) + 1, argv.end()));
}

}  // namespace kestrel::cli
