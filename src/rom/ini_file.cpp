/*
 * Looks up single values in INI text and reads the file that holds it. The lookup is one forward
 * pass with no index kept, so a caller with several keys reads the text once and searches it again
 * for each. Failures to read collapse into empty text; ProfileFileProblem examines the file again
 * on its own to tell them apart.
 */
#include "rom/ini_file.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/regular_file.h"

namespace kestrel {

namespace {

// A '\r' counts as blank, so CR LF lines lose the rest of their ending here after the split at
// '\n'.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // tolower is undefined for negative char values, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::string FindIniValue(std::string_view iniText, std::string_view section, std::string_view key) {
    if (section.empty() || key.empty()) {
        return {};
    }
    // Editors on Windows like to start the file with a UTF-8 byte-order mark.
    if (iniText.starts_with("\xEF\xBB\xBF")) {
        iniText.remove_prefix(3);
    }
    bool inSection = false;
    // Only the first section of a name counts, as with the Windows profile functions.
    bool sectionSeen = false;
    std::size_t start = 0;
    while (start < iniText.size()) {
        std::size_t end = iniText.find('\n', start);
        if (end == std::string_view::npos) {
            end = iniText.size();
        }
        const std::string_view line = Trim(iniText.substr(start, end - start));
        // Advances before any continue below. After a last line without '\n' this is size() + 1,
        // which still ends the loop.
        start = end + 1;
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // For "[AB]" close is 3, so two characters are taken; without a ']' the rest of the
            // line is the name.
            const std::string_view name = Trim(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            // Whatever its name, the next header ends the wanted section, so the key is absent.
            if (inSection) {
                return {};
            }
            inSection = !sectionSeen && SameName(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) {
            continue;
        }
        // Splits at the first '=', so a value may itself contain '='. The first matching key wins.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !SameName(Trim(line.substr(0, eq)), key)) {
            continue;
        }
        const std::string_view value = Trim(line.substr(eq + 1));
        return std::string(value.substr(0, kIniValueLimit));
    }
    return {};
}

std::string ReadIni(std::string_view section, std::string_view key,
                    const std::filesystem::path& file) {
    return FindIniValue(ReadIniText(file), section, key);
}

std::string ReadIniText(const std::filesystem::path& file) {
    try {
        const BoundedFile ini(file, BoundedFile::Mode::Read);
        // Checked before the buffer is allocated, so an oversized file costs no memory.
        if (ini.Size() > kIniFileLimit) {
            return {};
        }
        std::string text(static_cast<std::size_t>(ini.Size()), '\0');
        ini.Read(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
        return text;
    } catch (const KestrelError&) {
        return {};
    }
}

ProfileProblem ProfileFileProblem(const std::filesystem::path& file) {
    switch (NonRegularKindOf(file)) {
        case NonRegular::None:
            break;
        case NonRegular::Folder:
            return ProfileProblem::Folder;
        default:
            return ProfileProblem::NotAFile;
    }
    try {
        const BoundedFile ini(file, BoundedFile::Mode::Read);
        return ini.Size() > kIniFileLimit ? ProfileProblem::TooLarge : ProfileProblem::None;
    } catch (const KestrelError& error) {
        return error.Kind() == ErrorKind::FileNotFound ? ProfileProblem::Missing
                                                       : ProfileProblem::Unreadable;
    }
}

bool FileExists(const std::filesystem::path& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    // The error_code overload gives false on failure instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace kestrel
