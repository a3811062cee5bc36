#include "bitmap/batch_import.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <new>

#include "bitmap/bitmap_layout.h"
#include "bitmap/bitmap_messages.h"
#include "rom/error.h"
#include "rom/frame_place.h"
#include "rom/game_ids.h"
#include "rom/rom_edit.h"
#include "rom/rom_operations.h"
#include "rom/rom_view.h"

namespace kestrel {

namespace {

struct FrameFile {
    std::filesystem::path path;
    std::string name;
    int index = 0;
    int frame = 0;
};

std::optional<int> CanonicalNumber(std::string_view digits) {
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        std::to_string(value) != digits) {
        return std::nullopt;
    }
    return value;
}

std::optional<FrameFile> AsFrameFile(const std::filesystem::path& path) {
    if (!ImageFileTypeOf(path)) {
        return std::nullopt;
    }
    const std::string stem = path.stem().string();
    const std::size_t bar = stem.find('_');
    if (bar == std::string::npos) {
        return std::nullopt;
    }
    const auto index = CanonicalNumber(std::string_view(stem).substr(0, bar));
    const auto frame = CanonicalNumber(std::string_view(stem).substr(bar + 1));
    if (!index || !frame) {
        return std::nullopt;
    }
    return FrameFile{path, path.filename().string(), *index, *frame};
}

std::vector<FrameFile> ListFrameFiles(const std::filesystem::path& folder) {
    std::vector<FrameFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (auto file = AsFrameFile(entry.path()); file && entry.is_regular_file()) {
            files.push_back(std::move(*file));
        }
    }
    std::sort(files.begin(), files.end(), [](const FrameFile& a, const FrameFile& b) {
        return std::tie(a.index, a.frame, a.name) < std::tie(b.index, b.frame, b.name);
    });
    return files;
}

std::vector<std::uint8_t> RomBytes(const RomView& rom, std::int64_t offset, std::int64_t length) {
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
    std::vector<std::uint8_t> tiles;    // the image part, when asked for
    bool tilesDiffer = false;           // from the ROM's bytes now
    std::vector<std::uint8_t> colours;  // the palette part, when asked for
    bool conflicts = false;             // with another file over a shared place
};

}  // namespace

BatchImportOutcome ImportAll(const RomSession& session, const std::filesystem::path& folder,
                             ImportParts parts, const StringTable& strings) {
    BatchImportOutcome outcome;
    const auto refuse = [&](const FrameFile& file, std::string text) {
        outcome.refused.push_back({file.name, std::move(text)});
    };
    try {
        const std::vector<FrameFile> files = ListFrameFiles(folder);
        const std::filesystem::path& romPath = session.rom.strCurrentROM;
        const RomView rom(romPath);
        RomSession scratch = session;
        std::vector<Planned> plans;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const FrameFile& file = files[i];
            if (i + 1 < files.size() && files[i + 1].index == file.index &&
                files[i + 1].frame == file.frame) {
                refuse(file, "Both " + file.name + " and " + files[i + 1].name +
                                 " are for sprite " + std::to_string(file.index) + ", frame " +
                                 std::to_string(file.frame) + "; keep one of them.");
                ++i;
                continue;
            }
            if (file.index > HighestIndex(session)) {
                refuse(file,
                       "The game's sprites end at " + std::to_string(HighestIndex(session)) + ".");
                continue;
            }
            const int lastFrame = FrameLimitOf(session, file.index);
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
            Planned plan{&file, PlaceOf(scratch.sprite), {}, false, {}, false};
            const auto checked = ImportBoundary("ImportAll", strings, [&] {
                if (parts.image) {
                    RequireTileAlignedFrame(plan.place.width, plan.place.height);
                }
                const DecodedPicture picture = ReadPicture(file.path, romPath, plan.place, 1);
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
            if (!fresh && at->second->tiles != plan.tiles && !plan.conflicts) {
                plan.conflicts = true;
                refuse(*plan.file, "The images of " + at->second->file->name + " and " +
                                       plan.file->name +
                                       " differ, but their frames share one place in the ROM.");
            }
        }

        RomEdit edit(rom);
        for (const auto& [offset, plan] : palettes) {
            const auto bytes = RomBytes(rom, offset, 32);
            if (plan->colours != bytes) {
                edit.Add(rom, offset, plan->colours);
            }
        }
        for (const Planned& plan : plans) {
            if (plan.conflicts) {
                continue;
            }
            const bool paletteChanges = !plan.colours.empty() &&
                                        plan.colours != RomBytes(rom, plan.place.paletteOffset, 32);
            if (plan.tilesDiffer || paletteChanges) {
                outcome.changed.push_back(plan.file->name);
            } else {
                ++outcome.unchanged;
            }
            if (plan.tilesDiffer && tiles.at(plan.place.graphicsOffset) == &plan) {
                edit.Add(rom, plan.place.graphicsOffset, plan.tiles);
            }
        }
        if (!outcome.refused.empty() || edit.Empty()) {
            return outcome;
        }
        CommitRomEdit(romPath, edit, session.writes);
    } catch (const KestrelError& error) {
        outcome.failure = BitmapProcedureFailure(error, "ImportAll");
    } catch (const std::filesystem::filesystem_error& error) {
        outcome.failure = Message{Message::Icon::Critical, error.what()};
    } catch (const std::bad_alloc&) {
        outcome.failure = BitmapProcedureFailure(KestrelError(ErrorKind::OutOfMemory), "ImportAll");
    }
    return outcome;
}

}  // namespace kestrel
