/*
 * Builds ordered lists of places for a shipped or user-supplied file and picks the first that
 * exists. The configuration folder is worked out from values passed in, and an empty path stands
 * for an unknown one throughout, which drops the user's own file from the search. A result with
 * exists false still carries a path, so the caller can say where the file was expected.
 */
#include "rom/profile_search.h"

#include "rom/ini_file.h"

namespace kestrel {
namespace {

FoundFile FirstExisting(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& candidate : candidates) {
        if (FileExists(candidate)) {
            return {candidate, true};
        }
    }
    return {candidates.empty() ? std::filesystem::path() : candidates.front(), false};
}

}  // namespace

// The null tests come first because a path cannot be built from a null pointer.
std::filesystem::path UserConfigHome(const char* xdgConfigHome, const char* home) {
    // The base directory rules ignore a relative value as if it were unset.
    if (xdgConfigHome != nullptr && std::filesystem::path(xdgConfigHome).is_absolute()) {
        return xdgConfigHome;
    }
    if (home != nullptr && std::filesystem::path(home).is_absolute()) {
        return std::filesystem::path(home) / ".config";
    }
    return {};
}

std::filesystem::path OwnProfilePath(const std::filesystem::path& configHome) {
    return configHome.empty() ? std::filesystem::path() : configHome / "kestrel" / "Sprites.ini";
}

std::vector<std::filesystem::path> ShippedFileCandidates(const std::filesystem::path& programFolder,
                                                         const std::filesystem::path& name) {
    // The ".." is resolved by text alone, without looking at the disk: /opt/app/bin gives
    // /opt/app/share/kestrel.
    return {programFolder / name,
            (programFolder / ".." / "share" / "kestrel" / name).lexically_normal()};
}

FoundFile FindProfile(const ProfilePlaces& places) {
    if (!places.named.empty()) {
        return {places.named, FileExists(places.named)};
    }
    std::vector<std::filesystem::path> candidates =
        ShippedFileCandidates(places.programFolder, "Sprites.ini");
    if (!places.configHome.empty()) {
        // The user's own file goes to the front so that it wins over both shipped places.
        candidates.insert(candidates.begin(), OwnProfilePath(places.configHome));
    }
    const FoundFile found = FirstExisting(candidates);
    // FirstExisting would fall back to the first candidate, which may be the user's own file; this
    // names the place beside the program instead.
    return found.exists ? found : FoundFile{places.programFolder / "Sprites.ini", false};
}

FoundFile FindShippedFile(const std::filesystem::path& programFolder,
                          const std::filesystem::path& name) {
    return FirstExisting(ShippedFileCandidates(programFolder, name));
}

}  // namespace kestrel
