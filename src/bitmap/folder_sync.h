#pragma once
// Making a whole batch of new files durable at once: one sync of the file system that holds
// their folder, then of the folder itself, so that the renames that put the files in place
// reach the disk too.

#include <filesystem>

namespace kestrel {

// Throws KestrelError (DeviceIoError) when either sync fails, or the folder's kind of error
// when it cannot be opened.
void SyncFolderFileSystem(const std::filesystem::path& folder);

}  // namespace kestrel
