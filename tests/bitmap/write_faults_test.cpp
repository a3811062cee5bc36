// Every write path against a file system that fails at every call in turn: either the whole
// operation is on disk and reported as done, or the file holds exactly its earlier bytes, the
// failure is reported, and neither a journal nor a temporary file is left behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

#include "bitmap/batch_import.h"
#include "bitmap/bitmap_export.h"
#include "bitmap/bitmap_import.h"
#include "bitmap/sprite_sheet.h"
#include "rom/error.h"
#include "rom/rom_expand.h"
#include "rom/rom_operations.h"
#include "rom/rom_writer.h"
#include "rom/sprite_resize.h"
#include "rom/tile_save.h"
#include "support/english_strings.h"
#include "support/faulty_files.h"
#include "support/fixture.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::Call;
using test::En;
using test::Fault;
using test::FaultPlan;
using test::FaultyFiles;
using test::ReadBytes;
using test::RomImage;
using test::SyntheticGame;
using test::SyntheticSprite;
using test::TempDir;
using test::WriteBytes;

// One write path: the files it starts from and the operation, run with the given calls.
struct WritePath {
    // Put in front of traces and failure messages, since all paths run inside the same two tests.
    const char* name;
    // Runs again in a fresh directory for each fault and each crash, so it must produce the same
    // bytes each time; results of separate runs are compared with each other.
    std::function<void(const TempDir&)> setup;
    // Returns nothing on success and the message on failure. Faults are placed by the number of
    // the call made through the FileOperations given here, so file work done by other means is not
    // counted.
    std::function<std::optional<Message>(const TempDir&, const FileOperations&)> run;
    // Relative to the test's directory. The value "game.gba" also turns on the checks of the kept
    // original copy; another name marks an export, which leaves the ROM alone.
    const char* target;  // the file the operation changes
};

// Besides being written to disk, this is built anew wherever an offset is needed, so it must
// describe the same ROM on each call.
SyntheticGame Game() {
    SyntheticGame game;
    game.AddPalette(0).AddPalette(3).AddSprites(3, SyntheticSprite{.width = 16, .height = 32});
    return game;
}

// Sprite 89 of a BPR game with its second copy where the game keeps it.
SyntheticGame TwinGame() {
    // Ninety sprites make 89 the last valid index.
    SyntheticGame game("BPRE");
    game.AddPalette(0).AddSprites(90, SyntheticSprite{});
    return game;
}

void WriteTwinGame(const TempDir& dir) {
    const SyntheticGame game = TwinGame();
    RomImage rom = game.Build();
    const auto frame = static_cast<std::size_t>(game.GraphicsOffset(89, 0));
    // Copied out first, because the image these bytes come from is itself written to below.
    const std::vector<std::uint8_t> copy(
        rom.Data().begin() + static_cast<std::ptrdiff_t>(frame),
        rom.Data().begin() + static_cast<std::ptrdiff_t>(frame) + 128);
    rom.Bytes(frame + 357720, copy).Fill(frame + 357720 + 128, 16, 0xEE);
    rom.WriteTo(dir / "game.gba");
    // The image was altered after Build, so ROM and profile are written one by one here; OpenRom
    // needs both.
    test::WriteText(dir / "Sprites.ini", game.Profile());
}

// Opens the game as the window does, paints and saves through `files`.
std::optional<Message> PaintAndSave(const TempDir& dir, const FileOperations& files, int index) {
    RomSession session;
    EXPECT_EQ(OpenRom(session, dir / "game.gba", dir / "Sprites.ini", En()).kind,
              OpenOutcome::Kind::Opened);
    // Loading has to come before painting: it fills the session's sprite, whose pixels and
    // graphics offset the save then uses.
    EXPECT_FALSE(LoadSpriteStructure(session, static_cast<std::uint8_t>(index), 0));
    std::ranges::fill(session.sprite.Pixels, 0x6);
    // Set only after the ROM is open and the sprite loaded, so the counted calls begin with the
    // save. The session keeps just a pointer, and `files` outlives it because the session ends
    // with this function.
    session.writes.files = &files;
    return SaveSprite(session, session.sprite.GraphicsOffset);
}

std::vector<std::uint8_t> ImportSource() {
    // All sixteen colours are the same value, 0x1F1F, so a pixel's colour cannot tell index 11
    // from index 4, the two indices in each tile byte 0x4B.
    std::vector<std::uint8_t> palette(32, 0x1F);
    return ComposeBitmap(palette, std::vector<std::uint8_t>(256, 0x4B), 16, 32);
}

std::optional<Message> Import(const TempDir& dir, const FileOperations& files, ImportParts parts) {
    const SyntheticGame game = Game();
    // Tiles of sprite 1 with the second palette added to the game, so tiles and colours lie in
    // separate places and an import of both must undo both if it fails.
    const FramePlace place{static_cast<std::int32_t>(game.GraphicsOffset(1, 0)), 16, 32,
                           static_cast<std::int32_t>(game.ColoursOffset(1))};
    return ImportBitmap(dir / "in.bmp", dir / "game.gba", place, parts, En(),
                        WritePolicy{true, &files});
}

void WriteGameAndBitmap(const TempDir& dir) {
    Game().WriteTo(dir);
    WriteBytes(dir / "in.bmp", ImportSource());
}

// Twenty frames in one transaction, as a batch import hands them over.
std::optional<Message> WriteBatch(const TempDir& dir, const FileOperations& files) {
    const SyntheticGame game = Game();
    std::vector<RomRange> ranges;
    for (int frame = 0; frame < 20; ++frame) {
        // Ranges start at bytes 0 to 15 of the palette and then again at 0 to 3, each 4 bytes
        // long, so neighbours overlap by three bytes. The last byte touched is 15 + 3 = 18, within
        // the palette's 32. The expected result is taken from a faultless run of the same list.
        ranges.push_back({game.ColoursOffset(0) + frame % 16,
                          std::vector<std::uint8_t>(4, static_cast<std::uint8_t>(frame))});
    }
    // A whole 16 x 32 frame far larger than the small ranges, in the same transaction: a failure
    // on either kind has to bring back both.
    ranges.push_back({game.GraphicsOffset(2, 0), std::vector<std::uint8_t>(256, 0x3C)});
    try {
        WriteRomRanges(dir / "game.gba", ranges, WritePolicy{true, &files});
        return std::nullopt;
    } catch (const KestrelError& error) {
        // WriteRomRanges reports by throwing, while a write path returns its message. The
        // conversion yields the text starting with "Error" and a number that the fault test looks
        // at.
        return Message{Message::Icon::Critical, ProcedureFailureMessage(error, "WriteBatch")};
    }
}

// Three sprites of three frames each, in a game without a frame-limit table.
SyntheticGame FramesGame() {
    SyntheticGame game("KSTE");
    game.AddPalette(0).AddPalette(3).AddSprites(
        3, SyntheticSprite{.width = 16, .height = 32, .frames = 3});
    return game;
}

std::vector<FramePlace> PlacesOf(const SyntheticGame& game, int sprite) {
    std::vector<FramePlace> places;
    for (int frame = 0; frame < 3; ++frame) {
        // The comparison serves as an index: sprite 1 takes palette 1, and sprites 0 and 2 take
        // palette 0. Importing sprite 2's images into sprite 1 therefore brings other colours too.
        places.push_back({static_cast<std::int32_t>(game.GraphicsOffset(sprite, frame)), 16, 32,
                          static_cast<std::int32_t>(game.ColoursOffset(sprite == 1))});
    }
    return places;
}

// Sprite 2's frames as a PNG sheet, one PNG and two bitmaps named for sprite 1's frames: files
// whose import changes sprite 1.
void WriteFramesGameAndImages(const TempDir& dir) {
    const SyntheticGame game = FramesGame();
    game.WriteTo(dir);
    const std::vector<FramePlace> source = PlacesOf(game, 2);
    // Made without the injected calls, so nothing done in this setup shifts the numbering of the
    // faults. The ROM must already be on disk, as the export reads it from there.
    EXPECT_EQ(ExportSheet(dir / "sheet.png", dir / "game.gba", source), std::nullopt);
    std::filesystem::create_directory(dir / "batch");
    for (int frame = 0; frame < 3; ++frame) {
        // Gives 1_0.png, 1_1.bmp and 1_2.bmp, so one folder import goes through both image
        // formats.
        const std::string name = "1_" + std::to_string(frame) + (frame == 0 ? ".png" : ".bmp");
        EXPECT_EQ(ExportBitmap(dir / "batch" / name, dir / "game.gba",
                               source[static_cast<std::size_t>(frame)],
                               frame == 0 ? ImageFileType::Png : ImageFileType::Bitmap),
                  std::nullopt);
    }
}

std::optional<Message> ImportAllFrames(const TempDir& dir, const FileOperations& files) {
    RomSession session;
    EXPECT_EQ(OpenRom(session, dir / "game.gba", dir / "Sprites.ini", En()).kind,
              OpenOutcome::Kind::Opened);
    session.writes.files = &files;
    const BatchImportOutcome outcome = ImportAll(session, dir / "batch", {true, true}, En());
    // The batch reports in two ways, by files it refused and by a failure of the whole. Both must
    // become a message, or a fault that led to a refusal would be taken for success. The first
    // refusal is enough for the check of its number.
    if (!outcome.refused.empty()) {
        return Message{Message::Icon::Critical, outcome.refused.front().text};
    }
    return outcome.failure;
}

// Sprite 0 of 16x32 can take the size of sprite 1, 32x32, in the free tail.
void WriteResizeGame(const TempDir& dir) {
    SyntheticGame game("KSTE");
    // At 32 x 32 a frame takes 512 bytes, so 27 frames need 13824 of the 16384 bytes in the free
    // tail.
    game.AddPalette(0)
        .AddSprite({.width = 16, .height = 32, .frames = 27})
        .AddSprite({.width = 32, .height = 32, .frames = 27});
    game.SizePointers().FreeTail(0x4000).WriteTo(dir);
}

std::optional<Message> Resize(const TempDir& dir, const FileOperations& files) {
    RomSession session;
    EXPECT_EQ(OpenRom(session, dir / "game.gba", dir / "Sprites.ini", En()).kind,
              OpenOutcome::Kind::Opened);
    session.writes.files = &files;
    return ResizeSprite(session, 0, 32, 32, En());
}

// The given calls on a file system without unnamed files: every file is named from the start,
// and the kept original takes its name by a rename that never replaces.
class WithoutUnnamedFiles : public FileOperations {
  public:
    // Holds a reference only: the wrapped calls must live at least as long as this object.
    explicit WithoutUnnamedFiles(const FileOperations& calls) : calls_(calls) {}
    int Open(const char* path, int flags, mode_t mode) const override {
        // All bits are compared because O_TMPFILE contains the bit of O_DIRECTORY on Linux; a test
        // for any common bit would refuse the plain opening of a folder as well.
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            // The answer of a file system that lacks unnamed files. It is given here without
            // reaching the wrapped calls, so the refusal is neither logged nor counted as a place
            // for a fault.
            errno = EOPNOTSUPP;
            return -1;
        }
        return calls_.Open(path, flags, mode);
    }
    ssize_t Pread(int fd, void* buffer, size_t count, off_t offset) const override {
        return calls_.Pread(fd, buffer, count, offset);
    }
    ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) const override {
        return calls_.Pwrite(fd, buffer, count, offset);
    }
    int Fsync(int fd) const override { return calls_.Fsync(fd); }
    int Close(int fd) const override { return calls_.Close(fd); }
    int Rename(const char* from, const char* to) const override { return calls_.Rename(from, to); }
    int Unlink(const char* path) const override { return calls_.Unlink(path); }
    int Link(int fd, const char* to) const override { return calls_.Link(fd, to); }
    int StartWriteback(int fd) const override { return calls_.StartWriteback(fd); }
    int Flock(int fd, int operation) const override { return calls_.Flock(fd, operation); }
    int RenameNoReplace(const char* from, const char* to) const override {
        return calls_.RenameNoReplace(from, to);
    }
    int Ftruncate(int fd, off_t length) const override { return calls_.Ftruncate(fd, length); }

  private:
    const FileOperations& calls_;
};

// Both tests run each entry. An entry's setup must leave game.gba and Sprites.ini in the directory
// even if the target is an image, because the crash test opens the game afterwards. Its run has to
// make enough calls whose failure is reported, or the fault test's final count does not hold.
const WritePath kPaths[] = {
    {"tiles", [](const TempDir& dir) { Game().WriteTo(dir); },
     [](const TempDir& dir, const FileOperations& f) { return PaintAndSave(dir, f, 1); },
     "game.gba"},
    {"tiles and sprite-89 twin", WriteTwinGame,
     [](const TempDir& dir, const FileOperations& f) { return PaintAndSave(dir, f, 89); },
     "game.gba"},
    {"palette number and byte 12", [](const TempDir& dir) { Game().WriteTo(dir); },
     [](const TempDir& dir, const FileOperations& f) {
         RomSession session;
         EXPECT_EQ(OpenRom(session, dir / "game.gba", dir / "Sprites.ini", En()).kind,
                   OpenOutcome::Kind::Opened);
         session.writes.files = &f;
         return ChangePalette(session, 2, 19, En()).message;
     },
     "game.gba"},
    {"bitmap image", WriteGameAndBitmap,
     [](const TempDir& dir, const FileOperations& f) {
         // The third flag keeps the bitmap's indices as they are; its colours are all alike, so
         // they could not be told apart by colour.
         return Import(dir, f, {true, false, true});
     },
     "game.gba"},
    {"bitmap palette", WriteGameAndBitmap,
     [](const TempDir& dir, const FileOperations& f) {
         // Colours only: the tiles of the frame must stay as they were.
         return Import(dir, f, {false, true});
     },
     "game.gba"},
    {"bitmap image and palette", WriteGameAndBitmap,
     [](const TempDir& dir, const FileOperations& f) {
         return Import(dir, f, {true, true});
     },
     "game.gba"},
    {"batch of ranges", [](const TempDir& dir) { Game().WriteTo(dir); }, WriteBatch, "game.gba"},
    {"batch of ranges without unnamed files", [](const TempDir& dir) { Game().WriteTo(dir); },
     [](const TempDir& dir, const FileOperations& f) {
         // The wrapper is a temporary, which lives until the whole return expression has been
         // evaluated, and so for the full length of the write.
         return WriteBatch(dir, WithoutUnnamedFiles(f));
     },
     "game.gba"},
    {"PNG image and palette", WriteFramesGameAndImages,
     [](const TempDir& dir, const FileOperations& f) {
         // The file was exported from frame 0 of sprite 2 but goes into frame 0 of sprite 1.
         return ImportBitmap(dir / "batch" / "1_0.png", dir / "game.gba",
                             PlacesOf(FramesGame(), 1)[0], {true, true}, En(),
                             WritePolicy{true, &f});
     },
     "game.gba"},
    {"sprite sheet import", WriteFramesGameAndImages,
     [](const TempDir& dir, const FileOperations& f) {
         return ImportSheet(dir / "sheet.png", dir / "game.gba", PlacesOf(FramesGame(), 1),
                            {true, true}, En(), WritePolicy{true, &f})
             .message;
     },
     "game.gba"},
    {"import of a folder", WriteFramesGameAndImages, ImportAllFrames, "game.gba"},
    {"resize into free space", WriteResizeGame, Resize, "game.gba"},
    {"expand to 1 MiB", [](const TempDir& dir) { Game().WriteTo(dir); },
     [](const TempDir& dir, const FileOperations& f) {
         RomSession session;
         EXPECT_EQ(OpenRom(session, dir / "game.gba", dir / "Sprites.ini", En()).kind,
                   OpenOutcome::Kind::Opened);
         session.writes.files = &f;
         // This path changes the file's length. Comparing whole byte vectors compares their sizes
         // too, so a failed expansion must also bring back the old length.
         return ExpandRom(session, 1);
     },
     "game.gba"},
    {"sprite sheet export", WriteFramesGameAndImages,
     [](const TempDir& dir, const FileOperations& f) {
         // The setup already left a sheet.png made from sprite 2, so sprite 0's sheet replaces an
         // earlier file.
         return ExportSheet(dir / "sheet.png", dir / "game.gba", PlacesOf(FramesGame(), 0), f);
     },
     "sheet.png"},
    {"export over an earlier bitmap",
     [](const TempDir& dir) {
         Game().WriteTo(dir);
         // Seven bytes that are no bitmap: the earlier file must survive a failure whatever it
         // contains.
         WriteBytes(dir / "out.bmp", {'e', 'a', 'r', 'l', 'i', 'e', 'r'});
     },
     [](const TempDir& dir, const FileOperations& f) {
         const SyntheticGame game = Game();
         const FramePlace place{static_cast<std::int32_t>(game.GraphicsOffset(2, 0)), 16, 32,
                                static_cast<std::int32_t>(game.ColoursOffset(0))};
         return ExportBitmap(dir / "out.bmp", dir / "game.gba", place, ImageFileType::Bitmap, f);
     },
     "out.bmp"},
    {"export to a new bitmap", [](const TempDir& dir) { Game().WriteTo(dir); },
     [](const TempDir& dir, const FileOperations& f) {
         const SyntheticGame game = Game();
         const FramePlace place{static_cast<std::int32_t>(game.GraphicsOffset(2, 0)), 16, 32,
                                static_cast<std::int32_t>(game.ColoursOffset(0))};
         // Nothing has this name before the run, so after a failure before it is named, the
         // listing must not show it.
         return ExportBitmap(dir / "new.bmp", dir / "game.gba", place, ImageFileType::Bitmap, f);
     },
     "new.bmp"},
};

// One way for a call to go wrong. A row is tried at each logged call of its own kind, and `err` is
// 0 for interrupted and short calls, where no errno is chosen.
struct FaultKind {
    Call call;
    Fault fault;
    int err;
    // A lasting fault goes on after the call where it starts, so it can also hit the restore that
    // follows a failed write; a single one lets that restore through.
    bool lasting;
};

// A logged write is met by five rows: three errors, one of them lasting, an interruption and a
// short count. The errors may end in a message; the last two must be got over silently.
const FaultKind kFaults[] = {
    {Call::Open, Fault::Errno, ENOSPC, false},
    {Call::Open, Fault::Errno, EACCES, false},
    {Call::Open, Fault::Interrupted, 0, false},
    {Call::Pread, Fault::Errno, EIO, false},
    {Call::Pread, Fault::Interrupted, 0, false},
    {Call::Pread, Fault::Short, 0, false},
    {Call::Pwrite, Fault::Errno, ENOSPC, false},
    {Call::Pwrite, Fault::Errno, EIO, false},
    {Call::Pwrite, Fault::Errno, ENOSPC, true},
    {Call::Pwrite, Fault::Interrupted, 0, false},
    {Call::Pwrite, Fault::Short, 0, false},
    {Call::Fsync, Fault::Errno, EIO, false},
    {Call::Fsync, Fault::Errno, EIO, true},
    {Call::Close, Fault::Errno, EIO, false},
    {Call::Rename, Fault::Errno, EIO, false},
    {Call::Rename, Fault::Errno, ENOSPC, false},
    {Call::Unlink, Fault::Errno, EIO, false},
    {Call::Link, Fault::Errno, EIO, false},
    {Call::Link, Fault::Errno, ENOSPC, false},
    {Call::Link, Fault::Errno, EEXIST, false},
    {Call::Flock, Fault::Errno, ENOLCK, false},
    {Call::Flock, Fault::Interrupted, 0, false},
    {Call::RenameNoReplace, Fault::Errno, EIO, false},
    {Call::RenameNoReplace, Fault::Errno, EEXIST, false},
    {Call::Ftruncate, Fault::Errno, ENOSPC, false},
    {Call::Ftruncate, Fault::Errno, EIO, true},
};

// The place in a faultless run from which an exported file is whole under its final name: after
// the rename over an earlier file, or after the link that named a new one and the close behind it.
std::ptrdiff_t NamedFrom(const std::vector<Call>& calls) {
    // With the rename at position 4 this gives 5: a fault at the rename itself leaves the earlier
    // file, and one at any later call leaves the new one.
    if (const auto rename = std::find(calls.begin(), calls.end(), Call::Rename);
        rename != calls.end()) {
        return rename - calls.begin() + 1;
    }
    // Searched from the back to find the last link. For a link at position 5, rend() - link is 6,
    // and one more skips the close, giving 7. Without a link the result is the number of calls,
    // which no position reaches.
    const auto link = std::find(calls.rbegin(), calls.rend(), Call::Link);
    return link == calls.rend() ? static_cast<std::ptrdiff_t>(calls.size())
                                : calls.rend() - link + 1;
}

// Names of the files in `dir`.
std::set<std::string> Listing(const TempDir& dir) {
    std::set<std::string> names;
    // Not recursive: a folder such as "batch" counts as one name, and its contents are not listed.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::vector<std::uint8_t> After(const WritePath& path) {
    TempDir dir;
    path.setup(dir);
    // The expected bytes come from running the operation itself with the real calls, so the tests
    // compare a disturbed run with an undisturbed one. EXPECT is used because ASSERT returns
    // without a value and so needs a void function.
    EXPECT_EQ(path.run(dir, PosixFileOperations()), std::nullopt) << path.name;
    return ReadBytes(dir / path.target);
}

TEST(WriteFaults, EveryCallOfEveryWritePathFailsSafely) {
    for (const WritePath& path : kPaths) {
        const std::vector<std::uint8_t> after = After(path);
        std::vector<Call> calls;
        {
            TempDir dir;
            path.setup(dir);
            // An empty plan injects nothing and only logs. The operation must make the same calls
            // in the same order each time, or position `at` would fall on another call in the
            // faulty run.
            const FaultyFiles counting({}, true);
            ASSERT_EQ(path.run(dir, counting), std::nullopt) << path.name;
            calls = counting.Log();
        }
        // Counts the runs that ended in a message, so that the test cannot pass merely because no
        // fault was reported.
        int failures = 0;
        for (std::size_t at = 0; at < calls.size(); ++at) {
            for (const FaultKind& kind : kFaults) {
                if (kind.call != calls[at]) {
                    continue;
                }
                SCOPED_TRACE(std::string(path.name) + ": " + test::CallName(kind.call) + " #" +
                             std::to_string(at) + " fault " +
                             std::to_string(static_cast<int>(kind.fault)) + " errno " +
                             std::to_string(kind.err) + (kind.lasting ? " lasting" : ""));
                TempDir dir;
                path.setup(dir);
                // Taken before the operation and changed further on, when the target is expected
                // to exist although it did not before.
                std::set<std::string> filesBefore = Listing(dir);
                const std::vector<std::uint8_t> before = ReadBytes(dir / path.target);
                // Made anew for each round, since the plan names a call by its position from the
                // start of the run.
                const FaultyFiles faulty(
                    FaultPlan{static_cast<int>(at), kind.fault, kind.err, kind.lasting}, true);
                const std::optional<Message> message = path.run(dir, faulty);
                const std::filesystem::path rom = dir / "game.gba";
                // A system call may be interrupted or move fewer bytes than asked for. The code
                // has to repeat or continue it, so neither may surface as a failure.
                if (kind.fault == Fault::Interrupted || kind.fault == Fault::Short) {
                    EXPECT_EQ(message, std::nullopt);
                }
                // An error the operation got over also ends here, and then the result must be
                // complete, just as without the fault.
                if (!message) {
                    EXPECT_EQ(ReadBytes(dir / path.target), after);
                    filesBefore.insert(path.target);
                } else {
                    ++failures;
                    // The message names the failed step: the device, a full disk, the
                    // permission, a lock the file system refuses, the original copy, the
                    // journal or the restore.
                    const std::string number = message->text.substr(0, 10);
                    // Ten characters hold a two-digit number with its blank and bracket, "Error 57
                    // (", but a three-digit one only up to the blank, "Error 392 ".
                    EXPECT_TRUE(number == "Error 57 (" || number == "Error 392 " ||
                                number == "Error 70 (" || number == "Error 75 (" ||
                                number == "Error 386 " || number == "Error 388 " ||
                                number == "Error 389 ")
                        << message->text;
                    if (std::filesystem::exists(JournalPathOf(rom))) {
                        // Only a disk that refuses the restore too keeps the journal, and the
                        // next open puts the earlier bytes back from it.
                        EXPECT_NE(message->text.find("Error 389"), std::string::npos)
                            << message->text;
                        // Has to run before the comparisons below: until the journal is played
                        // back the ROM may be partly written, and the journal would show up in the
                        // listing.
                        EXPECT_EQ(RecoverInterruptedWrite(rom, PosixFileOperations()).kind,
                                  Recovery::Kind::Restored);
                    }
                    // A new bitmap already renamed into place stays when only the folder sync
                    // behind it fails: a whole file, reported as not known to be on disk.
                    const bool renamed = path.target != std::string("game.gba") &&
                                         static_cast<std::ptrdiff_t>(at) >= NamedFrom(calls);
                    EXPECT_EQ(ReadBytes(dir / path.target), renamed ? after : before);
                    if (renamed) {
                        filesBefore.insert(path.target);
                    }
                }
                // Read after any recovery, so a journal that was played back must be gone by now.
                std::set<std::string> left = Listing(dir);
                if (path.target == std::string("game.gba")) {
                    // The original copy is whole or absent, and present after every success.
                    const std::filesystem::path original = OriginalCopyPathOf(rom);
                    EXPECT_TRUE(message || std::filesystem::exists(original));
                    // The kept copy is an expected extra file. Its name is taken out so that the
                    // listings can be compared, and the count erased tells whether it was there.
                    if (left.erase(original.filename().string()) > 0) {
                        EXPECT_EQ(ReadBytes(original), before);
                    }
                }
                // Comparing the full sets reveals any journal or temporary file left over,
                // whatever its name, and also a file that went missing.
                EXPECT_EQ(left, filesBefore);
            }
        }
        EXPECT_GT(failures, 5) << path.name;
    }
}

// The log of a run that meets no fault.
std::vector<Call> CallsOf(const WritePath& path) {
    // The directory is gone when this returns; only the order of the calls is kept.
    TempDir dir;
    path.setup(dir);
    const FaultyFiles counting({}, true);
    EXPECT_EQ(path.run(dir, counting), std::nullopt) << path.name;
    return counting.Log();
}

TEST(WriteFaults, ACrashAtAnyCallLeavesWhatTheNextOpenTurnsBackIntoTheEarlierFile) {
    for (const WritePath& path : kPaths) {
        const std::vector<std::uint8_t> after = After(path);
        const std::vector<Call> calls = CallsOf(path);
        // The journal's deletion is the one unlink of a write that meets no fault: from there
        // on the write counts as done.
        const auto done = std::find(calls.begin(), calls.end(), Call::Unlink) - calls.begin();
        for (std::size_t at = 0; at < calls.size(); ++at) {
            SCOPED_TRACE(std::string(path.name) + ": crash at " + test::CallName(calls[at]) + " #" +
                         std::to_string(at));
            TempDir dir;
            path.setup(dir);
            const std::vector<std::uint8_t> before = ReadBytes(dir / path.target);
            // The operation runs in a child process, so the crash ends only that one, while the
            // files it leaves in the shared directory can be examined here.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            // The child must not return into the test: it would delete the directory in its
            // destructor and go on running tests. It leaves through _exit, which runs no
            // destructors, even if the crash never came.
            if (child == 0) {
                const FaultyFiles crashing(FaultPlan{static_cast<int>(at), Fault::Crash}, true);
                path.run(dir, crashing);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            // Shows that the planned call was reached. A child that finished the operation would
            // exit with 0 instead.
            EXPECT_EQ(WEXITSTATUS(status), test::kCrashExit);

            const std::filesystem::path rom = dir / "game.gba";
            // Must be looked up before OpenRom, which uses up a journal it finds; afterwards
            // nothing would tell whether a recovery was due.
            const bool journalled = std::filesystem::exists(JournalPathOf(rom));
            RomSession session;
            const OpenOutcome opened = OpenRom(session, rom, dir / "Sprites.ini", En());
            EXPECT_EQ(opened.recovery.has_value(), journalled);
            EXPECT_FALSE(std::filesystem::exists(JournalPathOf(rom)));
            const std::vector<std::uint8_t> now = ReadBytes(dir / path.target);
            if (path.target == std::string("game.gba")) {
                // With the unlink at position 9, a crash at 9 still finds the journal and gives
                // the earlier bytes, while one at 10 finds it gone and gives the new ones.
                EXPECT_EQ(now, static_cast<std::ptrdiff_t>(at) <= done ? before : after);
            } else {
                // For an exported image either state will do, as long as the file is not partly
                // written.
                EXPECT_TRUE(now == before || now == after);
            }
            if (std::filesystem::exists(OriginalCopyPathOf(rom))) {
                // The copy holds the ROM as it was before the write. An export does not change the
                // ROM, so there the ROM itself is the measure.
                EXPECT_EQ(ReadBytes(OriginalCopyPathOf(rom)),
                          path.target == std::string("game.gba") ? before : ReadBytes(rom));
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
