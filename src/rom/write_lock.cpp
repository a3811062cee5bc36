/*
 * Polls a non-blocking exclusive lock until it is taken, the wait runs out or a real error occurs.
 */
#include "rom/write_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <thread>

#include "rom/error.h"

namespace kestrel {

bool LockForWriting(const FileOperations& files, int fd, std::chrono::milliseconds wait,
                    const std::string& what) {
    constexpr std::chrono::milliseconds kRetry{10};
    // The steady clock keeps the wait unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (files.Flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before another call can overwrite it. A signal's interruption is retried
        // at once, without a sleep.
        if (const int err = errno; err == EINTR) {
            continue;
        } else if (err != EWOULDBLOCK) {
            throw KestrelError(FileErrorKind(err), what);
        }
        // Tested after an attempt, so a wait of 0 still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kRetry);
    }
    return true;
}

}  // namespace kestrel
