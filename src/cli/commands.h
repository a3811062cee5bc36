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
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
    bool keepOriginal = true;  // NAME.orig before the first write; off with --no-backup
    // How export-all makes its bitmaps durable; tests put a failing one in its place.
    std::function<void(const std::filesystem::path&)> syncFolder = SyncFolderFileSystem;
};

using Args = std::vector<std::string>;

// Each command takes the words after its name.
int RunInfo(const Context& ctx, const Args& args);
int RunShow(const Context& ctx, const Args& args);
int RunPalette(const Context& ctx, const Args& args);
int RunExport(const Context& ctx, const Args& args);
int RunImport(const Context& ctx, const Args& args);
int RunExportAll(const Context& ctx, const Args& args);
int RunExportSheet(const Context& ctx, const Args& args);
int RunImportSheet(const Context& ctx, const Args& args);
int RunImportAll(const Context& ctx, const Args& args);
int RunList(const Context& ctx, const Args& args);
int RunSetColor(const Context& ctx, const Args& args);
int RunFindTables(const Context& ctx, const Args& args);
int RunFreeSpace(const Context& ctx, const Args& args);
int RunResize(const Context& ctx, const Args& args);
int RunExpand(const Context& ctx, const Args& args);

// The whole program: options, dispatch, usage text.
int Run(const std::vector<std::string>& argv, const std::filesystem::path& executable,
        std::ostream& out, std::ostream& err, bool errIsTerminal);

// Prints a message's lines (CR LF separated) one per line.
void PrintMessageLines(std::ostream& stream, const std::string& text);

}  // namespace kestrel::cli
