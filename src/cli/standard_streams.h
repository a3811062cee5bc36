#pragma once
// "-" as an image file: standard input for the imports, standard output for the exports. The
// image passes through a file in a folder of the command's own, so that the export and the
// import run exactly as for a named file: a pipe can be read only once, and the import reads
// its file more than once.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "bitmap/image_format.h"
#include "cli/commands.h"
#include "rom/message.h"
#include "rom/replacement_file.h"

namespace kestrel::cli {

inline bool IsStandardStream(const std::string& word) {
    return word == "-";
}

// How the messages name the streams.
inline constexpr const char* kStandardInput = "standard input";
inline constexpr const char* kStandardOutput = "standard output";

class StreamedImage {
  public:
    StreamedImage();
    ~StreamedImage();
    StreamedImage(const StreamedImage&) = delete;
    StreamedImage& operator=(const StreamedImage&) = delete;

    // Where the image of `type` is kept; nothing when no folder could be made.
    std::optional<std::filesystem::path> File(ImageFileType type) const;
    // Standard input, up to one byte more than the largest image the import reads, copied into
    // the folder, named as a PNG when it starts with the PNG signature, else as a bitmap.
    // Nothing when it could not be kept.
    std::optional<std::filesystem::path> FromInput(std::istream& in) const;
    // The whole file on `out`; false when it could not be read or written.
    static bool ToOutput(const std::filesystem::path& file, std::ostream& out);

  private:
    std::filesystem::path folder_;  // empty when it could not be made
};

// Runs `write` on `target`, or for "-" on a file of the command's own whose bytes then go to
// standard output; `write` gets how durable its file must be. The exit status when it did not
// succeed, its message printed.
using ImageWriter =
    std::function<std::optional<Message>(const std::filesystem::path& file, Durability)>;
std::optional<int> WriteImage(const Context& ctx, const std::string& target, ImageFileType type,
                              const ImageWriter& write);

// The image file an import reads, and its name for the messages.
struct ImageInput {
    std::filesystem::path file;
    std::string name;
};
// `word` itself, or for "-" standard input kept in `streamed`; nothing when that failed.
std::optional<ImageInput> InputImage(std::istream& in, const StreamedImage& streamed,
                                     const std::string& word);

}  // namespace kestrel::cli
