#pragma once
// One ROM edit: every byte range a command changes, each with the bytes it expects under it,
// and the file the command read them from. Every writer builds one and hands it to CommitRomEdit,
// which writes it through WriteRomRanges only when the file still holds what the command saw.
//
// Under the writer's own handle, in order: the ROM is still the file that was read (device and
// inode), every range lies inside it, no two ranges overlap, and every range's expected bytes
// are there. A range marked `onlyWhereExpected` is dropped instead of refused when its bytes
// differ (the second copy of sprite 89, written only where it really is). Any other difference
// means another program changed the file: RomChangedMeanwhile, nothing written.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "rom/file_stamp.h"
#include "rom/rom_view.h"
#include "rom/rom_writer.h"

namespace kestrel {

struct RomSession;

struct EditRange {
    std::int64_t offset = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> expected;  // as many bytes as `bytes`
    bool onlyWhereExpected = false;

    bool operator==(const EditRange&) const = default;
};

struct RomEdit {
    std::vector<EditRange> ranges;
    std::optional<FileStamp> readStamp;  // the file the expected bytes came from

    // An edit planned from `view`: its stamp becomes the read stamp.
    explicit RomEdit(const RomView& view) : readStamp(view.Stamp()) {}
    RomEdit() = default;

    // `bytes` at `offset`, expecting what `view` holds there. A range equal to one already in
    // the edit is not added twice (frames that share tiles). OffsetOutsideFile when the range
    // does not lie inside the file.
    void Add(const RomView& view, std::int64_t offset, std::vector<std::uint8_t> bytes);
    bool Empty() const { return ranges.empty(); }
};

// Clears a read-only mark, then writes the edit as described above. Throws KestrelError:
// RomChangedMeanwhile, OverlappingRanges, or whatever WriteRomRanges throws. Returns the
// file's stamp once the write is on disk; for an empty edit nothing is written.
FileStamp CommitRomEdit(const std::filesystem::path& rom, const RomEdit& edit,
                        const WritePolicy& policy);

// CommitRomEdit into the session's ROM, then the session's stamp and view follow the file: the
// new stamp after a write, no stamp after a refusal for a changed file (so that the next check
// finds it changed and asks), no view either way. An empty edit changes nothing.
void CommitSessionEdit(RomSession& session, const RomEdit& edit);

}  // namespace kestrel
