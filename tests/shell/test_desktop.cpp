// The ways into the editor besides File > Open ROM (the command line, a drop, File > Recent ROMs)
// and what it keeps between runs (the recent list, the folders last used, the window's choices).
// Every case keeps its settings in a fresh temporary folder.
#include <QApplication>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "rom/table_references.h"
#include "shell/frm_about.h"
#include "shell/frm_bmp_import.h"
#include "support_bitmap_file.h"
#include "support_canvas.h"
#include "support_game.h"
#include "support_window.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// A window whose profiles are the window tests' game's, not yet showing a ROM.
struct Window {
    // The window is declared last so that it is destroyed first, while the game folder and the
    // user its callbacks point to still exist.
    WindowGame game;
    ScriptedUser user;
    std::unique_ptr<frmKestrel> w;

    Window() {
        ShellBackends backends = user.Backends();
        backends.programFolder = game.Folder();
        w = std::make_unique<frmKestrel>(StringTable::English(), backends);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) {
            qWarning("the window was not shown");
        }
    }
    // isVisibleTo asks whether the view would show if the window did, so the result does not
    // depend on the window being on screen.
    bool RomOpen() const { return w->mnuSave.isEnabled() && w->picViewSprite.isVisibleTo(w.get()); }
};

// Drags `file` over the window and, when the window takes it, drops it there.
bool Drop(QWidget& window, const QString& file) {
    // Lives on the stack, which is enough because sendEvent delivers both events before it
    // returns.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // A refused drag gets no drop event, as in a real drag, so false can come from either stage.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

// Reads the menu in order, with "-" for a separator, so a test can compare the whole list at once.
QStringList RecentCaptions(const frmKestrel& w) {
    QStringList captions;
    for (const QAction* item : w.mnuRecentRoms.actions()) {
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return captions;
}

// The caption must match the action's raw text, including the "&" of a shortcut and the "&&" of a
// literal ampersand. Returns null when nothing matches.
QAction* RecentItem(frmKestrel& w, const QString& caption) {
    for (QAction* item : w.mnuRecentRoms.actions()) {
        if (item->text() == caption) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace

// Windows made within one case share its settings, so a second window plays the part of the next
// run. Across cases nothing carries over, because init() changes the folder.
class DesktopTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> settingsFolder_;

  private slots:
    // A default-constructed QSettings takes its location from these two names, so they are set
    // once before init() first uses it.
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("Kestrel"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
    }
    // Runs before each case. setPath affects only QSettings objects made afterwards, so it has to
    // come before any window of the case is built.
    void init() {
        settingsFolder_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_->path());
        QSettings().clear();
    }

    void romNamedAtStartOpensAsOpenRomDoes() {
        Window good;
        // The path goes straight in, with no file answer queued; the empty message list below
        // shows that nothing was asked either.
        good.w->OpenNamedRom(good.game.Rom());
        QVERIFY(good.RomOpen());
        QVERIFY(good.user.messages.empty());
        QCOMPARE(good.w->lblCurrentGame.text(), QString("AXVE - Synthetic Game"));
    }

    void refusedOrMissingRomAtStartLeavesTheEmptyWindow() {
        Window refused;
        const auto other = refused.game.Folder() / "other.gba";
        RomImage(0x200).GameCode("ZZZE").WriteTo(other);
        // No answers are queued, so ScriptedUser gives Cancel to the Yes/No question about the
        // search and the window stays empty.
        refused.w->OpenNamedRom(other);
        QVERIFY(!refused.RomOpen());
        // The search for the tables is offered, and not answered with Yes.
        QCOMPARE(refused.user.messages.size(), std::size_t{2});
        QCOMPARE(refused.user.messages[0].text,
                 QString("Error loading INI Settings for this game..."));
        QCOMPARE(refused.user.messages[1].text, QString("Find the sprite tables in this ROM?"));
        QCOMPARE(refused.w->lblCurrentGame.text(), QString("None"));

        Window missing;
        // This path is never created, so opening it must give one warning that names it.
        const auto gone = missing.game.Folder() / "gone.gba";
        missing.w->OpenNamedRom(gone);
        QVERIFY(!missing.RomOpen());
        QCOMPARE(missing.user.messages.size(), std::size_t{1});
        QVERIFY(missing.user.messages[0].icon == Message::Icon::Warning);
        QVERIFY2(missing.user.messages[0].text.contains(Q(gone)),
                 qPrintable(missing.user.messages[0].text));
        // Refused ROMs do not go into the recent list.
        QCOMPARE(RecentCaptions(*missing.w), (QStringList{"-", "Clear List"}));

        // A folder does exist, so it gets a message of its own instead of the one for a missing
        // file.
        Window folder;
        folder.w->OpenNamedRom(folder.game.Folder());
        QVERIFY(!folder.RomOpen());
        QCOMPARE(folder.user.messages.size(), std::size_t{1});
        QCOMPARE(folder.user.messages[0].text,
                 Q(folder.game.Folder()) + QString(" is a folder, not a ROM file."));
        QCOMPARE(RecentCaptions(*folder.w), (QStringList{"-", "Clear List"}));
    }

    void droppedRomAsksAboutUnsavedPaintFirst() {
        OpenedGame o;
        // Painting one cell makes the frame count as changed, which the question about unsaved
        // work depends on.
        ClickAt(o.window->picEditTile, Cell(2, 2));
        QVERIFY(o.window->Changed());
        const auto copy = o.game.Folder() / "copy.gba";
        std::filesystem::copy_file(o.game.Rom(), copy);

        o.user.answers = {Answer::Cancel};
        // The drop is accepted before the question has been answered, because the opening follows
        // from the event loop. That is why the checks after a drop use the QTRY macros, which keep
        // processing events until the condition holds.
        QVERIFY(Drop(*o.window, Q(copy)));
        QTRY_COMPARE(o.user.messages.size(), std::size_t{1});
        QVERIFY(o.user.messages[0].buttons == Buttons::YesNoCancel);
        // Cancel must leave both the paint and the open ROM as they were.
        QVERIFY(o.window->Changed());
        QCOMPARE(o.window->strCurrentROM(), o.game.Rom().string());

        // No discards the paint and lets the copy open. The wait is on the ROM's path, which
        // differs from the first one although the contents are equal.
        o.user.answers = {Answer::No};
        QVERIFY(Drop(*o.window, Q(copy)));
        QTRY_COMPARE(o.window->strCurrentROM(), copy.string());
        QVERIFY(!o.window->Changed());
    }

    void droppedFilesOtherThanRomsAndPicturesAreRefused() {
        Window empty;
        const auto notes = empty.game.Folder() / "notes.txt";
        WriteText(notes, "x");
        QVERIFY(!Drop(*empty.w, Q(notes)));
        // A picture needs an open ROM to go into.
        const auto picture = empty.game.Folder() / "0_0.bmp";
        // The picture has the size of sprite 0, so a wrong size cannot be what gets it refused.
        WriteBitmap24(picture, 16, 32, {});
        QVERIFY(!Drop(*empty.w, Q(picture)));
        QVERIFY(empty.user.messages.empty());
        QVERIFY(!empty.RomOpen());
    }

    void droppedBitmapOpensTheImportDialogWithIt() {
        OpenedGame o;
        const auto picture = o.game.Folder() / "fits.bmp";
        // All 512 pixels use index 7, so the import can be recognised later by that one value.
        WriteBitmap4(picture, 16, 32, std::vector<std::uint8_t>(16 * 32, 7), {});
        QVERIFY(Drop(*o.window, Q(picture)));
        bool seen = false;
        // Queued before control returns to the event loop, so it can fire inside the dialog's own
        // loop. `seen` proves that the callback ran and got as far as finding the dialog.
        QTimer::singleShot(0, o.window.get(), [&] {
            auto* dialog = qobject_cast<frmBMPImport*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            seen = true;
            QCOMPARE(dialog->strBitmapPath(), Q(picture));
            QVERIFY(dialog->cmdSave.isEnabled());
            QVERIFY(dialog->SprShow.isVisibleTo(dialog));
            // The file's colour table is all black, which the sprite's colours are not.
            dialog->ImportByIndex.setChecked(true);
            // Importing by index keeps the 7s whatever colours the file gives them. The click also
            // ends the modal dialog.
            dialog->cmdSave.click();
        });
        QTRY_VERIFY(seen);
        // No file dialog was needed, and the image went into the ROM.
        QVERIFY(o.user.fileRequests.size() == 1);  // the Open ROM of the fixture
        // The editor must show index 7, and the ROM file must hold it too: two pixels to a byte
        // make 7 | 7 << 4 = 0x77.
        QTRY_COMPARE(o.Pixel(0), std::uint8_t{7});
        QCOMPARE(o.FrameBytes(0, 0), std::vector<std::uint8_t>(o.game.TileBytes(0), 0x77));
    }

    void recentRomsNewestFirstEightAtMostMissingDisabled() {
        Window win;
        std::vector<std::filesystem::path> roms;
        // Nine ROMs are one more than the list holds, so the first must fall out. The names
        // contain "&" to test the escaping in the menu.
        for (int i = 1; i <= 9; ++i) {
            roms.push_back(win.game.Folder() / ("r&b " + std::to_string(i) + ".gba"));
            std::filesystem::copy_file(win.game.Rom(), roms.back());
            win.w->OpenNamedRom(roms.back());
        }
        QStringList expected;
        // Newest first: i = 9 gives "&1" with roms[8], and i = 2 gives "&8" with roms[1]. A single
        // "&" marks the shortcut digit, while the one in the file name is doubled so that it shows
        // as itself.
        for (int i = 9; i >= 2; --i) {
            expected << QStringLiteral("&%1 %2").arg(10 - i).arg(Q(roms[i - 1]).replace("&", "&&"));
        }
        expected << "-"
                 << "Clear List";
        QCOMPARE(RecentCaptions(*win.w), expected);

        // Opening one again puts it first; a file gone since shows, but cannot be chosen.
        win.w->OpenNamedRom(roms[3]);
        // The order is now 4, 9, 8, 7, 6, 5, 3, 2, so the deleted ninth file stands second.
        std::filesystem::remove(roms[8]);
        // The menu is never popped up here, so the signal is sent by hand to have the entries
        // checked against the disk.
        emit win.w->mnuRecentRoms.aboutToShow();
        const QStringList captions = RecentCaptions(*win.w);
        // Eight ROMs, the separator and Clear List.
        QCOMPARE(captions.size(), 10);
        QVERIFY(captions[0].startsWith("&1 ") && captions[0].endsWith("4.gba"));
        QAction* gone = RecentItem(*win.w, QStringLiteral("&2 ") + Q(roms[8]).replace("&", "&&"));
        QVERIFY(gone != nullptr);
        QVERIFY(!gone->isEnabled());

        // Choosing an entry opens it.
        QAction* third = win.w->mnuRecentRoms.actions()[2];
        QVERIFY(third->isEnabled());
        // The third entry is number 8, which is roms[7]. Opening it moves it to the front, where
        // the next window must find it.
        third->trigger();
        QCOMPARE(win.w->strCurrentROM(), roms[7].string());

        // The list outlives the window; Clear List empties it for good.
        Window next;
        QCOMPARE(RecentCaptions(*next.w).size(), 10);
        QVERIFY(RecentCaptions(*next.w)[0].endsWith("8.gba"));
        QAction* clear = RecentItem(*next.w, "Clear List");
        QVERIFY(clear != nullptr && clear->isEnabled());
        clear->trigger();
        QTest::qWait(0);  // the old items go once control is back in the event loop
        QCOMPARE(RecentCaptions(*next.w), (QStringList{"-", "Clear List"}));
        // The item is looked up again because `clear` belonged to the old entries and may no
        // longer be used.
        QVERIFY(!RecentItem(*next.w, "Clear List")->isEnabled());
        // Another new window shows that the emptied list was stored and not just cleared on
        // screen.
        Window last;
        QCOMPARE(RecentCaptions(*last.w), (QStringList{"-", "Clear List"}));
    }

    void dialogsStartInTheFolderUsedLastForTheirKind() {
        OpenedGame o;
        const QString romFolder = Q(o.game.Folder());
        TempDir pictures;
        // Export: the save dialog starts where the ROM's folder is not the answer.
        o.user.files = {Q(pictures / "out.bmp")};
        // The first export has no remembered picture folder to offer. It is answered with a path
        // in `pictures`, which is separate from the ROM's folder so that the two memories can be
        // told apart.
        o.window->mnuExportBitmap.trigger();
        QCOMPARE(o.user.fileRequests.back().startFolder, QString());
        o.user.files = {QString()};
        // This export is cancelled; what matters is the request, which must now start in the
        // folder of the previous one. The suggested name is built from sprite 0 and frame 0.
        o.window->mnuExportBitmap.trigger();
        QCOMPARE(o.user.fileRequests.back().startFolder, Q(pictures.Path()));
        QCOMPARE(o.user.fileRequests.back().suggestedName, QString("0_0.bmp"));

        o.user.files = {QString()};
        // Exporting pictures must not have moved the starting folder for ROMs.
        o.window->mnuOpen.trigger();
        QCOMPARE(o.user.fileRequests.back().startFolder, romFolder);

        // The import dialog's Load sprite shares the pictures' folder.
        bool seen = false;
        // Queued before the menu is triggered, since that call blocks while the dialog is open.
        // Load is cancelled through the empty answer, then Cancel closes the dialog so that
        // trigger() can return.
        QTimer::singleShot(0, o.window.get(), [&] {
            auto* dialog = qobject_cast<frmBMPImport*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            seen = true;
            o.user.files = {QString()};
            dialog->cmdLoad.click();
            dialog->cmdCancel.click();
        });
        o.window->mnuImportBitmap.trigger();
        QVERIFY(seen);
        QCOMPARE(o.user.fileRequests.back().startFolder, Q(pictures.Path()));
        // The folder is a starting point only: the dialog itself still remembers no file.
        QCOMPARE(o.user.fileRequests.back().initialPath, QString());
    }

    void gridsLayoutAndPositionComeBackNextRun() {
        {
            // The inner scope ends the first run: the window is closed and destroyed before the
            // second is created, so the settings are the one link between them.
            Window first;
            first.w->mnuGridsPalette.trigger();
            first.w->mnuExpertMode.trigger();
            first.w->move(40, 30);
            QVERIFY(first.w->close());
        }
        Window second;
        // Until restored, a window starts as laid out.
        QVERIFY(second.w->mnuGridsPalette.isChecked());
        QVERIFY(!second.w->mnuExpertMode.isChecked());
        // Taken before restoring, as the measure that the taller expert layout is compared with
        // below.
        const int normalHeight = second.w->height();
        second.w->RestoreChoices();
        // This grid was not touched in the first run and must still be on, so restoring may not
        // simply switch grids off.
        QVERIFY(second.w->mnuGridsDrawingCanvas.isChecked());
        QVERIFY(!second.w->mnuGridsPalette.isChecked());
        QVERIFY(!second.w->lnePaletteGrid[0]->isVisibleTo(second.w.get()));
        QVERIFY(second.w->mnuExpertMode.isChecked());
        QVERIFY(second.w->grpSpriteHeaderTwo.isVisibleTo(second.w.get()));
        QVERIFY(second.w->height() > normalHeight);
        QCOMPARE(second.w->pos(), QPoint(40, 30));
    }

    void anUnlistedRomOpensWithTheTablesFoundAndAboutNamesThem() {
        WindowGame game;
        ScriptedUser user;
        ShellBackends backends = user.Backends();
        backends.programFolder = game.Folder();
        // Places the user's own profile inside the temporary game folder, apart from the
        // Sprites.ini beside the program.
        backends.configHome = game.Folder() / "config";
        const auto own = game.Folder() / "config" / "kestrel" / "Sprites.ini";
        // What "Loaded ROM" shows while each message is up.
        QStringList captions;
        // The backends must be complete before the window is constructed, so the callback reaches
        // it through this pointer, which is null until then.
        const frmKestrel* shown = nullptr;
        // The init-capture copies the scripted callback before the assignment replaces it. The new
        // one can therefore note the caption and pass the request on without calling itself.
        backends.messages = [&, scripted = backends.messages](const MessageBoxRequest& request) {
            captions << (shown ? shown->lblCurrentGame.text() : QString());
            return scripted(request);
        };
        frmKestrel w(StringTable::English(), backends);
        shown = &w;
        w.show();
        const auto rom = game.Folder() / "hack.gba";
        ScannableGame(20, "BPRJ").Build().WriteTo(rom);
        // In order: dismiss the profile error, agree to the search, agree to add the section,
        // dismiss the confirmation.
        user.answers = {Answer::Ok, Answer::Yes, Answer::Yes, Answer::Ok};
        w.OpenNamedRom(rom);

        QCOMPARE(user.messages.size(), std::size_t{4});
        QCOMPARE(user.messages[1].text, QString("Find the sprite tables in this ROM?"));
        QVERIFY(user.messages[1].buttons == Buttons::YesNo);
        QCOMPARE(user.messages[2].text,
                 "Add the section [BPRJ-0] to your own profile " + Q(own) + "?");
        QCOMPARE(user.messages[3].text, "The section [BPRJ-0] was added to " + Q(own) + ".");
        // The question about keeping the section comes with the ROM already on show.
        QCOMPARE(captions,
                 (QStringList{"None", "None", "BPRJ - BPRJ revision 0", "BPRJ - BPRJ revision 0"}));
        QVERIFY(w.mnuSave.isEnabled());
        QCOMPARE(w.lblCurrentGame.text(), QString("BPRJ - BPRJ revision 0"));
        // The own profile, now written, is the one the next open reads.
        QCOMPARE(w.Profile().path, own);

        // The table lines come from the ROM in the session, so the box shows what the search
        // found. The count of 20 is the one given to ScannableGame.
        const frmAbout about(&w, StringTable::English(), w.Profile(),
                             TableLines(w.Session().rom, StringTable::English()));
        QCOMPARE(about.lblTables.text(), QString("SpriteBank: 00001000 (structure)\n"
                                                 "SpritePaletteHeaders: 00000800 (structure)\n"
                                                 "SpritePointers: 00000400 (structure)\n"
                                                 "SpritePointerCount: 20"));
        // Measures the text over its four lines within the label's width; if it came out taller
        // than the label, the last lines would be cut off.
        const QFontMetrics metrics = about.lblTables.fontMetrics();
        QVERIFY(metrics
                    .boundingRect(about.lblTables.rect(), Qt::AlignLeft | Qt::AlignTop,
                                  about.lblTables.text())
                    .height() <= about.lblTables.height());
    }

    void aboutBoxNamesTheProfilesInUse() {
        Window win;
        const FoundFile profile = win.w->Profile();
        QVERIFY(profile.exists);
        QCOMPARE(profile.path, win.game.Folder() / "Sprites.ini");
        const frmAbout about(win.w.get(), StringTable::English(), profile);
        QVERIFY2(about.lblProfile.text().startsWith("Game profiles: "),
                 qPrintable(about.lblProfile.text()));
        // The tooltip must carry the full path, whatever the label has room for.
        QCOMPARE(about.lblProfile.toolTip(), Q(profile.path));
        QVERIFY(about.lblProfile.fontMetrics().horizontalAdvance(about.lblProfile.text()) <=
                about.lblProfile.width());

        // The second value marks the profile as not existing, so the label must say that none was
        // found, here in German, and not show the path it was given.
        const frmAbout none(win.w.get(), StringTable::ForLanguage("de"),
                            FoundFile{win.game.Folder() / "missing.ini", false});
        QCOMPARE(none.lblProfile.text(), QString("Spielprofile: keine gefunden"));
    }
};

// Supplies a main() that creates the application and runs the private slots as test cases. The
// .moc include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(DesktopTest)
#include "test_desktop.moc"
