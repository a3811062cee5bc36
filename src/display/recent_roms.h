#pragma once
// File > Recent ROMs without the window: the last ROMs opened, newest first, each once.

#include <filesystem>
#include <vector>

namespace kestrel {

class RecentRoms {
  public:
    static constexpr std::size_t kCapacity = 8;

    // The list as it was kept; empty paths and repeats are dropped, and it is cut to capacity.
    explicit RecentRoms(const std::vector<std::filesystem::path>& kept = {});

    // A ROM that opened: first in the list, and nowhere else in it.
    void Add(const std::filesystem::path& rom);
    void Clear() { paths_.clear(); }
    const std::vector<std::filesystem::path>& Paths() const { return paths_; }

    struct Entry {
        int number;  // the access number, 1 to 8
        std::filesystem::path path;
        bool exists;  // a ROM that is gone is shown, but cannot be chosen
    };
    std::vector<Entry> Entries() const;

  private:
    std::vector<std::filesystem::path> paths_;
};

}  // namespace kestrel
