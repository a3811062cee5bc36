// Feeds arbitrary command lines (words separated by NUL bytes) to kestrel-cli's option parser,
// the help of the command it finds, and the JSON string writer.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    const kestrel::cli::ParsedLine line = kestrel::cli::ParseCommandLine(
        words, kestrel::cli::ProgramOptions(), kestrel::cli::ProgramCommands());
    if (line.call.command != nullptr) {
        kestrel::cli::CommandHelp(*line.call.command, kestrel::cli::ProgramOptions());
        for (std::size_t i = 0; i <= line.call.words.size(); ++i) {
            line.call.ArgumentName(i);
        }
    }
    kestrel::cli::JsonString(text);
    return 0;
}
