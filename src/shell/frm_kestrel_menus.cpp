// The main window's menus from one table: each entry's place, name, caption, help ID, shortcut,
// what it runs and when it is enabled.

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QUrl>

#include "rom/game_ids.h"
#include "rom/table_references.h"
#include "shell/file_path.h"
#include "shell/frm_about.h"
#include "shell/frm_kestrel.h"
#include "shell/localize_form.h"

namespace kestrel {
namespace {

void Name(QObject& object, const char* name) {
    object.setObjectName(QString::fromLatin1(name));
}

// Entry flags.
constexpr unsigned kTick = 1;  // checkable
// The frame editor takes the entry's shortcut too, so the key works while it has the focus.
constexpr unsigned kFrameEditorKey = 2;

}  // namespace

// Works in three passes: titles the menus, walks the entry table to fill them, then hangs the
// top-level ones in the menu bar. Meant to run once per window, since a second run would connect
// each action again, so one click would fire twice, and would append duplicates to menuRules_ and
// frameEditorKeys_.
void frmKestrel::BuildMenus() {
    const struct {
        QMenu& menu;
        const char* name;
        const char* caption;
        int id;
    } titles[] = {
        {mnuFile, "mnuFile", "&File", 1},
        {mnuRecentRoms, "mnuRecentRoms", "Recent ROMs", 1700},
        {mnuEdit, "mnuEdit", "&Edit", 7},
        {mnuView, "mnuView", "&View", 10},
        {mnuSprite, "mnuSprite", "&Sprite", 1808},
        {mnuTools, "mnuTools", "&Options", 16},
        {mnuShowGridlines, "mnuShowGridlines", "Gridlines", 17},
        {mnuHelp, "mnuHelp", "&Help", 19},
    };
    for (const auto& t : titles) {
        Name(t.menu, t.name);
        t.menu.setTitle(QString::fromLatin1(t.caption));
        // The help ID goes on the menu's own action, because that action is what stands for the
        // menu in the bar or in its parent menu.
        SetHelpContextID(t.menu.menuAction(), t.id);
    }

    // Gives back a callable rather than running the step, so a table row can hold it until the
    // item is triggered. `s` is captured by value because the outer call has long returned by
    // then.
    const auto step = [this](Step s) {
        return [this, s] {
            RunCommand([this, s](NavigatorFields& f) { commands_.GuardedStep(s, f); });
        };
    };
    // Any of the FileCommands members.
    const auto file = [this](auto command) {
        // `command` is a pointer to a member, bound to files_ when the item is triggered. Unlike
        // the steps above, the member's result is handed back to RunFileCommand.
        return [this, command] {
            RunFileCommand([this, command](NavigatorFields& f) { return (files_.*command)(f); });
        };
    };
    // A row with a null action uses `menu` and `submenu` and ignores the rest. The table lives as
    // long as this call, so whatever must outlast it, such as `run`, has to be copied out by the
    // loop below.
    struct Entry {
        QMenu& menu;
        QAction* action;  // null: `submenu` goes here
        const char* name;
        const char* caption;  // "-": a separator
        int id;
        QKeySequence shortcut;
        std::function<void()> run;
        MenuRule enabled;
        unsigned flags;
        QMenu* submenu;
    };
    // Row order is menu order: each row is appended to its menu as the loop reaches it. Recent
    // ROMs therefore sits between Open ROM and Save ROM, and moving a row moves the item.
    const Entry entries[] = {
        {mnuFile, &mnuOpen, "mnuOpen", "Open ROM...", 2, QKeySequence(Qt::CTRL | Qt::Key_O),
         [this] { mnuOpen_Click(); }, MenuRule::Always, kFrameEditorKey, nullptr},
        {mnuFile, nullptr, nullptr, nullptr, 0, {}, {}, MenuRule::Always, 0, &mnuRecentRoms},
        {mnuFile, &mnuSave, "mnuSave", "Save ROM", 3, QKeySequence(Qt::CTRL | Qt::Key_S),
         [this] {
             // The confirmation depends on Save returning true; on false nothing more is said
             // here.
             if (commands_.Save(Fields())) {
                 Confirm(1852);
             }
         },
         MenuRule::Editing, kFrameEditorKey, nullptr},
        {mnuFile, &mnuSeperator1, "mnuSeperator1", "-", 0, {}, {}, MenuRule::Always, 0, nullptr},
        {mnuFile, &mnuImportBitmap, "mnuImportBitmap", "Import Bitmap...", 4,
         QKeySequence(Qt::CTRL | Qt::Key_I), [this] { ImportBitmapFile(QString()); },
         MenuRule::Editing, 0, nullptr},
        {mnuFile, &mnuExportBitmap, "mnuExportBitmap", "Export Bitmap...", 5,
         QKeySequence(Qt::CTRL | Qt::Key_E), file(&FileCommands::ExportBitmap), MenuRule::Editing,
         0, nullptr},
        {mnuFile,
         &mnuImportSheet,
         "mnuImportSheet",
         "Import Sprite Sheet...",
         1400,
         {},
         file(&FileCommands::ImportSheet),
         MenuRule::Editing,
         0,
         nullptr},
        {mnuFile,
         &mnuExportSheet,
         "mnuExportSheet",
         "Export Sprite Sheet...",
         1401,
         {},
         file(&FileCommands::ExportSheet),
         MenuRule::Editing,
         0,
         nullptr},
        {mnuFile, &mnuSeparator2, "mnuSeparator2", "-", 0, {}, {}, MenuRule::Always, 0, nullptr},
        {mnuFile, &mnuExit, "mnuExit", "Exit", 6, QKeySequence(Qt::CTRL | Qt::Key_Q),
         [this] { close(); }, MenuRule::Always, 0, nullptr},

        {mnuEdit, &mnuUndo, "mnuUndo", "Undo", 8, QKeySequence(Qt::CTRL | Qt::Key_Z),
         [this] { editor_.Undo(); }, MenuRule::CanUndo, kFrameEditorKey, nullptr},
        {mnuEdit, &mnuRedo, "mnuRedo", "Redo", 9, QKeySequence(Qt::CTRL | Qt::Key_Y),
         [this] { editor_.Redo(); }, MenuRule::CanRedo, kFrameEditorKey, nullptr},
        {mnuEdit,
         &mnuSepEditColor,
         "mnuSepEditColor",
         "-",
         0,
         {},
         {},
         MenuRule::Always,
         0,
         nullptr},
        {mnuEdit,
         &mnuEditColor,
         "mnuEditColor",
         "Edit &Color...",
         1500,
         {},
         [this] { mnuEditColor_Click(); },
         MenuRule::Editing,
         0,
         nullptr},

        {mnuView, &mnuReloadSprite, "mnuReloadSprite", "Reload sprite", 11, Qt::Key_F5,
         [this] { RunCommand([this](NavigatorFields& f) { commands_.Reload(f); }); },
         MenuRule::Editing, kFrameEditorKey, nullptr},
        {mnuView, &mnuSeparator3, "mnuSeparator3", "-", 0, {}, {}, MenuRule::Always, 0, nullptr},
        {mnuView, &mnuPrevIndex, "mnuPrevIndex", "Previous Index", 12,
         QKeySequence(Qt::CTRL | Qt::Key_PageUp), step(Step::PreviousIndex), MenuRule::Editing,
         kFrameEditorKey, nullptr},
        {mnuView, &mnuNextIndex, "mnuNextIndex", "Next Index", 13,
         QKeySequence(Qt::CTRL | Qt::Key_PageDown), step(Step::NextIndex), MenuRule::Editing,
         kFrameEditorKey, nullptr},
        {mnuView, &mnuSeparator4, "mnuSeparator4", "-", 0, {}, {}, MenuRule::Always, 0, nullptr},
        {mnuView, &mnuPrevFrame, "mnuPrevFrame", "Previous Frame", 14, Qt::Key_PageUp,
         step(Step::PreviousFrame), MenuRule::Editing, kFrameEditorKey, nullptr},
        {mnuView, &mnuNextFrame, "mnuNextFrame", "Next Frame", 15, Qt::Key_PageDown,
         step(Step::NextFrame), MenuRule::Editing, kFrameEditorKey, nullptr},
        {mnuView, &mnuSeparator6, "mnuSeparator6", "-", 0, {}, {}, MenuRule::Always, 0, nullptr},
        {mnuView,
         &mnuSpriteList,
         "mnuSpriteList",
         "Sprite List",
         1602,
         {},
         [this] { mnuSpriteList_Click(); },
         MenuRule::RomOpen,
         0,
         nullptr},
        {mnuView,
         &mnuSepFrameWindows,
         "mnuSepFrameWindows",
         "-",
         0,
         {},
         {},
         MenuRule::Always,
         0,
         nullptr},
        {mnuView, &mnuFrameEditor, "mnuFrameEditor", "&Frame Editor", 1501, Qt::Key_F7,
         [this] { mnuFrameEditor_Click(); }, MenuRule::Editing, kFrameEditorKey, nullptr},
        {mnuView, &mnuAnimation, "mnuAnimation", "&Animation", 1502, Qt::Key_F8,
         [this] { mnuAnimation_Click(); }, MenuRule::Editing, kFrameEditorKey, nullptr},

        {mnuSprite,
         &mnuResize,
         "mnuResize",
         "&Resize...",
         1803,
         {},
         [this] { mnuResize_Click(); },
         MenuRule::Editing,
         0,
         nullptr},

        {mnuTools, nullptr, nullptr, nullptr, 0, {}, {}, MenuRule::Always, 0, &mnuShowGridlines},
        {mnuShowGridlines,
         &mnuGridsDrawingCanvas,
         "mnuGridsDrawingCanvas",
         "Drawing Canvas",
         1101,
         {},
         [this] { mnuGridsDrawingCanvas_Click(); },
         MenuRule::Always,
         kTick,
         nullptr},
        {mnuShowGridlines,
         &mnuGridsPalette,
         "mnuGridsPalette",
         "Palette",
         1102,
         {},
         [this] { mnuGridsPalette_Click(); },
         MenuRule::Always,
         kTick,
         nullptr},
        {mnuTools, &mnuSeparator5, "mnuSeparator5", "-", 0, {}, {}, MenuRule::Always, 0, nullptr},
        {mnuTools, &mnuExpertMode, "mnuExpertMode", "Expert Mode", 18,
         QKeySequence(Qt::CTRL | Qt::Key_M), [this] { mnuExpertMode_Click(); }, MenuRule::Always,
         kTick, nullptr},
        {mnuTools,
         &mnuKeepOriginal,
         "mnuKeepOriginal",
         "Keep Original Copy",
         1306,
         {},
         [this] { mnuKeepOriginal_Click(); },
         MenuRule::Always,
         kTick,
         nullptr},
        {mnuTools,
         &mnuIndexByGameId,
         "mnuIndexByGameId",
         "Index by Game ID",
         1601,
         {},
         [this] { mnuIndexByGameId_Click(); },
         MenuRule::PointerTable,
         kTick,
         nullptr},

        {mnuHelp,
         &mnuReadme,
         "mnuReadme",
         "Readme",
         0,
         {},
         [this] { mnuReadme_Click(); },
         MenuRule::Always,
         0,
         nullptr},
        {mnuHelp,
         &mnuAbout,
         "mnuAbout",
         "About",
         20,
         {},
         [this] { mnuAbout_Click(); },
         MenuRule::Always,
         0,
         nullptr},
    };
    for (const Entry& e : entries) {
        // Submenus got their name, title and help ID from `titles`, and they have no rule, so they
        // need nothing beyond being placed.
        if (e.action == nullptr) {
            e.menu.addMenu(e.submenu);
            continue;
        }
        QAction& action = *e.action;
        Name(action, e.name);
        // Wrapping the caption in a QByteArray compares the text; a bare == on two char pointers
        // would compare addresses. A separator gets neither text nor shortcut.
        if (QByteArray(e.caption) == "-") {
            action.setSeparator(true);
        } else {
            action.setText(QString::fromLatin1(e.caption));
            action.setShortcut(e.shortcut);
        }
        // Zero means no help ID, as for the separators and the Readme entry.
        if (e.id != 0) {
            SetHelpContextID(&action, e.id);
        }
        // The flags are bits, so a row could carry both. Open ROM has 2: 2 & 1 is 0, so it gets no
        // tick, while 2 & 2 is nonzero and puts it in frameEditorKeys_ below. Expert Mode has 1
        // and gets just the tick.
        action.setCheckable((e.flags & kTick) != 0);
        // Separators leave `run` empty, and calling an empty std::function throws. The connection
        // keeps its own copy of `run`, and with `this` as context it ends when the window is
        // destroyed.
        if (e.run) {
            connect(&action, &QAction::triggered, this, e.run);
        }
        if ((e.flags & kFrameEditorKey) != 0) {
            frameEditorKeys_.push_back(&action);
        }
        // Separators are listed too, under Always, which EnableMenus passes over.
        menuRules_.emplace_back(&action, e.enabled);
        // addAction does not take ownership of an existing action, so the menu will not delete it.
        e.menu.addAction(&action);
    }
    // Recent ROMs and Gridlines are left out because their submenu rows have already placed them
    // inside File and Options.
    for (QMenu* menu : {&mnuFile, &mnuEdit, &mnuView, &mnuSprite, &mnuTools, &mnuHelp}) {
        menuBar()->addMenu(menu);
    }
    // Rebuilt whenever it opens, so that a ROM deleted meanwhile shows as gone.
    connect(&mnuRecentRoms, &QMenu::aboutToShow, this, &frmKestrel::ShowRecentRoms);
    // setChecked emits toggled but not triggered, so the click handlers do not run and the kept
    // choices are not overwritten at startup. Both start ticked; RestoreChoices then triggers an
    // item only where the kept state differs, so a kept false flips true to false and hides the
    // lines.
    mnuGridsDrawingCanvas.setChecked(true);
    mnuGridsPalette.setChecked(true);
}

// Takes a snapshot of the current state and watches nothing, so it has to run again after a ROM
// opens, editing starts or stops, or the undo history changes. A disabled action's shortcut is
// dead too, and dragging in a picture is accepted or refused by the state of Import Bitmap set
// here.
void frmKestrel::EnableMenus() {
    const bool loaded = session_.rom.RomLoaded;
    for (const auto& [action, rule] : menuRules_) {
        switch (rule) {
            // Left untouched rather than switched on, so an item disabled elsewhere stays that
            // way.
            case MenuRule::Always:
                break;
            case MenuRule::Editing:
                action->setEnabled(editing_);
                break;
            case MenuRule::RomOpen:
                action->setEnabled(loaded);
                break;
            case MenuRule::PointerTable:
                // The && keeps HasPointerTable from being asked about a ROM that is not loaded.
                action->setEnabled(loaded && HasPointerTable(session_.rom));
                break;
            case MenuRule::CanUndo:
                action->setEnabled(editor_.UndoEnabled());
                break;
            case MenuRule::CanRedo:
                action->setEnabled(editor_.RedoEnabled());
                break;
        }
    }
}

// Reached by the user's click and also by RestoreChoices, which triggers the item when the kept
// tick differs from the present one.
void frmKestrel::mnuExpertMode_Click() {
    // The tick has already flipped: it names the layout to show.
    const bool expert = mnuExpertMode.isChecked();
    ShowExpertFields(expert);
    ApplyLayout(expert);
    // Saves more than this tick: the window position and both gridline ticks are written along
    // with it.
    KeepChoices();
}

// Shows or hides the inner lines; shpCanvasBorder is not in this list, so the frame around the
// canvas stays. The pointers are used unchecked, so the list must hold no null entries. An empty
// list is fine, and the tick is still kept.
void frmKestrel::mnuGridsDrawingCanvas_Click() {
    for (const auto& line : lneTileEditGrid) {
        line->setVisible(mnuGridsDrawingCanvas.isChecked());
    }
    KeepChoices();
}

// Works like the canvas handler on the palette's own lines, leaving shpPaletteBorder as it is.
void frmKestrel::mnuGridsPalette_Click() {
    for (const auto& line : lnePaletteGrid) {
        line->setVisible(mnuGridsPalette.isChecked());
    }
    KeepChoices();
}

void frmKestrel::mnuReadme_Click() {
    const QString readme = FromPath(FindShippedFile(backends_.programFolder, "Readme.txt").path);
    // The file test comes first, so the desktop is not asked to open a missing file or a folder. A
    // file the desktop cannot open ends in the same message, with the path put into its text.
    if (!QFileInfo(readme).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(readme))) {
        backends_.messages(
            {this, Message::Icon::Warning,
             QString::fromStdString(strings_.Text(1206)).arg(QDir::toNativeSeparators(readme)),
             Buttons::Ok});
    }
}

void frmKestrel::mnuAbout_Click() {
    frmAbout about(this, strings_, Profile(), TableLines(session_.rom, strings_));
    about.exec();
}

}  // namespace kestrel
