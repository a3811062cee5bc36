/*
 * Turns a planned edit into a guarded write. Add pairs each new range with the bytes the view
 * shows under it; CommitRomEdit refuses overlaps, copies the ranges into the writer's form and
 * passes CheckUnderHandle as the callback that WriteRomRanges runs once the file is open and
 * locked, before a byte of it changes. CommitSessionEdit wraps this for the open ROM and keeps the
 * session's view and stamp in step.
 */
#include "rom/rom_edit.h"

#include <algorithm>
#include <string>

#include "rom/bounded_file.h"
#include "rom/error.h"
#include "rom/rom_session.h"

namespace kestrel {

namespace {

std::string RangeText(std::int64_t offset, std::size_t length) {
    return std::to_string(length) + " bytes at offset " + std::to_string(offset);
}

// After sorting by offset it is enough to compare neighbours: if each range ends at or before the
// start of the next, no two share a byte. 16 bytes at 256 end at 272, so a range at 272 passes and
// one at 271 is refused. Empty ranges are left out because they cover nothing.
void RefuseOverlaps(const RomEdit& edit) {
    std::vector<const EditRange*> byOffset;
    for (const EditRange& r : edit.ranges) {
        if (!r.bytes.empty()) {
            byOffset.push_back(&r);
        }
    }
    std::ranges::sort(byOffset, {}, &EditRange::offset);
    for (std::size_t i = 1; i < byOffset.size(); ++i) {
        const EditRange& a = *byOffset[i - 1];
        const EditRange& b = *byOffset[i];
        if (b.offset < a.offset + static_cast<std::int64_t>(a.bytes.size())) {
            throw KestrelError(ErrorKind::OverlappingRanges,
                               RangeText(a.offset, a.bytes.size()) + " and " +
                                   RangeText(b.offset, b.bytes.size()));
        }
    }
}

// Runs under the writer's handle: what the command saw must still be there.
void CheckUnderHandle(const RomEdit& edit, const std::filesystem::path& rom,
                      const FileOperations& files, int fd, const FileStamp& now,
                      std::vector<RomRange>& ranges) {
    // Size and time are not compared, so a change elsewhere in the same file does not stop the
    // edit; without a read stamp the bytes alone decide.
    if (edit.readStamp &&
        (edit.readStamp->device != now.device || edit.readStamp->inode != now.inode)) {
        throw KestrelError(ErrorKind::RomChangedMeanwhile, rom.string() + " is another file now");
    }
    std::vector<RomRange> kept;
    std::vector<std::uint8_t> there;
    for (std::size_t i = 0; i < edit.ranges.size(); ++i) {
        const EditRange& r = edit.ranges[i];
        there.resize(r.expected.size());
        ReadAllAt(files, fd, there, r.offset, rom.string());
        if (there != r.expected) {
            if (r.onlyWhereExpected) {
                continue;
            }
            throw KestrelError(ErrorKind::RomChangedMeanwhile,
                               RangeText(r.offset, r.bytes.size()) + " differ from what was read");
        }
        // `ranges` arrives in the order of `edit.ranges`, so one index serves both; a dropped
        // range is simply not moved across.
        kept.push_back(std::move(ranges[i]));
    }
    ranges = std::move(kept);
}

}  // namespace

void RomEdit::Add(const RomView& view, std::int64_t offset, std::vector<std::uint8_t> bytes) {
    const auto length = static_cast<std::int64_t>(bytes.size());
    if (!view.Contains(offset, length)) {
        throw KestrelError(ErrorKind::OffsetOutsideFile,
                           "The target range of " + RangeText(offset, bytes.size()) +
                               " does not lie inside the ROM file of " +
                               std::to_string(view.Size()) + " bytes.");
    }
    EditRange range{offset, std::move(bytes), {}, false};
    range.expected.resize(range.bytes.size());
    view.Read(offset, range.expected);
    // Two non-empty ranges with the same offset but different bytes are not equal: both stay, and
    // RefuseOverlaps later rejects the edit.
    if (std::ranges::find(ranges, range) == ranges.end()) {
        ranges.push_back(std::move(range));
    }
}

FileStamp CommitRomEdit(const std::filesystem::path& rom, const RomEdit& edit,
                        const WritePolicy& policy) {
    RefuseOverlaps(edit);
    if (edit.Empty()) {
        return StampOf(rom).value_or(FileStamp{});
    }
    MakeWritableByOwner(rom);
    std::vector<RomRange> ranges;
    ranges.reserve(edit.ranges.size());
    for (const EditRange& r : edit.ranges) {
        ranges.push_back({r.offset, r.bytes});
    }
    return WriteRomRanges(
        rom, ranges, policy,
        [&](const FileOperations& files, int fd, const FileStamp& now,
            std::vector<RomRange>& list) { CheckUnderHandle(edit, rom, files, fd, now, list); });
}

void CommitSessionEdit(RomSession& session, const RomEdit& edit) {
    if (edit.Empty()) {
        return;
    }
    // Before the write, so that a failed one leaves no cached view either.
    session.romView.Drop();
    try {
        session.romStamp = CommitRomEdit(session.rom.strCurrentROM, edit, session.writes);
    } catch (const KestrelError& error) {
        if (error.Kind() == ErrorKind::RomChangedMeanwhile) {
            session.romStamp.reset();
        }
        throw;
    }
}

}  // namespace kestrel
