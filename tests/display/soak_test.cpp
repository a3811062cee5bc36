// A long seeded run of what a user does, checked after every step against a small model kept
// here: the ROM's bytes, the frame's pixels and the history as a list. A failure names the seed
// and the step; KESTREL_SOAK_SEED and KESTREL_SOAK_STEPS replay or lengthen a run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_import.h"
#include "display/document_access.h"
#include "display/editor_commands.h"
#include "rom/error.h"
#include "rom/rom_writer.h"
#include "support/fixture.h"
#include "support/null_views.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::NullViews;
using test::ReadBytes;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;

// The real calls without waiting for the disk: the soak tests the write code, not the drive.
class UnsyncedFiles : public FileOperations {
  public:
    // Returning 0 reports a successful sync, so the writing code carries on as it would after a
    // real one; the other operations are the inherited ones.
    int Fsync(int) const override { return 0; }
};

// Answers questions with a preset reply and keeps the text of every message told. No step expects
// a message, so anything in told fails the step that raised it.
class AnsweringPrompt : public Prompt {
  public:
    // Stays in force until a step sets it again, so a step whose outcome depends on the reply has
    // to set it first.
    Answer next = Answer::No;
    std::vector<std::string> told;
    void Tell(const Message& message) override { told.push_back(message.text); }
    Answer Ask(const Message&, Buttons) override { return next; }
    void ClearSpriteView() override {}
};

// What the user should see, computed without the program.
struct Model {
    // One painted cell: its index in pixels, and the colour number before and after, enough to go
    // either way without replaying other edits.
    struct Edit {
        std::size_t pixel;
        std::uint8_t before, after;
    };
    std::vector<std::uint8_t> rom;
    int index = 0, frame = 0, tile = 0, colour = 0;
    std::vector<std::uint8_t> pixels;
    // Entries below applied are in effect and the rest can be redone, so applied stays between 0
    // and history.size().
    std::vector<Edit> history;
    std::size_t applied = 0;
    // The menu commands' enabled marks: Undo comes on when a stroke ends, Redo with an undo,
    // and Redo stays on after a new stroke even though nothing is left to redo.
    bool undoOn = false, redoOn = false;
    // The expected unsaved-changes mark. Load and Forget leave it alone, because some steps that
    // reload a frame keep it and others clear it.
    bool changed = false;

    // Drops the history and both marks but not the pixels, so paint already applied stays in the
    // frame and can no longer be undone.
    void Forget() {
        history.clear();
        applied = 0;
        undoOn = redoOn = false;
    }
    // Lowers applied first, because the last edit in effect sits at applied - 1. With three edits
    // applied, entry 2 is reverted and entries 0 and 1 remain in effect.
    void Undo() {
        if (undoOn && applied > 0) {
            --applied;
            pixels[history[applied].pixel] = history[applied].before;
            redoOn = true;
            undoOn = applied > 0;
        }
    }
    // Both conditions count: after paint, undo, paint the Redo mark is still on, but applied
    // equals history.size(), so nothing happens and the mark stays on.
    void Redo() {
        if (redoOn && applied < history.size()) {
            pixels[history[applied].pixel] = history[applied].after;
            ++applied;
            undoOn = true;
            redoOn = applied < history.size();
        }
    }

    // Records a cell even when it already has that colour. Shrinking to applied first discards
    // undone edits, so after three edits and two undos a new one becomes the second entry.
    void Push(std::size_t pixel, std::uint8_t after) {
        history.resize(applied);
        // The history is bounded at 1000 entries and the oldest makes room, so paint beyond that
        // depth cannot be undone.
        if (history.size() == 1000) {
            history.erase(history.begin());
        }
        // The old colour is read from pixels here, so this must come before the assignment below
        // overwrites it.
        history.push_back({pixel, pixels[pixel], after});
        applied = history.size();
        pixels[pixel] = after;
    }
    // Rebuilds the frame from the model's ROM bytes, which drops unsaved paint. The first tile
    // becomes current and the history goes; the chosen colour and the changed mark are left to the
    // caller.
    void Load(const SyntheticGame& game) {
        const std::int64_t at = game.GraphicsOffset(index, frame);
        pixels.assign(static_cast<std::size_t>(2 * game.TileByteCount(index)), 0);
        for (std::size_t k = 0; k < pixels.size() / 2; ++k) {
            // Each byte holds two pixels, the low half first: 0xA3 gives pixel 3 and then pixel
            // 10.
            pixels[2 * k] = rom[static_cast<std::size_t>(at) + k] & 0x0F;
            pixels[2 * k + 1] = rom[static_cast<std::size_t>(at) + k] >> 4;
        }
        tile = 0;
        Forget();
    }
    // The reverse of Load, for the current index and frame, so it has to run before either of them
    // moves. The selected tile and colour stay as they are.
    void Save(const SyntheticGame& game) {
        const std::int64_t at = game.GraphicsOffset(index, frame);
        for (std::size_t k = 0; k < pixels.size() / 2; ++k) {
            // Shifting binds tighter than the OR, and pixel values are below 16, so the halves do
            // not overlap: pixels 3 and 10 make 0xA3.
            rom[static_cast<std::size_t>(at) + k] =
                static_cast<std::uint8_t>(pixels[2 * k] | pixels[2 * k + 1] << 4);
        }
        changed = false;
        Forget();
    }
    // Palette entry 1 carries number 3; every other number falls back to entry 0.
    std::int64_t PaletteOffset(const SyntheticGame& game) const {
        // The comparison serves as the entry number, 0 or 1. Header byte 2 is read from the
        // model's ROM, so a palette number step changes where later imports and exports expect the
        // colours.
        return game.ColoursOffset(rom[static_cast<std::size_t>(game.HeaderOffset(index) + 2)] == 3);
    }
};

// The fallback applies only when the variable is unset; text that does not start with a number
// reads as 0.
std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::strtoull(value, nullptr, 10) : otherwise;
}

// The file's bytes into a buffer kept between steps, as the check runs a hundred thousand times.
bool FileHolds(const std::filesystem::path& path, const std::vector<std::uint8_t>& expected,
               std::vector<std::uint8_t>& buffer) {
    // Opened by path at each check, so a file that was replaced under the same name is the one
    // compared.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // One byte more than expected is asked for, so a file that has grown returns a larger count
    // instead of passing on its matching start.
    buffer.resize(expected.size() + 1);
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), 0);
    ::close(fd);
    // The count is compared first, so stale bytes from an earlier step cannot stand in for a file
    // that came up short.
    return n == static_cast<ssize_t>(expected.size()) &&
           std::equal(expected.begin(), expected.end(), buffer.begin());
}

// Cells are 16 units wide in the canvas, the palette and the sprite view alike. Cell 3 covers 48
// to 63 and its middle is 56, well away from the borders.
float Middle(int n) {
    return static_cast<float>(n * 16 + 8);
}

// Each step draws an action, carries it out on the editor or commands and on the model, then
// compares the two. The model must follow the program's order of effects, as a single missed one
// shows up as a difference at that step.
TEST(Soak, RandomUserSessionsMatchTheModelAfterEveryStep) {
    const std::uint64_t seed = FromEnvironment("KESTREL_SOAK_SEED", 20261222);
    const std::uint64_t steps = FromEnvironment("KESTREL_SOAK_STEPS", 100000);
    // The only source of random values in the run. The step count takes no part in the draws, so a
    // shorter run with the same seed repeats the start of a longer one.
    std::mt19937_64 random(seed);
    // Gives 0 to n - 1 for a positive n. A plain remainder is used because the standard fixes this
    // engine's output but not the algorithm of its distributions, so a seed means the same with
    // another library.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    TempDir dir;
    SyntheticGame game("KSTE");
    game.AddPalette(0).AddPalette(3);
    game.AddSprite({16, 16, 0, 0x31, 27}).AddSprite({16, 32, 3, 0x0A, 27});
    game.AddSprite({32, 16, 5, 0x24, 27});
    const auto files = game.WriteTo(dir);
    // The session keeps a pointer to this object, so it is declared before the document and
    // outlives it.
    const UnsyncedFiles unsynced;

    SpriteDocument document;
    RomSession& session = DocumentAccess::Session(document);
    session.writes.files = &unsynced;
    NullViews views;
    AnsweringPrompt prompt;
    SpriteEditor editor(document, views, 0);
    EditorCommands commands(document, editor, StringTable::English(), prompt, 0);
    // Kept from step to step: the Go after an import relies on it still naming the current sprite
    // and frame.
    NavigatorFields fields;
    ASSERT_TRUE(commands.OpenRom(files.rom, files.profile, fields));

    Model model;
    model.rom = ReadBytes(files.rom);
    model.Load(game);
    // Tiles across and down for the three sprites added above, at 8 pixels a tile: 16 x 32 is 2 by
    // 4. They must change together with those sizes.
    const int columns[] = {2, 2, 4};
    const int rows[] = {2, 4, 2};

    std::string action;
    std::vector<std::uint8_t> fileBuffer;
    for (std::uint64_t step = 0; step < steps; ++step) {
        const int tiles = columns[model.index] * rows[model.index];
        // Pixels lie tile after tile, 64 to each, row by row within a tile: cell (1, 1) of tile 3
        // is 3 * 64 + 8 + 1 = 201. The current tile is read at each call.
        const auto cell = [&](int x, int y) {
            return static_cast<std::size_t>(model.tile * 64 + y * 8 + x);
        };
        // Half the steps are strokes, picks and undo: a user paints far more often than saves.
        constexpr int kCanvasSteps[] = {0, 1, 2, 3, 3, 4, 4,  5,  5, 6,
                                        6, 7, 8, 8, 9, 9, 10, 10, 3, 6};
        // One step in 400 is a save while another process writes the same ROM.
        const int roll = pick(401);
        // Roll 400 is tested first, since its remainder would be 0. Otherwise remainders 0 to 19
        // name a case directly and 20 to 39 look one up: roll 65 leaves 25, entry 5 of the table,
        // which is case 4, a paint.
        switch (roll == 400 ? 20 : roll % 40 < 20 ? roll % 40 : kCanvasSteps[roll % 40 - 20]) {
            case 0:
            case 1: {
                action = "select tile";
                const int t = pick(tiles);
                // The click takes no position, so the move before it says which tile is meant. In
                // a sprite two tiles wide, tile 5 is column 1, row 2.
                editor.ViewSpriteMouseMove(0, Middle(t % columns[model.index]),
                                           Middle(t / columns[model.index]));
                editor.ViewSpriteClick();
                model.tile = t;
                // Selecting a tile, even the current one, ends the history; the unsaved paint and
                // the changed mark remain.
                model.Forget();
                break;
            }
            case 2: {
                action = "choose colour";
                model.colour = pick(16);
                // The palette shows two colours to a row, so colour 13 is column 1, row 6.
                editor.PaletteMouseMove(0, Middle(model.colour % 2), Middle(model.colour / 2));
                editor.PaletteClick();
                break;
            }
            case 3:
            case 4:
            case 5: {
                action = "paint";
                const int x = pick(8), y = pick(8);
                editor.CanvasMouseMove(0, Middle(x), Middle(y));
                editor.CanvasMouseDown(kLeftButton, Middle(x), Middle(y));
                editor.CanvasMouseUp(kLeftButton, Middle(x), Middle(y));
                editor.CanvasClick();
                // Painting a cell in the colour it already has still counts as an edit and sets
                // the changed mark.
                model.Push(cell(x, y), static_cast<std::uint8_t>(model.colour));
                model.changed = model.undoOn = true;
                break;
            }
            case 6: {
                action = "drag";
                int x = pick(8), y = pick(8);
                editor.CanvasMouseMove(0, Middle(x), Middle(y));
                editor.CanvasMouseDown(kLeftButton, Middle(x), Middle(y));
                // The press itself paints the first cell, before any movement, so a drag with no
                // moves still leaves one entry.
                model.Push(cell(x, y), static_cast<std::uint8_t>(model.colour));
                for (int n = pick(6); n > 0; --n) {
                    const int from = x;
                    // Adds 1 to 7 before wrapping, so the new column differs from the old one:
                    // from 6, a draw of 4 gives 11 % 8 = 3. The loop below needs this, as it stops
                    // only on reaching x.
                    x = (x + 1 + pick(7)) % 8;
                    editor.CanvasMouseMove(kLeftButton, Middle(x), Middle(y));
                    // Every cell of the row from the last painted one to the new one, in order.
                    const int step = from < x ? 1 : -1;
                    // Starts beyond the cell already painted, so that one is not recorded twice:
                    // from 6 to 3 it pushes 5, 4 and 3.
                    for (int at = from + step;; at += step) {
                        model.Push(cell(at, y), static_cast<std::uint8_t>(model.colour));
                        if (at == x) {
                            break;
                        }
                    }
                }
                editor.CanvasMouseUp(kLeftButton, Middle(x), Middle(y));
                editor.CanvasClick();
                // Each cell of the drag is an entry of its own, so one undo takes back one cell,
                // not the whole stroke.
                model.changed = model.undoOn = true;
                break;
            }
            case 7: {
                action = "pick";
                const int x = pick(8), y = pick(8);
                editor.CanvasMouseMove(0, Middle(x), Middle(y));
                editor.CanvasMouseDown(kRightButton, Middle(x), Middle(y));
                editor.CanvasMouseUp(kRightButton, Middle(x), Middle(y));
                // Taken from the model's pixels, so unsaved paint can be picked up too. Neither
                // the history nor the changed mark moves.
                model.colour = model.pixels[cell(x, y)];
                break;
            }
            case 8:
            case 9:
                action = "undo";
                // Called whether or not the command is enabled, so an undo with nothing to take
                // back is exercised as well.
                editor.Undo();
                model.Undo();
                break;
            case 10:
                action = "redo";
                editor.Redo();
                model.Redo();
                break;
            case 11:
                action = "save";
                commands.Save(fields);
                // Runs even with no unsaved paint; the bytes then stay the same, but the history
                // is still dropped.
                model.Save(game);
                break;
            case 12:
                action = "reload";
                commands.Reload(fields);
                // Unsaved paint is lost and the first tile selected, while the chosen colour
                // stays.
                model.Load(game);
                model.changed = false;
                break;
            case 13:
            case 14: {
                const Step kind = static_cast<Step>(pick(4));
                action = "step " + std::to_string(static_cast<int>(kind));
                const bool save = pick(2) == 0;
                prompt.next = save ? Answer::Yes : Answer::No;
                // The frame being left is saved while index and frame still point at it. With the
                // answer No its paint is dropped by the Load further down.
                if (model.changed && save) {
                    model.Save(game);
                }
                commands.GuardedStep(kind, fields);
                switch (kind) {
                    case Step::PreviousIndex:
                    case Step::NextIndex:
                        // At either end the index stays put, yet the step still returns to frame 0
                        // and colour 0: next from sprite 2 remains on sprite 2.
                        model.index =
                            std::clamp(model.index + (kind == Step::NextIndex ? 1 : -1), 0, 2);
                        model.frame = 0;
                        model.colour = 0;
                        break;
                    case Step::PreviousFrame:
                    case Step::NextFrame:
                        // Frame steps stop at 0 and 26, the ends of the 27 frames, and keep the
                        // chosen colour.
                        model.frame =
                            std::clamp(model.frame + (kind == Step::NextFrame ? 1 : -1), 0, 26);
                        break;
                }
                model.Load(game);
                model.changed = false;
                break;
            }
            case 15: {
                action = "go";
                model.index = pick(3);
                model.frame = pick(27);
                fields = {std::to_string(model.index), std::to_string(model.frame)};
                commands.Go(fields);
                // The changed mark is left as it was, unlike after Reload or a guarded step, which
                // clear it.
                model.Load(game);
                model.colour = 0;
                break;
            }
            case 16: {
                const int number = pick(40);
                action = "palette number " + std::to_string(number);
                commands.ChangePalette(std::to_string(number), fields);
                const auto header = static_cast<std::size_t>(game.HeaderOffset(model.index));
                // Header byte 2 takes the number in every case, including those where byte 12
                // stays the same and the frame is not reloaded.
                model.rom[header + 2] = static_cast<std::uint8_t>(number);
                const std::uint8_t old = model.rom[header + 12];
                const auto high = static_cast<std::uint8_t>(old & 0xF0);
                int byte12 = old;
                bool reload = true;
                // Numbers 1 to 9 put 0 to 8 in the low half of byte 12 and keep the high half.
                // From 0x31, number 5 gives 0x34 and a reload, while number 2 gives 0x31 again and
                // none.
                if (number >= 1 && number <= 9) {
                    byte12 = high + number - 1;
                    reload = byte12 != old;
                } else if (number == 0 || number == 16) {
                    // For 0 and 16 the low half is cleared, unless it is 0x0A or already 0: 0x34
                    // becomes 0x30 with a reload, while 0x3A and 0x30 stay and the frame is not
                    // read again.
                    reload = (old & 0x0F) != 0x0A && high != old;
                    byte12 = reload ? high : old;
                } else {
                    byte12 = high + 0x0A;
                }
                model.rom[header + 12] = static_cast<std::uint8_t>(byte12);
                // Without a reload the unsaved paint, the selected tile and the history all
                // survive the change of number.
                if (reload) {
                    model.Load(game);
                    model.changed = false;
                }
                break;
            }
            case 17:
            case 18: {
                // Random colours: the file's indices are what the model expects.
                const ImportParts parts{pick(2) == 0, pick(2) == 0, true};
                action = std::string("import") + (parts.image ? " image" : "") +
                         (parts.palette ? " palette" : "");
                // Sixteen colours of two bytes each, and one byte for two pixels. Both are filled
                // even if a part is not imported, so the file is whole and the unused part must
                // leave the ROM alone.
                std::vector<std::uint8_t> colours(32), tileBytes(model.pixels.size() / 2);
                for (auto& b : colours) {
                    b = static_cast<std::uint8_t>(random());
                }
                for (auto& b : tileBytes) {
                    b = static_cast<std::uint8_t>(random());
                }
                const std::int16_t w = session.sprite.WidthB, h = session.sprite.HeightB;
                // Written anew rather than truncated: ext4 would push a truncated file to the
                // disk on close, and the run would wait for the drive.
                std::filesystem::remove(dir / "in.bmp");
                test::WriteBytes(dir / "in.bmp", ComposeBitmap(colours, tileBytes, w, h));
                const auto refused =
                    ImportBitmap(dir / "in.bmp", files.rom, PlaceOf(session.sprite), parts,
                                 StringTable::English(), session.writes);
                if (refused) {
                    prompt.told.push_back(refused->text);
                }
                // As when the import dialog closes.
                commands.Go(fields);
                if (parts.image) {
                    std::ranges::copy(tileBytes, model.rom.begin() +
                                                     game.GraphicsOffset(model.index, model.frame));
                }
                if (parts.palette) {
                    // Odd bytes are the high halves of the colours, whose top bit is expected to
                    // be clear after an import: 0xFF becomes 0x7F. The bitmap was composed from
                    // the bytes before this masking.
                    for (std::size_t c = 1; c < 32; c += 2) {
                        colours[c] &= 0x7F;
                    }
                    // The entry may be shared: with the numbers the sprites start with, 0 and 5
                    // both lead to entry 0.
                    std::ranges::copy(colours, model.rom.begin() + model.PaletteOffset(game));
                }
                model.Load(game);
                model.colour = 0;
                break;
            }
            case 19: {
                action = "export";
                const std::int16_t w = session.sprite.WidthB, h = session.sprite.HeightB;
                if (const auto failed =
                        ExportBitmap(dir / "out.bmp", files.rom, PlaceOf(session.sprite),
                                     ImageFileType::Bitmap, unsynced)) {
                    prompt.told.push_back(failed->text);
                }
                // The expected picture comes from the ROM bytes, not from pixels, so unsaved paint
                // must not appear in the export.
                const auto colours = model.rom.begin() + model.PaletteOffset(game);
                const auto tileBytes =
                    model.rom.begin() + game.GraphicsOffset(model.index, model.frame);
                if (ReadBytes(dir / "out.bmp") !=
                    ComposeBitmap(std::vector<std::uint8_t>(colours, colours + 32),
                                  std::vector<std::uint8_t>(tileBytes, tileBytes + w * h / 2), w,
                                  h)) {
                    prompt.told.push_back("the exported bitmap is not the frame");
                }
                // Likewise a rename over an existing file.
                std::filesystem::remove(dir / "out.bmp");
                break;
            }
            case 20: {
                // Another sprite's frame, so that the two writes never meet in the model.
                const int other = (model.index + 1 + pick(2)) % 3;
                const int frame = pick(27);
                RomRange theirs{
                    game.GraphicsOffset(other, frame),
                    std::vector<std::uint8_t>(static_cast<std::size_t>(game.TileByteCount(other)))};
                for (auto& b : theirs.bytes) {
                    b = static_cast<std::uint8_t>(random());
                }
                action = "save beside a second writer into sprite " + std::to_string(other) +
                         " frame " + std::to_string(frame);
                // The bytes are drawn before the fork, so both processes hold the same ones. A
                // seed repeats the data but not how the two writes interleave, which is up to the
                // scheduler.
                const pid_t writer = ::fork();
                ASSERT_GE(writer, 0);
                if (writer == 0) {
                    // The child leaves through _exit on both paths, so it neither runs the test's
                    // destructors nor flushes output buffers copied from the parent.
                    try {
                        WriteRomRanges(files.rom, std::span(&theirs, 1),
                                       WritePolicy{true, &unsynced});
                    } catch (const KestrelError&) {
                        ::_exit(1);
                    }
                    ::_exit(0);
                }
                // Asked about the change on disk, the paint is written over it.
                prompt.next = Answer::SaveAnyway;
                commands.Save(fields);
                int status = 0;
                // Waiting here also ensures that the second write is over before the ROM file is
                // compared.
                if (::waitpid(writer, &status, 0) != writer || !WIFEXITED(status) ||
                    WEXITSTATUS(status) != 0) {
                    prompt.told.push_back("the second writer failed");
                }
                std::ranges::copy(theirs.bytes, model.rom.begin() + theirs.offset);
                model.Save(game);
                // Whichever write came first, the frame read again shows both.
                commands.Reload(fields);
                model.Load(game);
                break;
            }
        }
        // Only the first PixelCount elements belong to the frame; the vector can be longer.
        const std::vector<std::uint8_t> pixels(
            session.sprite.Pixels.begin(),
            session.sprite.Pixels.begin() +
                static_cast<std::ptrdiff_t>(session.sprite.PixelCount()));
        std::ostringstream wrong;
        if (!prompt.told.empty()) {
            wrong << "told \"" << prompt.told.front() << "\"; ";
        }
        if (!FileHolds(files.rom, model.rom, fileBuffer)) {
            wrong << "ROM file differs; ";
        }
        if (pixels != model.pixels) {
            wrong << "pixels differ; ";
        }
        if (editor.SelectedTile() != model.tile || editor.SelectedColor() != model.colour) {
            // The braces turn the colour into an int, so that it prints as a number and not as a
            // character.
            wrong << "tile " << editor.SelectedTile() << " colour " << int{editor.SelectedColor()}
                  << "; ";
        }
        if (session.Changed != model.changed || editor.UndoEnabled() != model.undoOn ||
            editor.RedoEnabled() != model.redoOn) {
            wrong << "changed/undo/redo " << session.Changed << editor.UndoEnabled()
                  << editor.RedoEnabled() << "; ";
        }
        if (!wrong.str().empty()) {
            // FAIL leaves the test at once, as later steps would only repeat the first difference.
            // Steps count from 0, so failing at step 41 takes 42 steps to replay.
            FAIL() << "seed " << seed << ", step " << step << " (" << action << "): " << wrong.str()
                   << "replay with KESTREL_SOAK_SEED=" << seed
                   << " KESTREL_SOAK_STEPS=" << step + 1;
        }
    }
}

}  // namespace
}  // namespace kestrel
