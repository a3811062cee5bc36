/*
 * Serves reads from 64 KiB blocks filled from the file on demand. Read checks the bounds, splits
 * the range at block borders and copies from what Block returns; Block fills under a mutex and
 * publishes through an atomic flag, so later reads of that block take no lock. RomViewCache reuses
 * a view only if its path and stamp still match and it was settled when made.
 */
#include "rom/rom_view.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "rom/error.h"

namespace kestrel {

namespace {

constexpr std::int64_t kBlockSize = 64 * 1024;

// Coarser than any file system's timestamps (FAT keeps two seconds).
constexpr std::int64_t kSettledNs = 2'000'000'000;

// Rounds up: 65537 bytes need two blocks, 65536 one, an empty file none.
std::size_t BlockCount(std::int64_t size) {
    return static_cast<std::size_t>((size + kBlockSize - 1) / kBlockSize);
}

FileStamp StampOfOpen(const BoundedFile& file, const std::filesystem::path& path) {
    if (const auto stamp = file.Stamp()) {
        return *stamp;
    }
    throw KestrelError(ErrorKind::FileAccessError, path.string());
}

bool Settled(const FileStamp& stamp) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - stamp.modifiedNs >=
           kSettledNs;
}

}  // namespace

// The initialisers run in the order the members are declared, so file_ is open before the stamp
// and the block counts are taken from it.
RomView::RomView(const std::filesystem::path& path)
    : path_(path),
      file_(path, BoundedFile::Mode::Read),
      stamp_(StampOfOpen(file_, path)),
      blocks_(BlockCount(file_.Size())),
      loaded_(BlockCount(file_.Size())) {}

bool RomView::Contains(std::int64_t offset, std::int64_t length) const {
    return file_.Contains(offset, length);
}

void RomView::Read(std::int64_t offset, std::span<std::uint8_t> out) const {
    file_.CheckRead(offset, static_cast<std::int64_t>(out.size()));
    std::size_t done = 0;
    while (done < out.size()) {
        const std::int64_t at = offset + static_cast<std::int64_t>(done);
        // Ten bytes from 65530 take two rounds: 6 up to the border at 65536, then 4 from the next
        // block.
        const std::int64_t within = at % kBlockSize;
        const std::int64_t blockEnd = std::min(at - within + kBlockSize, Size());
        const std::size_t count =
            std::min(out.size() - done, static_cast<std::size_t>(blockEnd - at));
        std::memcpy(out.data() + done, Block(static_cast<std::size_t>(at / kBlockSize)) + within,
                    count);
        done += count;
    }
}

std::uint8_t RomView::ReadByte(std::int64_t offset) const {
    std::uint8_t b = 0;
    Read(offset, std::span(&b, 1));
    return b;
}

const std::uint8_t* RomView::Block(std::size_t index) const {
    if (!loaded_[index].load(std::memory_order_acquire)) {
        const std::lock_guard lock(filling_);
        if (!loaded_[index].load(std::memory_order_relaxed)) {
            const std::int64_t start = static_cast<std::int64_t>(index) * kBlockSize;
            const auto length = static_cast<std::size_t>(std::min(kBlockSize, Size() - start));
            auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(length);
            file_.Read(start, std::span(bytes.get(), length));
            blocks_[index] = std::move(bytes);
            // Set last: the release store pairs with the acquire load above, so a thread that sees
            // the flag also sees the bytes. A file read that throws leaves it unset, and the next
            // call tries again.
            loaded_[index].store(true, std::memory_order_release);
        }
    }
    return blocks_[index].get();
}

std::shared_ptr<const RomView> RomViewCache::For(const std::filesystem::path& path) {
    if (view_ && settled_ && view_->Path() == path && StampOf(path) == view_->Stamp()) {
        return view_;
    }
    // Let go first, so that a failed open leaves no stale view for Current.
    view_.reset();
    view_ = std::make_shared<const RomView>(path);
    settled_ = Settled(view_->Stamp());
    return view_;
}

void RomViewCache::Drop() {
    view_.reset();
    settled_ = false;
}

}  // namespace kestrel
