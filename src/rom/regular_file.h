#pragma once
// Inputs that must be plain files: an image, a profile, a file of an import folder. A FIFO
// would block the reader for ever and a folder or device holds no file's bytes, so each is
// refused with what it is.

#include <filesystem>
#include <string>

namespace kestrel {

// Empty when `path` leads (through any symbolic links) to a regular file or to nothing at all;
// else what it is instead: "is a folder", "is a FIFO", "is a device", "is a socket", or "is a
// symbolic link that cannot be followed" (a loop, or a name too long to resolve).
std::string NotRegularReason(const std::filesystem::path& path);

}  // namespace kestrel
