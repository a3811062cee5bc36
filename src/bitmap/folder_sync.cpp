#include "bitmap/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "rom/error.h"

namespace kestrel {

void SyncFolderFileSystem(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw KestrelError(FileErrorKind(errno), folder.string());
    }
    // A file system that cannot sync a folder (EINVAL) has nothing more to make durable.
    const bool synced = ::syncfs(fd) == 0 && (::fsync(fd) == 0 || errno == EINVAL);
    ::close(fd);
    if (!synced) {
        throw KestrelError(ErrorKind::DeviceIoError, folder.string());
    }
}

}  // namespace kestrel
