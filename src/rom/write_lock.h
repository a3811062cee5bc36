#pragma once
// One writer at a time. Every write into a ROM holds an exclusive advisory lock on the ROM file
// itself from before its journal is written until the journal is deleted, and the recovery of a
// journal takes it before it looks, so that opening a ROM never rolls back a write that is still
// going on. The lock belongs to the open descriptor: closing it, or the end of the process (a
// crash included), releases it. Nothing holds it between writes.

#include <chrono>
#include <string>

#include "rom/file_operations.h"

namespace kestrel {

// Takes the lock on `fd`, trying again every few milliseconds for up to `wait`. False when
// another process still holds it then. Throws KestrelError (the kind of its errno, `what` as
// detail) when the file system cannot lock the file at all.
bool LockForWriting(const FileOperations& files, int fd, std::chrono::milliseconds wait,
                    const std::string& what);

}  // namespace kestrel
