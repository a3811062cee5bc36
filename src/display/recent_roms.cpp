/*
 * Keeps a newest-first list of paths; Add does the normalising, the removal of repeats and the
 * cutting, and the constructor feeds the kept paths through it.
 */
#include "display/recent_roms.h"

#include <algorithm>

#include "rom/ini_file.h"

namespace kestrel {

RecentRoms::RecentRoms(const std::vector<std::filesystem::path>& kept) {
    // Added oldest first, so that the newest ends up in front.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (!it->empty()) {
            Add(*it);
        }
    }
}

void RecentRoms::Add(const std::filesystem::path& rom) {
    // Purely lexical, so "a/./b" and "a/b" become one entry without touching the disk.
    const std::filesystem::path normal = rom.lexically_normal();
    std::erase(paths_, normal);
    paths_.insert(paths_.begin(), normal);
    if (paths_.size() > kCapacity) {
        paths_.resize(kCapacity);
    }
}

std::vector<RecentRoms::Entry> RecentRoms::Entries() const {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        // Existence is looked up at each call, not stored.
        entries.push_back({static_cast<int>(i) + 1, paths_[i], FileExists(paths_[i])});
    }
    return entries;
}

}  // namespace kestrel
