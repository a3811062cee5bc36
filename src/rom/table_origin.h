#pragma once
// Where the open game's tables were taken from: the profile's offsets, the words of the game's
// code that the profile names (a hack moves a table and changes that word), or the tables'
// shapes in a ROM the profile does not list.

#include <cstdint>

namespace kestrel {

enum class TableSource { Profile, FollowedReference, Structure };

struct TableOrigin {
    TableSource source = TableSource::Profile;
    // The section's offset; differs from the table's own only when the table moved.
    std::int32_t profileOffset = 0;
    std::int32_t reference = 0;  // the Ref key: file offset of the code word; 0 without one
    bool referenceHeld = true;   // false: that word names no table in the file
};

struct TableOrigins {
    TableOrigin spriteBank;
    TableOrigin spritePointers;
    TableOrigin palettes;
};

}  // namespace kestrel
