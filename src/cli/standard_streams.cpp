/*
 * Lets exports and imports treat "-" like a named file by way of a temporary folder that a
 * StreamedImage owns. On the way out WriteImage has the writer fill a file there and copies its
 * bytes to the stream; on the way in InputImage stores the stream there and returns the file's
 * path. That path is good only while the StreamedImage lives, because its destructor removes the
 * folder with its contents.
 */
#include "cli/standard_streams.h"

#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/image_file.h"
#include "bitmap/image_formats.h"
#include "cli/command_support.h"
#include "rom/error.h"

namespace kestrel::cli {

StreamedImage::StreamedImage() {
    std::error_code ec;
    // mkdtemp replaces the six X in place, so the path has to sit in a writable buffer.
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "kestrel-cli-XXXXXX").string();
    // mkdtemp makes the folder readable by its owner only, under a name no one else holds.
    if (!ec && ::mkdtemp(pattern.data()) != nullptr) {
        folder_ = pattern;
    }
}

StreamedImage::~StreamedImage() {
    if (!folder_.empty()) {
        // With an error_code a failed removal is not thrown, which a destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

std::optional<std::filesystem::path> StreamedImage::File(ImageFileType type) const {
    if (folder_.empty()) {
        return std::nullopt;
    }
    return folder_ / ("image" + std::string(FormatOf(type).Description().extensions.front()));
}

std::optional<std::filesystem::path> StreamedImage::FromInput(std::istream& in) const {
    // Past the largest image the import's own refusal of the size tells the user what is wrong.
    std::string bytes;
    std::vector<char> block(std::size_t{1} << 16);
    // The limit is tested between blocks of 65536 bytes, so what is kept can pass it by up to one
    // block.
    while (in && bytes.size() <= static_cast<std::size_t>(kLargestImageFile)) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The last read usually comes up short and sets failbit, but gcount still tells how many
        // bytes arrived.
        bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Only bad() counts as an error, since the plain end of the input sets failbit too.
    if (in.bad()) {
        return std::nullopt;
    }
    const auto file = File(FormatOfBytes(bytes).Description().type);
    if (!file) {
        return std::nullopt;
    }
    std::ofstream copy(*file, std::ios::binary);
    copy.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the stream is tested, so that a failure to write out the buffered bytes is
    // noticed as well.
    copy.close();
    return copy ? file : std::nullopt;
}

bool StreamedImage::ToOutput(const std::filesystem::path& file, std::ostream& out) {
    try {
        const std::vector<std::uint8_t> bytes = ReadImageFile(file);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        return static_cast<bool>(out);
    } catch (const KestrelError&) {
        return false;
    }
}

std::optional<int> WriteImage(const Context& ctx, const std::string& target, ImageFileType type,
                              const ImageWriter& write) {
    if (!IsStandardStream(target)) {
        if (const auto message = write(target, Durability::SyncedEach)) {
            return Fail(ctx, target, message->text);
        }
        return std::nullopt;
    }
    // Has to outlive the ToOutput call below, which reads the file back from its folder.
    const StreamedImage streamed;
    const auto file = streamed.File(type);
    if (!file) {
        return Fail(ctx, kStandardOutput, "no folder for the image on its way out");
    }
    // The file only carries the bytes to the stream: nothing needs it on the disk.
    if (const auto message = write(*file, Durability::SyncedByCaller)) {
        return Fail(ctx, kStandardOutput, message->text);
    }
    if (!StreamedImage::ToOutput(*file, ctx.out)) {
        return Fail(ctx, kStandardOutput, "the image could not be written");
    }
    return std::nullopt;
}

std::optional<ImageInput> InputImage(std::istream& in, const StreamedImage& streamed,
                                     const std::string& word) {
    if (!IsStandardStream(word)) {
        return ImageInput{word, word};
    }
    if (const auto file = streamed.FromInput(in)) {
        return ImageInput{*file, kStandardInput};
    }
    return std::nullopt;
}

}  // namespace kestrel::cli
