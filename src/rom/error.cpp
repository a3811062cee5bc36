/*
 * Carries a failure from an errno to the words the user reads. Low-level code picks a kind, for
 * file calls through FileErrorKind, and throws it as a KestrelError with an optional detail.
 * Describe is the single source of the fixed words, so the exception's what() text and the
 * procedure messages agree. The message builders run on a caught error and only format it; they
 * read the number and description from the error and leave its state alone.
 */
#include "rom/error.h"

#include <cerrno>

#include "rom/string_table.h"

namespace kestrel {

// An errno outside the listed groups becomes FileAccessError, which the transfer code in turn
// reads as "nothing specific known" and replaces with its own kind. A new case here therefore also
// changes what failed reads and writes report. ENOTDIR counts as not found because a part of the
// path that is no folder cannot lead to the file.
ErrorKind FileErrorKind(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return ErrorKind::FileNotFound;
        case EACCES:
        case EPERM:
            return ErrorKind::PermissionDenied;
        case EROFS:
            return ErrorKind::ReadOnlyFileSystem;
        case ENOSPC:
        case EDQUOT:
            return ErrorKind::NoSpace;
        case EIO:
            return ErrorKind::DeviceIoError;
        default:
            return ErrorKind::FileAccessError;
    }
}

// The views point at string literals, so they stay valid after the error is gone. The switch has
// no default, which lets a compiler warn when a new kind lacks its words; the return below it
// serves an integer cast to a kind that has no enumerator.
std::string_view Describe(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Overflow:
            return "Overflow";
        case ErrorKind::OutOfMemory:
            return "Out of memory";
        case ErrorKind::TypeMismatch:
            return "Type mismatch";
        case ErrorKind::FileNotFound:
            return "File not found";
        case ErrorKind::DeviceIoError:
            return "Device I/O error";
        case ErrorKind::WriteFailed:
            return "Write failed";
        case ErrorKind::ReadPastEnd:
            return "Input past end of file";
        case ErrorKind::OffsetOutsideFile:
            return "Offset outside the file";
        case ErrorKind::PermissionDenied:
            return "Permission denied";
        case ErrorKind::FileAccessError:
            return "Path/File access error";
        case ErrorKind::InvalidSpriteSize:
            return "Invalid sprite size";
        case ErrorKind::NoFrameDecoded:
            return "No frame decoded";
        case ErrorKind::FrameHasNoTiles:
            return "Frame has no tiles";
        case ErrorKind::TargetIsTheRom:
            return "The target is the ROM file itself";
        case ErrorKind::OriginalCopyFailed:
            return "The original copy of the ROM could not be made";
        case ErrorKind::JournalPending:
            return "The rollback journal of an unfinished write lies beside the ROM";
        case ErrorKind::JournalWriteFailed:
            return "The rollback journal could not be written";
        case ErrorKind::RestoreFailed:
            return "The earlier bytes could not be put back; the journal keeps them";
        case ErrorKind::AnotherWriter:
            return "Another program is writing this ROM";
        case ErrorKind::OriginalUnusable:
            return "The kept original is not usable";
        case ErrorKind::NoSpace:
            return "No space left on the device";
        case ErrorKind::ReadOnlyFileSystem:
            return "The file system is read-only";
        case ErrorKind::GameIdOutsideTable:
            return "Game ID outside the sprite pointer table";
        case ErrorKind::RomChangedMeanwhile:
            return "The ROM file has been changed by another program since Kestrel read it";
        case ErrorKind::OverlappingRanges:
            return "Two ranges of one write overlap";
        case ErrorKind::InvalidBitmap:
            return "Invalid bitmap";
        case ErrorKind::NotARegularFile:
            return "The target is not a regular file";
    }
    return "Unknown error";
}

KestrelError::KestrelError(ErrorKind kind) : KestrelError(kind, {}) {}

// The base class is initialised first, so `detail` is still whole when the what() text is built
// and is moved into the member only afterwards. ReadPastEnd with the detail "a.gba" gives "Input
// past end of file: a.gba"; an empty detail adds no colon.
KestrelError::KestrelError(ErrorKind kind, std::string detail)
    : std::runtime_error(std::string(Describe(kind)) + (detail.empty() ? "" : ": " + detail)),
      kind_(kind),
      detail_(std::move(detail)) {}

std::string ProcedureFailureMessage(const KestrelError& error, std::string_view procedure,
                                    std::string_view module) {
    // Built from the number and the description rather than from what(), which would bring the
    // detail into the message.
    return "Error " + std::to_string(error.Number()) + " (" + std::string(error.Description()) +
           ") in procedure " + std::string(procedure) + " of " + std::string(module);
}

std::string WriteFailureMessage(const KestrelError& error, std::string_view procedure) {
    std::string text = ProcedureFailureMessage(error, procedure);
    if (error.Kind() == ErrorKind::OriginalUnusable) {
        // Appended after the complete message, so the first line has the same form as for other
        // kinds.
        text += std::string(kCrLf) + error.Detail();
    }
    return text;
}

}  // namespace kestrel
