// The editor against a ROM file that another program changes while it is open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "display/document_access.h"
#include "display/editor_commands.h"
#include "rom/rollback_journal.h"
#include "support/fixture.h"
#include "support/null_views.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::NullViews;
using test::ReadBytes;
using test::SyntheticGame;
using test::TempDir;
using test::WriteBytes;

// Answers Yes to the unsaved-changes questions and `answer` to the changed-file question.
class OneAnswerPrompt : public Prompt {
  public:
    Answer answer = Answer::Cancel;
    // Both kinds of question are recorded in the order they come, so a test that counts them must
    // include the unsaved-changes ones.
    std::vector<std::pair<Message, Buttons>> asked;
    std::vector<std::string> told;
    void Tell(const Message& message) override { told.push_back(message.text); }
    Answer Ask(const Message& question, Buttons buttons) override {
        asked.emplace_back(question, buttons);
        return buttons == Buttons::ReloadSaveAnywayCancel ? answer : Answer::Yes;
    }
    void ClearSpriteView() override {}
};

// An open game whose frame 0 of sprite 0 is painted (or not) before another program steps in.
struct Editing {
    // The order of these members matters. They are constructed from top to bottom, and session,
    // editor and commands are built from references to members above them. The directory comes
    // first and so is removed last. As session refers into document, what a test sets through it
    // is what the editor works on.
    TempDir dir;
    SyntheticGame game;
    SyntheticGame::Files files;
    SpriteDocument document;
    RomSession& session = DocumentAccess::Session(document);
    NullViews views;
    OneAnswerPrompt prompt;
    SpriteEditor editor{document, views, 0};
    EditorCommands commands{document, editor, StringTable::English(), prompt, 0};
    NavigatorFields fields;

    // Palette 3 is added so that the tests can change to it. The check is an EXPECT because a
    // fatal ASSERT returns from its function with a value, which a constructor cannot do.
    explicit Editing(bool paint) {
        game.AddPalette(0).AddPalette(3).AddSprite({});
        files = game.WriteTo(dir);
        EXPECT_TRUE(commands.OpenRom(files.rom, files.profile, fields));
        if (paint) {
            // The paint goes straight into the buffer, past the editor, so Changed has to be set
            // by hand. Two pixels of 9 share a byte, which is why the tests look for 0x99 in the
            // file.
            std::ranges::fill(session.sprite.Pixels, 0x9);
            session.Changed = true;
        }
    }
    // Offset in the ROM file of the first tile byte of frame 0 of sprite 0, the place where the
    // tests let the other program write.
    std::size_t Tiles() const { return static_cast<std::size_t>(game.GraphicsOffset(0, 0)); }
    // Another program rewrites the first tile byte, leaving the size as it was; the clock of
    // the file moves on as a later write would move it.
    std::vector<std::uint8_t> RewriteBehindItsBack() {
        // The bytes returned are the whole file as the other program left it, for the tests to
        // compare with afterwards.
        std::vector<std::uint8_t> bytes = ReadBytes(files.rom);
        bytes[Tiles()] = 0x5A;
        WriteBytes(files.rom, bytes);
        // The first entry leaves the access time alone, the second sets the modification time to a
        // fixed moment. Without it, two writes close together could carry the same time on a file
        // system with coarse clocks.
        const struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, files.rom.c_str(), later, 0), 0);
        return bytes;
    }
};

// Save itself puts no unsaved-changes question, so the one question expected is that about the
// changed file. The whole file is compared after each answer, which also shows that nothing
// outside the frame was touched.
TEST(RomChangedByAnother, UnsavedPaintAsksReloadSaveAnywayOrCancel) {
    const struct {
        Answer answer;
        bool written;     // the paint reached the file
        bool paintStays;  // the buffers still hold the paint
    } cases[] = {
        {Answer::Reload, false, false},
        {Answer::SaveAnyway, true, false},
        {Answer::Cancel, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Editing e(true);
        std::vector<std::uint8_t> theirs = e.RewriteBehindItsBack();
        e.prompt.answer = c.answer;
        e.commands.Save(e.fields);
        ASSERT_EQ(e.prompt.asked.size(), 1u);
        EXPECT_EQ(e.prompt.asked[0].first.text,
                  "The ROM file has been changed by another program since Kestrel read it.");
        EXPECT_EQ(e.prompt.asked[0].second, Buttons::ReloadSaveAnywayCancel);
        if (c.written) {
            // The frame takes 128 bytes, 256 pixels at two per byte. The paint covers all of them,
            // so the other program's 0x5A at the start is gone as well.
            std::fill_n(theirs.begin() + static_cast<std::ptrdiff_t>(e.Tiles()), 128, 0x99);
        }
        EXPECT_EQ(ReadBytes(e.files.rom), theirs);
        EXPECT_EQ(e.session.Changed, c.paintStays);
        // After a reload the first pixel is the low half of the other program's byte: 0x5A gives
        // 0xA.
        EXPECT_EQ(e.session.sprite.Pixels[0], c.paintStays || c.written ? 0x9 : 0xA);
        EXPECT_TRUE(e.prompt.told.empty());
        // Answered once: the next save finds the file as the editor left or read it.
        e.prompt.asked.clear();
        e.commands.Save(e.fields);
        // After Cancel the file still differs from what the editor read and the paint is still
        // unsaved, so the same question comes again.
        EXPECT_EQ(e.prompt.asked.size(), c.paintStays ? 1u : 0u);
    }
}

// Another program that writes into the frame's tiles just as the writer opens the ROM, once.
class IntruderFiles : public FileOperations {
  public:
    IntruderFiles(std::filesystem::path rom, std::size_t at) : rom_(std::move(rom)), at_(at) {}
    int Open(const char* path, int flags, mode_t mode) const override {
        // The access mode is masked out because other flags may be combined with it. Opening for
        // reading, or opening another file, passes through undisturbed.
        if (!done_ && (flags & O_ACCMODE) == O_RDWR && rom_ == path) {
            // The byte is written before the real open, so the handle the writer gets already sees
            // the change. As this happens once, a later opening in the same test finds the file
            // steady. The flag is mutable because Open is const.
            done_ = true;
            std::vector<std::uint8_t> bytes = ReadBytes(rom_);
            bytes[at_] = 0x5A;
            WriteBytes(rom_, bytes);
        }
        return FileOperations::Open(path, flags, mode);
    }

  private:
    std::filesystem::path rom_;
    std::size_t at_;
    mutable bool done_ = false;
};

// Here the file is still unchanged when Save begins, and the change comes only as the writer opens
// it. The outcome for each answer must be the same as when the change came earlier, again with a
// single question.
TEST(RomChangedByAnother, AChangeAfterTheLookIsCaughtUnderTheWritersHandle) {
    const struct {
        Answer answer;
        bool written;
        bool paintStays;
    } cases[] = {
        {Answer::Reload, false, false},
        {Answer::SaveAnyway, true, false},
        {Answer::Cancel, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Editing e(true);
        const IntruderFiles intruder(e.files.rom, e.Tiles());
        e.session.writes.files = &intruder;
        e.prompt.answer = c.answer;
        e.commands.Save(e.fields);
        ASSERT_EQ(e.prompt.asked.size(), 1u);
        EXPECT_EQ(e.prompt.asked[0].second, Buttons::ReloadSaveAnywayCancel);
        EXPECT_TRUE(e.prompt.told.empty());
        EXPECT_EQ(ReadBytes(e.files.rom)[e.Tiles()], c.written ? 0x99 : 0x5A);
        EXPECT_EQ(e.session.Changed, c.paintStays);
        EXPECT_EQ(e.session.sprite.Pixels[0], c.paintStays || c.written ? 0x9 : 0xA);
    }

    // Without paint, a palette change whose header moved meanwhile reads it again and goes on.
    Editing e(false);
    const IntruderFiles intruder(e.files.rom, e.Tiles());
    e.session.writes.files = &intruder;
    e.commands.ChangePalette("3", e.fields);
    EXPECT_TRUE(e.prompt.asked.empty());
    EXPECT_TRUE(e.prompt.told.empty());
    const auto bytes = ReadBytes(e.files.rom);
    // Byte 2 of the sprite header holds the palette number. The next check shows that the other
    // program's tile byte survived the palette change.
    EXPECT_EQ(bytes[static_cast<std::size_t>(e.game.HeaderOffset(0) + 2)], 3);
    EXPECT_EQ(bytes[e.Tiles()], 0x5A);
}

TEST(RomChangedByAnother, CancelKeepsThePaintWhenLeavingOrSteppingAway) {
    Editing e(true);
    const std::vector<std::uint8_t> theirs = e.RewriteBehindItsBack();
    EXPECT_FALSE(e.commands.ConfirmLeavingEdits(e.fields));
    e.commands.GuardedStep(Step::NextFrame, e.fields);
    EXPECT_EQ(e.fields.frame, "0");
    EXPECT_TRUE(e.session.Changed);
    EXPECT_EQ(e.session.sprite.Pixels[0], 0x9);
    EXPECT_EQ(ReadBytes(e.files.rom), theirs);
    // Leaving and stepping each ask twice: first about the unsaved changes, answered Yes, then
    // about the changed file, answered Cancel. That makes four, and index 3 is the last question
    // about the file.
    ASSERT_EQ(e.prompt.asked.size(), 4u);
    EXPECT_EQ(e.prompt.asked[3].second, Buttons::ReloadSaveAnywayCancel);

    e.prompt.answer = Answer::SaveAnyway;
    EXPECT_TRUE(e.commands.ConfirmLeavingEdits(e.fields));
    EXPECT_EQ(ReadBytes(e.files.rom)[e.Tiles()], 0x99);
}

TEST(RomChangedByAnother, WithoutUnsavedPaintTheFrameIsReadAgainSilently) {
    Editing e(false);
    const std::vector<std::uint8_t> theirs = e.RewriteBehindItsBack();
    e.commands.Save(e.fields);
    EXPECT_TRUE(e.prompt.asked.empty());
    EXPECT_EQ(ReadBytes(e.files.rom), theirs);
    EXPECT_EQ(e.session.sprite.Pixels[0], 0xA);

    // A palette change goes on from the file as it is now.
    std::vector<std::uint8_t> again = e.RewriteBehindItsBack();
    // The second tile byte holds pixels 2 and 3, so 0x77 makes pixel 2 a 7. The check at the end
    // thereby proves that the frame was read again, this time during the palette change.
    again[e.Tiles() + 1] = 0x77;
    WriteBytes(e.files.rom, again);
    e.commands.ChangePalette("3", e.fields);
    EXPECT_TRUE(e.prompt.asked.empty());
    // From here on the vector is the expected file: the other program's bytes with the palette
    // change's values at header bytes 2 and 12. Comparing the whole file shows that nothing else
    // was altered.
    again[static_cast<std::size_t>(e.game.HeaderOffset(0) + 2)] = 3;
    again[static_cast<std::size_t>(e.game.HeaderOffset(0) + 12)] = 0x02;
    EXPECT_EQ(ReadBytes(e.files.rom), again);
    EXPECT_EQ(e.session.sprite.Pixels[2], 0x7);
}

// Neither answer can succeed here. Reload fails while loading and gives the message in the table;
// saving anyway fails in SaveSprite, where just the end of the message is checked. In both cases
// one message is told, the path is left as the change made it, and no journal stays beside it.
TEST(RomChangedByAnother, AShrunkDeletedOrReplacedFileGivesTheOrdinaryMessages) {
    const struct {
        const char* name;
        std::function<void(const Editing&)> change;
        const char* message;
    } cases[] = {
        {"shrunk below the frame",
         [](const Editing& e) { std::filesystem::resize_file(e.files.rom, e.Tiles() + 16); },
         "Error 62 (Input past end of file) in procedure LoadSpriteStructure of frmKestrel"},
        {"deleted", [](const Editing& e) { std::filesystem::remove(e.files.rom); },
         "Error 53 (File not found) in procedure LoadSpriteStructure of frmKestrel"},
        {"replaced by a folder",
         [](const Editing& e) {
             std::filesystem::remove(e.files.rom);
             std::filesystem::create_directory(e.files.rom);
         },
         "Error 75 (Path/File access error) in procedure LoadSpriteStructure of frmKestrel"},
    };
    for (const auto& c : cases) {
        for (const Answer answer : {Answer::Reload, Answer::SaveAnyway}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(answer)));
            Editing e(true);
            c.change(e);
            const auto theirs = ReadBytes(e.files.rom);
            e.prompt.answer = answer;
            e.commands.Save(e.fields);
            ASSERT_EQ(e.prompt.told.size(), 1u);
            if (answer == Answer::Reload) {
                EXPECT_EQ(e.prompt.told[0], c.message);
            } else {
                EXPECT_TRUE(e.prompt.told[0].ends_with("in procedure SaveSprite of frmKestrel"))
                    << e.prompt.told[0];
            }
            EXPECT_EQ(ReadBytes(e.files.rom), theirs);
            EXPECT_FALSE(std::filesystem::exists(e.files.rom.string() + ".journal"));
        }
    }
}

TEST(RomChangedByAnother, OpeningTellsFirstThatAnUnfinishedWriteWasTakenBack) {
    Editing e(false);
    const std::vector<std::uint8_t> earlier = ReadBytes(e.files.rom);
    std::vector<std::uint8_t> halfWritten = earlier;
    // Flipping every bit makes the byte differ from the earlier one whatever its value, so the
    // final comparison cannot pass unless it was put back.
    halfWritten[e.Tiles()] ^= 0xFF;
    WriteBytes(e.files.rom, halfWritten);
    // The journal records the file's earlier size and, for each place written, the offset with the
    // bytes that stood there. Opening the ROM finds it by its path and restores the byte before
    // the frame is read.
    WriteBytes(JournalPathOf(e.files.rom),
               EncodeJournal({static_cast<std::int64_t>(earlier.size()),
                              {{static_cast<std::int64_t>(e.Tiles()), {earlier[e.Tiles()]}}}}));
    ASSERT_TRUE(e.commands.OpenRom(e.files.rom, e.files.profile, e.fields));
    ASSERT_EQ(e.prompt.told.size(), 1u);
    EXPECT_TRUE(e.prompt.told[0].starts_with("A write into this ROM did not finish"));
    EXPECT_EQ(ReadBytes(e.files.rom), earlier);
    EXPECT_EQ(e.session.sprite.Pixels[0], earlier[e.Tiles()] & 0x0F);
}

}  // namespace
}  // namespace kestrel
