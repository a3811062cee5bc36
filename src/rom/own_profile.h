#pragma once
// Keeping a found profile section in the user's own Sprites.ini
// ($XDG_CONFIG_HOME/kestrel/Sprites.ini), the one profile file Kestrel ever writes.

#include <filesystem>
#include <string>

namespace kestrel {

// Appends `section` to the user's own profile `own`. A missing file is created, together with
// its folder, starting with the text of the profile in use (`inUse`, when it is another file
// that exists): the user's own file is looked for first, so a file holding only the new section
// would hide every other game's section from the next start. The new text replaces the file
// only once it is complete. Throws KestrelError; the file is then as it was.
void AddToOwnProfile(const std::filesystem::path& own, const std::filesystem::path& inUse,
                     const std::string& section);

}  // namespace kestrel
