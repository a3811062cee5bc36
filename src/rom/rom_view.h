#pragma once
// The bytes of a ROM file as one command sees them: read from the file once, kept in memory,
// handed out under the same bounds as a BoundedFile. The file is read in blocks, each on its
// first use, so a command that looks at one frame of a 32 MiB ROM reads a few blocks of it, and
// one that visits every frame reads each block once. Reads may come from several threads.
//
// A file that another program truncates while the view is in use gives ReadPastEnd for the
// blocks not yet read; nothing is mapped, so there is nothing to fault on.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "rom/bounded_file.h"
#include "rom/file_stamp.h"

namespace kestrel {

class RomView {
  public:
    // Opens the file; throws KestrelError as BoundedFile's read-only open does.
    explicit RomView(const std::filesystem::path& path);
    RomView(const RomView&) = delete;
    RomView& operator=(const RomView&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The file as it was when the view was made.
    const FileStamp& Stamp() const { return stamp_; }
    std::int64_t Size() const { return file_.Size(); }

    // True when [offset, offset + length) lies inside the file.
    bool Contains(std::int64_t offset, std::int64_t length) const;
    // Fills `out` from `offset`; OffsetOutsideFile for a negative offset, ReadPastEnd when the
    // range passes the end of the file (or the file has become shorter since the view was made).
    void Read(std::int64_t offset, std::span<std::uint8_t> out) const;
    std::uint8_t ReadByte(std::int64_t offset) const;

  private:
    const std::uint8_t* Block(std::size_t index) const;

    std::filesystem::path path_;
    BoundedFile file_;
    FileStamp stamp_;
    mutable std::mutex filling_;
    mutable std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    mutable std::vector<std::atomic<bool>> loaded_;
};

// The view of the open ROM, kept between commands while the file on disk stays as it was: its
// identity, size and modification time are compared before each use, and a changed file is read
// anew. At most one view is held.
class RomViewCache {
  public:
    // The view of `path` as the file is now. Throws KestrelError when it cannot be opened.
    std::shared_ptr<const RomView> For(const std::filesystem::path& path);
    // The view handed out last, without looking at the disk again: for the rest of one command.
    std::shared_ptr<const RomView> Current() const { return view_; }
    // Every write to the ROM drops the view, so no read after it sees the bytes from before.
    void Drop();

  private:
    std::shared_ptr<const RomView> view_;
    // A file modified just before its view was made may be modified again within the same
    // tick of the file system's clock, leaving the stamp as it was; such a view is not kept.
    bool settled_ = false;
};

}  // namespace kestrel
