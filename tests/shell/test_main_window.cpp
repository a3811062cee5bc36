// The main window before any ROM is open: layout, menus, shortcuts, grids, About box.
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <map>

#include "shell/frm_about.h"
#include "shell/layout_units.h"
#include "support/fixture.h"
#include "support_window.h"

using namespace kestrel;
using kestrel::test::ScriptedUser;
using kestrel::test::ShowWindow;

namespace {

// Builds the main window afresh in each test, with a scripted user standing in for the person at
// the dialogs, and compares geometry, enabled states, captions and recorded requests with fixed
// values. Snapshot and Take boil a whole window down to one comparable value, which lets the
// expert mode test prove that switching twice undoes every recorded change. The tests share no
// state. Within each, the scripted user is declared before the window, so the window is destroyed
// first and can still reach it.
struct Snapshot {
    QSize window;
    // Keyed by object name. The rectangle is in the coordinates of the control's parent, so moving
    // a group shows up in the group's entry and not in those of its children.
    std::map<QString, std::pair<QRect, bool>> controls;
    // The defaulted comparison goes member by member, so a new field takes part without further
    // work. C++20 derives != from it, which the expert mode test uses.
    bool operator==(const Snapshot&) const = default;
};

// findChildren searches the whole tree below the window, so controls nested in groups are recorded
// too. Visibility is asked relative to the window, which gives the same answer whether or not the
// window itself is on screen.
Snapshot Take(frmKestrel& w) {
    Snapshot s{w.size(), {}};
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // Unnamed widgets would all land under the same empty key and overwrite one another, so
        // they are left out.
        if (!c->objectName().isEmpty()) {
            s.controls[c->objectName()] = {c->geometry(), c->isVisibleTo(&w)};
        }
    }
    return s;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void startsInTheNormalLayout() {
        ScriptedUser user;
        auto w = ShowWindow(user);
        QCOMPARE(w->windowTitle(), QString("Kestrel"));
        QCOMPARE(w->grpSpriteHeader1.height(), 104);
        QCOMPARE(w->grpNavigation.width(), 449);
        QCOMPARE(w->client.height(), frmKestrel::kNormalClientHeight);
        QCOMPARE(w->height(), w->menuBar()->height() + frmKestrel::kNormalClientHeight);
        // Equal minimum and maximum sizes mean the user can't resize the window. The missing
        // maximize button below belongs to the same rule.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w->lblSpriteIndex.x(), Px(2040));
        QCOMPARE(w->Picture3.x(), Px(2640));
        QCOMPARE(w->txtSpriteIndex.x(), Px(3000));
        QCOMPARE(w->Picture4.x(), Px(3600));
        QCOMPARE(w->Picture1.x(), Px(3960));
        QCOMPARE(w->picEditTile.geometry(), QRect(280, 16, 128, 128));
        // The canvas spans x 280 to 407, so the palette at 424 leaves a gap of 16 pixels. Both are
        // 128 high and start at y 16.
        QCOMPARE(w->picSelectPalette.geometry(), QRect(424, 16, 32, 128));
        QCOMPARE(w->grpSpriteHeader1.geometry(), QRect(8, 368, 449, 104));
        // QRect::bottom() is y + height - 1, here 368 + 104 - 1 = 471, so the client area has to
        // be at least 472 high for the group to fit.
        QVERIFY(w->grpSpriteHeader1.geometry().bottom() < w->client.height());
        QVERIFY(!w->grpSpriteHeaderTwo.isVisibleTo(w.get()));
        QVERIFY(!w->lblUnknownPointer4.isVisibleTo(w.get()));
        QVERIFY(!w->picViewSprite.isVisibleTo(w.get()));
        QVERIFY(!w->mnuExpertMode.isChecked());
        // Only the rows down to "Height:" lie inside the normal frame.
        QVERIFY(w->Label13.geometry().bottom() < w->grpSpriteHeader1.height());
        // With the group 104 high, a y of 104 or more puts this label wholly below the frame. It
        // still has its text, which is checked further down.
        QVERIFY(w->Label15.y() >= w->grpSpriteHeader1.height());
        QCOMPARE(w->lblCurrentGame.text(), QString("None"));
        QCOMPARE(w->Label15.text(), QString("Unknown Data Size:"));
    }

    void editingControlsStartDisabled() {
        ScriptedUser user;
        auto w = ShowWindow(user);
        // Held as base class pointers so that one loop covers several control types. The object
        // name in the failure message tells which one was wrong.
        const QWidget* controls[] = {&w->picEditTile,        &w->picSelectPalette,
                                     &w->picViewSprite,      &w->cmdGo,
                                     &w->cmdIndexBack,       &w->cmdIndexForward,
                                     &w->cmdSpriteFrameBack, &w->cmdSpriteFrameForward,
                                     &w->txtSpriteFrame,     &w->txtSpriteIndex,
                                     &w->txtPaletteNumber,   &w->cmdPaletteChange};
        for (const QWidget* c : controls) {
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        }
        for (const QAction* a : {&w->mnuSave, &w->mnuImportBitmap, &w->mnuExportBitmap,
                                 &w->mnuReloadSprite, &w->mnuPrevIndex, &w->mnuNextIndex,
                                 &w->mnuPrevFrame, &w->mnuNextFrame, &w->mnuUndo, &w->mnuRedo}) {
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        }
        // These need no ROM: opening a file, leaving, the layout and grid choices, and the help
        // items have to stay usable in an empty window.
        for (const QAction* a : {&w->mnuOpen, &w->mnuExit, &w->mnuExpertMode, &w->mnuReadme,
                                 &w->mnuAbout, &w->mnuGridsDrawingCanvas, &w->mnuGridsPalette}) {
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        }
    }

    void menusReadAsTheStringTableSays() {
        ScriptedUser user;
        auto w = ShowWindow(user);
        // A menu has no caption or shortcut of its own here, so menus are entered through their
        // menuAction(). An empty key sequence is an expectation as well: that item must have no
        // shortcut.
        const struct {
            const QAction* item;
            const char* caption;
            QKeySequence shortcut;
        } items[] = {
            {w->mnuFile.menuAction(), "&File", {}},
            {&w->mnuOpen, "Open...", QKeySequence("Ctrl+O")},
            {&w->mnuSave, "Save", QKeySequence("Ctrl+S")},
            {&w->mnuImportBitmap, "Import Bitmap", QKeySequence("Ctrl+I")},
            {&w->mnuExportBitmap, "Export Bitmap", QKeySequence("Ctrl+E")},
            {&w->mnuExit, "Exit", QKeySequence("Ctrl+Q")},
            {w->mnuEdit.menuAction(), "&Edit", {}},
            {&w->mnuUndo, "Undo", QKeySequence("Ctrl+Z")},
            {&w->mnuRedo, "Redo", QKeySequence("Ctrl+Y")},
            {w->mnuView.menuAction(), "&View", {}},
            {&w->mnuReloadSprite, "Reload sprite", QKeySequence("F5")},
            {&w->mnuPrevIndex, "Previous Index", QKeySequence("Ctrl+PgUp")},
            {&w->mnuNextIndex, "Next Index", QKeySequence("Ctrl+PgDown")},
            {&w->mnuPrevFrame, "Previous Frame", QKeySequence("PgUp")},
            {&w->mnuNextFrame, "Next Frame", QKeySequence("PgDown")},
            {w->mnuTools.menuAction(), "&Options", {}},
            {w->mnuShowGridlines.menuAction(), "Grid", {}},
            {&w->mnuGridsDrawingCanvas, "Drawing Canvas", {}},
            {&w->mnuGridsPalette, "Palette", {}},
            {&w->mnuExpertMode, "Expert Mode", QKeySequence("Ctrl+M")},
            {w->mnuHelp.menuAction(), "&Help", {}},
            {&w->mnuReadme, "Readme", {}},
            {&w->mnuAbout, "About...", {}},
        };
        // QCOMPARE leaves the test at the first mismatch, so a single run reports only the first
        // wrong row.
        for (const auto& i : items) {
            QCOMPARE(i.item->text(), QString(i.caption));
            QCOMPARE(i.item->shortcut(), i.shortcut);
        }
        for (const QAction* s : {&w->mnuSeperator1, &w->mnuSeparator2, &w->mnuSeparator3,
                                 &w->mnuSeparator4, &w->mnuSeparator5}) {
            QVERIFY(s->isSeparator());
        }
        // Both grids start switched on. The grid test below relies on this, since its first
        // trigger of each item is meant to switch that grid off.
        QVERIFY(w->mnuGridsDrawingCanvas.isChecked());
        QVERIFY(w->mnuGridsPalette.isChecked());
    }

    void shortcutsOfDisabledItemsDoNothing() {
        ScriptedUser user;
        auto w = ShowWindow(user);
        // A QSignalSpy can't be copied, so the vector holds them through unique_ptr.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (QAction* a : {&w->mnuSave, &w->mnuImportBitmap, &w->mnuExportBitmap,
                           &w->mnuReloadSprite, &w->mnuUndo, &w->mnuRedo}) {
            spies.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
        }
        // These five keys with Ctrl are the shortcuts of Save, Import, Export, Undo and Redo. F5
        // for reloading follows separately because it takes no modifier.
        for (auto key : {Qt::Key_S, Qt::Key_I, Qt::Key_E, Qt::Key_Z, Qt::Key_Y}) {
            QTest::keyClick(w.get(), key, Qt::ControlModifier);
        }
        QTest::keyClick(w.get(), Qt::Key_F5);
        for (const auto& spy : spies) {
            QCOMPARE(spy->count(), 0);
        }

        // The enabled ones work: Ctrl+M switches the layout, Ctrl+O asks for a file.
        QTest::keyClick(w.get(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(w->mnuExpertMode.isChecked());
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(user.fileRequests.size(), std::size_t{1});
        QCOMPARE(user.fileRequests[0].title, QString("Open ROM file..."));
        QCOMPARE(user.fileRequests[0].filters,
                 QStringList{"GameBoy Advance ROMs (*.gba *.agb *.bin)"});
        // Quitting comes last because it hides the window that the other key presses are sent to.
        QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!w->isVisible());
    }

    void expertModeTwiceGivesBackTheStartGeometry() {
        ScriptedUser user;
        auto w = ShowWindow(user);
        // Taken before the first switch, so it holds the start layout that the second switch has
        // to restore.
        const Snapshot start = Take(*w);
        w->mnuExpertMode.trigger();
        QCOMPARE(w->grpSpriteHeader1.height(), 168);
        // The group shrinks from 449 to 193 pixels in width while the header group grows from 104
        // to 168 in height, so the controls inside the navigation group have to move as well.
        QCOMPARE(w->grpNavigation.width(), 193);
        QCOMPARE(w->client.height(), frmKestrel::kExpertClientHeight);
        QVERIFY(w->grpSpriteHeader1.geometry().bottom() < w->client.height());
        QCOMPARE(w->lblSpriteIndex.x(), Px(240));
        QCOMPARE(w->Picture1.x(), Px(2160));
        // The last control in the row has to fit in the narrowed group: its right edge, x + width
        // - 1, may be 192 at most.
        QVERIFY(w->Picture1.geometry().right() < w->grpNavigation.width());
        QVERIFY(w->grpSpriteHeaderTwo.isVisibleTo(w.get()));
        for (const QWidget* f : {&w->Label1, &w->Label3, &w->Label7, &w->Label8, &w->Label9,
                                 &w->Label10, &w->lblStarterBytes, &w->lblSpritePointer,
                                 &w->lblUnknownPointer1, &w->lblUnknownPointer4}) {
            QVERIFY2(f->isVisibleTo(w.get()), qPrintable(f->objectName()));
        }
        // Guards the final comparison. If the snapshot didn't register the switch, being equal to
        // the start afterwards would prove nothing.
        QVERIFY(Take(*w) != start);
        w->mnuExpertMode.trigger();
        QVERIFY(!w->mnuExpertMode.isChecked());
        QVERIFY(Take(*w) == start);
    }

    void gridSwitchesAreIndependent() {
        ScriptedUser user;
        auto w = ShowWindow(user);
        // Takes either list of lines and checks that each line has the wanted state. It is
        // relative to the window, as in Take.
        const auto allVisible = [&](const auto& lines, bool visible) {
            return std::all_of(lines.begin(), lines.end(), [&](const auto& line) {
                return line->isVisibleTo(w.get()) == visible;
            });
        };
        // std::all_of is true for an empty range, so the sizes are pinned first. Otherwise the
        // visibility checks could pass with no lines at all.
        QCOMPARE(w->lneTileEditGrid.size(), std::size_t{14});
        QCOMPARE(w->lnePaletteGrid.size(), std::size_t{8});
        w->mnuGridsDrawingCanvas.trigger();
        QVERIFY(!w->mnuGridsDrawingCanvas.isChecked());
        QVERIFY(allVisible(w->lneTileEditGrid, false));
        QVERIFY(allVisible(w->lnePaletteGrid, true));
        w->mnuGridsPalette.trigger();
        QVERIFY(allVisible(w->lnePaletteGrid, false));
        // The canvas grid comes back while the palette grid is off, so independence is checked
        // with the other grid both on and off.
        w->mnuGridsDrawingCanvas.trigger();
        QVERIFY(allVisible(w->lneTileEditGrid, true));
        QVERIFY(allVisible(w->lnePaletteGrid, false));
        // The grids are overlays: the canvas keeps its outline.
        QVERIFY(w->shpCanvasBorder->isVisibleTo(w.get()));
    }

    void missingReadmeIsReported() {
        kestrel::test::TempDir empty;
        ScriptedUser user;
        ShellBackends backends = user.Backends();
        // An empty folder as the program folder guarantees that Readme.txt isn't found.
        backends.programFolder = empty.Path();
        // Constructed directly instead of through ShowWindow, because the changed backends have to
        // be passed in. The action works without the window being shown.
        frmKestrel w(StringTable::English(), backends);
        w.mnuReadme.trigger();
        QCOMPARE(user.messages.size(), std::size_t{1});
        QVERIFY(user.messages[0].icon == Message::Icon::Warning);
        QVERIFY(user.messages[0].text.contains("Readme.txt"));
    }

    void aboutBoxShowsTheVersion() {
        ScriptedUser user;
        auto w = ShowWindow(user);
        // Lives on the stack after its parent, so it is destroyed first and takes itself off the
        // parent's child list. In the opposite order the parent would try to delete a stack
        // object.
        frmAbout about(w.get(), StringTable::English());
        QCOMPARE(about.windowTitle(), QString("About..."));
        QCOMPARE(about.Frame3.title(), QString("Original comment"));
        QCOMPARE(about.Label5.text(), QString("Version"));
        QCOMPARE(about.lblVersion.text(), QString("1.1.3"));
        QCOMPARE(about.lblApplicationTitle.text(), QString("Kestrel"));
        // The dialog is modal from construction on. The test never shows or runs it, so nothing
        // blocks here.
        QVERIFY(about.isModal());
        QCOMPARE(about.parentWidget(), w.get());
        // A null pixmap would mean that no icon image had been set or loaded.
        QVERIFY(!about.imgIcon.pixmap().isNull());
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
