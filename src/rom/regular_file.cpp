#include "rom/regular_file.h"

#include <system_error>

namespace kestrel {

std::string NotRegularReason(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return fs::is_symlink(fs::symlink_status(path, error)) ? "is a symbolic link that cannot be followed"
                                                                 : "cannot be examined (" + error.message() + ")";
    }
    switch (status.type()) {
        case fs::file_type::directory:
            return "is a folder";
        case fs::file_type::fifo:
            return "is a FIFO";
        case fs::file_type::block:
        case fs::file_type::character:
            return "is a device";
        case fs::file_type::socket:
            return "is a socket";
        default:
            return {};
    }
}

}  // namespace kestrel
