#include "bitmap/image_file.h"

#include <string>

#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/regular_file.h"
#include "rom/replacement_file.h"

namespace kestrel {

namespace {

// Far beyond any frame's or sheet's image, which is at most a few megabytes even uncompressed.
constexpr std::int64_t kLargestImageFile = std::int64_t{64} << 20;

BoundedFile OpenImageFile(const std::filesystem::path& file) {
    try {
        return BoundedFile(file, BoundedFile::Mode::Read);
    } catch (const KestrelError&) {
        if (std::string refusal = NotRegularImageRefusal(file); !refusal.empty()) {
            throw KestrelError(ErrorKind::InvalidBitmap, std::move(refusal));
        }
        throw;
    }
}

// The file an export replaces: the end of any chain of symbolic links, so that the link stays
// a link. Throws NotARegularFile for a folder, FIFO or device there (a terminal or a pipe named
// as /dev/stdout among them, which the kernel resolves where a link's text cannot), which no
// export may replace by a file.
std::filesystem::path ExportTarget(const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    if (std::string reason = NotRegularReason(target); !reason.empty()) {
        throw KestrelError(ErrorKind::NotARegularFile, target.string() + " " + reason);
    }
    // The kernel's own limit, should the chain become a loop meanwhile.
    constexpr int kLongestChain = 40;
    fs::path resolved = target;
    std::error_code error;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(resolved, error)); ++hops) {
        const fs::path next = fs::read_symlink(resolved, error);
        if (error || hops == kLongestChain) {
            throw KestrelError(ErrorKind::NotARegularFile,
                               target.string() + " " + NonRegularText(NonRegular::Unfollowable));
        }
        resolved = next.is_absolute() ? next : resolved.parent_path() / next;
    }
    return resolved;
}

}  // namespace

std::string NotRegularImageRefusal(const std::filesystem::path& file) {
    const std::string reason = NotRegularReason(file);
    return reason.empty() ? reason : file.string() + " " + reason + ", not a regular file.";
}

std::vector<std::uint8_t> ReadImageFile(const std::filesystem::path& file) {
    const BoundedFile in = OpenImageFile(file);
    if (in.Size() > kLargestImageFile) {
        throw KestrelError(ErrorKind::InvalidBitmap,
                           "The file is " + std::to_string(in.Size()) +
                               " bytes long; no image of a frame or a sheet is larger than " +
                               std::to_string(kLargestImageFile) + " bytes.");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Size()));
    in.Read(0, bytes);
    return bytes;
}

void WriteImageFile(const std::filesystem::path& target, const std::filesystem::path& romPath,
                    std::span<const std::uint8_t> bytes, const FileOperations& files,
                    Durability durability) {
    // Replacing an existing file without asking is the export's way, but an image put in the
    // place of the open ROM would destroy the user's work. Only a file that exists can be the
    // ROM: a new name costs no look-up, which would queue on the folder's lock in a batch.
    const auto refuseTheRom = [&] {
        std::error_code sameFile;
        if (std::filesystem::equivalent(target, romPath, sameFile)) {
            throw KestrelError(ErrorKind::TargetIsTheRom, target.string());
        }
    };
    try {
        ReplacementFile out(ExportTarget(target), files);
        out.Write(bytes);
        out.Commit(durability, refuseTheRom);
    } catch (const KestrelError&) {
        // Whatever else failed, pointing at the ROM is what the user needs to hear.
        refuseTheRom();
        throw;
    }
}

}  // namespace kestrel
