/*
 * Imports a folder of pictures, named by sprite and frame, into the ROM as one edit: a single
 * refusal keeps all of them from being written. ImportAll lists and sorts the files, turns each
 * into a Planned with its decoded bytes and its place in the ROM, compares plans that share a
 * palette or tiles, and only then commits. Refusals gather in the outcome instead of ending the
 * run at the first one. Plans point into the file list and the two maps point into the plans, so
 * neither vector may grow or be reordered once something points into it.
 */
#include "bitmap/batch_import.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>

#include "bitmap/bitmap_layout.h"
#include "bitmap/bitmap_messages.h"
#include "bitmap/image_formats.h"
#include "rom/error.h"
#include "rom/frame_place.h"
#include "rom/game_ids.h"
#include "rom/palette_users.h"
#include "rom/regular_file.h"
#include "rom/rom_edit.h"
#include "rom/rom_operations.h"
#include "rom/rom_view.h"

namespace kestrel {

namespace {

struct FrameFile {
    std::filesystem::path path;
    std::string name;
    std::int64_t index = 0;
    std::int64_t frame = 0;
};

// What a name in the folder is for the batch.
struct FolderName {
    // An Ignored name is passed over in silence, while a Refused one reaches the outcome and so
    // stops the whole batch.
    enum class Kind { Ignored, Frame, Refused } kind = Kind::Ignored;
    FrameFile file;
    std::string refusal;
};

// Plain decimal digits without sign or leading zero ("0" itself aside). A number past any
// game's limits saturates instead of wrapping, so that it is refused as out of range.
std::optional<std::int64_t> CanonicalNumber(std::string_view digits) {
    // One number has one accepted spelling: "0" and "12" pass, while an empty text, "05", "+5" and
    // "1 " do not.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos ||
        (digits.size() > 1 && digits[0] == '0')) {
        return std::nullopt;
    }
    constexpr std::int64_t kSaturated = std::int64_t{1} << 40;
    std::int64_t value = 0;
    for (const char digit : digits) {
        // Clamping at every digit keeps the intermediate value below about 1.1e13, so it cannot
        // overflow 64 bits however long the name is.
        value = std::min(kSaturated, value * 10 + (digit - '0'));
    }
    return value;
}

}  // namespace

std::optional<FrameName> ParseFrameName(std::string_view fileName) {
    const std::filesystem::path path{std::string(fileName)};
    if (FormatOfName(path) == nullptr) {
        return std::nullopt;
    }
    const std::string stem = path.stem().string();
    // Splits at the first bar: the stem 12_3 gives sprite 12, frame 3. For 12_3_4 the second half
    // is "3_4", which CanonicalNumber rejects, as it does the empty first half of _3.
    const std::size_t bar = stem.find('_');
    if (bar == std::string::npos) {
        return std::nullopt;
    }
    const auto index = CanonicalNumber(std::string_view(stem).substr(0, bar));
    const auto frame = CanonicalNumber(std::string_view(stem).substr(bar + 1));
    if (!index || !frame) {
        return std::nullopt;
    }
    return FrameName{*index, *frame};
}

namespace {

FolderName ClassifyEntry(const std::filesystem::directory_entry& entry) {
    FolderName result;
    // The name is judged before the file type, so a subfolder with an ordinary name is ignored,
    // but one named like a frame picture is refused.
    const auto parsed = ParseFrameName(entry.path().filename().string());
    if (!parsed) {
        return result;
    }
    result.file =
        FrameFile{entry.path(), entry.path().filename().string(), parsed->index, parsed->frame};
    if (std::string reason = NotRegularReason(entry.path()); !reason.empty()) {
        result.kind = FolderName::Kind::Refused;
        result.refusal = result.file.name + " " + reason + ", not a regular file.";
        return result;
    }
    result.kind = FolderName::Kind::Frame;
    return result;
}

// The frame files in sprite and frame order; the names refused before anything is read, in
// name order, into `refused`.
std::vector<FrameFile> ListFrameFiles(const std::filesystem::path& folder,
                                      std::vector<BatchImportOutcome::Refusal>& refused) {
    std::vector<FrameFile> files;
    std::vector<BatchImportOutcome::Refusal> notFiles;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        FolderName name = ClassifyEntry(entry);
        if (name.kind == FolderName::Kind::Frame) {
            files.push_back(std::move(name.file));
        } else if (name.kind == FolderName::Kind::Refused) {
            notFiles.push_back({name.file.name, std::move(name.refusal)});
        }
    }
    // directory_iterator promises no order. Sorting puts two files for one frame, which differ
    // only in their extension, next to each other, and the duplicate test in ImportAll looks no
    // further than the next entry. The name as last key keeps messages the same from run to run.
    std::sort(files.begin(), files.end(), [](const FrameFile& a, const FrameFile& b) {
        return std::tie(a.index, a.frame, a.name) < std::tie(b.index, b.frame, b.name);
    });
    std::sort(notFiles.begin(), notFiles.end(),
              [](const auto& a, const auto& b) { return a.file < b.file; });
    refused.insert(refused.end(), notFiles.begin(), notFiles.end());
    return files;
}

std::vector<std::uint8_t> RomBytes(const RomView& rom, std::int64_t offset, std::int64_t length) {
    // An empty result differs from any picture data, so a part whose place lies outside the ROM
    // counts as changed and is handed on to the edit.
    if (offset < 0 || !rom.Contains(offset, length)) {
        return {};  // compared unequal; the writer refuses the range
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    rom.Read(offset, bytes);
    return bytes;
}

// One checked file: what it would write.
struct Planned {
    const FrameFile* file = nullptr;
    FramePlace place;
    std::vector<std::uint8_t> tiles;            // the image part, when asked for
    bool tilesDiffer = false;                   // from the ROM's bytes now
    std::vector<std::uint8_t> colours;          // the palette part, when asked for
    bool conflicts = false;                     // with another file over a shared place
    std::optional<std::uint8_t> paletteNumber;  // the header's, as shown
    std::optional<std::uint8_t> slot;           // the header's place in the block, if there
};

// How many headers of the block, besides those of the batch's own files, name the palette
// number of each palette the batch changes.
std::vector<BatchImportOutcome::PaletteReach> ReachOfPalettes(
    RomSession& session, const std::vector<Planned>& plans,
    const std::vector<std::int32_t>& changedPalettes) {
    std::vector<BatchImportOutcome::PaletteReach> reach;
    for (const std::int32_t offset : changedPalettes) {
        // A set, because several files may come through the same header, which is one user. With 5
        // users of a number and 2 own slots, a reach of 3 is reported; with 2 users, nothing is.
        std::set<std::uint8_t> ownSlots;
        const Planned* any = nullptr;
        for (const Planned& plan : plans) {
            if (plan.place.paletteOffset == offset && !plan.colours.empty()) {
                any = &plan;
                if (plan.slot) {
                    ownSlots.insert(*plan.slot);
                }
            }
        }
        if (any == nullptr || !any->paletteNumber) {
            continue;
        }
        const auto users = CountPaletteUsers(session, *any->paletteNumber);
        if (users && *users > static_cast<int>(ownSlots.size())) {
            reach.push_back({*any->paletteNumber, *users - static_cast<int>(ownSlots.size())});
        }
    }
    return reach;
}

}  // namespace

BatchImportOutcome ImportAll(const RomSession& session, const std::filesystem::path& folder,
                             ImportParts parts, const StringTable& strings) {
    BatchImportOutcome outcome;
    const auto refuse = [&](const FrameFile& file, std::string text) {
        outcome.refused.push_back({file.name, std::move(text)});
    };
    try {
        const std::vector<FrameFile> files = ListFrameFiles(folder, outcome.refused);
        const std::filesystem::path& romPath = session.rom.strCurrentROM;
        const RomView rom(romPath);
        // Loading a frame fills in the session's sprite, so it is done on a copy and the caller's
        // loaded sprite stays as it is.
        RomSession scratch = session;
        std::vector<Planned> plans;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const FrameFile& file = files[i];
            // Neither file of a pair is preferred: one refusal names both, and the extra step of i
            // skips the second.
            if (i + 1 < files.size() && files[i + 1].index == file.index &&
                files[i + 1].frame == file.frame) {
                refuse(file, "Both " + file.name + " and " + files[i + 1].name +
                                 " are for sprite " + std::to_string(file.index) + ", frame " +
                                 std::to_string(file.frame) + "; keep one of them.");
                ++i;
                continue;
            }
            // Both range checks must stay ahead of the narrowing casts. A saturated 2^40 cast to
            // uint8_t is 0, so without them a huge number would load sprite 0.
            if (file.index > HighestIndex(session)) {
                refuse(file,
                       "The game's sprites end at " + std::to_string(HighestIndex(session)) + ".");
                continue;
            }
            const int lastFrame = FrameLimitOf(session, static_cast<int>(file.index));
            if (file.frame > lastFrame) {
                refuse(file, "Sprite " + std::to_string(file.index) + " has frames 0 to " +
                                 std::to_string(lastFrame) + ".");
                continue;
            }
            if (const auto failure =
                    LoadSpriteStructure(scratch, static_cast<std::uint8_t>(file.index),
                                        static_cast<std::uint8_t>(file.frame))) {
                refuse(file, failure->text);
                continue;
            }
            Planned plan{&file,
                         PlaceOf(scratch.sprite),
                         {},
                         false,
                         {},
                         false,
                         ShownPaletteNumber(scratch.sprite),
                         scratch.sprite.DecodedSlot};
            // A failure while reading the picture comes back as a message and refuses this file
            // alone, so the files after it are still checked.
            const auto checked = ImportBoundary("ImportAll", strings, [&] {
                if (parts.image) {
                    // Alignment matters to tile data only, so an import of just the palette skips
                    // this test.
                    RequireTileAlignedFrame(plan.place.width, plan.place.height);
                }
                const DecodedPicture picture =
                    ReadPicture(file.path, romPath, plan.place, 1, parts);
                if (parts.image) {
                    plan.tiles = ImageOf(picture);
                    plan.tilesDiffer =
                        plan.tiles != RomBytes(rom, plan.place.graphicsOffset,
                                               static_cast<std::int64_t>(plan.tiles.size()));
                }
                if (parts.palette) {
                    plan.colours = PaletteOf(picture);
                }
            });
            if (checked) {
                refuse(file, checked->text);
                continue;
            }
            plans.push_back(std::move(plan));
        }

        // Frames that share a palette in the ROM must bring the same colours.
        std::map<std::int32_t, const Planned*> palettes;
        for (Planned& plan : plans) {
            if (plan.colours.empty()) {
                continue;
            }
            // The first plan for an offset becomes the one later plans are compared with. Equal
            // colours are accepted without a word; only a plan that differs is refused.
            const auto [at, fresh] = palettes.emplace(plan.place.paletteOffset, &plan);
            if (!fresh && at->second->colours != plan.colours) {
                plan.conflicts = true;
                refuse(*plan.file, "The palettes of " + at->second->file->name + " and " +
                                       plan.file->name +
                                       " differ, but their sprites share one palette in the ROM.");
            }
        }
        // Frames that share tiles in the ROM must bring the same pixels.
        std::map<std::int32_t, const Planned*> tiles;
        for (Planned& plan : plans) {
            if (plan.tiles.empty()) {
                continue;
            }
            const auto [at, fresh] = tiles.emplace(plan.place.graphicsOffset, &plan);
            // A file already refused over its palette is not refused again over its image.
            if (!fresh && at->second->tiles != plan.tiles && !plan.conflicts) {
                plan.conflicts = true;
                refuse(*plan.file, "The images of " + at->second->file->name + " and " +
                                       plan.file->name +
                                       " differ, but their frames share one place in the ROM.");
            }
        }

        RomEdit edit(rom);
        std::vector<std::int32_t> changedPalettes;
        // Going through the map, not the plans, adds a shared palette to the edit once, however
        // many files bring it.
        for (const auto& [offset, plan] : palettes) {
            const auto bytes = RomBytes(rom, offset, 32);
            if (plan->colours != bytes) {
                edit.Add(rom, offset, plan->colours);
                changedPalettes.push_back(offset);
            }
        }
        for (const Planned& plan : plans) {
            if (plan.conflicts) {
                continue;
            }
            // This is judged per file: two files bringing the same new palette both count as
            // changed, though it is added once. The names are gathered before the refusals are
            // looked at, so a filled changed list does not by itself mean that the ROM was
            // written.
            const bool paletteChanges = !plan.colours.empty() &&
                                        plan.colours != RomBytes(rom, plan.place.paletteOffset, 32);
            if (plan.tilesDiffer || paletteChanges) {
                outcome.changed.push_back(plan.file->name);
            } else {
                ++outcome.unchanged;
            }
            // Only the first plan for a place adds its tiles, so shared tiles are written once.
            // tilesDiffer has to be tested first: it is true only for plans with tiles, and those
            // have an entry in the map, so at() cannot throw.
            if (plan.tilesDiffer && tiles.at(plan.place.graphicsOffset) == &plan) {
                edit.Add(rom, plan.place.graphicsOffset, plan.tiles);
            }
        }
        // The commit is all or nothing: one refusal keeps every good file out too. An empty edit
        // returns here as well, leaving the ROM file unwritten when nothing differs.
        if (!outcome.refused.empty() || edit.Empty()) {
            return outcome;
        }
        CommitRomEdit(romPath, edit, session.writes);
        // Reached only when the commit did not throw, so a failed write reports no shared
        // palettes.
        outcome.palettesShared = ReachOfPalettes(scratch, plans, changedPalettes);
    } catch (const KestrelError& error) {
        // The outcome keeps what was gathered before the throw, so changed may hold names beside a
        // failure.
        outcome.failure = BitmapProcedureFailure(error, "ImportAll");
    } catch (const std::filesystem::filesystem_error& error) {
        // Listing the folder throws this, for example when it does not exist.
        outcome.failure = Message{Message::Icon::Critical, error.what()};
    } catch (const std::bad_alloc&) {
        outcome.failure = BitmapProcedureFailure(KestrelError(ErrorKind::OutOfMemory), "ImportAll");
    }
    return outcome;
}

}  // namespace kestrel
