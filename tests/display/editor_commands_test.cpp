/*
 * Drives the editor's commands as a window would: text fields go in, a scripted prompt answers the
 * questions, and the checks read the fields, the session, the prompt's record and the ROM file on
 * disk. Each fixture writes a small game into a temporary directory and builds a document, editor
 * and commands on it. Comparing the session with the file separates paint that is merely on show
 * from paint that was saved. The later fixtures cover numbering by game ID, finding tables in an
 * unlisted ROM and resizing.
 */
#include "display/editor_commands.h"
#include "display/document_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

#include "display/color.h"
#include "display/header_texts.h"
#include "rom/game_ids.h"
#include "support/faulty_files.h"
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

// Answers questions from a script and records everything the commands ask of the window.
class ScriptedPrompt : public Prompt {
  public:
    // Used up from the front, one per question. Tests assign the whole list before a command, so
    // answers left over from an earlier command are dropped.
    std::vector<Answer> answers;
    std::vector<Message> told;
    std::vector<std::pair<Message, Buttons>> asked;
    int clears = 0;

    void Tell(const Message& message) override { told.push_back(message); }
    Answer Ask(const Message& question, Buttons buttons) override {
        asked.emplace_back(question, buttons);
        // A question the script did not foresee gets Cancel, so an unexpected prompt never counts
        // as consent; it still shows up in `asked`.
        const Answer next = answers.empty() ? Answer::Cancel : answers.front();
        if (!answers.empty()) {
            answers.erase(answers.begin());
        }
        return next;
    }
    void ClearSpriteView() override { ++clears; }
};

constexpr std::int32_t kWindowColour = 0x00F0E0D0;

// The commands on a document of their own, with a scripted user: what every fixture here opens
// its ROM with.
struct CommandsOnADocument {
    // The order of these members matters: they are built top to bottom, and `session`, `editor`
    // and `commands` each take references to members above them. Destruction runs the other way,
    // so the document outlives everything that refers to it.
    SpriteDocument document;
    // A reference to the document's own session and not a copy, so tests see each command's effect
    // at once and can also disturb the state directly.
    RomSession& session = DocumentAccess::Session(document);
    NullViews views;
    SpriteEditor editor{document, views, kWindowColour};
    ScriptedPrompt prompt;
    EditorCommands commands{document, editor, StringTable::English(), prompt, kWindowColour};
    NavigatorFields fields;
};

// An AXV game (frame limits: sprite 0 has 17 frames after frame 0, sprite 1 has 8) with the
// three sprites 0 to 2 and an editor on it, opened.
class EditorCommandsTest : public ::testing::Test, protected CommandsOnADocument {
  protected:
    EditorCommandsTest() {
        game.AddPalette(0).AddPalette(3);
        // Frames count from 0, so 18 frames make 17 the highest frame number and 9 make it 8.
        game.AddSprite({16, 16, 0, 0, 18})
            .AddSprite({16, 16, 0, 0, 9})
            .AddSprite({16, 16, 0, 0, 27});
        files = game.WriteTo(dir);
        // The ASSERT macros return from the function they stand in and cannot be used in a
        // constructor. If this open fails, the failure is recorded and the test body still runs.
        EXPECT_TRUE(commands.OpenRom(files.rom, files.profile, fields));
    }

    // Reads the file anew on each call, so the result is what has been saved, whatever the session
    // holds in memory. Two pixels share a byte, the left one in the low four bits; this is why
    // tests mask the first byte with 0x0F to get pixel 0.
    std::vector<std::uint8_t> Tiles(int sprite, int frame) const {
        const auto rom = ReadBytes(files.rom);
        const auto begin = rom.begin() + game.GraphicsOffset(sprite, frame);
        return {begin, begin + game.TileByteCount(sprite)};
    }
    // Paints canvas cell (0, 0) of the loaded tile with colour 15, as a left click does.
    void Paint() {
        // PaletteClick takes no position and acts on the last move, so the move must come first.
        // The point lies in the right column and bottom row of the 2 x 8 swatches: 7 * 2 + 1 = 15.
        editor.PaletteMouseMove(0, 24, 120);
        editor.PaletteClick();
        editor.CanvasMouseMove(0, 8, 8);
        editor.CanvasMouseDown(kLeftButton, 8, 8);
        editor.CanvasMouseUp(kLeftButton, 8, 8);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(session.Changed);
        ASSERT_EQ(session.sprite.Pixels[0], 15);
    }
    // Tells which frame is loaded: tests compare it with the offset the synthetic game gives for a
    // sprite and frame, which does not depend on the text in the fields.
    std::int32_t LoadedOffset() const { return session.sprite.GraphicsOffset; }

    TempDir dir;
    SyntheticGame game{"AXVE"};
    SyntheticGame::Files files;
};

TEST_F(EditorCommandsTest, OpenLoadsSpriteZeroAndResetsTheEditingState) {
    EXPECT_TRUE(prompt.told.empty());
    EXPECT_EQ(fields.index, "0");
    EXPECT_EQ(fields.frame, "0");
    EXPECT_EQ(LoadedOffset(), game.GraphicsOffset(0, 0));
    // The swatch shows the colour of index 0 as soon as a frame is on show.
    EXPECT_EQ(editor.SelectedColorSwatch(), GbaColorToRgb(session.sprite.Palette[0]));
    Paint();
    // The paint and the stale fields give the second open something to reset; without them the
    // checks below would pass on the state left by the first one.
    fields = {"2", "5"};
    EXPECT_TRUE(commands.OpenRom(files.rom, files.profile, fields));
    EXPECT_EQ(fields.index, "0");
    EXPECT_FALSE(session.Changed);
    EXPECT_FALSE(editor.UndoEnabled());
    EXPECT_EQ(editor.SelectedColor(), 0);
    EXPECT_EQ(editor.PaletteIndexCaption(), "Index: 00");

    // A game Sprites.ini does not describe is refused and the open ROM stays.
    const auto other = dir / "other.gba";
    // The profile was written for the AXVE game and has no section for this one. The script is
    // empty, so any question raised on the way is answered with Cancel and the refusal stands.
    SyntheticGame("BPEE").AddPalette(0).AddSprite({}).Build().WriteTo(other);
    EXPECT_FALSE(commands.OpenRom(other, files.profile, fields));
    ASSERT_EQ(prompt.told.size(), 1u);
    EXPECT_EQ(prompt.told[0].text, "Error loading INI Settings for this game...");
    EXPECT_EQ(session.rom.strCurrentROM, files.rom.string());
}

TEST_F(EditorCommandsTest, StepsStayInsideTheirLimits) {
    // An index step puts the frame back to 0 even where the index cannot move, as in the first
    // row. Empty text counts as 0, and a negative number is raised to 0 before the step: "-2"
    // becomes 0 and then 1. "1abc" is read as 1 and its text stays, because a frame step leaves an
    // index within range as it was typed.
    const struct {
        NavigatorFields before;
        Step step;
        NavigatorFields after;
        int sprite, frame;
    } cases[] = {
        {{"0", "3"}, Step::PreviousIndex, {"0", "0"}, 0, 0},
        {{"1", "3"}, Step::PreviousIndex, {"0", "0"}, 0, 0},
        {{"1", "3"}, Step::NextIndex, {"2", "0"}, 2, 0},
        {{"2", "3"}, Step::NextIndex, {"2", "0"}, 2, 0},
        {{"", "3"}, Step::NextIndex, {"1", "0"}, 1, 0},
        {{"1", "0"}, Step::PreviousFrame, {"1", "0"}, 1, 0},
        {{"1", "4"}, Step::PreviousFrame, {"1", "3"}, 1, 3},
        {{"1", "7"}, Step::NextFrame, {"1", "8"}, 1, 8},
        {{"1", "8"}, Step::NextFrame, {"1", "8"}, 1, 8},
        {{"1", ""}, Step::NextFrame, {"1", "1"}, 1, 1},
        {{"-4", "-2"}, Step::NextFrame, {"0", "1"}, 0, 1},
        {{"1abc", "2"}, Step::NextFrame, {"1abc", "3"}, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.index + "/" + c.before.frame);
        fields = c.before;
        // Reset for each row, so that the check below means exactly one clearing per step,
        // including steps that end on the frame they started from.
        prompt.clears = 0;
        commands.GuardedStep(c.step, fields);
        EXPECT_EQ(fields.index, c.after.index);
        EXPECT_EQ(fields.frame, c.after.frame);
        EXPECT_EQ(LoadedOffset(), game.GraphicsOffset(c.sprite, c.frame));
        EXPECT_EQ(prompt.clears, 1);
    }
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(EditorCommandsTest, GuardedStepOffersToSaveFirst) {
    Paint();
    // Yes must write frame 0 before frame 1 is loaded over it; the order shows in the file, where
    // frame 0 has the paint, while the session is already clean on frame 1.
    prompt.answers = {Answer::Yes};
    commands.GuardedStep(Step::NextFrame, fields);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].first.text,
              "You have made changes to the current sprite.\r\n"
              "Do you want to save them before loading the new one?");
    EXPECT_EQ(prompt.asked[0].first.icon, Message::Icon::Warning);
    EXPECT_EQ(prompt.asked[0].second, Buttons::YesNo);
    EXPECT_EQ(Tiles(0, 0)[0] & 0x0F, 15);
    EXPECT_EQ(fields.frame, "1");
    EXPECT_FALSE(session.Changed);

    // Taken before painting: after No, the stored tiles of frame 1 must equal this copy.
    const auto frame1 = Tiles(0, 1);
    Paint();
    prompt.answers = {Answer::No};
    commands.GuardedStep(Step::PreviousFrame, fields);
    EXPECT_EQ(Tiles(0, 1), frame1);
    EXPECT_EQ(fields.frame, "0");
    EXPECT_FALSE(session.Changed);
    EXPECT_FALSE(editor.UndoEnabled());
}

// The frame strip's click asks like a step; "Copy Frame to Next" steps (with the same question)
// and makes the frame left behind unsaved paint of the next, one entry; at the last frame, where
// the step goes nowhere, nothing is copied.
TEST_F(EditorCommandsTest, FrameStripAndCopyFrameToNext) {
    fields = {"1", "0"};
    commands.Go(fields);
    Paint();
    prompt.answers = {Answer::No};
    commands.GoToFrame(7, fields);
    EXPECT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(fields.frame, "7");
    EXPECT_EQ(LoadedOffset(), game.GraphicsOffset(1, 7));
    EXPECT_FALSE(session.Changed);

    Paint();
    // Holds the painted pixels of frame 7. The answer No below keeps them out of the file, yet the
    // copy must carry them, so the source is the frame as shown and not as stored.
    const std::vector<std::uint8_t> frame7 = session.sprite.Pixels;
    prompt.answers = {Answer::No};
    commands.CopyFrameToNext(fields);
    EXPECT_EQ(fields.frame, "8");
    EXPECT_EQ(LoadedOffset(), game.GraphicsOffset(1, 8));
    EXPECT_EQ(session.sprite.Pixels, frame7);
    EXPECT_TRUE(session.Changed) << "unsaved paint of frame 8";
    EXPECT_EQ(editor.History().UndoPos(), 1);
    EXPECT_NE(Tiles(1, 8), Tiles(1, 7)) << "nothing written yet";
    // One undo must bring back more than a single pixel: the whole copy is one entry, so the
    // picture stops matching frame 7 at once.
    editor.Undo();
    EXPECT_NE(session.sprite.Pixels, frame7);
    // Puts the copied picture back, which leaves frame 8 with unsaved paint for the question in
    // the next call.
    editor.Redo();

    prompt.answers = {Answer::No};
    commands.CopyFrameToNext(fields);
    EXPECT_EQ(fields.frame, "8") << "8 is the last frame";
    EXPECT_FALSE(session.Changed) << "the answer No dropped the paint; nothing came back";
}

TEST_F(EditorCommandsTest, GoCapsToTheSpritesLastFrameAndAsksNothing) {
    Paint();
    // Sprite 1 has nine frames, so 20 is cut to 8. In contrast to a step, Go neither asks nor
    // clears the view, and it leaves the changed flag set although the undo history is emptied.
    fields = {"1", "20"};
    commands.Go(fields);
    EXPECT_EQ(fields.frame, "8");
    EXPECT_EQ(LoadedOffset(), game.GraphicsOffset(1, 8));
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(prompt.clears, 0);
    EXPECT_TRUE(session.Changed);
    EXPECT_FALSE(editor.UndoEnabled());
    EXPECT_EQ(editor.SelectedColorSwatch(), GbaColorToRgb(session.sprite.Palette[0]));

    // An index past the last sprite becomes the last one; its frame is not compared.
    fields = {"9", "3"};
    commands.Go(fields);
    EXPECT_EQ(fields.index, "2");
    EXPECT_EQ(fields.frame, "3");
    EXPECT_EQ(LoadedOffset(), game.GraphicsOffset(2, 3));

    // Below the range the index becomes 0, while the valid frame 2 is kept.
    fields = {"-1", "2"};
    commands.Go(fields);
    EXPECT_EQ(fields.index, "0");
    EXPECT_EQ(LoadedOffset(), game.GraphicsOffset(0, 2));
}

TEST_F(EditorCommandsTest, ReloadDropsUnsavedPaintWithoutAQuestion) {
    // Copied from the session before painting, so the comparison shows that the pixels came back
    // and not just that the flag was cleared.
    const auto stored = session.sprite.Pixels;
    Paint();
    commands.Reload(fields);
    EXPECT_EQ(session.sprite.Pixels, stored);
    EXPECT_FALSE(session.Changed);
    EXPECT_FALSE(editor.UndoEnabled());
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(EditorCommandsTest, AFailedSaveKeepsThePaintUnsavedAndStillAsks) {
    Paint();
    const auto painted = session.sprite.Pixels;
    const auto original = Tiles(0, 0);
    // Every write of the ROM finds the disk full.
    const test::FaultyFiles full({.at = 0, .err = ENOSPC, .lasting = true});
    // The session keeps only the address of `full`, which lives in this test body, while the
    // session belongs to the fixture and lives longer. The real operations are therefore put back
    // further down.
    session.writes.files = &full;
    EXPECT_FALSE(commands.Save(fields));
    ASSERT_EQ(prompt.told.size(), 1u);
    EXPECT_EQ(Tiles(0, 0), original);
    EXPECT_TRUE(session.Changed);
    EXPECT_EQ(session.sprite.Pixels, painted);
    EXPECT_TRUE(editor.UndoEnabled());
    // Yes to the question before closing saves again, fails again, and the window stays.
    prompt.answers = {Answer::Yes};
    // A Yes whose save fails counts as not leaving: the result depends on the paint being stored
    // and not on the answer alone.
    EXPECT_FALSE(commands.ConfirmLeavingEdits(fields));
    EXPECT_TRUE(session.Changed);

    // With working files the same paint can be saved without painting again, because the failures
    // left the pixels and the flag alone.
    session.writes.files = &PosixFileOperations();
    EXPECT_TRUE(commands.Save(fields));
    EXPECT_FALSE(session.Changed);
    EXPECT_NE(Tiles(0, 0), original);
}

TEST_F(EditorCommandsTest, LeavingWithUnsavedPaintAsksYesNoCancel) {
    EXPECT_TRUE(commands.ConfirmLeavingEdits(fields));
    EXPECT_TRUE(prompt.asked.empty());
    const auto original = Tiles(0, 0);
    // Yes has to come last, since it changes the tiles that the other rows compare with
    // `original`. After No the command proceeds but the session stays changed: the paint is
    // neither saved nor dropped here.
    const struct {
        Answer answer;
        bool proceeds;
        bool saves;
    } cases[] = {
        {Answer::Cancel, false, false}, {Answer::No, true, false}, {Answer::Yes, true, true}};
    for (const auto& c : cases) {
        Paint();
        prompt.answers = {c.answer};
        EXPECT_EQ(commands.ConfirmLeavingEdits(fields), c.proceeds);
        EXPECT_EQ(Tiles(0, 0) != original, c.saves);
        EXPECT_EQ(session.Changed, !c.saves);
    }
    // Three questions for three rows: the call on the clean session at the top added none.
    ASSERT_EQ(prompt.asked.size(), 3u);
    EXPECT_EQ(prompt.asked[0].first.text,
              "You have made changes to the current sprite.\r\n"
              "Do you want to save them before you go on?");
    EXPECT_EQ(prompt.asked[0].second, Buttons::YesNoCancel);
}

TEST_F(EditorCommandsTest, UnsavedPaintIsAskedAboutBeforeStepsImportsAndExports) {
    using Before = EditorCommands::Before;
    // With nothing painted the command may proceed at once, without a question.
    EXPECT_TRUE(commands.OfferToSave(Before::Export, fields));
    EXPECT_TRUE(prompt.asked.empty());
    const auto original = Tiles(0, 0);
    const std::string first = "You have made changes to the current sprite.\r\n";
    // No has two meanings. Before an import it drops the paint, since the frame is about to be
    // replaced; before an export it leaves the paint on show and unsaved. Cancel can come back
    // although the buttons are only Yes and No, and it must stop the command.
    const struct {
        Before before;
        Answer answer;  // Cancel: the question was escaped or closed
        bool proceeds;
        bool saves;
        bool paintStays;  // the painted pixel is still in the frame afterwards
        const char* secondLine;
    } cases[] = {
        // The one case that saves comes last: the others compare against the stored tiles.
        {Before::Step, Answer::Cancel, false, false, true,
         "Do you want to save them before loading the new one?"},
        {Before::Import, Answer::Cancel, false, false, true,
         "Do you want to save them before importing?"},
        {Before::Import, Answer::No, true, false, false,
         "Do you want to save them before importing?"},
        {Before::Export, Answer::Cancel, false, false, true,
         "Do you want to save them first? No exports the frame as it is stored in the ROM."},
        {Before::Export, Answer::No, true, false, true,
         "Do you want to save them first? No exports the frame as it is stored in the ROM."},
        {Before::Export, Answer::Yes, true, true, true,
         "Do you want to save them first? No exports the frame as it is stored in the ROM."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondLine);
        // Starts each row from the stored frame, so a pixel of 15 afterwards can only come from
        // this row's paint.
        commands.Reload(fields);
        Paint();
        prompt.asked.clear();
        prompt.answers = {c.answer};
        EXPECT_EQ(commands.OfferToSave(c.before, fields), c.proceeds);
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].first.text, first + c.secondLine);
        EXPECT_EQ(prompt.asked[0].second, Buttons::YesNo);
        EXPECT_EQ(Tiles(0, 0) != original, c.saves);
        EXPECT_EQ(session.sprite.Pixels[0] == 15, c.paintStays);
        // Export with No leaves true && !false, so still changed; Export with Yes gives true &&
        // !true, so clean; Import with No has no paint left to save.
        EXPECT_EQ(session.Changed, c.paintStays && !c.saves);
        EXPECT_EQ(fields.frame, "0");
    }
}

TEST_F(EditorCommandsTest, AnEscapedStepQuestionKeepsThePaintAndLoadsNothing) {
    Paint();
    const auto painted = session.sprite.Pixels;
    const auto original = Tiles(0, 0);
    // The second step needs no new paint: it is asked about only because the first one kept the
    // paint and the flag.
    for (const Step step : {Step::NextFrame, Step::NextIndex}) {
        prompt.answers = {Answer::Cancel};
        commands.GuardedStep(step, fields);
        EXPECT_EQ(fields.index, "0");
        EXPECT_EQ(fields.frame, "0");
        EXPECT_EQ(session.sprite.Pixels, painted);
        EXPECT_TRUE(session.Changed);
        EXPECT_TRUE(editor.UndoEnabled());
        // The view is cleared only after the answer allows the step; clearing it earlier would
        // leave an empty view over a frame that is still loaded.
        EXPECT_EQ(prompt.clears, 0);
    }
    prompt.answers = {Answer::Cancel};
    commands.GoToIndex(2, fields);
    EXPECT_EQ(fields.index, "0");
    EXPECT_EQ(Tiles(0, 0), original);
    EXPECT_EQ(session.sprite.Pixels, painted);
}

TEST_F(EditorCommandsTest, RefusedPaletteIsReportedAndReloaded) {
    Paint();
    const auto rom = ReadBytes(files.rom);
    // The game has palettes 0 and 3, so 7 is refused. The file stays byte for byte the same, but
    // the sprite is loaded again, which drops the paint made above.
    commands.ChangePalette("7", fields);
    ASSERT_EQ(prompt.told.size(), 1u);
    EXPECT_EQ(prompt.told[0].icon, Message::Icon::Warning);
    EXPECT_EQ(ReadBytes(files.rom), rom);
    EXPECT_FALSE(session.Changed);

    commands.ChangePalette("3", fields);
    // The palette number is stored two bytes into the sprite's header, and the accepted change
    // reaches the file at once, without a separate save.
    EXPECT_EQ(ReadBytes(files.rom)[game.HeaderOffset(0) + 2], 3);
    EXPECT_EQ(HeaderTexts(session.sprite).txtPaletteNumber, "3");
}

// The game numbered by its pointer table, opened by slot and then switched to game IDs.
class GameIdNavigationTest : public ::testing::Test, protected CommandsOnADocument {
  protected:
    GameIdNavigationTest() {
        files = game.WriteTo(dir);
        EXPECT_TRUE(commands.OpenRom(files.rom, files.profile, fields));
    }
    std::int32_t LoadedOffset() const { return session.sprite.GraphicsOffset; }
    // Picks no swatch, so it paints with colour 0, the selection an open leaves behind. A saved
    // cell therefore shows as 0 in the low four bits of the frame's first byte.
    void PaintOneCell() {
        editor.CanvasMouseMove(0, 8, 8);
        editor.CanvasMouseDown(kLeftButton, 8, 8);
        editor.CanvasMouseUp(kLeftButton, 8, 8);
        ASSERT_TRUE(session.Changed);
    }

    TempDir dir;
    SyntheticGame game = test::ShuffledGameIds();
    SyntheticGame::Files files;
};

TEST_F(GameIdNavigationTest, SwitchingKeepsTheSpriteOnShowWhereItHasANumber) {
    // The rows depend on their order: each `before` is read in the numbering the previous row
    // left, starting with slots. Slot 2 has two game IDs and the lower one is taken. Where the
    // sprite has no number on the other side, the navigator falls back to index 0.
    const struct {
        bool toGameIds;
        const char* before;
        const char* after;
        int slot;
    } cases[] = {
        {true, "2", "1", 2},   // slot 2 is named by game IDs 1 and 5
        {false, "1", "2", 2},  // and back
        {true, "3", "0", 0},   // slot 3 has no game ID
        {false, "3", "0", 0},  // game ID 3's header lies outside the block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        fields = {c.before, "0"};
        commands.Go(fields);
        commands.SetIndexByGameId(c.toGameIds, fields);
        EXPECT_EQ(IndexesByGameId(session), c.toGameIds);
        EXPECT_EQ(fields.index, c.after);
        EXPECT_EQ(fields.frame, "0");
        EXPECT_EQ(LoadedOffset(), game.GraphicsOffset(c.slot, 0));
    }
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_TRUE(prompt.told.empty());
}

TEST_F(GameIdNavigationTest, ByGameIdTheNavigatorCountsGameIdsWithTheirSlotsLimits) {
    commands.SetIndexByGameId(true, fields);
    // Game IDs run to 5, so 9 becomes 5. The frame limit comes from the slot an ID leads to: 11
    // for ID 1 and 8 for ID 2. ID 3 has its header outside the block and so no slot limit, which
    // is why 20 stays 20 and 25 steps to 26, though its graphics are those of slot 1.
    const struct {
        // The lambdas capture by reference and run later, so they act on the fields the loop has
        // just filled in.
        std::function<void()> run;
        NavigatorFields before;
        NavigatorFields after;
        std::optional<std::int64_t> loaded;  // the frame's offset when it loads
    } cases[] = {
        {[&] { commands.Go(fields); }, {"9", "0"}, {"5", "0"}, game.GraphicsOffset(2, 0)},
        {[&] { commands.Go(fields); }, {"3", "2"}, {"3", "2"}, game.GraphicsOffset(1, 2)},
        {[&] { commands.Go(fields); }, {"2", "20"}, {"2", "8"}, std::nullopt},
        {[&] { commands.Go(fields); }, {"1", "20"}, {"1", "11"}, std::nullopt},
        {[&] { commands.Go(fields); }, {"3", "20"}, {"3", "20"}, std::nullopt},
        {[&] { commands.GuardedStep(Step::NextIndex, fields); },
         {"2", "1"},
         {"3", "0"},
         game.GraphicsOffset(1, 0)},
        {[&] { commands.GuardedStep(Step::NextIndex, fields); },
         {"5", "0"},
         {"5", "0"},
         game.GraphicsOffset(2, 0)},
        {[&] { commands.GuardedStep(Step::NextFrame, fields); },
         {"2", "8"},
         {"2", "8"},
         std::nullopt},
        {[&] { commands.GuardedStep(Step::NextFrame, fields); },
         {"3", "25"},
         {"3", "26"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.index + "/" + c.before.frame);
        fields = c.before;
        prompt.told.clear();
        c.run();
        EXPECT_EQ(fields.index, c.after.index);
        EXPECT_EQ(fields.frame, c.after.frame);
        // Rows without an offset check only the numbers in the fields; whether such a frame loads,
        // or what is reported, is left open.
        if (c.loaded) {
            EXPECT_TRUE(prompt.told.empty());
            EXPECT_EQ(LoadedOffset(), *c.loaded);
        }
    }
    // ID 4 is within the range of numbers, so it is not capped, but what it points to cannot be
    // read; the command reports that once.
    fields = {"4", "0"};
    prompt.told.clear();
    commands.Go(fields);
    ASSERT_EQ(prompt.told.size(), 1u);
    EXPECT_EQ(prompt.told[0].text,
              "Error 63 (Offset outside the file) in procedure LoadSpriteStructure of frmKestrel");
}

TEST_F(GameIdNavigationTest, SwitchingAndListRowsAskAboutUnsavedPaintFirst) {
    PaintOneCell();
    prompt.answers = {Answer::Yes};
    commands.SetIndexByGameId(true, fields);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].second, Buttons::YesNo);
    // Colour 0 in the file shows that Yes saved the paint before the switch of numbering loaded a
    // sprite.
    EXPECT_EQ(ReadBytes(files.rom)[static_cast<std::size_t>(game.GraphicsOffset(0, 0))] & 0x0F, 0);
    EXPECT_FALSE(session.Changed);

    PaintOneCell();
    prompt.answers = {Answer::No};
    const auto before = ReadBytes(files.rom);
    // The list row is a game ID now: 3 leads to the graphics of slot 1 and not to those of slot 3.
    commands.GoToIndex(3, fields);
    EXPECT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(ReadBytes(files.rom), before);
    EXPECT_EQ(fields.index, "3");
    EXPECT_EQ(LoadedOffset(), game.GraphicsOffset(1, 0));
    EXPECT_FALSE(session.Changed);

    // The same choice again changes nothing and asks nothing.
    PaintOneCell();
    commands.SetIndexByGameId(true, fields);
    EXPECT_EQ(prompt.asked.size(), 2u);
    EXPECT_TRUE(session.Changed);
}

TEST_F(GameIdNavigationTest, ASaveThatDidNotHappenHoldsBackTheSwitchAndTheListRow) {
    PaintOneCell();
    // Another program rewrites the file: Yes to saving meets the changed-file question, and
    // Cancel there leaves the paint unsaved.
    std::vector<std::uint8_t> bytes = ReadBytes(files.rom);
    // Changes a byte of slot 3, away from the painted sprite 0, so the two edits do not overlap.
    // The file keeps its length.
    bytes[static_cast<std::size_t>(game.GraphicsOffset(3, 0))] ^= 0xFF;
    test::WriteBytes(files.rom, bytes);
    // The first entry leaves the access time alone. The second sets the modification time far
    // ahead, so the rewrite is visible by its time even when it falls within one tick of the file
    // system's clock.
    const struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, files.rom.c_str(), later, 0), 0);
    fields = {"0", "0"};
    // Each attempt uses two answers: Yes to saving, then Cancel to the question about the changed
    // file. Two attempts make the four questions counted below.
    prompt.answers = {Answer::Yes, Answer::Cancel, Answer::Yes, Answer::Cancel};
    commands.SetIndexByGameId(true, fields);
    EXPECT_FALSE(IndexesByGameId(session));
    commands.GoToIndex(2, fields);
    EXPECT_EQ(prompt.asked.size(), 4u);
    EXPECT_EQ(fields.index, "0");
    EXPECT_TRUE(session.Changed);
    // The file still holds exactly what the other program wrote, so neither attempt wrote any of
    // the paint.
    EXPECT_EQ(ReadBytes(files.rom), bytes);
}

TEST(EditorCommandsNames, ExportNameUsesTheFieldsAsTheyStand) {
    // The two texts are joined with an underscore and not read as numbers, so an empty index or a
    // frame such as "1a" passes through unchanged.
    EXPECT_EQ(SuggestedExportName({"12", "3"}), "12_3.bmp");
    EXPECT_EQ(SuggestedExportName({"5", "0"}), "5_0.bmp");
    EXPECT_EQ(SuggestedExportName({"", "1a"}), "_1a.bmp");
}

// An unlisted ROM (BPRJ) beside a profile that knows only another game, and the user's own
// profile not written yet.
class FindTablesOfferTest : public ::testing::Test, protected CommandsOnADocument {
  protected:
    FindTablesOfferTest() {
        game.Build().WriteTo(rom);
        test::WriteText(inUse, kInUseText);
    }
    bool Open() {
        // The result is kept first because the offer follows in either case; after an open that
        // found no tables the offer has nothing to ask.
        const bool opened = commands.OpenRom(rom, inUse, fields);
        commands.OfferToKeepFoundSection(own);
        return opened;
    }

    static constexpr const char* kInUseText = "[BPRE]\nName=Another game\nSpriteBank=1\n";
    // Must stay above the three paths, which are built from it when the fixture is constructed.
    TempDir dir;
    const SyntheticGame game = test::ScannableGame(20, "BPRJ");
    const std::filesystem::path rom = dir / "hack.gba";
    const std::filesystem::path inUse = dir / "Sprites.ini";
    // Its parent directories do not exist at first, so keeping a section has to create them as
    // well as the file.
    const std::filesystem::path own = dir / "config" / "kestrel" / "Sprites.ini";
};

TEST_F(FindTablesOfferTest, YesOpensTheRomWithTheFoundTablesAndKeepsTheSection) {
    // The first Yes lets the search run, the second lets the found section be written. The refusal
    // message comes before the first question, so it is told even when the open succeeds in the
    // end.
    prompt.answers = {Answer::Yes, Answer::Yes};
    ASSERT_TRUE(Open());
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].first.text, "Find the sprite tables in this ROM?");
    EXPECT_EQ(prompt.asked[0].second, Buttons::YesNo);
    EXPECT_EQ(prompt.asked[1].first.text,
              "Add the section [BPRJ-0] to your own profile " + own.string() + "?");
    ASSERT_EQ(prompt.told.size(), 2u);
    EXPECT_EQ(prompt.told[0].text, "Error loading INI Settings for this game...");
    EXPECT_EQ(prompt.told[1].text, "The section [BPRJ-0] was added to " + own.string() + ".");

    EXPECT_EQ(session.rom.GameCode, "BPRJ");
    EXPECT_EQ(session.rom.SpriteBankOffset, SyntheticGame::kSpriteBank);
    // Twenty is the number of sprites the scannable game was built with, so the search must find
    // where the table ends as well as where it starts.
    EXPECT_EQ(session.rom.SpritePointerCount, 20);
    EXPECT_EQ(session.rom.Origins.palettes.source, TableSource::Structure);
    EXPECT_EQ(session.sprite.GraphicsOffset, game.GraphicsOffset(0, 0));

    // The new file starts with the profile in use, so the next start still knows every game.
    const auto written = ReadBytes(own);
    const std::string text(written.begin(), written.end());
    EXPECT_TRUE(text.starts_with(std::string(kInUseText) + "\n[BPRJ-0]\nName=BPRJ revision 0\n"))
        << text;
    // Opening with the written profile alone, and with no prompt to help, shows that the section
    // is complete enough to be used again.
    RomSession reopened;
    EXPECT_EQ(OpenRom(reopened, rom, own, StringTable::English()).kind, OpenOutcome::Kind::Opened);
    // The profile in use was only read; the addition went to the user's own file.
    EXPECT_EQ(ReadBytes(inUse).size(), std::string(kInUseText).size());
}

TEST_F(FindTablesOfferTest, AnExistingOwnProfileIsAppendedTo) {
    std::filesystem::create_directories(own.parent_path());
    // The text has no newline at its end. The section must still start on a line of its own after
    // a blank one, so two newlines are expected here, where the text ending in a newline needed
    // one.
    test::WriteText(own, "[AXVE]\nName=Mine");
    prompt.answers = {Answer::Yes, Answer::Yes};
    ASSERT_TRUE(Open());
    const auto written = ReadBytes(own);
    EXPECT_TRUE(
        std::string(written.begin(), written.end()).starts_with("[AXVE]\nName=Mine\n\n[BPRJ-0]\n"));
}

TEST_F(FindTablesOfferTest, NoOrNothingFoundLeavesEverythingAsItWas) {
    // Declining to keep the section does not undo the open: the ROM stays usable with the found
    // tables and no file is created.
    prompt.answers = {Answer::Yes, Answer::No};
    ASSERT_TRUE(Open());
    EXPECT_FALSE(std::filesystem::exists(own));

    prompt.answers = {Answer::No};
    prompt.told.clear();
    const auto plain = dir / "plain.gba";
    // A ROM filled with 0xFF has no tables to find. It is refused both when the search is declined
    // and when it runs, and the ROM opened before stays in place.
    test::RomImage(0x2000, 0xFF).GameCode("BPRK").WriteTo(plain);
    EXPECT_FALSE(commands.OpenRom(plain, inUse, fields));
    EXPECT_EQ(session.rom.strCurrentROM, rom.string());

    prompt.answers = {Answer::Yes};
    prompt.told.clear();
    EXPECT_FALSE(commands.OpenRom(plain, inUse, fields));
    // A later open that found nothing has no section to offer.
    commands.OfferToKeepFoundSection(own);
    // Two questions from the first open and one from each try on the plain ROM; the offer just
    // above added none.
    EXPECT_EQ(prompt.asked.size(), 4u);
    ASSERT_EQ(prompt.told.size(), 2u);
    EXPECT_EQ(prompt.told[1].text, "No sprite tables found in this ROM.");
    EXPECT_EQ(session.rom.strCurrentROM, rom.string());
    EXPECT_FALSE(std::filesystem::exists(own));
}

class EditorCommandsResize : public ::testing::Test, protected CommandsOnADocument {};

TEST_F(EditorCommandsResize, OffersTheHeaderSizesThenSavesResizesAndShowsTheNewFrame) {
    TempDir dir;
    SyntheticGame game("KSTE");
    // The choices come from the sizes of the headers in the ROM, so the second sprite is there to
    // provide 32 x 32. At four bits a pixel, 27 frames of that size take 27 * 512 = 13824 bytes,
    // less than the 0x8000 bytes of the free tail.
    game.AddPalette(0)
        .AddSprite({.width = 16, .height = 16, .frames = 27})
        .AddSprite({.width = 32, .height = 32, .frames = 27});
    game.SizePointers().FreeTail(0x8000);
    const auto files = game.WriteTo(dir);
    ASSERT_TRUE(commands.OpenRom(files.rom, files.profile, fields));

    const auto choices = commands.ResizeChoicesOfShownSprite();
    ASSERT_EQ(choices.sizes.size(), 2u);
    EXPECT_EQ(choices.sizes[1].width, 32);
    // An index into `sizes`, not a sprite number: the shown sprite has the first size listed.
    EXPECT_EQ(choices.current, 0u);

    // Unsaved paint: the question of a step; Yes saves it, and the resize carries it along.
    session.sprite.Pixels[0] = 0xD;
    // The pixel is set directly, without the editor, so the flag has to be set by hand for the
    // question to be asked.
    session.Changed = true;
    prompt.answers = {Answer::Yes};
    commands.Resize(32, 32, fields);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.told.empty());
    EXPECT_EQ(session.sprite.WidthB, 32);
    // The top left pixel keeps its place when the frame grows, so it shows that the saved paint
    // went into the resized frame.
    EXPECT_EQ(session.sprite.Pixels[0], 0xD);
    EXPECT_FALSE(session.Changed);
    // No 16x16 header is left, so there is no way back.
    const auto after = commands.ResizeChoicesOfShownSprite();
    EXPECT_EQ(after.sizes.size(), 1u);
    EXPECT_EQ(after.current, 0u);

    // No header has this size, so the resize is refused with a warning. The session is clean by
    // now, so no question comes first.
    commands.Resize(64, 64, fields);
    ASSERT_EQ(prompt.told.size(), 1u);
    EXPECT_EQ(prompt.told[0].icon, Message::Icon::Warning);
    EXPECT_TRUE(prompt.told[0].text.starts_with("No header of this ROM has the size 64x64"));
}

}  // namespace
}  // namespace kestrel
