#pragma once
// Where the programs find the files they ship with: the game profiles (Sprites.ini) and the
// readme. A build runs from its own folder, an installed program keeps them under
// ../share/kestrel, and a user may put a Sprites.ini of their own in their configuration folder.

#include <filesystem>
#include <vector>

namespace kestrel {

struct ProfilePlaces {
    std::filesystem::path named;          // --profile FILE; empty when not given
    std::filesystem::path configHome;     // the user's configuration folder; empty when unknown
    std::filesystem::path programFolder;  // the folder of the running program
};

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config; empty when neither is usable. Either argument may be null.
std::filesystem::path UserConfigHome(const char* xdgConfigHome, const char* home);

// The user's own Sprites.ini in the configuration folder; empty when that folder is unknown.
std::filesystem::path OwnProfilePath(const std::filesystem::path& configHome);

// A shipped file beside the program, then in the installed data folder, in that order.
std::vector<std::filesystem::path> ShippedFileCandidates(const std::filesystem::path& programFolder,
                                                         const std::filesystem::path& name);

struct FoundFile {
    std::filesystem::path path;
    bool exists = false;
};

// Sprites.ini: the named file, else the first that exists of the user's own
// (configHome/kestrel/Sprites.ini) and the shipped places. A profile named on the command line
// is taken as it is, present or not, so that a mistyped name is reported instead of quietly
// replaced by another file. When nothing exists, the place beside the program, exists false.
FoundFile FindProfile(const ProfilePlaces& places);
// The first shipped place that holds `name`; when none does, the first, exists false.
FoundFile FindShippedFile(const std::filesystem::path& programFolder,
                          const std::filesystem::path& name);

}  // namespace kestrel
