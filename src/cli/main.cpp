/*
 * Finds the program's own path through the proc link, or from argv[0] when that fails, and returns
 * what Run makes of it, the arguments and the standard streams.
 */
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "cli/commands.h"

int main(int argc, char** argv) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        self = std::filesystem::absolute(argv[0]);
    }
    return kestrel::cli::Run(std::vector<std::string>(argv + 1, argv + argc), self, std::cin,
                             std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}
