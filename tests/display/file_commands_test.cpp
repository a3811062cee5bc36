#include "display/file_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/frame_actions.h"
#include "support/fixture.h"
#include "support/null_views.h"
#include "support/synthetic_game.h"

namespace kestrel {
namespace {

using test::ReadBytes;
using test::SyntheticGame;
using test::TempDir;

// One user at the window: answers the questions and the file dialogs from scripts, and keeps
// what was told, asked and requested.
class ScriptedUser : public Prompt, public FileChooser {
  public:
    std::deque<Answer> answers;                   // none left: the question is escaped
    std::deque<std::optional<ChosenFile>> files;  // none left: the dialog is cancelled
    std::vector<Message> told;
    std::vector<std::string> asked;
    std::vector<FileRequest> opened;
    std::vector<FileRequest> saved;

    void Tell(const Message& message) override { told.push_back(message); }
    Answer Ask(const Message& question, Buttons) override {
        asked.push_back(question.text);
        return Next(answers, Answer::Cancel);
    }
    void ClearSpriteView() override {}
    std::optional<ChosenFile> ChooseOpen(const FileRequest& request) override {
        opened.push_back(request);
        return Next(files, std::optional<ChosenFile>());
    }
    std::optional<ChosenFile> ChooseSave(const FileRequest& request) override {
        saved.push_back(request);
        return Next(files, std::optional<ChosenFile>());
    }

  private:
    template <typename T>
    static T Next(std::deque<T>& script, T otherwise) {
        if (script.empty()) {
            return otherwise;
        }
        T next = script.front();
        script.pop_front();
        return next;
    }
};

constexpr std::int32_t kWindowColour = 0x00F0E0D0;
const std::string kUnsaved = "You have made changes to the current sprite.\r\n";

// An AXV game of three 16x16 sprites, opened on sprite 0 frame 0: sprites 0 and 1 use palette
// 0, sprite 2 palette 3; each has the frames the game's limits give it (18, 9 and 27).
class FileCommandsTest : public ::testing::Test {
  protected:
    FileCommandsTest() {
        game.AddPalette(0).AddPalette(3);
        game.AddSprite({16, 16, 0, 0, 18})
            .AddSprite({16, 16, 0, 0, 9})
            .AddSprite({16, 16, 3, 0, 27});
        files = game.WriteTo(dir);
        EXPECT_TRUE(commands.OpenRom(files.rom, files.profile, fields));
    }

    // The game as written, opened again and at `at` by Go.
    void Reopen(NavigatorFields at) {
        files = game.WriteTo(dir);
        ASSERT_TRUE(commands.OpenRom(files.rom, files.profile, fields));
        fields = at;
        commands.Go(fields);
    }
    std::vector<std::uint8_t> StoredColours(int paletteEntry) const {
        const auto rom = Rom();
        const auto begin = rom.begin() + game.ColoursOffset(paletteEntry);
        return {begin, begin + 32};
    }
    // Colour 15 on canvas cell (0, 0), as a left click paints it.
    void Paint() {
        test::PaintFirstCell(editor);
        ASSERT_TRUE(session.Changed);
    }
    bool PaintShows() const { return session.sprite.Pixels[0] == 15; }
    std::vector<std::uint8_t> Rom() const { return ReadBytes(files.rom); }
    // The frame's tile bytes as the ROM file holds them.
    std::vector<std::uint8_t> StoredTiles(int sprite, int frame) const {
        return test::StoredTiles(game, files.rom, sprite, frame);
    }
    static ChosenFile File(const std::filesystem::path& path, int filter = 1) {
        return {path, filter};
    }

    TempDir dir;
    SyntheticGame game{"AXVE"};
    SyntheticGame::Files files;
    SpriteDocument document;
    const RomSession& session = document.Session();
    test::NullViews views;
    SpriteEditor editor{document, views, kWindowColour};
    ScriptedUser user;
    EditorCommands commands{document, editor, StringTable::English(), user, kWindowColour};
    FileCommands fileCommands{session, commands, StringTable::English(), user, user};
    NavigatorFields fields;
};

// The four commands by name, each as the window runs it; the bitmap import's dialog is a
// stand-in that says whether it imported.
struct NamedCommand {
    const char* name;
    bool imports;
    bool saveDialog;
    std::function<FileOutcome(FileCommands&, NavigatorFields&, bool dialogImports)> run;
};
const NamedCommand kCommands[] = {
    {"export bitmap", false, true,
     [](FileCommands& c, NavigatorFields& f, bool) { return c.ExportBitmap(f); }},
    {"export sheet", false, true,
     [](FileCommands& c, NavigatorFields& f, bool) { return c.ExportSheet(f); }},
    {"import sheet", true, false,
     [](FileCommands& c, NavigatorFields& f, bool) { return c.ImportSheet(f); }},
    {"import bitmap", true, false,
     [](FileCommands& c, NavigatorFields& f, bool imports) {
         return c.ImportBitmap(f, [imports] { return imports; });
     }},
};

TEST_F(FileCommandsTest, ACancelledDialogWritesNothingAndConfirmsNothing) {
    const auto rom = Rom();
    for (const NamedCommand& command : kCommands) {
        SCOPED_TRACE(command.name);
        user = {};
        const FileOutcome outcome = command.run(fileCommands, fields, false);
        EXPECT_FALSE(outcome.confirmation);
        EXPECT_EQ(Rom(), rom);
        EXPECT_TRUE(user.told.empty());
        // Without unsaved paint nothing is asked, and only the import dialog reloads.
        EXPECT_TRUE(user.asked.empty());
        EXPECT_EQ(outcome.reloaded, std::string(command.name) == "import bitmap");
        if (command.name != std::string("import bitmap")) {
            EXPECT_EQ(user.opened.size() + user.saved.size(), 1u);
        }
        EXPECT_EQ(fields.index, "0");
        EXPECT_EQ(fields.frame, "0");
    }
}

TEST_F(FileCommandsTest, UnsavedPaintIsAskedAboutFirst) {
    // Yes saves and the command goes on; No goes on with the stored frame (an import drops
    // the paint); Escape stays with the paint and opens no dialog.
    const auto stored = StoredTiles(0, 0);
    const struct {
        Answer answer;
        bool dialogOpens;
        bool saves;
    } answers[] = {
        {Answer::Cancel, false, false}, {Answer::No, true, false}, {Answer::Yes, true, true}};
    for (const NamedCommand& command : kCommands) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(command.name) + " " +
                         std::to_string(static_cast<int>(a.answer)));
            Reopen({"0", "0"});
            Paint();
            user = {};
            user.answers = {a.answer};
            command.run(fileCommands, fields, false);
            ASSERT_FALSE(user.asked.empty());
            EXPECT_EQ(user.asked[0].substr(0, kUnsaved.size()), kUnsaved);
            EXPECT_EQ(user.asked[0].find("importing") != std::string::npos, command.imports);
            const bool importDialog = std::string(command.name) == "import bitmap";
            if (!importDialog) {
                EXPECT_EQ(user.opened.size() + user.saved.size(), a.dialogOpens ? 1u : 0u);
            }
            EXPECT_EQ(StoredTiles(0, 0) != stored, a.saves);
            // The paint stays unless an import went on without saving it.
            const bool dropped = command.imports && a.answer == Answer::No;
            EXPECT_EQ(PaintShows(), !dropped);
            EXPECT_EQ(session.Changed, a.answer != Answer::Yes && !dropped);
        }
    }
}

TEST_F(FileCommandsTest, ExportsSuggestANameAndWriteTheChosenType) {
    fields = {"0", "2"};
    commands.Go(fields);
    // A name without an extension takes the type of the chosen filter.
    user.files = {File(dir / "plain", 2)};
    FileOutcome outcome = fileCommands.ExportBitmap(fields);
    ASSERT_EQ(user.saved.size(), 1u);
    EXPECT_EQ(user.saved[0].suggestedName, "0_2.bmp");
    EXPECT_EQ(user.saved[0].filter, "Bitmaps (*.bmp)|*.bmp|PNG image (*.png)|*.png|");
    EXPECT_EQ(user.saved[0].folder, FolderKind::Image);
    EXPECT_EQ(outcome.confirmation, std::optional<std::uint16_t>(1853));
    EXPECT_FALSE(outcome.reloaded);
    const auto png = ReadBytes(dir / "plain");
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    // A name that says its type wins over the filter.
    user.files = {File(dir / "frame.bmp", 2)};
    fileCommands.ExportBitmap(fields);
    EXPECT_EQ(ReadBytes(dir / "frame.bmp").at(0), 'B');

    user.files = {File(dir / "sheet.png")};
    outcome = fileCommands.ExportSheet(fields);
    EXPECT_EQ(user.saved.back().suggestedName, "0_sheet.png");
    EXPECT_EQ(user.saved.back().filter, "PNG image (*.png)|*.png|");
    EXPECT_EQ(outcome.confirmation, std::optional<std::uint16_t>(1853));
    EXPECT_TRUE(std::filesystem::exists(dir / "sheet.png"));
    EXPECT_TRUE(user.told.empty());
}

TEST_F(FileCommandsTest, ASheetGoesBackInWithItsPaletteWhenAgreed) {
    user.files = {File(dir / "sheet.png")};
    ASSERT_TRUE(fileCommands.ExportSheet(fields).confirmation);
    // Sprite 0's 18 frames into the first 18 of sprite 2, shown at frame 1. Sprite 2's own
    // palette has none of the sheet's colours, so without the palette the sheet is refused.
    for (const Answer palette : {Answer::No, Answer::Yes}) {
        const bool takes = palette == Answer::Yes;
        SCOPED_TRACE(takes ? "palette" : "no palette");
        Reopen({"2", "1"});
        const auto rom = Rom();
        user = {};
        user.files = {File(dir / "sheet.png")};
        user.answers = {palette};
        const FileOutcome outcome = fileCommands.ImportSheet(fields);
        ASSERT_EQ(user.opened.size(), 1u);
        EXPECT_EQ(user.opened[0].title, "Loading Sprite Sheet...");
        EXPECT_EQ(user.opened[0].filter, "PNG image (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|");
        ASSERT_EQ(user.asked.size(), 1u);
        // The question names how far the palette reaches.
        EXPECT_EQ(user.asked[0].rfind("Palette 3 is used by 1 sprite\r\n", 0), 0u);
        EXPECT_EQ(user.told.size(), takes ? 0u : 1u);
        EXPECT_EQ(outcome.confirmation, takes ? std::optional<std::uint16_t>(1854) : std::nullopt);
        if (takes) {
            for (int frame = 0; frame < 18; ++frame) {
                EXPECT_EQ(StoredTiles(2, frame), StoredTiles(0, frame));
            }
            EXPECT_EQ(StoredColours(1), StoredColours(0));
        } else {
            EXPECT_EQ(Rom(), rom);
        }
        // Either way Go ran with the fields: the frame is read again.
        EXPECT_TRUE(outcome.reloaded);
        EXPECT_EQ(session.sprite.GraphicsOffset, game.GraphicsOffset(2, 1));
    }
}

TEST_F(FileCommandsTest, FailuresAreToldAndConfirmNothing) {
    // A folder that is not there, for both exports.
    user.files = {File(dir / "missing" / "0_0.bmp"), File(dir / "missing" / "sheet.png")};
    EXPECT_FALSE(fileCommands.ExportBitmap(fields).confirmation);
    EXPECT_FALSE(fileCommands.ExportSheet(fields).confirmation);
    ASSERT_EQ(user.told.size(), 2u);

    // A sheet of the wrong size is refused; the frame is still read again.
    const auto rom = Rom();
    test::WriteBytes(dir / "small.bmp", {'B', 'M', 0, 0});
    user = {};
    user.files = {File(dir / "small.bmp")};
    user.answers = {Answer::Yes};
    const FileOutcome outcome = fileCommands.ImportSheet(fields);
    ASSERT_EQ(user.told.size(), 1u);
    EXPECT_FALSE(user.told[0].text.empty());
    EXPECT_FALSE(outcome.confirmation);
    EXPECT_TRUE(outcome.reloaded);
    EXPECT_EQ(Rom(), rom);
}

TEST_F(FileCommandsTest, TheImportDialogRunsBetweenTheQuestionAndTheReload) {
    Paint();
    user.answers = {Answer::No};
    bool paintGoneInDialog = false;
    fields = {"0", "1"};
    const FileOutcome outcome = fileCommands.ImportBitmap(fields, [&] {
        paintGoneInDialog = !PaintShows() && !session.Changed;
        return true;
    });
    EXPECT_TRUE(paintGoneInDialog);
    EXPECT_TRUE(outcome.reloaded);
    EXPECT_EQ(outcome.confirmation, std::optional<std::uint16_t>(1854));
    EXPECT_EQ(session.sprite.GraphicsOffset, game.GraphicsOffset(0, 1));
}

TEST_F(FileCommandsTest, TheImportDialogsDecisionsNeedNoWindow) {
    BitmapImportChecks checks{session, StringTable::English()};
    user.files = {File(dir / "frame.bmp")};
    ASSERT_TRUE(fileCommands.ExportBitmap(fields).confirmation);
    EXPECT_FALSE(checks.Refusal(dir / "frame.bmp"));
    EXPECT_TRUE(checks.Refusal(dir.Path()));
    EXPECT_TRUE(checks.Refusal(files.rom));

    // Sprite 1 uses sprite 0's palette too.
    const auto question = checks.SharedPaletteQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text,
              "The palette is shared: importing it also changes 1 sprite that uses palette 0. "
              "Import it?");
    const auto rom = Rom();
    EXPECT_FALSE(checks.Write(dir / "frame.bmp", ImportParts{true, true}));
    EXPECT_EQ(Rom(), rom);

    Reopen({"2", "0"});
    EXPECT_FALSE(checks.SharedPaletteQuestion());
    EXPECT_TRUE(checks.Write(dir / "frame.bmp", ImportParts{}));
}

}  // namespace
}  // namespace kestrel
