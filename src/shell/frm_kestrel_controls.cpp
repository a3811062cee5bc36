/*
 * Gives the main window's controls their places, captions and string IDs, draws the overlay lines
 * on the picture boxes, and switches between the normal and expert arrangements. BuildControls
 * runs first: it feeds a table of controls through Lay, then applies the exceptions the table
 * cannot express, hides the expert fields and ends by building the overlays. The table counts in
 * twips and Place turns them into pixels, while the overlays and the group sizes in ArrangeLayout
 * are written directly in pixels, so a change to one has to be carried to the other. BuildControls
 * sets no client height, so ArrangeLayout has to follow it. ArrangeLayout and ShowExpertFields
 * take the same choice separately and must be given the same value.
 */
#include "shell/frm_kestrel_controls.h"

#include <QCursor>
#include <QLineEdit>
#include <QPixmap>

#include "shell/layout_units.h"
#include "shell/localize_form.h"

namespace kestrel {
namespace {

// Takes twips relative to the widget's parent, at 15 to a pixel: a control of 480 by 960 twips
// becomes 32 by 64 pixels.
void Place(QWidget& widget, int left, int top, int width, int height) {
    widget.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

const QColor kGridColor(128, 128, 128);
const QColor kBorderColor(0, 0, 0);
const QColor kSelectedTileColor(255, 0, 0);

// What a laid-out control is, which says what its caption and string ID are for.
enum class Kind {
    Picture,    // a drawn view
    Label,      // caption as text; with a string ID it is localised and sized to its text
    Group,      // caption as title, string ID localises it
    Container,  // the borderless box an arrow or Go button moves in
    Button,     // fills its container: the place gives its size
    Field,      // a number field, the caption its starting text
};

// One row of the layout table. It refers to a live widget and owns nothing, so rows are only used
// while the controls exist.
struct Control {
    QWidget& widget;
    // Becomes the Qt object name. It is spelled like the member, so a lookup by name finds the
    // control.
    const char* name;
    Kind kind;
    int left, top, width, height;  // twips, inside the parent
    const char* caption;
    int id;  // 0: none
};

// Applies one table row to its widget. The kind decides which downcast is made, and static_cast
// does not check it, so a row whose kind does not fit the widget's real class is undefined
// behaviour.
void Lay(const Control& c) {
    c.widget.setObjectName(QString::fromLatin1(c.name));
    Place(c.widget, c.left, c.top, c.width, c.height);
    if (c.id != 0) {
        SetTag(&c.widget, c.id);
    }
    // Read as Latin-1, so a caption in the table has to stay within that character set.
    const QString caption = QString::fromLatin1(c.caption);
    switch (c.kind) {
        case Kind::Picture:
        case Kind::Container:
            break;
        case Kind::Label:
            static_cast<QLabel&>(c.widget).setText(caption);
            // Only captions with a string ID are sized to their text. Labels without one, such as
            // the values and "Index: 00", keep the size from the table.
            if (c.id != 0) {
                c.widget.setProperty(kAutoSizeProperty, true);
            }
            break;
        case Kind::Group:
            static_cast<QGroupBox&>(c.widget).setTitle(caption);
            break;
        case Kind::Button:
            static_cast<QPushButton&>(c.widget).setText(caption);
            break;
        case Kind::Field:
            static_cast<QLineEdit&>(c.widget).setText(caption);
            break;
    }
}

}  // namespace

void frmKestrelControls::BuildControls() {
    client.setObjectName(QStringLiteral("client"));
    // 6975 twips are 465 pixels. The wide groups end at 120 + 6735 twips, or 457 pixels, which
    // leaves the same 8 pixel margin on the right as on the left. The width is the same in both
    // layouts; only the height changes.
    client.setFixedWidth(Px(6975));
    using K = Kind;
    // Positions count from the parent each control was constructed with, so cmdIndexBack at 0, 0
    // with 255 by 255 twips exactly fills Picture3. The rows for the navigator give the normal
    // layout; their left values are repeated in ArrangeNavigator and must change together with it.
    // grpSpriteHeader1 has its expert height here, 2520 twips or 168 pixels.
    const Control controls[] = {
        {picViewSprite, "picViewSprite", K::Picture, 120, 240, 480, 960, "", 0},
        {lblDrawingCanvas, "lblDrawingCanvas", K::Label, 4200, 0, 1935, 255, "Drawing Canvas",
         1101},
        {picEditTile, "picEditTile", K::Picture, 4200, 240, 1920, 1920, "", 0},
        {lblPallete, "lblPallete", K::Label, 6360, 0, 615, 255, "Palette", 1102},
        {picSelectPalette, "picSelectPalette", K::Picture, 6360, 240, 480, 1920, "", 0},
        {lblSelectedColor, "lblSelectedColor", K::Label, 4200, 2370, 1035, 195, "Selected Color",
         1103},
        {picSelectedColor, "picSelectedColor", K::Picture, 4200, 2625, 1215, 495, "", 0},
        {lblPaletteIndex, "lblPaletteIndex", K::Label, 0, 255, 1215, 240, "Index: 00", 0},
        {lblMouseOverColor, "lblMouseOverColor", K::Label, 5790, 2370, 870, 195, "Mouse Over",
         1104},
        {picMouseOverColor, "picMouseOverColor", K::Picture, 5640, 2625, 1215, 495, "", 0},

        {Frame1, "Frame1", K::Group, 120, 3480, 6735, 615, "Loaded ROM", 1001},
        {lblCurrentGame, "lblCurrentGame", K::Label, 240, 260, 5175, 255, "None", 1002},

        {grpNavigation, "grpNavigation", K::Group, 120, 4200, 6735, 1215, "Sprite Navigator", 1003},
        {lblSpriteIndex, "lblSpriteIndex", K::Label, 2040, 375, 465, 195, "Index ", 1004},
        {Picture3, "Picture3", K::Container, 2640, 360, 255, 255, "", 0},
        {cmdIndexBack, "cmdIndexBack", K::Button, 0, 0, 255, 255, "<", 0},
        {txtSpriteIndex, "txtSpriteIndex", K::Field, 3000, 360, 495, 285, "0", 0},
        {Picture4, "Picture4", K::Container, 3600, 360, 255, 255, "", 0},
        {cmdIndexForward, "cmdIndexForward", K::Button, 0, 0, 255, 255, ">", 0},
        {Picture1, "Picture1", K::Container, 3960, 360, 495, 615, "", 0},
        {cmdGo, "cmdGo", K::Button, 0, 0, 495, 615, "Go", 1006},
        {lblFrame, "lblFrame", K::Label, 2040, 735, 495, 195, "Frame ", 1005},
        {Picture5, "Picture5", K::Container, 2640, 720, 255, 255, "", 0},
        {cmdSpriteFrameBack, "cmdSpriteFrameBack", K::Button, 0, 0, 255, 255, "<", 0},
        {txtSpriteFrame, "txtSpriteFrame", K::Field, 3000, 720, 495, 285, "0", 0},
        {Picture6, "Picture6", K::Container, 3600, 720, 255, 255, "", 0},
        {cmdSpriteFrameForward, "cmdSpriteFrameForward", K::Button, 0, 0, 255, 255, ">", 0},
        // Under the two rows, in the small type of the palette index, so the layout keeps its
        // place.
        {lblNumbering, "lblNumbering", K::Label, 2040, 1020, 2415, 180, "", 0},

        {grpSpriteHeaderTwo, "grpSpriteHeaderTwo", K::Group, 3120, 4200, 3735, 1215,
         "Info2: Sprite Header", 1007},
        // The captions end 60 twips before their values, which start at 2100.
        {Label5, "Label5", K::Label, 1200, 360, 840, 195, "Data Size:", 1009},
        {lblSpriteDataSizeHdr2, "lblSpriteDataSizeHdr2", K::Label, 2100, 360, 1500, 255, "", 0},
        {Label4, "Label4", K::Label, 900, 600, 1140, 195, "Sprite Pointer:", 1008},
        {lblSpritePointerHdr2, "lblSpritePointerHdr2", K::Label, 2100, 600, 1500, 255, "", 0},
        {Label6, "Label6", K::Label, 1080, 840, 960, 195, "Unknown 1:", 1010},
        {lblUnknownHdr2, "lblUnknownHdr2", K::Label, 2100, 840, 1500, 255, "", 0},

        {grpSpriteHeader1, "grpSpriteHeader1", K::Group, 120, 5520, 6735, 2520,
         "Info1: Sprite Header", 1011},
        {Label2, "Label2", K::Label, 240, 300, 645, 195, "Sprite #:", 1012},
        {lblSpriteNumber, "lblSpriteNumber", K::Label, 1130, 300, 375, 255, "", 0},
        // The Game ID line sits under "Sprite #:", so the rows below step by 14 px instead of
        // 16 px to keep "Height:" inside the normal layout and "Unknown Data 2:" inside the
        // expert one. Its value starts further right than the others: "ID de juego:" is the
        // longest caption.
        {Label17, "Label17", K::Label, 240, 510, 645, 195, "Game ID:", 1600},
        {lblGameId, "lblGameId", K::Label, 1290, 510, 375, 255, "", 0},
        {Label11, "Label11", K::Label, 240, 810, 735, 195, "Palette #:", 1014},
        {txtPaletteNumber, "txtPaletteNumber", K::Field, 1080, 765, 375, 285, "0", 0},
        {Picture2, "Picture2", K::Container, 1620, 720, 975, 375, "", 0},
        {cmdPaletteChange, "cmdPaletteChange", K::Button, 0, 0, 975, 375, "Change", 1025},
        {Label12, "Label12", K::Label, 240, 1110, 480, 195, "Width:", 1017},
        {lblSpriteWidth, "lblSpriteWidth", K::Label, 1130, 1110, 375, 255, "", 0},
        {Label13, "Label13", K::Label, 240, 1320, 525, 195, "Height:", 1018},
        {lblSpriteHeight, "lblSpriteHeight", K::Label, 1130, 1320, 375, 225, "", 0},
        {Label3, "Label3", K::Label, 240, 1530, 1020, 195, "Starter Bytes:", 1013},
        {lblStarterBytes, "lblStarterBytes", K::Label, 2280, 1530, 495, 255, "", 0},
        {Label15, "Label15", K::Label, 240, 1740, 1245, 195, "Sprite Data Size: ", 1016},
        {lblSpriteDataSize, "lblSpriteDataSize", K::Label, 2280, 1740, 495, 255, "", 0},
        {Label14, "Label14", K::Label, 240, 1950, 1245, 195, "Unknown Data 1:", 1015},
        {lblUnknownData, "lblUnknownData", K::Label, 2040, 1950, 735, 255, "", 0},
        {Label16, "Label16", K::Label, 240, 2160, 1245, 195, "Unknown Data 2:", 1019},
        {lblUnknownData2, "lblUnknownData2", K::Label, 1860, 2160, 855, 255, "", 0},
        {Label9, "Label9", K::Label, 3900, 900, 1035, 195, "Sprite Pointer:", 1023},
        {lblSpritePointer, "lblSpritePointer", K::Label, 5100, 900, 735, 255, "", 0},
        {Label7, "Label7", K::Label, 3525, 1110, 1410, 195, "Unknown Pointer 1:", 1020},
        {lblUnknownPointer1, "lblUnknownPointer1", K::Label, 5100, 1110, 735, 255, "", 0},
        {Label8, "Label8", K::Label, 3525, 1320, 1410, 195, "Unknown Pointer 2:", 1021},
        {lblUnknownPointer2, "lblUnknownPointer2", K::Label, 5100, 1320, 735, 255, "", 0},
        {Label1, "Label1", K::Label, 3525, 1530, 1410, 195, "Unknown Pointer 3:", 1022},
        {lblUnknownPointer3, "lblUnknownPointer3", K::Label, 5100, 1530, 735, 255, "", 0},
        {Label10, "Label10", K::Label, 3525, 1740, 1410, 195, "Unknown Pointer 4:", 1024},
        {lblUnknownPointer4, "lblUnknownPointer4", K::Label, 5100, 1740, 735, 255, "", 0},
    };
    for (const Control& c : controls) {
        Lay(c);
    }

    // An explicit hide outlasts the showing of the window, so this view stays hidden until it is
    // shown by name.
    picViewSprite.hide();
    // These keep their laid-out width whatever their caption.
    for (QLabel* fixed : {&lblDrawingCanvas, &lblPallete, &lblCurrentGame}) {
        // Has to come after the loop: all three have a string ID, so Lay has just switched the
        // property on for them.
        fixed->setProperty(kAutoSizeProperty, false);
    }
    // The hot spot is 1 pixel from the left and 30 down, so the lower left of the picture is what
    // points, not its top corner.
    picEditTile.setCursor(QCursor(QPixmap(QStringLiteral(":/kestrel/cursor_pen.png")), 1, 30));
    picSelectPalette.setCursor(
        QCursor(QPixmap(QStringLiteral(":/kestrel/cursor_picker.png")), 1, 30));

    lblPaletteIndex.setAlignment(Qt::AlignCenter);
    // A label does not paint its own background by default; without this the white set below would
    // not show over the colour swatch.
    lblPaletteIndex.setAutoFillBackground(true);
    // This is a copy, so the two colours reach the label only through setPalette.
    QPalette white = lblPaletteIndex.palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    lblPaletteIndex.setPalette(white);
    for (QLabel* small : {&lblPaletteIndex, &lblNumbering}) {
        small->setFont(UiFont(6.75));
    }
    lblCurrentGame.setFont(UiFont(8.25, true));

    for (TextBox* field : {&txtSpriteIndex, &txtSpriteFrame}) {
        field->setAlignment(Qt::AlignCenter);
    }
    for (QPushButton* arrow :
         {&cmdIndexBack, &cmdIndexForward, &cmdSpriteFrameBack, &cmdSpriteFrameForward}) {
        arrow->setFont(UiFont(8.25));
    }
    // Right-aligned so that captions of different widths end at one edge: 3900 + 1035 and 3525 +
    // 1410 both give 4935 twips, and in the second header group 1200 + 840 and 900 + 1140 both
    // give 2040.
    for (QLabel* caption :
         {&Label9, &Label7, &Label8, &Label1, &Label10, &Label5, &Label4, &Label6}) {
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    // The navigator labels have the control colour; the other labels are transparent.
    for (QLabel* opaque : {&lblSpriteIndex, &lblFrame}) {
        opaque->setAutoFillBackground(true);
    }
    // The expert fields are hidden as laid out.
    ShowExpertFields(false);
    BuildOverlays();
}

// The rectangles are in pixels and repeat the picture box sizes from the table: 128 by 128 for
// picEditTile, 32 by 128 for picSelectPalette. Call it once only, because the grid lines are
// appended and a second call would double them and shift no index.
void frmKestrelControls::BuildOverlays() {
    const auto name = [](QObject& object, const char* text) {
        object.setObjectName(QString::fromLatin1(text));
    };
    shpSelectedTile = std::make_unique<Shape>(&picViewSprite, Shape::Kind::Rectangle,
                                              QRect(0, 0, 16, 16), kSelectedTileColor);
    name(*shpSelectedTile, "shpSelectedTile");
    for (int i = 0; i < 14; ++i) {
        const int at = 16 * (i % 7 + 1);
        const QRect strip = i < 7 ? QRect(at, 0, 1, 128) : QRect(0, at, 128, 1);
        lneTileEditGrid.push_back(
            std::make_unique<Shape>(&picEditTile, Shape::Kind::Line, strip, kGridColor));
        lneTileEditGrid.back()->setObjectName(QStringLiteral("lneTileEditGrid_%1").arg(i));
    }
    shpCanvasBorder = std::make_unique<Shape>(&picEditTile, Shape::Kind::Rectangle,
                                              QRect(0, 0, 128, 128), kBorderColor);
    name(*shpCanvasBorder, "shpCanvasBorder");
    // Here the order is the other way round: 0 to 6 are horizontal and 7 is the single vertical
    // line at x = 16. Together they make 2 columns of 8 cells, each 16 pixels square.
    for (int i = 0; i < 8; ++i) {
        const QRect strip = i < 7 ? QRect(0, 16 * (i + 1), 32, 1) : QRect(16, 0, 1, 128);
        lnePaletteGrid.push_back(
            std::make_unique<Shape>(&picSelectPalette, Shape::Kind::Line, strip, kGridColor));
        lnePaletteGrid.back()->setObjectName(QStringLiteral("lnePaletteGrid_%1").arg(i));
    }
    shpPaletteBorder = std::make_unique<Shape>(&picSelectPalette, Shape::Kind::Rectangle,
                                               QRect(0, 0, 32, 128), kBorderColor);
    name(*shpPaletteBorder, "shpPaletteBorder");
    // Separates the swatch from the palette index caption: the box is 81 pixels wide and the
    // caption starts at 255 twips, or y = 17, directly below this line.
    Line1 = std::make_unique<Shape>(&picSelectedColor, Shape::Kind::Line, QRect(0, 16, 81, 1),
                                    kBorderColor);
    name(*Line1, "Line1");
}

// Switches the views and navigator inputs as one set; Qt sends a disabled widget no mouse or
// keyboard input. The buttons are listed themselves, not their containers. Menus are not touched
// here.
void frmKestrelControls::EnableControls(bool enable) {
    // The casts are needed because a braced list in a range-for must have a single element type,
    // and these are pointers to different classes.
    for (QWidget* control :
         {static_cast<QWidget*>(&picEditTile), static_cast<QWidget*>(&picSelectPalette),
          static_cast<QWidget*>(&picViewSprite), static_cast<QWidget*>(&cmdGo),
          static_cast<QWidget*>(&cmdIndexBack), static_cast<QWidget*>(&cmdIndexForward),
          static_cast<QWidget*>(&cmdSpriteFrameBack), static_cast<QWidget*>(&cmdSpriteFrameForward),
          static_cast<QWidget*>(&txtSpriteFrame), static_cast<QWidget*>(&txtSpriteIndex),
          static_cast<QWidget*>(&txtPaletteNumber), static_cast<QWidget*>(&cmdPaletteChange)}) {
        control->setEnabled(enable);
    }
}

// Moves the navigator's contents left by 1800 twips, or 120 pixels, when the group is narrow. The
// Go button's box then runs from 144 to 177 pixels, inside the 193 that ArrangeLayout gives the
// group. The arrow and Go buttons are not listed because they move with their containers.
void frmKestrelControls::ArrangeNavigator(bool expert) {
    const int shift = expert ? 1800 : 0;
    const struct {
        QWidget& control;
        int normalLeft;
    } controls[] = {{lblSpriteIndex, 2040}, {lblFrame, 2040},       {Picture3, 2640},
                    {Picture5, 2640},       {txtSpriteIndex, 3000}, {txtSpriteFrame, 3000},
                    {Picture4, 3600},       {Picture6, 3600},       {Picture1, 3960},
                    {lblNumbering, 2040}};
    for (const auto& c : controls) {
        // Worked out from the normal position and not from the current one, so repeating a call
        // with the same choice moves nothing further.
        c.control.move(Px(c.normalLeft - shift), c.control.y());
    }
}

// Covers the fields that would otherwise show in the normal layout. The rows from "Sprite Data
// Size:" down are not listed, since they start at 116 pixels and the group's normal height of 104
// clips them. "Starter Bytes:" starts at 102, so it does need hiding.
void frmKestrelControls::ShowExpertFields(bool show) {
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

// Sets sizes and navigator positions but no visibility. In the normal layout the navigator spans
// the full width and covers the place of grpSpriteHeaderTwo, so that group must be hidden through
// ShowExpertFields.
void frmKestrelControls::ArrangeLayout(bool expert) {
    // At 104 pixels the group just holds the "Height:" row, whose value ends at 88 + 15 = 103. The
    // group starts at 368, so it ends at 472 or 536 and the client height has to reach beyond
    // that.
    grpSpriteHeader1.resize(grpSpriteHeader1.width(), expert ? 168 : 104);
    // 449 pixels is the laid-out 6735 twips. With 193 the group ends at 8 + 193 = 201, clear of
    // grpSpriteHeaderTwo, which starts at 208.
    grpNavigation.resize(expert ? 193 : 449, grpNavigation.height());
    client.setFixedHeight(expert ? kExpertClientHeight : kNormalClientHeight);
    ArrangeNavigator(expert);
}

}  // namespace kestrel
