#pragma once
// kestrel-cli: the same operations as the window, for scripts and batch work.
// Exit status: 0 success, 1 the operation failed or was refused, 2 wrong usage.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "bitmap/folder_sync.h"

namespace kestrel::cli {

inline constexpr int kSuccess = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

struct Context {
    std::filesystem::path profile;  // Sprites.ini to use
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
    bool keepOriginal = true;  // NAME.orig before the first write; off with --no-backup
    bool quiet = false;        // --quiet: no progress and no summaries, only the errors
    // How export-all makes its bitmaps durable; tests put a failing one in its place.
    std::function<void(const std::filesystem::path&)> syncFolder = SyncFolderFileSystem;
};

class Call;  // command_line.h

// Each command takes its line with the arguments counted and the options checked.
int RunInfo(const Context& ctx, const Call& call);
int RunShow(const Context& ctx, const Call& call);
int RunPalette(const Context& ctx, const Call& call);
int RunExport(const Context& ctx, const Call& call);
int RunImport(const Context& ctx, const Call& call);
int RunExportAll(const Context& ctx, const Call& call);
int RunExportSheet(const Context& ctx, const Call& call);
int RunImportSheet(const Context& ctx, const Call& call);
int RunImportAll(const Context& ctx, const Call& call);
int RunList(const Context& ctx, const Call& call);
int RunSetColor(const Context& ctx, const Call& call);
int RunFindTables(const Context& ctx, const Call& call);
int RunFreeSpace(const Context& ctx, const Call& call);
int RunExpand(const Context& ctx, const Call& call);
int RunResize(const Context& ctx, const Call& call);

// The whole program: the command table, parsing, help and dispatch.
int Run(const std::vector<std::string>& argv, const std::filesystem::path& executable,
        std::istream& in, std::ostream& out, std::ostream& err, bool errIsTerminal);

// Prints a message's lines (CR LF separated) one per line.
void PrintMessageLines(std::ostream& stream, const std::string& text);
// "kestrel-cli: FILE: " and the message's lines; without a file "kestrel-cli: " alone.
void PrintMessage(std::ostream& stream, const std::string& file, const std::string& text);

}  // namespace kestrel::cli
