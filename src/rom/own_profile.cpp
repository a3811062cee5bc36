/*
 * Builds the whole new profile text in memory, from the user's own file or else a copy of the one
 * in use, adds the section at its end and writes the result through ReplacementFile. The old text
 * is read before the folder is created, so a failed read changes nothing on disk.
 */
#include "rom/own_profile.h"

#include <span>

#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/ini_file.h"
#include "rom/replacement_file.h"

namespace kestrel {

namespace {

std::string WholeText(const std::filesystem::path& file) {
    const BoundedFile ini(file, BoundedFile::Mode::Read);
    if (ini.Size() > kIniFileLimit) {
        throw KestrelError(ErrorKind::FileAccessError, file.string());
    }
    std::string text(static_cast<std::size_t>(ini.Size()), '\0');
    ini.Read(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    return text;
}

}  // namespace

void AddToOwnProfile(const std::filesystem::path& own, const std::filesystem::path& inUse,
                     const std::string& section) {
    std::string text;
    if (FileExists(own)) {
        text = WholeText(own);
    } else if (FileExists(inUse) && inUse != own) {
        text = WholeText(inUse);
    }
    // A blank line parts the sections: text that ends in a newline gets one more, other text gets
    // two, and empty text gets none.
    if (!text.empty()) {
        text += text.ends_with('\n') ? "\n" : "\n\n";
    }
    text += section;
    std::error_code ec;
    std::filesystem::create_directories(own.parent_path(), ec);
    if (ec) {
        throw KestrelError(FileErrorKind(ec.value()), own.parent_path().string());
    }
    ReplacementFile file(own);
    file.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    file.Commit();
}

}  // namespace kestrel
