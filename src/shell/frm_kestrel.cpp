/*
 * Builds the sprite editor's main window and turns menu, button, text and mouse events into calls
 * on the editor, the document and the command object. The constructor lays out controls, overlays
 * and menus in that order, connects them, and then registers for notices. A navigator command runs
 * through RunCommand, which copies the index and frame boxes into a NavigatorFields, lets the
 * command change it and writes it back. Results return by other paths: DocumentChanged refreshes
 * the title, header texts and sprite list, EditorViewChanged the swatches and the tile marker, and
 * DrawPixels the three picture boxes. The session is the shared state behind the title, header
 * texts and menu states.
 */
#include "shell/frm_kestrel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QUrl>

#include "bitmap/bitmap_export.h"
#include "bitmap/image_formats.h"
#include "display/field_value.h"
#include "display/header_texts.h"
#include "rom/error.h"
#include "rom/game_ids.h"
#include "rom/rom_operations.h"
#include "rom/sprite_list.h"
#include "rom/table_references.h"
#include "shell/file_path.h"
#include "shell/frm_about.h"
#include "shell/frm_bmp_import.h"
#include "shell/layout_units.h"
#include "shell/localize_form.h"
#include "shell/remembered_folders.h"
#include "shell/shell_resources.h"
#include "shell/window_placement.h"

namespace kestrel {
namespace {

// Takes twips and converts each value by itself. At 15 twips to the pixel, the 1920 twips of the
// drawing canvas become the 128 pixels that its grid overlay is built for. The place is relative
// to the widget's parent.
void Place(QWidget& widget, int left, int top, int width, int height) {
    widget.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

void Name(QObject& object, const char* name) {
    object.setObjectName(QString::fromLatin1(name));
}

// A label as laid out: name, caption, string ID (0: none), place in twips.
void Label(QLabel& label, const char* name, const char* caption, int id, int left, int top,
           int width, int height) {
    Name(label, name);
    label.setText(QString::fromLatin1(caption));
    Place(label, left, top, width, height);
    // A label with a string ID carries it as its tag and is marked to size itself to its text. A
    // caller that needs the laid-out width must set the property back to false after this call.
    // Value labels pass 0 and get neither.
    if (id != 0) {
        SetTag(&label, id);
        label.setProperty(kAutoSizeProperty, true);
    }
}

// An arrow or Go button alone in its borderless container; the container is what moves.
void ContainedButton(QWidget& container, const char* containerName, QPushButton& button,
                     const char* name, const char* caption, int left, int top, int width,
                     int height) {
    Name(container, containerName);
    Place(container, left, top, width, height);
    Name(button, name);
    button.setText(QString::fromLatin1(caption));
    // The button fills its container from the origin, so moving the container is enough to move
    // the button and this geometry never has to be touched again.
    button.setGeometry(0, 0, Px(width), Px(height));
}

// Loads the icon from the built-in resources, so RegisterShellResources must have run first. One
// picture is added for each size, which lets Qt pick the nearest instead of scaling a single one.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/kestrel/AAA_%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Screen colours hold red in the lowest byte, then green, then blue, while QColor takes them as
// separate arguments. For example 0x00FF8000 gives red 0, green 128 and blue 255. Bits above the
// lower 24 are dropped.
QColor FromScreenColour(std::int32_t screen) {
    const auto bgr = static_cast<std::uint32_t>(screen);
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Whether the first write into a ROM keeps NAME.orig beside it.
const QString kKeepOriginalKey = QStringLiteral("options/keepOriginal");
// Read once in BuildMenus, with false as the default, and written in mnuIndexByGameId_Click after
// the numbering has been set.
constexpr const char* kIndexByGameIdKey = "options/indexByGameId";

const QColor kGridColor(128, 128, 128);
const QColor kBorderColor(0, 0, 0);
const QColor kSelectedTileColor(255, 0, 0);

}  // namespace

// Packs the palette's base colour in the byte order that FromScreenColour unpacks, red lowest. The
// shifts bind tighter than the bitwise or, so white comes out as 255 + 65280 + 16711680 =
// 16777215.
std::int32_t frmKestrel::WindowScreenColour() {
    const QColor c = QGuiApplication::palette().color(QPalette::Base);
    return c.red() | c.green() << 8 | c.blue() << 16;
}

// Qt works this path out from the running application object, so one must exist before the call.
std::filesystem::path ShellBackends::ProgramFolder() {
    return ToPath(QCoreApplication::applicationDirPath());
}

// The order of the steps matters. Resources come before the icon and cursors that load from them,
// controls before the overlays drawn on them, and the menus before ApplyLayout, which measures the
// menu bar. Observers are added once the controls exist, because the notices write straight into
// them.
frmKestrel::frmKestrel(const StringTable& strings, ShellBackends backends)
    : strings_(strings), backends_(std::move(backends)) {
    RegisterShellResources();
    setObjectName(QStringLiteral("frmKestrel"));
    setWindowTitle(QStringLiteral("Kestrel"));
    // The timer fires once per Confirm and takes the confirmation out of the title again. It
    // starts in Confirm, not here.
    confirmationTimer_.setSingleShot(true);
    confirmationTimer_.setInterval(kConfirmationMs);
    connect(&confirmationTimer_, &QTimer::timeout, this, [this] {
        confirmation_.clear();
        ShowTitle();
    });
    // Fixed single border: a minimise button, no maximise button.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                    Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);
    setFont(UiFont(8.25));
    setWindowIcon(ProgramIcon());
    setCentralWidget(&client);
    BuildControls();
    BuildOverlays();
    BuildMenus();
    ConnectCommands();
    // From here on the window shows what the document and the canvas tell it.
    document_.AddObserver(*this);
    editor_.SetViewObserver(this);

    // Load: editing off, the normal layout, the captions of the string table.
    EnableEditing(false);
    // EnableEditing leaves the sprite list, the Game ID numbering item and the numbering label
    // alone, so their state without a ROM is set here.
    ShowGameIdState();
    ApplyLayout(false);
    // Runs after the Build methods because they attach the string IDs that tie a control to its
    // text.
    LocalizeForm(this, strings_);

    LoadRecentRoms();
    setAcceptDrops(true);

    // The window has its fixed size by now, so half of it can be subtracted from the screen's
    // centre. With a free area 1920 pixels wide starting at 0 and a window 465 wide, 959 - 232
    // puts the left edge at 727.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
}

// Both registrations end before the members are destroyed. A notice arriving later would have
// DocumentChanged or EditorViewChanged write into controls that no longer exist.
frmKestrel::~frmKestrel() {
    editor_.SetViewObserver(nullptr);
    document_.RemoveObserver(*this);
}

// Creates the layout in twips and gives the controls their object names and English captions. Some
// positions appear a second time in ArrangeNavigator, and the group sizes reappear in pixels in
// ApplyLayout, so a change here must be carried over there.
void frmKestrel::BuildControls() {
    Name(client, "client");
    // The width is fixed once for both layouts. ApplyLayout changes just the height and takes the
    // window's width from here.
    client.setFixedWidth(Px(6975));

    Name(picViewSprite, "picViewSprite");
    Place(picViewSprite, 120, 240, 480, 960);
    // Stays hidden until OpenRomFile has opened a ROM, since there is no frame to show before
    // that.
    picViewSprite.hide();

    Label(lblDrawingCanvas, "lblDrawingCanvas", "Drawing Canvas", 1101, 4200, 0, 1935, 255);
    // Must follow the Label call, which turned auto-sizing on because of the string ID. The
    // caption then keeps its laid-out width above the canvas.
    lblDrawingCanvas.setProperty(kAutoSizeProperty, false);
    Name(picEditTile, "picEditTile");
    Place(picEditTile, 4200, 240, 1920, 1920);
    // The hot spot at x 1, y 30 is the pixel of the cursor picture that counts as the pointer's
    // position, so it must move with the drawing if the picture is replaced.
    picEditTile.setCursor(QCursor(QPixmap(QStringLiteral(":/kestrel/cursor_pen.png")), 1, 30));

    Label(lblPallete, "lblPallete", "Palette", 1102, 6360, 0, 615, 255);
    lblPallete.setProperty(kAutoSizeProperty, false);
    Name(picSelectPalette, "picSelectPalette");
    Place(picSelectPalette, 6360, 240, 480, 1920);
    picSelectPalette.setCursor(
        QCursor(QPixmap(QStringLiteral(":/kestrel/cursor_picker.png")), 1, 30));

    Label(lblSelectedColor, "lblSelectedColor", "Selected Color", 1103, 4200, 2370, 1035, 195);
    Name(picSelectedColor, "picSelectedColor");
    Place(picSelectedColor, 4200, 2625, 1215, 495);
    Label(lblPaletteIndex, "lblPaletteIndex", "Index: 00", 0, 0, 255, 1215, 240);
    lblPaletteIndex.setAlignment(Qt::AlignCenter);
    lblPaletteIndex.setFont(UiFont(6.75));
    lblPaletteIndex.setAutoFillBackground(true);
    // The label keeps black text on a white ground whatever the desktop theme is. The palette is
    // copied, changed and set back, so its other roles stay as they were.
    QPalette white = lblPaletteIndex.palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    lblPaletteIndex.setPalette(white);

    Label(lblMouseOverColor, "lblMouseOverColor", "Mouse Over", 1104, 5790, 2370, 870, 195);
    Name(picMouseOverColor, "picMouseOverColor");
    Place(picMouseOverColor, 5640, 2625, 1215, 495);

    Name(Frame1, "Frame1");
    Frame1.setTitle(QStringLiteral("Loaded ROM"));
    SetTag(&Frame1, 1001);
    Place(Frame1, 120, 3480, 6735, 615);
    Label(lblCurrentGame, "lblCurrentGame", "None", 1002, 240, 260, 5175, 255);
    lblCurrentGame.setProperty(kAutoSizeProperty, false);
    lblCurrentGame.setFont(UiFont(8.25, true));

    Name(grpNavigation, "grpNavigation");
    grpNavigation.setTitle(QStringLiteral("Sprite Navigator"));
    SetTag(&grpNavigation, 1003);
    // This full width of 6735 twips belongs to the normal layout. In the expert layout the group
    // shrinks to make room for grpSpriteHeaderTwo, which starts at 3120 in the same row.
    Place(grpNavigation, 120, 4200, 6735, 1215);
    Label(lblSpriteIndex, "lblSpriteIndex", "Index ", 1004, 2040, 375, 465, 195);
    ContainedButton(Picture3, "Picture3", cmdIndexBack, "cmdIndexBack", "<", 2640, 360, 255, 255);
    Name(txtSpriteIndex, "txtSpriteIndex");
    Place(txtSpriteIndex, 3000, 360, 495, 285);
    txtSpriteIndex.setAlignment(Qt::AlignCenter);
    txtSpriteIndex.setText(QStringLiteral("0"));
    ContainedButton(Picture4, "Picture4", cmdIndexForward, "cmdIndexForward", ">", 3600, 360, 255,
                    255);
    ContainedButton(Picture1, "Picture1", cmdGo, "cmdGo", "Go", 3960, 360, 495, 615);
    SetTag(&cmdGo, 1006);
    Label(lblFrame, "lblFrame", "Frame ", 1005, 2040, 735, 495, 195);
    ContainedButton(Picture5, "Picture5", cmdSpriteFrameBack, "cmdSpriteFrameBack", "<", 2640, 720,
                    255, 255);
    Name(txtSpriteFrame, "txtSpriteFrame");
    Place(txtSpriteFrame, 3000, 720, 495, 285);
    txtSpriteFrame.setAlignment(Qt::AlignCenter);
    txtSpriteFrame.setText(QStringLiteral("0"));
    ContainedButton(Picture6, "Picture6", cmdSpriteFrameForward, "cmdSpriteFrameForward", ">", 3600,
                    720, 255, 255);
    // Under the two rows, in the small type of the palette index, so the layout keeps its place.
    Label(lblNumbering, "lblNumbering", "", 0, 2040, 1020, 2415, 180);
    lblNumbering.setFont(UiFont(6.75));
    for (QPushButton* arrow :
         {&cmdIndexBack, &cmdIndexForward, &cmdSpriteFrameBack, &cmdSpriteFrameForward}) {
        arrow->setFont(UiFont(8.25));
    }

    Name(grpSpriteHeaderTwo, "grpSpriteHeaderTwo");
    grpSpriteHeaderTwo.setTitle(QStringLiteral("Info2: Sprite Header"));
    SetTag(&grpSpriteHeaderTwo, 1007);
    // Lies over the right part of the navigator's normal area, so it may be visible only while the
    // navigator is narrowed. mnuExpertMode_Click changes both together.
    Place(grpSpriteHeaderTwo, 3120, 4200, 3735, 1215);
    // The captions end 60 twips before their values, which start at 2100.
    Label(Label5, "Label5", "Data Size:", 1009, 1200, 360, 840, 195);
    Label(lblSpriteDataSizeHdr2, "lblSpriteDataSizeHdr2", "", 0, 2100, 360, 1500, 255);
    Label(Label4, "Label4", "Sprite Pointer:", 1008, 900, 600, 1140, 195);
    Label(lblSpritePointerHdr2, "lblSpritePointerHdr2", "", 0, 2100, 600, 1500, 255);
    Label(Label6, "Label6", "Unknown 1:", 1010, 1080, 840, 960, 195);
    Label(lblUnknownHdr2, "lblUnknownHdr2", "", 0, 2100, 840, 1500, 255);

    Name(grpSpriteHeader1, "grpSpriteHeader1");
    grpSpriteHeader1.setTitle(QStringLiteral("Info1: Sprite Header"));
    SetTag(&grpSpriteHeader1, 1011);
    // The height of 2520 twips, 168 pixels, is that of the expert layout. ApplyLayout cuts it to
    // 104 pixels for the normal one.
    Place(grpSpriteHeader1, 120, 5520, 6735, 2520);
    Label(Label2, "Label2", "Sprite #:", 1012, 240, 300, 645, 195);
    Label(lblSpriteNumber, "lblSpriteNumber", "", 0, 1130, 300, 375, 255);
    // The Game ID line sits under "Sprite #:", so the rows below step by 14 px instead of 16 px
    // to keep "Height:" inside the normal layout and "Unknown Data 2:" inside the expert one.
    // Its value starts further right than the others: "ID de juego:" is the longest caption.
    Label(Label17, "Label17", "Game ID:", 1600, 240, 510, 645, 195);
    Label(lblGameId, "lblGameId", "", 0, 1290, 510, 375, 255);
    Label(Label11, "Label11", "Palette #:", 1014, 240, 810, 735, 195);
    Name(txtPaletteNumber, "txtPaletteNumber");
    Place(txtPaletteNumber, 1080, 765, 375, 285);
    txtPaletteNumber.setText(QStringLiteral("0"));
    ContainedButton(Picture2, "Picture2", cmdPaletteChange, "cmdPaletteChange", "Change", 1620, 720,
                    975, 375);
    SetTag(&cmdPaletteChange, 1025);
    Label(Label12, "Label12", "Width:", 1017, 240, 1110, 480, 195);
    Label(lblSpriteWidth, "lblSpriteWidth", "", 0, 1130, 1110, 375, 255);
    Label(Label13, "Label13", "Height:", 1018, 240, 1320, 525, 195);
    // The height is 225 instead of the 255 used in the rows above. The label then ends at 1545
    // twips, pixel 103, inside the 104 pixels of the normal layout; with 255 it would reach pixel
    // 105 and be cut.
    Label(lblSpriteHeight, "lblSpriteHeight", "", 0, 1130, 1320, 375, 225);
    Label(Label3, "Label3", "Starter Bytes:", 1013, 240, 1530, 1020, 195);
    Label(lblStarterBytes, "lblStarterBytes", "", 0, 2280, 1530, 495, 255);
    Label(Label15, "Label15", "Sprite Data Size: ", 1016, 240, 1740, 1245, 195);
    Label(lblSpriteDataSize, "lblSpriteDataSize", "", 0, 2280, 1740, 495, 255);
    Label(Label14, "Label14", "Unknown Data 1:", 1015, 240, 1950, 1245, 195);
    Label(lblUnknownData, "lblUnknownData", "", 0, 2040, 1950, 735, 255);
    Label(Label16, "Label16", "Unknown Data 2:", 1019, 240, 2160, 1245, 195);
    Label(lblUnknownData2, "lblUnknownData2", "", 0, 1860, 2160, 855, 255);
    Label(Label9, "Label9", "Sprite Pointer:", 1023, 3900, 900, 1035, 195);
    Label(lblSpritePointer, "lblSpritePointer", "", 0, 5100, 900, 735, 255);
    Label(Label7, "Label7", "Unknown Pointer 1:", 1020, 3525, 1110, 1410, 195);
    Label(lblUnknownPointer1, "lblUnknownPointer1", "", 0, 5100, 1110, 735, 255);
    Label(Label8, "Label8", "Unknown Pointer 2:", 1021, 3525, 1320, 1410, 195);
    Label(lblUnknownPointer2, "lblUnknownPointer2", "", 0, 5100, 1320, 735, 255);
    Label(Label1, "Label1", "Unknown Pointer 3:", 1022, 3525, 1530, 1410, 195);
    Label(lblUnknownPointer3, "lblUnknownPointer3", "", 0, 5100, 1530, 735, 255);
    Label(Label10, "Label10", "Unknown Pointer 4:", 1024, 3525, 1740, 1410, 195);
    Label(lblUnknownPointer4, "lblUnknownPointer4", "", 0, 5100, 1740, 735, 255);
    // Right alignment makes captions of different lengths end at the same edge. The pointer
    // captions all stop at 4935 twips, for instance 3900 + 1035 and 3525 + 1410, which leaves 165
    // before their values at 5100.
    for (QLabel* caption :
         {&Label9, &Label7, &Label8, &Label1, &Label10, &Label5, &Label4, &Label6}) {
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    // The expert fields are hidden as laid out.
    ShowExpertFields(false);

    // The navigator labels have the control colour; the other labels are transparent.
    for (QLabel* opaque : {&lblSpriteIndex, &lblFrame}) {
        opaque->setAutoFillBackground(true);
    }
}

// Adds the markers and grid lines on top of the picture boxes. Positions here are pixels inside
// the box, not twips, and rest on the box sizes set in BuildControls.
void frmKestrel::BuildOverlays() {
    // Marks one tile of 8 by 8 pixels, which takes 16 by 16 in the frame view because that view
    // shows the frame doubled. EditorViewChanged moves it.
    shpSelectedTile = std::make_unique<Shape>(&picViewSprite, Shape::Kind::Rectangle,
                                              QRect(0, 0, 16, 16), kSelectedTileColor);
    Name(*shpSelectedTile, "shpSelectedTile");
    for (int i = 0; i < 14; ++i) {
        // The first seven lines are vertical and the next seven horizontal, each set at 16, 32 and
        // so on up to 112. For i = 9 the remainder is 2, so the line is horizontal at y = 48.
        const int at = 16 * (i % 7 + 1);
        const QRect strip = i < 7 ? QRect(at, 0, 1, 128) : QRect(0, at, 128, 1);
        lneTileEditGrid.push_back(
            std::make_unique<Shape>(&picEditTile, Shape::Kind::Line, strip, kGridColor));
        lneTileEditGrid.back()->setObjectName(QStringLiteral("lneTileEditGrid_%1").arg(i));
    }
    // Kept apart from the grid list, so that hiding the grid lines leaves the frame around the
    // canvas in place.
    shpCanvasBorder = std::make_unique<Shape>(&picEditTile, Shape::Kind::Rectangle,
                                              QRect(0, 0, 128, 128), kBorderColor);
    Name(*shpCanvasBorder, "shpCanvasBorder");
    for (int i = 0; i < 8; ++i) {
        // Seven horizontal lines at 16 to 112 and one vertical line at x = 16 divide the box into
        // two columns of eight, one cell for each of the 16 colours.
        const QRect strip = i < 7 ? QRect(0, 16 * (i + 1), 32, 1) : QRect(16, 0, 1, 128);
        lnePaletteGrid.push_back(
            std::make_unique<Shape>(&picSelectPalette, Shape::Kind::Line, strip, kGridColor));
        lnePaletteGrid.back()->setObjectName(QStringLiteral("lnePaletteGrid_%1").arg(i));
    }
    shpPaletteBorder = std::make_unique<Shape>(&picSelectPalette, Shape::Kind::Rectangle,
                                               QRect(0, 0, 32, 128), kBorderColor);
    Name(*shpPaletteBorder, "shpPaletteBorder");
    // Runs across row 16 of the swatch, 81 pixels being its full 1215 twips. The palette index
    // label is laid out from 255 twips, which is row 17, directly below the line.
    Line1 = std::make_unique<Shape>(&picSelectedColor, Shape::Kind::Line, QRect(0, 16, 81, 1),
                                    kBorderColor);
    Name(*Line1, "Line1");
}

// Fills the menus in display order, restores the two saved options and connects the menu items
// that have a handler method of their own. Items that run a lambda, such as Save, Undo and the
// steps, are connected in ConnectCommands.
void frmKestrel::BuildMenus() {
    struct Item {
        QAction& action;
        const char* name;
        const char* caption;
        int id;
        QKeySequence shortcut;
    };
    const auto add = [](QMenu& menu, std::initializer_list<Item> items) {
        for (const Item& item : items) {
            Name(item.action, item.name);
            // Wrapped in a QByteArray to compare the characters; comparing the two plain pointers
            // would test addresses. A caption of a single hyphen makes the item a separator, which
            // gets no text and no shortcut.
            if (QByteArray(item.caption) == "-") {
                item.action.setSeparator(true);
            } else {
                item.action.setText(QString::fromLatin1(item.caption));
                item.action.setShortcut(item.shortcut);
            }
            // Actions carry their string ID here in the way that labels carry it in their tag.
            // Separators and Readme pass 0 and have none.
            if (item.id != 0) {
                SetHelpContextID(&item.action, item.id);
            }
            menu.addAction(&item.action);
        }
    };
    const auto title = [](QMenu& menu, const char* name, const char* caption, int id) {
        Name(menu, name);
        menu.setTitle(QString::fromLatin1(caption));
        SetHelpContextID(menu.menuAction(), id);
    };

    title(mnuFile, "mnuFile", "&File", 1);
    add(mnuFile, {{mnuOpen, "mnuOpen", "Open ROM...", 2, QKeySequence(Qt::CTRL | Qt::Key_O)},
                  {mnuSave, "mnuSave", "Save ROM", 3, QKeySequence(Qt::CTRL | Qt::Key_S)},
                  {mnuSeperator1, "mnuSeperator1", "-", 0, {}},
                  {mnuImportBitmap, "mnuImportBitmap", "Import Bitmap...", 4,
                   QKeySequence(Qt::CTRL | Qt::Key_I)},
                  {mnuExportBitmap, "mnuExportBitmap", "Export Bitmap...", 5,
                   QKeySequence(Qt::CTRL | Qt::Key_E)},
                  {mnuImportSheet, "mnuImportSheet", "Import Sprite Sheet...", 1400, {}},
                  {mnuExportSheet, "mnuExportSheet", "Export Sprite Sheet...", 1401, {}},
                  {mnuSeparator2, "mnuSeparator2", "-", 0, {}},
                  {mnuExit, "mnuExit", "Exit", 6, QKeySequence(Qt::CTRL | Qt::Key_Q)}});
    title(mnuRecentRoms, "mnuRecentRoms", "Recent ROMs", 1700);
    // Inserts the submenu before Save, directly under Open. Save must already be in the menu at
    // this point, because insertMenu looks for it as the place to insert.
    mnuFile.insertMenu(&mnuSave, &mnuRecentRoms);
    // Rebuilt whenever it opens, so that a ROM deleted meanwhile shows as gone.
    connect(&mnuRecentRoms, &QMenu::aboutToShow, this, &frmKestrel::ShowRecentRoms);
    title(mnuEdit, "mnuEdit", "&Edit", 7);
    add(mnuEdit, {{mnuUndo, "mnuUndo", "Undo", 8, QKeySequence(Qt::CTRL | Qt::Key_Z)},
                  {mnuRedo, "mnuRedo", "Redo", 9, QKeySequence(Qt::CTRL | Qt::Key_Y)},
                  {mnuSepEditColor, "mnuSepEditColor", "-", 0, {}},
                  {mnuEditColor, "mnuEditColor", "Edit &Color...", 1500, {}}});
    title(mnuView, "mnuView", "&View", 10);
    add(mnuView, {{mnuReloadSprite, "mnuReloadSprite", "Reload sprite", 11, Qt::Key_F5},
                  {mnuSeparator3, "mnuSeparator3", "-", 0, {}},
                  {mnuPrevIndex, "mnuPrevIndex", "Previous Index", 12,
                   QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
                  {mnuNextIndex, "mnuNextIndex", "Next Index", 13,
                   QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
                  {mnuSeparator4, "mnuSeparator4", "-", 0, {}},
                  {mnuPrevFrame, "mnuPrevFrame", "Previous Frame", 14, Qt::Key_PageUp},
                  {mnuNextFrame, "mnuNextFrame", "Next Frame", 15, Qt::Key_PageDown},
                  {mnuSeparator6, "mnuSeparator6", "-", 0, {}},
                  {mnuSpriteList, "mnuSpriteList", "Sprite List", 1602, {}},
                  {mnuSepFrameWindows, "mnuSepFrameWindows", "-", 0, {}},
                  {mnuFrameEditor, "mnuFrameEditor", "&Frame Editor", 1501, Qt::Key_F7},
                  {mnuAnimation, "mnuAnimation", "&Animation", 1502, Qt::Key_F8}});
    title(mnuSprite, "mnuSprite", "&Sprite", 1808);
    add(mnuSprite, {{mnuResize, "mnuResize", "&Resize...", 1803, {}}});
    title(mnuTools, "mnuTools", "&Options", 16);
    title(mnuShowGridlines, "mnuShowGridlines", "Gridlines", 17);
    add(mnuShowGridlines,
        {{mnuGridsDrawingCanvas, "mnuGridsDrawingCanvas", "Drawing Canvas", 1101, {}},
         {mnuGridsPalette, "mnuGridsPalette", "Palette", 1102, {}}});
    mnuTools.addMenu(&mnuShowGridlines);
    add(mnuTools,
        {{mnuSeparator5, "mnuSeparator5", "-", 0, {}},
         {mnuExpertMode, "mnuExpertMode", "Expert Mode", 18, QKeySequence(Qt::CTRL | Qt::Key_M)}});
    add(mnuTools, {{mnuKeepOriginal, "mnuKeepOriginal", "Keep Original Copy", 1306, {}},
                   {mnuIndexByGameId, "mnuIndexByGameId", "Index by Game ID", 1601, {}}});
    title(mnuHelp, "mnuHelp", "&Help", 19);
    add(mnuHelp,
        {{mnuReadme, "mnuReadme", "Readme", 0, {}}, {mnuAbout, "mnuAbout", "About", 20, {}}});
    for (QMenu* menu : {&mnuFile, &mnuEdit, &mnuView, &mnuSprite, &mnuTools, &mnuHelp}) {
        menuBar()->addMenu(menu);
    }

    for (QAction* tick :
         {&mnuGridsDrawingCanvas, &mnuGridsPalette, &mnuExpertMode, &mnuIndexByGameId}) {
        tick->setCheckable(true);
    }
    QSettings settings;
    const bool byGameId = settings.value(kIndexByGameIdKey, false).toBool();
    // setChecked does not emit triggered, so restoring the tick does not run its click handler.
    // The document therefore has to be told separately on the next line, or tick and numbering
    // would disagree at the start.
    mnuIndexByGameId.setChecked(byGameId);
    document_.SetIndexByGameId(byGameId);
    mnuGridsDrawingCanvas.setChecked(true);
    mnuGridsPalette.setChecked(true);
    // EnableEditing does not cover Undo and Redo, because they depend on the edit history and not
    // on a ROM being open. DocumentChanged sets them from then on.
    mnuUndo.setEnabled(false);
    mnuRedo.setEnabled(false);

    // Goes through close and so through closeEvent, which means Exit asks about unsaved edits just
    // as the window's close button does.
    connect(&mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(&mnuOpen, &QAction::triggered, this, &frmKestrel::mnuOpen_Click);
    connect(&mnuImportBitmap, &QAction::triggered, this, &frmKestrel::mnuImportBitmap_Click);
    connect(&mnuExportBitmap, &QAction::triggered, this, &frmKestrel::mnuExportBitmap_Click);
    connect(&mnuImportSheet, &QAction::triggered, this, &frmKestrel::mnuImportSheet_Click);
    connect(&mnuExportSheet, &QAction::triggered, this, &frmKestrel::mnuExportSheet_Click);
    connect(&mnuExpertMode, &QAction::triggered, this, &frmKestrel::mnuExpertMode_Click);
    mnuKeepOriginal.setCheckable(true);
    // The default is true, so a user who has never touched the option has it switched on. As with
    // the numbering, the document is told directly because setting the tick runs no handler.
    mnuKeepOriginal.setChecked(QSettings().value(kKeepOriginalKey, true).toBool());
    document_.SetKeepOriginal(mnuKeepOriginal.isChecked());
    connect(&mnuKeepOriginal, &QAction::triggered, this, &frmKestrel::mnuKeepOriginal_Click);
    connect(&mnuGridsDrawingCanvas, &QAction::triggered, this,
            &frmKestrel::mnuGridsDrawingCanvas_Click);
    connect(&mnuGridsPalette, &QAction::triggered, this, &frmKestrel::mnuGridsPalette_Click);
    connect(&mnuReadme, &QAction::triggered, this, &frmKestrel::mnuReadme_Click);
    connect(&mnuAbout, &QAction::triggered, this, &frmKestrel::mnuAbout_Click);
    connect(&mnuIndexByGameId, &QAction::triggered, this, &frmKestrel::mnuIndexByGameId_Click);
    connect(&mnuSpriteList, &QAction::triggered, this, &frmKestrel::mnuSpriteList_Click);
    connect(&mnuResize, &QAction::triggered, this, &frmKestrel::mnuResize_Click);
    connect(&mnuEditColor, &QAction::triggered, this, &frmKestrel::mnuEditColor_Click);
    connect(&mnuFrameEditor, &QAction::triggered, this, &frmKestrel::mnuFrameEditor_Click);
    connect(&mnuAnimation, &QAction::triggered, this, &frmKestrel::mnuAnimation_Click);
}

// Switches what needs an open ROM. Disabling an action also stops its shortcut, so Ctrl+S or F7
// does nothing before a ROM is loaded. The casts give the mixed control types one common type for
// the list.
void frmKestrel::EnableEditing(bool enable) {
    for (QWidget* control :
         {static_cast<QWidget*>(&picEditTile), static_cast<QWidget*>(&picSelectPalette),
          static_cast<QWidget*>(&picViewSprite), static_cast<QWidget*>(&cmdGo),
          static_cast<QWidget*>(&cmdIndexBack), static_cast<QWidget*>(&cmdIndexForward),
          static_cast<QWidget*>(&cmdSpriteFrameBack), static_cast<QWidget*>(&cmdSpriteFrameForward),
          static_cast<QWidget*>(&txtSpriteFrame), static_cast<QWidget*>(&txtSpriteIndex)}) {
        control->setEnabled(enable);
    }
    for (QAction* item :
         {&mnuSave, &mnuImportBitmap, &mnuExportBitmap, &mnuReloadSprite, &mnuPrevIndex,
          &mnuNextIndex, &mnuPrevFrame, &mnuNextFrame, &mnuImportSheet, &mnuExportSheet,
          &mnuEditColor, &mnuFrameEditor, &mnuAnimation, &mnuResize}) {
        item->setEnabled(enable);
    }
    txtPaletteNumber.setEnabled(enable);
    cmdPaletteChange.setEnabled(enable);
}

// Slides the navigator's controls left by 1800 twips for the expert layout. Each place is worked
// out from the normal position and not from the current one, so repeated calls do not add up.
void frmKestrel::ArrangeNavigator(bool expert) {
    // With the shift the Go button runs from 2160 to 2655 twips, which fits the narrowed group of
    // 193 pixels, or 2895 twips. Unshifted it would end at 4455, outside the group.
    const int shift = expert ? 1800 : 0;
    const struct {
        QWidget& control;
        int normalLeft;
    } controls[] = {{lblSpriteIndex, 2040}, {lblFrame, 2040},       {Picture3, 2640},
                    {Picture5, 2640},       {txtSpriteIndex, 3000}, {txtSpriteFrame, 3000},
                    {Picture4, 3600},       {Picture6, 3600},       {Picture1, 3960},
                    {lblNumbering, 2040}};
    for (const auto& c : controls) {
        c.control.move(Px(c.normalLeft - shift), c.control.y());
    }
}

// Lists just the fields that would otherwise show in the normal layout. The starter bytes at 1530
// twips begin at pixel 102, still inside the 104-pixel group, so they must be hidden. The rows on
// the left from 1740 down begin at pixel 116 or lower and are cut off by the group's edge instead.
void frmKestrel::ShowExpertFields(bool show) {
    for (QWidget* field :
         {static_cast<QWidget*>(&grpSpriteHeaderTwo), static_cast<QWidget*>(&Label1),
          static_cast<QWidget*>(&Label3), static_cast<QWidget*>(&Label7),
          static_cast<QWidget*>(&Label8), static_cast<QWidget*>(&Label9),
          static_cast<QWidget*>(&Label10), static_cast<QWidget*>(&lblStarterBytes),
          static_cast<QWidget*>(&lblSpritePointer), static_cast<QWidget*>(&lblUnknownPointer1),
          static_cast<QWidget*>(&lblUnknownPointer2), static_cast<QWidget*>(&lblUnknownPointer3),
          static_cast<QWidget*>(&lblUnknownPointer4)}) {
        field->setVisible(show);
    }
}

// Sizes groups, client area and window for one of the two layouts. It does not show or hide the
// expert fields, so a caller switching layouts must call ShowExpertFields as well.
void frmKestrel::ApplyLayout(bool expert) {
    // These are pixels, where BuildControls has twips: 168 is 2520 / 15.
    grpSpriteHeader1.resize(grpSpriteHeader1.width(), expert ? 168 : 104);
    // The full width of 449 is 6735 / 15. The narrow one ends at 8 + 193 = 201, which leaves 7
    // pixels before the second header group at 208.
    grpNavigation.resize(expert ? 193 : 449, grpNavigation.height());
    // The menu bar sits inside the window here, so the window grows by its height.
    const int clientHeight = expert ? kExpertClientHeight : kNormalClientHeight;
    client.setFixedHeight(clientHeight);
    setFixedSize(client.width(), menuBar()->sizeHint().height() + clientHeight);
    ArrangeNavigator(expert);
    // Keeps the tick right when the layout is set by code. It does not emit triggered, so
    // mnuExpertMode_Click is not entered again.
    mnuExpertMode.setChecked(expert);
}

void frmKestrel::mnuExpertMode_Click() {
    // The tick has already flipped: it names the layout to show.
    const bool expert = mnuExpertMode.isChecked();
    ShowExpertFields(expert);
    ApplyLayout(expert);
    KeepChoices();
}

void frmKestrel::mnuKeepOriginal_Click() {
    QSettings settings;
    settings.setValue(kKeepOriginalKey, mnuKeepOriginal.isChecked());
    // Passed on at once, so the choice holds for this session too and not just after the next
    // start.
    document_.SetKeepOriginal(mnuKeepOriginal.isChecked());
}

void frmKestrel::mnuGridsDrawingCanvas_Click() {
    for (const auto& line : lneTileEditGrid) {
        line->setVisible(mnuGridsDrawingCanvas.isChecked());
    }
    KeepChoices();
}

void frmKestrel::mnuGridsPalette_Click() {
    for (const auto& line : lnePaletteGrid) {
        line->setVisible(mnuGridsPalette.isChecked());
    }
    KeepChoices();
}

void frmKestrel::mnuReadme_Click() {
    const QString readme = FromPath(FindShippedFile(backends_.programFolder, "Readme.txt").path);
    // The file test comes first, so the desktop is never asked to open a missing file. A failure
    // of either step ends in the same warning, which names the path that was tried.
    if (!QFileInfo(readme).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(readme))) {
        backends_.messages({this, Message::Icon::Warning,
                            FromStd(strings_.Text(1206)).arg(QDir::toNativeSeparators(readme)),
                            Buttons::Ok});
    }
}

void frmKestrel::mnuAbout_Click() {
    frmAbout about(this, strings_, Profile(), TableLines(session_.rom, strings_));
    about.exec();
}

void frmKestrel::mnuImportBitmap_Click() {
    // The empty path means that no file has been picked yet, so ImportBitmapFile opens the dialog
    // without loading anything.
    ImportBitmapFile(QString());
}

void frmKestrel::ImportBitmapFile(const QString& file) {
    // Asked before the dialog opens, because the frame is read again from the ROM once it closes
    // and unsaved paint would be lost then. A false answer stops the import.
    if (!commands_.OfferToSave(EditorCommands::Before::Import, Fields())) {
        return;
    }
    // The callback reads the navigator fields when the dialog calls it, not now. It captures this
    // window, which outlives the dialog on the stack.
    frmBMPImport dialog(this, session_, strings_, backends_.files, backends_.messages,
                        [this] { return commands_.ConfirmRomUnchanged(Fields()); });
    SetImportDialog(&dialog);
    if (!file.isEmpty()) {
        // Shown first, so that a refusal of the file stands over the dialog it belongs to.
        dialog.show();
        dialog.LoadBitmap(file);
    }
    dialog.exec();
    // However the dialog closed, the frame is read back from the ROM, so what an import wrote
    // shows at once; paint the user chose not to save gives way to the stored pixels.
    RunGo();
    if (dialog.Imported()) {
        Confirm(1854);
    }
}

void frmKestrel::mnuEditColor_Click() {
    // Uses the colour selected in the editor. The palette's double click runs this method too,
    // while the frame editor passes a slot and itself as the owner.
    EditPaletteColour(this, editor_, strings_, backends_.colours, editor_.SelectedColor());
}

void frmKestrel::mnuFrameEditor_Click() {
    // Created on the first call and kept afterwards, so later calls just show the same window
    // again. The signals are connected here once; connecting on each call would run a command
    // several times.
    if (!frameEditor_) {
        frameEditor_ = std::make_unique<FrameEditor>(this, document_, editor_, strings_);
        FrameEditor* editor = frameEditor_.get();
        // The main window's commands keep their keys while the frame editor has the focus.
        editor->addActions({&mnuUndo, &mnuRedo, &mnuSave, &mnuOpen, &mnuReloadSprite,
                            &mnuFrameEditor, &mnuAnimation, &mnuPrevFrame, &mnuNextFrame,
                            &mnuPrevIndex, &mnuNextIndex});
        // The frame editor is passed as the owner, so the colour dialog belongs to that window and
        // not to the main one.
        connect(editor, &FrameEditor::ColourEditRequested, this, [this, editor](int slot) {
            EditPaletteColour(editor, editor_, strings_, backends_.colours,
                              static_cast<std::uint8_t>(slot));
        });
        connect(editor, &FrameEditor::FrameChosen, this, [this](int frame) {
            // The frame goes through RunCommand so that the navigator's boxes follow a choice made
            // in the other window. The cast keeps the low eight bits, so the signal has to carry a
            // frame from 0 to 255.
            RunCommand([this, frame](NavigatorFields& f) {
                commands_.GoToFrame(static_cast<std::uint8_t>(frame), f);
            });
        });
        connect(editor, &FrameEditor::CopyToNextRequested, this, [this] {
            RunCommand([this](NavigatorFields& f) { commands_.CopyFrameToNext(f); });
        });
        connect(editor, &FrameEditor::PasteRefused, this, [this](const QString& text) {
            Tell({Message::Icon::Warning, text.toStdString()});
        });
        // Runs at creation only, so reopening the window does not place it again. The other two
        // pointers are null while their windows have not been made.
        PlaceWindow(*editor, this, {animationPreview_.get(), spriteList_.get()});
    }
    frameEditor_->show();
    frameEditor_->raise();
}

void frmKestrel::mnuAnimation_Click() {
    if (!animationPreview_) {
        animationPreview_ = std::make_unique<AnimationPreview>(this, document_, strings_);
        // The window takes its final size before it is placed, since a placement beside other
        // windows depends on that size.
        animationPreview_->adjustSize();
        PlaceWindow(*animationPreview_, this, {frameEditor_.get(), spriteList_.get()});
    }
    animationPreview_->show();
    animationPreview_->raise();
}

// The question comes before anything is closed, so a refusal leaves every window as it was. After
// agreement the helper windows close first and the choices are kept last, before the event is
// accepted.
void frmKestrel::closeEvent(QCloseEvent* event) {
    if (!commands_.ConfirmLeavingEdits(Fields())) {
        event->ignore();
        return;
    }
    if (importDialog_) {
        importDialog_->close();
    }
    if (spriteList_) {
        spriteList_->close();
    }
    for (QWidget* window : {static_cast<QWidget*>(frameEditor_.get()),
                            static_cast<QWidget*>(animationPreview_.get())}) {
        if (window != nullptr) {
            window->close();
        }
    }
    KeepChoices();
    event->accept();
}

// Connects the inputs that run lambdas or shared commands. Navigator commands are wrapped in
// RunCommand, while painting and undo go straight to the editor because they do not change the
// index or frame boxes.
void frmKestrel::ConnectCommands() {
    for (TextBox* field : {&txtSpriteIndex, &txtSpriteFrame, &txtPaletteNumber}) {
        field->SetKeyFilter(PassesNumberKey);
    }
    connect(&txtSpriteFrame, &TextBox::Change, this, [this] {
        const QString capped = FromStd(CapFrameText(txtSpriteFrame.text().toStdString()));
        // The text is replaced only when capping altered it. The replacement can raise Change
        // again, and the comparison ends that round as soon as the text is within its limit.
        if (capped != txtSpriteFrame.text()) {
            txtSpriteFrame.setText(capped);
        }
    });
    connect(&txtSpriteIndex, &TextBox::Change, this, [this] {
        const QString capped =
            FromStd(CapIndexText(txtSpriteIndex.text().toStdString(), HighestIndex(session_)));
        if (capped != txtSpriteIndex.text()) {
            txtSpriteIndex.setText(capped);
        }
    });

    // Pairs each arrow button with its menu item, so that both run the same step and cannot drift
    // apart.
    const struct {
        QPushButton& button;
        QAction& item;
        Step step;
    } steps[] = {{cmdIndexBack, mnuPrevIndex, Step::PreviousIndex},
                 {cmdIndexForward, mnuNextIndex, Step::NextIndex},
                 {cmdSpriteFrameBack, mnuPrevFrame, Step::PreviousFrame},
                 {cmdSpriteFrameForward, mnuNextFrame, Step::NextFrame}};
    for (const auto& s : steps) {
        // The step is copied for the lambda to capture by value. The array ends with this method,
        // and a reference into it would be dead by the first click.
        const Step step = s.step;
        const auto run = [this, step] {
            RunCommand([this, step](NavigatorFields& f) { commands_.GuardedStep(step, f); });
        };
        connect(&s.button, &QPushButton::clicked, this, run);
        connect(&s.item, &QAction::triggered, this, run);
    }
    connect(&cmdGo, &QPushButton::clicked, this, &frmKestrel::RunGo);
    connect(&mnuReloadSprite, &QAction::triggered, this,
            [this] { RunCommand([this](NavigatorFields& f) { commands_.Reload(f); }); });
    connect(&mnuSave, &QAction::triggered, this, [this] {
        // The confirmation appears only when Save reports success; otherwise the title keeps its
        // present text.
        if (commands_.Save(Fields())) {
            Confirm(1852);
        }
    });
    // Enter in a navigator field is Go.
    for (TextBox* field : {&txtSpriteIndex, &txtSpriteFrame}) {
        connect(field, &QLineEdit::returnPressed, this, &frmKestrel::RunGo);
    }
    connect(&cmdPaletteChange, &QPushButton::clicked, this, [this] {
        // The palette number is not part of NavigatorFields, so it is read here and handed over
        // beside them. The box is filled again by ShowLoadedSprite when a frame or header notice
        // arrives.
        const std::string palette = txtPaletteNumber.text().toStdString();
        RunCommand([this, palette](NavigatorFields& f) { commands_.ChangePalette(palette, f); });
    });
    connect(&mnuUndo, &QAction::triggered, this, [this] { editor_.Undo(); });
    connect(&mnuRedo, &QAction::triggered, this, [this] { editor_.Redo(); });

    // Click carries no position. For the frame view and the palette the move signals are what
    // brings the coordinates to the editor, so these connections matter for clicking as well as
    // for hovering.
    connect(&picViewSprite, &PictureBox::MouseMove, this, [this](int button, float x, float y) {
        editor_.ViewSpriteMouseMove(static_cast<std::int16_t>(button), x, y);
    });
    connect(&picViewSprite, &PictureBox::Click, this, [this] { editor_.ViewSpriteClick(); });
    connect(&picSelectPalette, &PictureBox::MouseMove, this, [this](int button, float x, float y) {
        editor_.PaletteMouseMove(static_cast<std::int16_t>(button), x, y);
    });
    connect(&picSelectPalette, &PictureBox::Click, this, [this] { editor_.PaletteClick(); });
    connect(&picSelectPalette, &PictureBox::DblClick, this, &frmKestrel::mnuEditColor_Click);
    connect(&picEditTile, &PictureBox::MouseMove, this, [this](int button, float x, float y) {
        editor_.CanvasMouseMove(static_cast<std::int16_t>(button), x, y);
    });
    // The canvas also reports button presses and releases with their positions, so the editor can
    // tell where a stroke begins and ends.
    connect(&picEditTile, &PictureBox::MouseDown, this, [this](int button, float x, float y) {
        editor_.CanvasMouseDown(static_cast<std::int16_t>(button), x, y);
    });
    connect(&picEditTile, &PictureBox::MouseUp, this, [this](int button, float x, float y) {
        editor_.CanvasMouseUp(static_cast<std::int16_t>(button), x, y);
    });
    connect(&picEditTile, &PictureBox::Click, this, [this] { editor_.CanvasClick(); });
}

// Returns the boxes' text as it stands, which may be empty. Nothing is converted to a number here.
NavigatorFields frmKestrel::Fields() const {
    return {txtSpriteIndex.text().toStdString(), txtSpriteFrame.text().toStdString()};
}

void frmKestrel::ShowFields(const NavigatorFields& fields) {
    // The frame first: a new index never has to wait for its frame.
    txtSpriteFrame.setText(FromStd(fields.frame));
    txtSpriteIndex.setText(FromStd(fields.index));
}

// The boxes are read once before the command and written once after it, so the command alone
// decides what they show, including when it puts an earlier value back. If the command throws, the
// boxes are not written.
void frmKestrel::RunCommand(const std::function<void(NavigatorFields&)>& command) {
    NavigatorFields fields = Fields();
    command(fields);
    ShowFields(fields);
}

// Loads the frame named in the navigator. The Go button and Enter use it, and ImportBitmapFile
// uses it to read the frame again.
void frmKestrel::RunGo() {
    RunCommand([this](NavigatorFields& f) { commands_.Go(f); });
}

void frmKestrel::mnuOpen_Click() {
    // Asked before the file dialog appears, because opening a ROM replaces the frame being edited.
    // OpenRomFile does not ask this itself, so it relies on its callers to have done so.
    if (!commands_.ConfirmLeavingEdits(Fields())) {
        return;
    }
    clsCommonDialog dialog(backends_.files);
    dialog.SetStartFolder(RememberedFolder(FolderKind::Rom));
    const QString chosen = dialog.ShowOpen(
        this, FromStd(strings_.Text(4000)), QString(),
        QStringLiteral("GameBoy Advance ROMs (*.gba, *.agb, *.bin)|*.gba;*.agb;*.bin|"), 6148);
    // An empty path means that no file was chosen, and the ROM on show stays open.
    if (chosen.isEmpty()) {
        return;
    }
    OpenRomFile(ToPath(chosen));
}

void frmKestrel::OpenRomFile(const std::filesystem::path& rom) {
    NavigatorFields fields = Fields();
    // The fields are a copy that OpenRom may change. They reach the boxes only on success; after a
    // failure the boxes, the recent list and the remembered folder stay as they were.
    if (commands_.OpenRom(rom, Profile().path, fields)) {
        picViewSprite.show();
        ShowFields(fields);
        EnableEditing(true);
        recent_.Add(rom);
        KeepRecentRoms();
        RememberFolderOf(FolderKind::Rom, FromPath(rom));
    }
    // Asked with the ROM on show, so the user sees what the found tables give first.
    commands_.OfferToKeepFoundSection(OwnProfilePath(backends_.configHome));
}

void frmKestrel::mnuIndexByGameId_Click() {
    // The tick has already flipped: it names the numbering to use from now on.
    const bool byGameId = mnuIndexByGameId.isChecked();
    RunCommand([this, byGameId](NavigatorFields& f) { commands_.SetIndexByGameId(byGameId, f); });
    // Set from the session and not from the click, so the tick and the saved option show the
    // numbering really in force, even if the command did not take the change.
    mnuIndexByGameId.setChecked(session_.IndexByGameId);
    QSettings settings;
    settings.setValue(kIndexByGameIdKey, session_.IndexByGameId);
}

void frmKestrel::mnuSpriteList_Click() {
    if (!spriteList_) {
        spriteList_ = std::make_unique<frmSpriteList>(this, strings_);
        connect(spriteList_.get(), &frmSpriteList::IndexChosen, this, [this](std::uint8_t index) {
            RunCommand([this, index](NavigatorFields& f) { commands_.GoToIndex(index, f); });
        });
        PlaceWindow(*spriteList_, this, {frameEditor_.get(), animationPreview_.get()});
    }
    // Filled on each opening, because DocumentChanged refreshes the list only while it is visible
    // and a closed one may be out of date.
    FillSpriteList();
    spriteList_->show();
    spriteList_->raise();
}

// Needs spriteList_ to exist, which both callers make sure of. It reads the stored first frame of
// each loadable row, so it costs much more than the other updates.
void frmKestrel::FillSpriteList() {
    try {
        const std::vector<SpriteListRow> rows = BuildSpriteList(session_);
        std::vector<std::optional<AnimationImage>> pictures;
        for (const SpriteListRow& row : rows) {
            // A row whose first frame does not load still gets an empty entry. This keeps pictures
            // and rows the same length, so that the entry at position 5 belongs to row 5.
            pictures.push_back(row.frame0Loads ? StoredFrameImage(session_, row.index, 0)
                                               : std::nullopt);
        }
        // Rows and pictures are complete before the window receives them, so an error while
        // building leaves the list that was shown before.
        spriteList_->ShowRows(rows, pictures, IndexesByGameId(session_),
                              HasPointerTable(session_.rom));
    } catch (const KestrelError& error) {
        Tell({Message::Icon::Critical, ProcedureFailureMessage(error, "mnuSpriteList_Click")});
    }
}

void frmKestrel::ShowGameIdState() {
    const bool loaded = session_.rom.RomLoaded;
    // The test for loaded comes first, so the pointer table is looked for only in a ROM that is
    // open.
    const bool hasTable = loaded && HasPointerTable(session_.rom);
    mnuIndexByGameId.setEnabled(hasTable);
    mnuSpriteList.setEnabled(loaded);
    // The label says which numbering the index box uses and is chosen by what the session reports,
    // not by the menu tick, which can be set while the ROM has no pointer table.
    lblNumbering.setText(FromStd(strings_.Text(IndexesByGameId(session_) ? 1856 : 1855)));
    lblNumbering.setVisible(loaded);
    Label17.setVisible(hasTable);
    lblGameId.setVisible(hasTable);
}

void frmKestrel::mnuExportBitmap_Click() {
    // The export receives the ROM's path and the sprite's place, not the pixels on the canvas.
    // Unsaved paint would therefore be missing from the picture, which is why saving is offered
    // first.
    if (!commands_.OfferToSave(EditorCommands::Before::Export, Fields())) {
        return;
    }
    clsCommonDialog dialog(backends_.files);
    dialog.SetStartFolder(RememberedFolder(FolderKind::Image));
    const QString target = dialog.ShowSave(FromStd(DialogFilter(FileUse::FrameExport)), this,
                                           FromStd(SuggestedExportName(Fields())), 2048);
    if (target.isEmpty()) {
        return;
    }
    // Done before the write, so the folder is remembered even when the export then fails.
    RememberFolderOf(FolderKind::Image, target);
    // A name with a format's extension says its format; any other takes the chosen type.
    const ImageFileType type =
        ImageFileTypeOf(ToPath(target))
            .value_or(
                FormatOfFilter(FileUse::FrameExport, dialog.FilterIndex()).Description().type);
    // An empty result means success. Otherwise it holds the message to show, and no confirmation
    // appears in the title.
    const auto failure =
        ExportBitmap(ToPath(target), session_.rom.strCurrentROM, PlaceOf(session_.sprite), type);
    if (failure) {
        Tell(*failure);
    } else {
        Confirm(1853);
    }
}

void frmKestrel::ShowLoadedSprite() {
    // The table below keeps references into this object, so it must stay a named local for the
    // whole method.
    const SpriteHeaderTexts t = HeaderTexts(session_.sprite);
    const struct {
        QLabel& label;
        const std::string& text;
    } values[] = {{lblSpriteNumber, t.lblSpriteNumber},
                  {lblGameId, t.lblGameId},
                  {lblStarterBytes, t.lblStarterBytes},
                  {lblUnknownData, t.lblUnknownData},
                  {lblSpriteDataSize, t.lblSpriteDataSize},
                  {lblSpriteWidth, t.lblSpriteWidth},
                  {lblSpriteHeight, t.lblSpriteHeight},
                  {lblUnknownData2, t.lblUnknownData2},
                  {lblUnknownPointer1, t.lblUnknownPointer1},
                  {lblUnknownPointer2, t.lblUnknownPointer2},
                  {lblUnknownPointer3, t.lblUnknownPointer3},
                  {lblSpritePointer, t.lblSpritePointer},
                  {lblUnknownPointer4, t.lblUnknownPointer4},
                  {lblSpritePointerHdr2, t.lblSpritePointerHdr2},
                  {lblSpriteDataSizeHdr2, t.lblSpriteDataSizeHdr2},
                  {lblUnknownHdr2, t.lblUnknownHdr2}};
    // The values take the width of their text: the laid-out widths were measured for Tahoma,
    // and a wider sans-serif font must not cut off the last digits.
    for (const auto& v : values) {
        v.label.setText(FromStd(v.text));
        v.label.adjustSize();
    }
    // Set apart from the labels because it is a text box with a fixed size. A number typed but not
    // yet applied is overwritten here.
    txtPaletteNumber.setText(FromStd(t.txtPaletteNumber));
    const std::string caption = GameCaption(session_.rom);
    // A ROM without a caption shows the same text as having none loaded, string 1002.
    lblCurrentGame.setText(caption.empty() ? FromStd(strings_.Text(1002)) : FromStd(caption));
    // Called here because the notices that change the ROM or its numbering end in this method,
    // which keeps the menu items and the Game ID line in step with them.
    ShowGameIdState();
}

// Copies the editor's selection and hover state into the window. The tile position is in pixels of
// the doubled frame view, so it is used without scaling. The frame editor is told as well once it
// has been created.
void frmKestrel::EditorViewChanged() {
    shpSelectedTile->move(editor_.SelectedTileLeft(), editor_.SelectedTileTop());
    picSelectedColor.SetBackColor(FromScreenColour(editor_.SelectedColorSwatch()));
    lblPaletteIndex.setText(FromStd(editor_.PaletteIndexCaption()));
    picMouseOverColor.SetBackColor(FromScreenColour(editor_.MouseOverColorSwatch()));
    if (frameEditor_) {
        frameEditor_->ShowEditorState();
    }
}

void frmKestrel::DocumentChanged(const DocumentChange& change) {
    // Cheap enough for every notice, and no notice can leave the commands or the title behind.
    mnuUndo.setEnabled(editor_.UndoEnabled());
    mnuRedo.setEnabled(editor_.RedoEnabled());
    ShowTitle();
    using What = DocumentChange::What;
    switch (change.what) {
        case What::Opened:
        case What::Rom:
        case What::Options:
            // Rebuilding the list is slow, so it is skipped while the list is closed; opening it
            // fills it anyway. The first three kinds then go on to the header texts with the frame
            // and header notices.
            if (spriteList_ && spriteList_->isVisible()) {
                FillSpriteList();
            }
            [[fallthrough]];
        case What::Frame:
        case What::Header:
            ShowLoadedSprite();
            break;
        // These kinds need nothing beyond the undo items and the title, both already updated above
        // the switch. They are listed by name so that a compiler can warn when a new kind is
        // added.
        case What::Pixels:
        case What::Palette:
        case What::ChangedFlag:
        case What::History:
        case What::Saved:
            break;
    }
}

void frmKestrel::ShowTitle() {
    QString title = QStringLiteral("Kestrel");
    if (session_.rom.RomLoaded) {
        // Qt shows the [*] as an asterisk while the window is marked modified and removes it
        // otherwise, so game.gba gives "Kestrel - game.gba *" with unsaved changes. The
        // confirmation is joined on after the file name is filled in, so a percent sign in it is
        // not taken for a place marker.
        title += QStringLiteral(" - %1 [*]")
                     .arg(FromPath(std::filesystem::path(session_.rom.strCurrentROM).filename()));
        if (!confirmation_.isEmpty()) {
            title += QStringLiteral(" - ") + confirmation_;
        }
    }
    setWindowTitle(title);
    setWindowModified(session_.rom.RomLoaded && session_.Changed);
}

void frmKestrel::Confirm(std::uint16_t id) {
    confirmation_ = FromStd(strings_.Text(id));
    // Starting a timer that is already running begins its interval anew, so a second confirmation
    // gets its full time and is not wiped by the first one's end.
    confirmationTimer_.start();
    ShowTitle();
}

// Receives pixels at their true size, with width and height in pixels. The canvas and palette
// boxes keep their laid-out size, while the frame view follows the size of the frame.
void frmKestrel::DrawPixels(std::span<const std::int32_t> pixels, View view, std::int32_t width,
                            std::int32_t height) {
    switch (view) {
        case View::picViewSprite:
            // The frame view shows the frame at twice its size.
            picViewSprite.resize(width * 2, height * 2);
            picViewSprite.DrawPixels(pixels, width, height);
            break;
        case View::picEditTile:
            picEditTile.DrawPixels(pixels, width, height);
            break;
        case View::picSelectPalette:
            picSelectPalette.DrawPixels(pixels, width, height);
            break;
    }
}

void frmKestrel::Tell(const Message& message) {
    backends_.messages({this, message.icon, FromStd(message.text), Buttons::Ok});
}

Answer frmKestrel::Ask(const Message& question, Buttons buttons) {
    QStringList captions;
    // Only this set of buttons needs captions from the string table. For the others the list stays
    // empty.
    if (buttons == Buttons::ReloadSaveAnywayCancel) {
        captions = {FromStd(strings_.Text(1304)), FromStd(strings_.Text(1305))};
    }
    return backends_.messages({this, question.icon, FromStd(question.text), buttons, captions});
}

void frmKestrel::ClearSpriteView() {
    picViewSprite.Clear();
}

}  // namespace kestrel
