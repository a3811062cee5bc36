#include "bitmap/image_file.h"

#include <string>

#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/replacement_file.h"

namespace kestrel {

namespace {

// Far beyond any frame's or sheet's image, which is at most a few megabytes even uncompressed.
constexpr std::int64_t kLargestImageFile = std::int64_t{64} << 20;

}  // namespace

std::vector<std::uint8_t> ReadImageFile(const std::filesystem::path& file) {
    const BoundedFile in(file, BoundedFile::Mode::Read);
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
    // place of the open ROM would destroy the user's work.
    std::error_code sameFile;
    if (std::filesystem::equivalent(target, romPath, sameFile)) {
        throw KestrelError(ErrorKind::TargetIsTheRom, target.string());
    }
    ReplacementFile out(target, files);
    out.Write(bytes);
    out.Commit(durability);
}

}  // namespace kestrel
