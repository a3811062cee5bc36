/*
 * Asks the system what a path leads to, sorts the answer into the kinds that cannot serve as a
 * plain file, and words each kind as the end of a sentence.
 */
#include "rom/regular_file.h"

#include <system_error>

namespace kestrel {

NonRegular NonRegularKindOf(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A missing file is reported as an error too, but it is let through to the default case and
    // becomes None, so an export may name a new file. A link whose target is missing counts as
    // missing as well.
    if (error && error != std::errc::no_such_file_or_directory) {
        return NonRegular::Unfollowable;
    }
    switch (status.type()) {
        case fs::file_type::directory:
            return NonRegular::Folder;
        case fs::file_type::fifo:
            return NonRegular::Fifo;
        case fs::file_type::block:
        case fs::file_type::character:
            return NonRegular::Device;
        case fs::file_type::socket:
            return NonRegular::Socket;
        default:
            return NonRegular::None;
    }
}

std::string NonRegularText(NonRegular kind) {
    switch (kind) {
        case NonRegular::None:
            return {};
        case NonRegular::Folder:
            return "is a folder";
        case NonRegular::Fifo:
            return "is a FIFO";
        case NonRegular::Device:
            return "is a device";
        case NonRegular::Socket:
            return "is a socket";
        case NonRegular::Unfollowable:
            return "is a symbolic link that cannot be followed";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return {};
}

}  // namespace kestrel
