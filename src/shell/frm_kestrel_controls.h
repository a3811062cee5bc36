#pragma once
// The main window's controls by their laid-out names, each at its place in twips, and the two
// layouts: the normal one and the expert one with every header field.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <vector>

#include "shell/picture_box.h"
#include "shell/shape.h"
#include "shell/text_box.h"

namespace kestrel {

class frmKestrelControls {
  public:
    // The controls are made inside `window`; BuildControls places and names them.
    explicit frmKestrelControls(QWidget* window) : client(window) {}

    // Client heights of the two layouts, below the menu bar: the outer heights of 7965 and 8940
    // twips less the 52 pixels of title bar, menu bar and borders they were measured with.
    static constexpr int kNormalClientHeight = 7965 / 15 - 52;
    static constexpr int kExpertClientHeight = 8940 / 15 - 52;

    // Names, places and captions as laid out, then the overlays of the views; needs the
    // program's resources (the cursors).
    void BuildControls();
    // The controls that only work with a frame on show.
    void EnableControls(bool enable);
    void ArrangeNavigator(bool expert);
    void ShowExpertFields(bool show);
    // The group sizes, the navigator's place and the client's height of the layout.
    void ArrangeLayout(bool expert);

    // The controls, by their laid-out names, parents before children.
    QWidget client;
    PictureBox picViewSprite{&client};
    QLabel lblDrawingCanvas{&client};
    PictureBox picEditTile{&client};
    QLabel lblPallete{&client};
    PictureBox picSelectPalette{&client};
    QLabel lblSelectedColor{&client};
    PictureBox picSelectedColor{&client};
    QLabel lblPaletteIndex{&picSelectedColor};
    QLabel lblMouseOverColor{&client};
    PictureBox picMouseOverColor{&client};

    QGroupBox Frame1{&client};
    QLabel lblCurrentGame{&Frame1};

    QGroupBox grpNavigation{&client};
    QLabel lblSpriteIndex{&grpNavigation};
    QWidget Picture3{&grpNavigation};
    QPushButton cmdIndexBack{&Picture3};
    TextBox txtSpriteIndex{&grpNavigation, 3};
    QWidget Picture4{&grpNavigation};
    QPushButton cmdIndexForward{&Picture4};
    QWidget Picture1{&grpNavigation};
    QPushButton cmdGo{&Picture1};
    QLabel lblFrame{&grpNavigation};
    // Which numbering the Index field counts: slots or game IDs.
    QLabel lblNumbering{&grpNavigation};
    QWidget Picture5{&grpNavigation};
    QPushButton cmdSpriteFrameBack{&Picture5};
    TextBox txtSpriteFrame{&grpNavigation, 2};
    QWidget Picture6{&grpNavigation};
    QPushButton cmdSpriteFrameForward{&Picture6};

    QGroupBox grpSpriteHeaderTwo{&client};
    QLabel Label5{&grpSpriteHeaderTwo};
    QLabel lblSpriteDataSizeHdr2{&grpSpriteHeaderTwo};
    QLabel Label4{&grpSpriteHeaderTwo};
    QLabel lblSpritePointerHdr2{&grpSpriteHeaderTwo};
    QLabel Label6{&grpSpriteHeaderTwo};
    QLabel lblUnknownHdr2{&grpSpriteHeaderTwo};

    QGroupBox grpSpriteHeader1{&client};
    QLabel Label2{&grpSpriteHeader1};
    QLabel lblSpriteNumber{&grpSpriteHeader1};
    QLabel Label17{&grpSpriteHeader1};
    QLabel lblGameId{&grpSpriteHeader1};
    QLabel Label11{&grpSpriteHeader1};
    TextBox txtPaletteNumber{&grpSpriteHeader1, 2};
    QWidget Picture2{&grpSpriteHeader1};
    QPushButton cmdPaletteChange{&Picture2};
    QLabel Label12{&grpSpriteHeader1};
    QLabel lblSpriteWidth{&grpSpriteHeader1};
    QLabel Label13{&grpSpriteHeader1};
    QLabel lblSpriteHeight{&grpSpriteHeader1};
    QLabel Label3{&grpSpriteHeader1};
    QLabel lblStarterBytes{&grpSpriteHeader1};
    QLabel Label15{&grpSpriteHeader1};
    QLabel lblSpriteDataSize{&grpSpriteHeader1};
    QLabel Label14{&grpSpriteHeader1};
    QLabel lblUnknownData{&grpSpriteHeader1};
    QLabel Label16{&grpSpriteHeader1};
    QLabel lblUnknownData2{&grpSpriteHeader1};
    QLabel Label9{&grpSpriteHeader1};
    QLabel lblSpritePointer{&grpSpriteHeader1};
    QLabel Label7{&grpSpriteHeader1};
    QLabel lblUnknownPointer1{&grpSpriteHeader1};
    QLabel Label8{&grpSpriteHeader1};
    QLabel lblUnknownPointer2{&grpSpriteHeader1};
    QLabel Label1{&grpSpriteHeader1};
    QLabel lblUnknownPointer3{&grpSpriteHeader1};
    QLabel Label10{&grpSpriteHeader1};
    QLabel lblUnknownPointer4{&grpSpriteHeader1};

    // Overlays of the views; arrays are addressed by index as laid out.
    std::unique_ptr<Shape> shpSelectedTile;
    std::vector<std::unique_ptr<Shape>> lneTileEditGrid;
    std::unique_ptr<Shape> shpCanvasBorder;
    std::vector<std::unique_ptr<Shape>> lnePaletteGrid;
    std::unique_ptr<Shape> shpPaletteBorder;
    std::unique_ptr<Shape> Line1;

  private:
    void BuildOverlays();
};

}  // namespace kestrel
