#pragma once
// Inputs that must be plain files: an image, a profile, a file of an import folder, the target
// of an export. A FIFO would block the reader for ever and a folder or device holds no file's
// bytes, so each is refused with what it is.

#include <filesystem>
#include <string>

namespace kestrel {

enum class NonRegular { None, Folder, Fifo, Device, Socket, Unfollowable };

// What `path` leads to (through any symbolic links) instead of a regular file; None for a
// regular file and for nothing at all. Unfollowable: a loop of links, or a name that cannot be
// resolved.
NonRegular NonRegularKindOf(const std::filesystem::path& path);

// "is a folder", "is a FIFO", "is a device", "is a socket", "is a symbolic link that cannot be
// followed"; empty for None.
std::string NonRegularText(NonRegular kind);

// Both at once: empty when `path` is a regular file or nothing.
inline std::string NotRegularReason(const std::filesystem::path& path) {
    return NonRegularText(NonRegularKindOf(path));
}

}  // namespace kestrel
