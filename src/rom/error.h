#pragma once
// The one error value of the program: a number and a description per kind of failure.
// Low-level code throws it; the operations that report failures under their own name catch it
// at their boundary and turn it into the program's message.

#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrel {

enum class ErrorKind : int {
    Overflow = 6,
    OutOfMemory = 7,
    TypeMismatch = 13,
    FileNotFound = 53,
    DeviceIoError = 57,
    WriteFailed = 61,
    ReadPastEnd = 62,
    OffsetOutsideFile = 63,
    PermissionDenied = 70,
    FileAccessError = 75,
    InvalidSpriteSize = 380,
    NoFrameDecoded = 381,
    FrameHasNoTiles = 382,
    TargetIsTheRom = 383,
    OriginalCopyFailed = 386,
    JournalPending = 387,
    JournalWriteFailed = 388,
    RestoreFailed = 389,
    AnotherWriter = 390,
    OriginalUnusable = 391,
    NoSpace = 392,
    ReadOnlyFileSystem = 393,
    GameIdOutsideTable = 405,
    RomChangedMeanwhile = 420,
    OverlappingRanges = 421,
    InvalidBitmap = 481,
    NotARegularFile = 482,
};

// The kind of a failed file call, from its errno.
ErrorKind FileErrorKind(int err);

// The fixed description of a kind, e.g. "Input past end of file".
std::string_view Describe(ErrorKind kind);

class KestrelError : public std::runtime_error {
  public:
    explicit KestrelError(ErrorKind kind);
    KestrelError(ErrorKind kind, std::string detail);

    ErrorKind Kind() const { return kind_; }
    int Number() const { return static_cast<int>(kind_); }
    std::string_view Description() const { return Describe(kind_); }
    // Extra words about this occurrence (a path, an offset); not part of the message form.
    const std::string& Detail() const { return detail_; }

  private:
    ErrorKind kind_;
    std::string detail_;
};

// "Error 62 (Input past end of file) in procedure LoadSpriteStructure of frmKestrel"; the
// bitmap routines name their own module.
std::string ProcedureFailureMessage(const KestrelError& error, std::string_view procedure,
                                    std::string_view module = "frmKestrel");
// The same for a write into the ROM. A kept original that does not count is the one failure the
// user must mend by hand: its name and what is wrong with it follow on a second line.
std::string WriteFailureMessage(const KestrelError& error, std::string_view procedure);

}  // namespace kestrel
