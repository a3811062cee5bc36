// The bitmap import dialog against a frame of the main window's state: start state, the checks
// and their messages, the ready state with its preview, Save and Cancel.

#include <fcntl.h>
#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QtTest>
#include <array>
#include <memory>

#include "shell/frm_bmp_import.h"
#include "shell/layout_units.h"
#include "support/fixture.h"
#include "support_bitmap_file.h"
#include "support_canvas.h"
#include "support_game.h"
#include "support_import_dialog.h"
#include "support_window.h"

using namespace kestrel;
using test::BitmapColor;
using test::OpenedGame;
using test::RunImportDialog;
using test::ScriptedUser;

namespace {

// Drives the bitmap import dialog through scripted clicks and then reads the ROM file back to see
// what was written. Some tests build the dialog alone, from a hand-made Frame and a Dialog
// fixture; the others open a whole game and reach the dialog from the main window's menu. In both,
// a scripted user hands out queued file paths and answers and records each request and message, so
// a path or an answer has to be queued before the click that asks for it. Pattern, Colors and
// Tiles supply the bitmap's contents and the bytes that a correct import leaves in the ROM.
constexpr std::int32_t kSpriteOff = 0x100;
// A 16 x 32 frame at 4 bits takes 256 bytes, 0x100 to 0x1FF, and 16 colours of 2 bytes take 0x300
// to 0x31F. The two areas neither touch nor reach the end at 0x400, so a stray write lands in
// filler bytes and shows.
constexpr std::int32_t kPaletteOffset = 0x300;
constexpr std::size_t kRomSize = 0x400;

const QString kHeightMessage = QStringLiteral(
    "Error during bitmap loading.\r\nThe height of the bitmap you are going to import is "
    "different from current sprite's one.");

// Sixteen colours that stay distinct after saving: the first component rises by 16, so dividing it
// by 8 still gives 0, 2, 4 up to 30. The largest values, 240, 255 and 225, fit a byte.
std::array<BitmapColor, 16> Colors() {
    std::array<BitmapColor, 16> colors{};
    for (int i = 0; i < 16; ++i) {
        colors[i] = {static_cast<std::uint8_t>(16 * i), static_cast<std::uint8_t>(255 - 8 * i),
                     static_cast<std::uint8_t>(i * i)};
    }
    return colors;
}

// Every pixel different from its neighbours, so that a misplaced row or nibble shows.
std::vector<std::uint8_t> Pattern(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // One step right adds 1 and one step down adds 3, modulo 16: pixel (1, 2) holds 1 + 6 = 7.
        // The values stay below 16, as a nibble requires.
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = (x + 3 * y) % 16;
    }
    return pixels;
}

// The frame's 4-bit tiles as the ROM stores them: 8 x 8 tiles left to right, top to bottom,
// rows of 4 bytes, the left pixel in the low nibble.
std::vector<std::uint8_t> Tiles(const std::vector<std::uint8_t>& pixels, int width, int height) {
    // Both sides have to be multiples of 8, because the divisions below drop a partial tile.
    std::vector<std::uint8_t> tiles;
    for (int tr = 0; tr < height / 8; ++tr) {
        for (int tc = 0; tc < width / 8; ++tc) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; x += 2) {
                    // Index of the left pixel of a pair in the row-by-row bitmap. With width 16,
                    // tile row 1, tile column 1, y 2 and x 4 it is 10 * 16 + 8 + 4 = 172.
                    const int at = (8 * tr + y) * width + 8 * tc + x;
                    // Pattern holds 10 and 11 at indexes 172 and 173, which pack to 10 | 11 << 4 =
                    // 0xBA. A pixel value above 15 would spill into its neighbour's nibble.
                    tiles.push_back(static_cast<std::uint8_t>(pixels[at] | pixels[at + 1] << 4));
                }
            }
        }
    }
    return tiles;
}

// A ROM file and the main window's state for one loaded frame.
struct Frame {
    test::TempDir dir;
    RomSession session;
    // Filler that no tile byte of Pattern can equal: its two nibbles differ by one, those of 0xEE
    // are the same. It is also the content to compare with when nothing may be written.
    std::vector<std::uint8_t> original = std::vector<std::uint8_t>(kRomSize, 0xEE);

    // Sets by hand the session fields that the dialog tests rely on, in place of opening a game.
    // The ROM file is written first, so the path in the session names an existing file.
    Frame(std::int16_t width, std::int16_t height) {
        test::WriteBytes(Rom(), original);
        session.rom.strCurrentROM = Rom().string();
        session.rom.RomLoaded = true;
        session.sprite.WidthB = width;
        session.sprite.HeightB = height;
        session.sprite.SpriteOff = kSpriteOff;
        session.sprite.PaletteOffset = kPaletteOffset;
    }
    std::filesystem::path Rom() const { return dir / "game.gba"; }
    // Writes the file at each call and returns its path. The size is the caller's and may differ
    // from the frame's, which is how the mismatch tests get their bitmaps.
    QString Bitmap4(const char* name, int width, int height) const {
        test::WriteBitmap4(dir / name, width, height, Pattern(width, height), Colors());
        return QString::fromStdString((dir / name).string());
    }
    // One colour everywhere is enough here, since these files serve only loads that the dialog
    // must turn down.
    QString Bitmap24(const char* name, int width, int height) const {
        test::WriteBitmap24(dir / name, width, height, {10, 20, 30});
        return QString::fromStdString((dir / name).string());
    }
    // Reads the disk, not the session, so a comparison covers what a save really put into the
    // file.
    std::vector<std::uint8_t> RomBytes() const { return test::ReadBytes(Rom()); }
};

struct Dialog {
    // Members are built in the order they are declared: the user provides the backends and the
    // backends go into the form. Moving the form up would hand it members not yet constructed. On
    // destruction the form goes first.
    ScriptedUser user;
    ShellBackends backends = user.Backends();
    frmBMPImport form;

    // No parent, so these tests need no main window. The session comes in by reference, and each
    // test declares its Frame before the Dialog so that the session outlives the form.
    explicit Dialog(const RomSession& session, const StringTable& strings = StringTable::English())
        : form(nullptr, session, strings, backends.files, backends.messages) {}

    // The path is queued before the click because the click asks for it at once. An empty path
    // stands for a cancelled choice.
    void Load(const QString& path) {
        user.files.push_back(path);
        form.cmdLoad.click();
    }
    // isVisibleTo() tells whether the preview would show if the form did; isVisible() would be
    // false here, as most of these forms are never shown.
    bool Ready() const {
        return form.SprShow.isVisibleTo(&form) && form.ImportPic.isEnabled() &&
               form.ImportPal.isEnabled() && form.cmdSave.isEnabled();
    }
    // Not the negation of Ready(): all four controls have to be off, so a half-reset dialog fails
    // both checks.
    bool Empty() const {
        return !form.SprShow.isVisibleTo(&form) && !form.ImportPic.isEnabled() &&
               !form.ImportPal.isEnabled() && !form.cmdSave.isEnabled();
    }
};

}  // namespace

// QtTest runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for its namesake. Each test builds its own fixtures, so no state passes from
// one to the next.
class ImportDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void startsEmptyWithItsLaidOutControls() {
        Frame frame(16, 32);
        Dialog d(frame.session);
        QCOMPARE(d.form.windowTitle(), QStringLiteral("Bitmap Import"));
        QVERIFY(d.form.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!d.form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!d.form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal limits mean that the user cannot resize the dialog.
        QCOMPARE(d.form.minimumSize(), d.form.maximumSize());
        // The layout numbers are twips, which Px turns into pixels, so expected values follow the
        // same conversion as the layout.
        QCOMPARE(d.form.size(), QSize(Px(3990), Px(4035)));
        QCOMPARE(d.form.cmdLoad.geometry(), QRect(Px(308), Px(2520), Px(1455), Px(375)));
        QCOMPARE(d.form.ImportPic.geometry(), QRect(Px(2108), Px(2400), Px(1815), Px(255)));
        QCOMPARE(d.form.ImportPal.geometry(), QRect(Px(2108), Px(2760), Px(1815), Px(255)));
        QCOMPARE(d.form.ImportByIndex.geometry(), QRect(Px(2108), Px(3120), Px(1815), Px(255)));
        QCOMPARE(d.form.cmdSave.geometry(), QRect(Px(548), Px(3480), Px(1335), Px(375)));
        QCOMPARE(d.form.cmdCancel.geometry(), QRect(Px(2108), Px(3480), Px(1335), Px(375)));
        // A control's geometry is relative to the form, hence the rectangle starting at (0, 0).
        // This catches buttons cut off by the form's edge even where their own numbers are as
        // expected.
        for (const QWidget* control :
             {static_cast<QWidget*>(&d.form.cmdLoad), static_cast<QWidget*>(&d.form.cmdSave),
              static_cast<QWidget*>(&d.form.cmdCancel)}) {
            QVERIFY(QRect(QPoint(), d.form.size()).contains(control->geometry()));
        }
        QCOMPARE(d.form.cmdLoad.text(), QStringLiteral("Load sprite"));
        QCOMPARE(d.form.ImportPic.text(), QStringLiteral("Import image"));
        QCOMPARE(d.form.ImportPal.text(), QStringLiteral("Import palette"));
        QCOMPARE(d.form.ImportByIndex.text(), QStringLiteral("Import by index"));
        QCOMPARE(d.form.cmdSave.text(), QStringLiteral("Save"));
        QCOMPARE(d.form.cmdCancel.text(), QStringLiteral("Cancel"));
        QVERIFY(d.Empty());
        QVERIFY(d.form.cmdLoad.isEnabled() && d.form.cmdCancel.isEnabled());
        // Checked and enabled are separate states: the image box starts ticked although it is
        // greyed out until a bitmap is loaded.
        QVERIFY(d.form.ImportPic.isChecked());
        QVERIFY(!d.form.ImportPal.isChecked());
        // Neither Empty() nor Ready() looks at this box, so it is checked on its own.
        QVERIFY(!d.form.ImportByIndex.isChecked() && !d.form.ImportByIndex.isEnabled());
    }

    void matchingBitmapBecomesReadyWithADoubledPreview() {
        Frame frame(16, 32);
        Dialog d(frame.session);
        d.Load(frame.Bitmap4("sprite.bmp", 16, 32));

        QVERIFY(d.user.messages.empty());
        QVERIFY(d.Ready());
        QCOMPARE(d.user.fileRequests.size(), std::size_t{1});
        const FileDialogRequest& asked = d.user.fileRequests.front();
        QCOMPARE(asked.title, QStringLiteral("Loading Bitmap..."));
        // Both kinds at once first, so that either shows without changing the type.
        QCOMPARE(asked.filters,
                 (QStringList{"All images (*.bmp *.png)", "Bitmaps (*.bmp)", "PNG image (*.png)"}));
        QCOMPARE(asked.owner, &d.form);
        QCOMPARE(asked.flags, 6148u);

        const QImage preview = d.form.SprShow.pixmap().toImage();
        // The size comes first, since the loop below reads pixels up to (31, 63).
        QCOMPARE(preview.size(), QSize(32, 64));
        const std::vector<std::uint8_t> pixels = Pattern(16, 32);
        const std::array<BitmapColor, 16> colors = Colors();
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Each bitmap pixel covers a 2 x 2 block of the preview. Preview pixel (5, 7)
                // comes from bitmap pixel (2, 3), index 3 * 16 + 2 = 50, which holds 2 + 9 = 11.
                const BitmapColor c = colors[pixels[(y / 2) * 16 + x / 2]];
                // A QColor made from a pixel value ignores its alpha, so only the three colour
                // components are compared.
                QCOMPARE(QColor(preview.pixel(x, y)), QColor(c.red, c.green, c.blue));
            }
        }
        // (3990 - 32) / 2 - 920 * 16 / 64 = 1749 twips, the image inside a one-pixel border.
        QCOMPARE(d.form.SprShow.pos(), QPoint(117, 16));
        // The contents rectangle leaves out the border, so the image is neither clipped nor
        // stretched by it.
        QCOMPARE(d.form.SprShow.contentsRect().size(), QSize(32, 64));
    }

    void saveWritesOnlyTheCheckedParts_data() {
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("palette");
        QTest::newRow("image only") << true << false;
        QTest::newRow("palette only") << false << true;
        QTest::newRow("both") << true << true;
        // With both boxes clear, Save still closes the dialog as accepted and leaves the file as
        // it was.
        QTest::newRow("neither") << false << false;
    }

    void saveWritesOnlyTheCheckedParts() {
        QFETCH(bool, image);
        QFETCH(bool, palette);
        Frame frame(16, 32);
        Dialog d(frame.session);
        d.Load(frame.Bitmap4("sprite.bmp", 16, 32));
        QVERIFY(d.Ready());
        // Both boxes are set after the load, so each row states its choice outright and does not
        // lean on the image box starting ticked.
        d.form.ImportPic.setChecked(image);
        d.form.ImportPal.setChecked(palette);
        // The ROM's colours are none of the file's: only its indices can be taken.
        d.form.ImportByIndex.setChecked(true);
        d.form.cmdSave.click();

        // Starts from the untouched ROM and changes only the checked parts, so the one comparison
        // also proves that all other bytes stayed the same.
        std::vector<std::uint8_t> expected = frame.original;
        if (image) {
            const std::vector<std::uint8_t> tiles = Tiles(Pattern(16, 32), 16, 32);
            std::copy(tiles.begin(), tiles.end(), expected.begin() + kSpriteOff);
        }
        if (palette) {
            const std::array<BitmapColor, 16> colors = Colors();
            for (int i = 0; i < 16; ++i) {
                // Five bits per component, red lowest. Red 16, green 247 and blue 1 give 2 + 32 *
                // 30 + 0 = 962, or 0x03C2. The largest sum is 32767, so the top bit stays clear.
                const int stored =
                    colors[i].red / 8 + 32 * (colors[i].green / 8) + 1024 * (colors[i].blue / 8);
                // Low byte first: 0x03C2 is stored as C2 03. The cast drops the upper byte, which
                // goes into the next position.
                expected[kPaletteOffset + 2 * i] = static_cast<std::uint8_t>(stored);
                expected[kPaletteOffset + 2 * i + 1] = static_cast<std::uint8_t>(stored >> 8);
            }
        }
        QCOMPARE(frame.RomBytes(), expected);
        QCOMPARE(d.form.result(), int(QDialog::Accepted));
        QVERIFY(d.user.messages.empty());
    }

    void aRefusedSaveIsReportedAndWritesNothing_data() {
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<std::int32_t>("spriteOff");
        // 64 bytes are left before the end of the ROM, while a 16 x 32 frame needs 256.
        QTest::newRow("frame beyond the ROM's end") << false << std::int32_t(kRomSize - 64);
        // The offset is the usual one here, so the shortened bitmap is the reason for the refusal.
        QTest::newRow("pixel rows cut short") << true << kSpriteOff;
    }

    void aRefusedSaveIsReportedAndWritesNothing() {
        QFETCH(bool, truncated);
        QFETCH(std::int32_t, spriteOff);
        Frame frame(16, 32);
        // Moved before the dialog is built, so the dialog works with this offset from the start.
        frame.session.sprite.SpriteOff = spriteOff;
        const QString bitmap = frame.Bitmap4("sprite.bmp", 16, 32);
        if (truncated) {
            std::vector<std::uint8_t> bytes = test::ReadBytes(bitmap.toStdString());
            // With the usual 54 bytes of headers and 64 bytes of colours, 82 of the 256 pixel
            // bytes remain. The size and colour count can still be read, so the load succeeds and
            // the failure waits for Save.
            bytes.resize(200);
            test::WriteBytes(bitmap.toStdString(), bytes);
        }
        Dialog d(frame.session);
        d.Load(bitmap);
        QVERIFY(d.Ready());
        // The palette would fit at its own offset. With both parts checked, the unchanged ROM
        // below shows that a failing image keeps the palette from being written too.
        d.form.ImportPal.setChecked(true);
        d.form.cmdSave.click();
        QCOMPARE(d.user.messages.size(), std::size_t{1});
        QCOMPARE(d.user.messages.front().icon, Message::Icon::Critical);
        // The wording is left open; the user just has to be told something.
        QVERIFY(!d.user.messages.front().text.isEmpty());
        QCOMPARE(frame.RomBytes(), frame.original);
    }

    // The frame is 16 pixels wide in each row, and frameHeight sets its height. The texts are
    // compared whole, spelling and line breaks included, so a changed message needs the same
    // change here.
    void mismatchIsExplainedAndTheRomStaysUntouched_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<QString>("text");
        QTest::newRow("taller than the frame") << 4 << 16 << 32 << 16 << kHeightMessage;
        QTest::newRow("narrower than the frame")
            << 4 << 8 << 32 << 32
            << "Error during bitmap loading.\r\nThe width of the bitmap you are going to import "
               "is different from current sprite's one.";
        QTest::newRow("24 bits, right size")
            << 24 << 16 << 32 << 32
            << "Error during bitmap loading.\r\nThe palette of the bitmap you are goint to "
               "import is not a 16 color one.";
        // 24 x 40 against 16 x 32 at the wrong depth: all three faults are told in one message,
        // not one after another.
        QTest::newRow("24 bits, wrong size")
            << 24 << 24 << 40 << 32
            << "Error during bitmap loading.\r\nHeight and width of the bitmap you are going to "
               "import are different from current sprite's one.\r\nPalette is not valid too.";
    }

    void mismatchIsExplainedAndTheRomStaysUntouched() {
        QFETCH(int, bits);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, frameHeight);
        QFETCH(QString, text);
        Frame frame(16, static_cast<std::int16_t>(frameHeight));
        Dialog d(frame.session);
        d.Load(bits == 4 ? frame.Bitmap4("b.bmp", width, height)
                         : frame.Bitmap24("b.bmp", width, height));
        QCOMPARE(d.user.messages.size(), std::size_t{1});
        const MessageBoxRequest& shown = d.user.messages.front();
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.icon, Message::Icon::Critical);
        QCOMPARE(shown.buttons, Buttons::Ok);
        // A failed check leaves the dialog as it was at the start, with Save disabled.
        QVERIFY(d.Empty());
        QCOMPARE(frame.RomBytes(), frame.original);
    }

    void aCancelledChoiceAfterALoadLeavesSaveDisabled() {
        Frame frame(16, 32);
        Dialog d(frame.session);
        d.Load(frame.Bitmap4("sprite.bmp", 16, 32));
        QVERIFY(d.Ready());
        d.form.ImportPal.setChecked(true);
        // The empty path cancels the second choice. The bitmap loaded before is dropped as well,
        // so Save cannot write a file the user has just moved away from.
        d.Load(QString());
        QVERIFY(d.Empty());
        QVERIFY(d.form.strBitmapPath().isEmpty());
        // The box is disabled now but keeps its tick for the next load.
        QVERIFY(d.form.ImportPal.isChecked());
        QVERIFY(d.user.messages.empty());
        // Every choice asks through a new file dialog object, which remembers no earlier file.
        QCOMPARE(d.user.fileRequests.size(), std::size_t{2});
        QCOMPARE(d.user.fileRequests[1].initialPath, QString());
    }

    void checkBoxesKeepTheirValuesThroughLoadsButNotToANewShowing() {
        Frame frame(16, 32);
        {
            Dialog d(frame.session);
            d.form.ImportPic.setChecked(false);
            d.form.ImportPal.setChecked(true);
            // A failed load followed by a good one: neither may put the boxes back to their
            // starting values.
            d.Load(frame.Bitmap24("wrong.bmp", 16, 32));
            d.Load(frame.Bitmap4("sprite.bmp", 16, 32));
            QVERIFY(d.Ready());
            QVERIFY(!d.form.ImportPic.isChecked());
            QVERIFY(d.form.ImportPal.isChecked());
        }
        // Built from the same session, so the starting values below show that the ticks live in
        // the dialog and not in the session.
        Dialog again(frame.session);
        QVERIFY(again.form.ImportPic.isChecked());
        QVERIFY(!again.form.ImportPal.isChecked());
        QVERIFY(again.Empty());
    }

    void cancelAndTheCloseBoxWriteNothing_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    void cancelAndTheCloseBoxWriteNothing() {
        QFETCH(bool, closeBox);
        Frame frame(16, 32);
        Dialog d(frame.session);
        // Shown for real, because the check for a hidden form at the end would pass on a form that
        // had never been visible.
        d.form.show();
        d.Load(frame.Bitmap4("sprite.bmp", 16, 32));
        d.form.ImportPal.setChecked(true);
        if (closeBox) {
            d.form.close();
        } else {
            d.form.cmdCancel.click();
        }
        QVERIFY(!d.form.isVisible());
        QCOMPARE(d.form.result(), int(QDialog::Rejected));
        QCOMPARE(frame.RomBytes(), frame.original);
    }

    void paintIsAskedAboutBeforeTheDialogAndACancelWritesNothing() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        const std::vector<std::uint8_t> rom = test::ReadBytes(o.game.Rom());
        const std::uint8_t stored = test::WindowGame::PixelAt(0, 0, 0);
        // The next colour, wrapping from 15 to 0, so the click really changes the pixel. Painting
        // the stored colour would leave nothing to ask about.
        const int colour = (stored + 1) % 16;
        // The palette picture has two columns of 16-pixel cells, and adding 8 aims at a cell's
        // middle. Colour 5 is in column 1, row 2, at (24, 40).
        test::ClickAt(w.picSelectPalette, QPoint(8 + 16 * (colour % 2), 8 + 16 * (colour / 2)));
        test::ClickAt(w.picEditTile, test::Cell(0, 0));
        QVERIFY(w.Changed());
        // Opening the game may have asked for a file already, so later checks compare with this
        // count and not with zero.
        const std::size_t fileRequests = o.user.fileRequests.size();

        // Escape on the question: no dialog, and the paint stays.
        w.mnuImportBitmap.trigger();
        QCOMPARE(o.user.messages.size(), std::size_t{1});
        QCOMPARE(o.user.messages[0].text,
                 QStringLiteral("You have made changes to the current sprite.\r\n"
                                "Do you want to save them before importing?"));
        QVERIFY(o.user.messages[0].buttons == Buttons::YesNo);
        QCOMPARE(o.user.fileRequests.size(), fileRequests);
        QVERIFY(w.Changed());
        QCOMPARE(int(w.Session().sprite.Pixels.at(0)), colour);

        // No: the paint goes, the dialog opens, and cancelling it writes nothing.
        o.user.answers = {Answer::No};
        // The callback works on the dialog while it is open. The path and the file are both in
        // place before the Load click.
        RunImportDialog(o, [&](frmBMPImport& dialog) {
            o.user.files.push_back(QString::fromStdString((o.game.Folder() / "none.bmp").string()));
            test::WriteBitmap4(o.game.Folder() / "none.bmp", 16, 32, Pattern(16, 32), Colors());
            dialog.cmdLoad.click();
            dialog.cmdCancel.click();
        });
        QCOMPARE(test::ReadBytes(o.game.Rom()), rom);
        // Compared with the ROM's own pixels: answering No brought the stored frame back into the
        // session, the painted pixel included.
        for (int p = 0; p < 16 * 32; ++p) {
            QCOMPARE(int(w.Session().sprite.Pixels.at(p)), int(test::WindowGame::PixelAt(0, 0, p)));
        }
        QVERIFY(!w.Changed());
        QVERIFY(!w.windowTitle().contains(QStringLiteral("Imported")));
    }

    void importWritesTheLoadedFrameAndShowsTheTypedIndex() {
        OpenedGame o;
        frmKestrel& w = *o.window;
        const std::vector<std::uint8_t> sprite5 = o.FrameBytes(5, 0);
        // Typed but not gone to, so sprite 0 is still the loaded one when the import starts.
        w.txtSpriteIndex.setText(QStringLiteral("5"));
        const std::filesystem::path bitmap = o.game.Folder() / "sprite0.bmp";
        test::WriteBitmap4(bitmap, 16, 32, Pattern(16, 32), Colors());

        RunImportDialog(o, [&](frmBMPImport& dialog) {
            o.user.files.push_back(QString::fromStdString(bitmap.string()));
            dialog.cmdLoad.click();
            // Inside the callback a failed check returns from the lambda only, and the test goes
            // on after RunImportDialog.
            QVERIFY(dialog.cmdSave.isEnabled());
            // Taken by index, so the file's colours are not compared with those of the sprite.
            dialog.ImportByIndex.setChecked(true);
            dialog.cmdSave.click();
        });
        QCOMPARE(o.FrameBytes(0, 0), Tiles(Pattern(16, 32), 16, 32));
        // The typed number must not redirect the write: sprite 5 keeps its bytes, although the
        // window moves on to it afterwards.
        QCOMPARE(o.FrameBytes(5, 0), sprite5);
        QCOMPARE(w.lblSpriteNumber.text(), QStringLiteral("5"));
        QCOMPARE(w.WidthB(), std::int16_t{64});
        QCOMPARE(w.SpriteOff(), std::int32_t(o.game.GraphicsOffset(5, 0)));
    }

    void aRomChangedByAnotherProgramIsAskedAboutBeforeTheImportWrites() {
        OpenedGame o;
        test::ClickAt(o.window->picEditTile, test::Cell(0, 0));
        QVERIFY(o.window->Changed());
        std::vector<std::uint8_t> theirs = test::ReadBytes(o.game.Rom());
        // Flipping all bits of a byte inside the loaded frame guarantees a difference, whatever
        // the byte was.
        theirs[static_cast<std::size_t>(o.game.GraphicsOffset(0, 0))] ^= 0xFF;
        test::WriteBytes(o.game.Rom(), theirs);
        // Leaves the access time alone and sets the modification time outright. Two writes close
        // together could otherwise end up with the same time.
        const struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, o.game.Rom().c_str(), later, 0), 0);
        const std::filesystem::path bitmap = o.game.Folder() / "sprite0.bmp";
        test::WriteBitmap4(bitmap, 16, 32, Pattern(16, 32), Colors());

        // Yes saves first, and the save meets the other program's change: Cancel there keeps
        // the paint and opens no dialog.
        const std::size_t fileRequests = o.user.fileRequests.size();
        // Used in order: Yes to saving the paint, then Cancel when the save finds the changed
        // file.
        o.user.answers = {Answer::Yes, Answer::Cancel};
        o.window->mnuImportBitmap.trigger();
        QCOMPARE(o.user.messages.size(), std::size_t{2});
        QVERIFY(o.user.messages[0].buttons == Buttons::YesNo);
        QVERIFY(o.user.messages[1].buttons == Buttons::ReloadSaveAnywayCancel);
        QCOMPARE(o.user.fileRequests.size(), fileRequests);
        QCOMPARE(test::ReadBytes(o.game.Rom()), theirs);
        QVERIFY(o.window->Changed());

        // No drops the paint and reads the file as it is now, so the import writes unasked.
        o.user.answers = {Answer::No};
        RunImportDialog(o, [&](frmBMPImport& dialog) {
            o.user.files.push_back(QString::fromStdString(bitmap.string()));
            dialog.cmdLoad.click();
            dialog.ImportByIndex.setChecked(true);
            dialog.cmdSave.click();
        });
        // Two messages from the first try and one from this one: the import itself asked nothing
        // more.
        QCOMPARE(o.user.messages.size(), std::size_t{3});
        QCOMPARE(o.FrameBytes(0, 0), Tiles(Pattern(16, 32), 16, 32));
        QVERIFY(o.window->windowTitle().endsWith(QStringLiteral(" - Imported")));
    }

    void closingTheMainWindowClosesTheDialog() {
        OpenedGame o;
        // A QPointer turns null when its object is destroyed, so it can be asked after the dialog
        // is gone, where a plain pointer would dangle.
        QPointer<frmBMPImport> shown;
        RunImportDialog(o, [&](frmBMPImport& dialog) {
            shown = &dialog;
            QVERIFY(dialog.isModal());
            QCOMPARE(dialog.parentWidget(), o.window.get());
            // Closes the parent from within the modal dialog. The callback does not touch the
            // dialog after this, since it may be on its way out.
            o.window->close();
        });
        QVERIFY(shown.isNull());
        QVERIFY(!o.window->isVisible());
    }

    void aFileInOtherColoursIsRefusedUnlessTakenByIndex() {
        Frame frame(16, 32);
        Dialog d(frame.session);
        d.Load(frame.Bitmap4("sprite.bmp", 16, 32));
        QVERIFY(d.Ready() && d.form.ImportByIndex.isEnabled());
        // The image box is ticked and the index box is not, so the colours have to match. The
        // ROM's palette area is all 0xEE and holds none of the file's.
        d.form.cmdSave.click();
        QCOMPARE(d.user.messages.size(), std::size_t{1});
        // Pixel (0, 0) has index 0, whose components 0, 255, 0 give #00FF00. The check stops there
        // because the message may go on.
        QVERIFY(d.user.messages.front().text.startsWith(
            QStringLiteral("Error during bitmap loading.\r\npixel (0, 0) has colour #00FF00, which "
                           "is not in the sprite's palette.")));
        QCOMPARE(frame.RomBytes(), frame.original);
    }

    void aFolderOrAFifoIsNamedInsteadOfCompared() {
        Frame frame(16, 32);
        std::filesystem::create_directory(frame.dir / "folder.bmp");
        // Opening a FIFO to read waits for a writer, and none comes here. The dialog has to look
        // at the kind of file before opening it, or this test would hang.
        QCOMPARE(::mkfifo((frame.dir / "fifo.png").c_str(), 0600), 0);
        for (const auto& [name, what] :
             {std::pair{"folder.bmp", "a folder"}, {"fifo.png", "a FIFO"}}) {
            // A fresh dialog for each pass, so each one has exactly one message to count.
            Dialog d(frame.session);
            const QString path = QString::fromStdString((frame.dir / name).string());
            d.Load(path);
            QVERIFY(d.Empty());
            QCOMPARE(d.user.messages.size(), std::size_t{1});
            QCOMPARE(d.user.messages.front().text,
                     QStringLiteral("Error during bitmap loading.\r\n") + path +
                         QStringLiteral(" is ") + QString::fromLatin1(what) +
                         QStringLiteral(", not a regular file."));
        }
    }

    void aPaletteOtherSpritesUseIsImportedOnlyOnceConfirmed() {
        OpenedGame o;
        const std::filesystem::path bitmap = o.game.Folder() / "sprite0.bmp";
        test::WriteBitmap4(bitmap, 16, 32, Pattern(16, 32), Colors());
        const std::vector<std::uint8_t> before = test::ReadBytes(o.game.Rom());
        RunImportDialog(o, [&](frmBMPImport& dialog) {
            o.user.files.push_back(QString::fromStdString(bitmap.string()));
            dialog.cmdLoad.click();
            dialog.ImportPal.setChecked(true);
            o.user.answers = {Answer::No};
            dialog.cmdSave.click();
            // Answering No returns to the open dialog with the ROM unchanged, so a second Save can
            // ask again.
            QVERIFY(dialog.isVisible());
            QCOMPARE(test::ReadBytes(o.game.Rom()), before);
            o.user.answers = {Answer::Yes};
            dialog.cmdSave.click();
        });
        // Sprites 2 to 5 name palette 0 too.
        QCOMPARE(o.user.messages.size(), std::size_t{2});
        // The count leaves out the sprite being imported: sprites 2 to 5 make four.
        QCOMPARE(o.user.messages[0].text,
                 QStringLiteral("The palette is shared: importing it also changes 4 sprites that "
                                "use palette 0. Import it?"));
        QVERIFY(o.user.messages[0].buttons == Buttons::YesNo);
        QCOMPARE(o.FrameBytes(0, 0), Tiles(Pattern(16, 32), 16, 32));
    }

    void speaksTheTableLanguage() {
        Frame frame(16, 16);
        Dialog d(frame.session, StringTable::ForLanguage("de"));
        QCOMPARE(d.form.windowTitle(), QStringLiteral("Bitmap-Import"));
        QCOMPARE(d.form.cmdLoad.text(), QStringLiteral("Sprite laden"));
        QCOMPARE(d.form.ImportPal.text(), QStringLiteral("Palette einlesen"));
        QCOMPARE(d.form.ImportByIndex.text(), QStringLiteral("Nach Index"));
        QCOMPARE(d.form.cmdCancel.text(), QStringLiteral("Abbrechen"));
        // 32 rows against a 16-row frame, to bring up a message from the loading checks in German.
        d.Load(frame.Bitmap4("sprite.bmp", 16, 32));
        QCOMPARE(d.user.fileRequests.front().title, QStringLiteral("Bitmap laden..."));
        // The filter texts are the same as in English.
        QCOMPARE(d.user.fileRequests.front().filters,
                 (QStringList{"All images (*.bmp *.png)", "Bitmaps (*.bmp)", "PNG image (*.png)"}));
        QCOMPARE(d.user.messages.size(), std::size_t{1});
        QCOMPARE(d.user.messages.front().text,
                 QStringLiteral("Fehler beim Laden der Bitmap.\r\nDie Höhe der zu importierenden "
                                "Bitmap weicht vom aktuellen Sprite ab."));
    }
};

// Creates the QApplication that widgets need, then runs the slots. The moc output is included
// below because the class is defined in a source file.
QTEST_MAIN(ImportDialogTest)
#include "test_import_dialog.moc"
