// The window with PNG: the Export dialog's PNG type, a PNG loaded in the import dialog, and the
// File menu's sprite-sheet commands, each against what kestrel-cli writes for the same frame.
#include <QApplication>
#include <QTest>

#include "shell/frm_bmp_import.h"
#include "support_game.h"
#include "support_import_dialog.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Uses the command line program as the reference for the window: both export the same frame or
// sheet, and the files must match byte for byte. Each test queues file names and answers in the
// scripted user, triggers a menu action or dialog button, and then looks at the files, the
// recorded requests and the messages. Imports are judged by the ROM bytes and by the pixel the
// editor shows afterwards.
QString Path(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

CliResult Cli(const OpenedGame& o, std::vector<std::string> words) {
    words.insert(words.begin(), {"--profile", (o.game.Folder() / "Sprites.ini").string()});
    words.insert(words.begin() + 3, o.game.Rom().string());
    return RunCli(words);
}

bool StartsWith(const std::filesystem::path& file, const std::string& start) {
    const auto bytes = ReadBytes(file);
    // The length test comes first, so that a file shorter than the signature gives false instead
    // of a read past its end.
    return bytes.size() >= start.size() &&
           std::equal(start.begin(), start.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

class PngAndSheetsTest : public QObject {
    Q_OBJECT
  private slots:
    void exportDialogWritesTheChosenType() {
        OpenedGame o;
        TempDir out;
        // The reference file is made once, from sprite 0, frame 0, which is the frame the freshly
        // opened window exports in each case below.
        QVERIFY(Cli(o, {"export", "0", "0", (out / "cli.png").string()}).exitCode == 0);
        const struct {
            const char* name;
            int filter;  // 0 bitmaps, 1 PNG
            bool png;
        } cases[] = {
            {"typed", 1, true},  // no extension: the chosen type decides
            {"typed2", 0, false},
            {"named.png", 0, true},  // an extension says its format whatever the type
            {"named.BMP", 1, false},
        };
        // The upper case extension in named.BMP shows that letter case doesn't matter when the
        // format is chosen from the name.
        for (const auto& c : cases) {
            o.user.files.push_back(FileDialogAnswer(Path(out / c.name), c.filter));
            o.window->mnuExportBitmap.trigger();
            QVERIFY2(o.user.messages.empty(), c.name);
            // The file is looked up under the exact name that was given, so a name without an
            // extension must not have one added. The hex escape ends before the P, which isn't a
            // hex digit.
            QCOMPARE(StartsWith(out / c.name, "\x89PNG"), c.png);
            QCOMPARE(StartsWith(out / c.name, "BM"), !c.png);
            if (c.png) {
                QVERIFY(ReadBytes(out / c.name) == ReadBytes(out / "cli.png"));
            }
        }
        // The position in this list is the filter number used in the cases: 0 for bitmaps, 1 for
        // PNG.
        QCOMPARE(o.user.fileRequests.back().filters,
                 (QStringList{"Bitmaps (*.bmp)", "PNG image (*.png)"}));
    }

    void importDialogTakesAPngLikeABitmap() {
        OpenedGame o;
        TempDir out;
        const auto frame2 = out / "frame2.png";
        const auto large = out / "large.png";
        QVERIFY(Cli(o, {"export", "0", "2", frame2.string()}).exitCode == 0);
        QVERIFY(Cli(o, {"export", "5", "0", large.string()}).exitCode == 0);  // 64 x 64
        // The first pass offers a 64 x 64 picture for a 16 x 32 sprite. Loading has to fail with a
        // message, and Cancel then closes the dialog.
        RunImportDialog(o, [&](frmBMPImport& dialog) {
            o.user.files.push_back(Path(large));
            dialog.cmdLoad.click();
            dialog.cmdCancel.click();
        });
        QCOMPARE(o.user.messages.size(), std::size_t{1});
        QCOMPARE(o.user.messages[0].text,
                 QString("Error during bitmap loading.\r\nHeight and width of the bitmap you are "
                         "going to import are different from current sprite's one."));
        RunImportDialog(o, [&](frmBMPImport& dialog) {
            o.user.files.push_back(Path(frame2));
            dialog.cmdLoad.click();
            QVERIFY(dialog.cmdSave.isEnabled());
            // The preview shows the 16 x 32 frame at twice its size.
            QCOMPARE(dialog.SprShow.pixmap().size(), QSize(32, 64));
            dialog.cmdSave.click();
        });
        // Still the one message from the refused picture, so this load and save raised none.
        QCOMPARE(o.user.messages.size(), std::size_t{1});
        // Frame 0 now holds the bytes of frame 2, which shows that the trip through PNG lost no
        // pixel values.
        QVERIFY(o.FrameBytes(0, 0) == o.FrameBytes(0, 2));
        // The import reloads the frame: the editor shows what the ROM now holds.
        QCOMPARE(o.Pixel(0), WindowGame::PixelAt(0, 2, 0));
    }

    void sheetCommandsRoundTripAndReloadTheSprite() {
        ScriptedUser idle;
        const auto closed = ShowWindow(idle);
        QVERIFY(!closed->mnuExportSheet.isEnabled() && !closed->mnuImportSheet.isEnabled());

        OpenedGame o;
        QVERIFY(o.window->mnuExportSheet.isEnabled() && o.window->mnuImportSheet.isEnabled());
        TempDir out;
        o.user.files.push_back(Path(out / "window.png"));
        o.window->mnuExportSheet.trigger();
        QVERIFY(o.user.messages.empty());
        QCOMPARE(o.user.fileRequests.back().suggestedName, QString("0_sheet.png"));
        QVERIFY(Cli(o, {"export-sheet", "0", (out / "cli.png").string()}).exitCode == 0);
        QVERIFY(ReadBytes(out / "window.png") == ReadBytes(out / "cli.png"));

        // Blank every frame of sprite 0 in the file, then bring the sheet back in.
        const auto original = ReadBytes(o.game.Rom());
        auto blank = original;
        // Covers frame slots beyond the sprite's last frame too, so that the check at the end can
        // tell whether the import wrote too far.
        for (int frame = 0; frame < 27; ++frame) {
            std::fill_n(blank.begin() + o.game.GraphicsOffset(0, frame), o.game.TileBytes(0), 0);
        }
        WriteBytes(o.game.Rom(), blank);
        o.user.files.push_back(Path(out / "window.png"));
        // Declines the palette, so only the graphics are taken from the sheet.
        o.user.answers.push_back(Answer::No);
        o.window->mnuImportSheet.trigger();
        QCOMPARE(o.user.fileRequests.back().title, QString("Loading Sprite Sheet..."));
        QCOMPARE(o.user.messages.size(), std::size_t{1});
        // Sprites 0 and 2 to 5 use palette 0: the question says how far it reaches.
        QCOMPARE(o.user.messages[0].text,
                 QString("Palette 0 is used by 5 sprites\r\nImport the sheet's palette as well?"));
        QVERIFY(o.user.messages[0].buttons == Buttons::YesNo);
        // Frames past the sprite's last one kept their blank bytes: only the sheet's were written.
        const auto after = ReadBytes(o.game.Rom());
        // The limit is the index of the last frame, not a count, hence the <= below. With a limit
        // of 17, frames 0 to 17 must be restored and 18 to 26 must stay blank.
        const int last = o.window->Session().FrameLimits.at(0);
        for (int frame = 0; frame < 27; ++frame) {
            const auto at = o.game.GraphicsOffset(0, frame);
            const auto& expected = frame <= last ? original : blank;
            QVERIFY(std::equal(after.begin() + at, after.begin() + at + o.game.TileBytes(0),
                               expected.begin() + at));
        }
        // The reload after the import has to bring the original first pixel back to the canvas, in
        // place of the blanked one.
        QCOMPARE(o.Pixel(0), WindowGame::PixelAt(0, 0, 0));
    }
};

QTEST_MAIN(PngAndSheetsTest)
#include "test_png_and_sheets.moc"
