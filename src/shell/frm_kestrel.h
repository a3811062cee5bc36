#pragma once
// The main window: every control at its laid-out place, the menus, the normal and the expert
// layout, and the forwarding of widget events to the editor's core. The core decides; this
// window shows what it decided.

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "display/editor_commands.h"
#include "display/prompt.h"
#include "display/recent_roms.h"
#include "display/sprite_editor.h"
#include "display/views.h"
#include "rom/profile_search.h"
#include "rom/rom_session.h"
#include "rom/string_table.h"
#include "shell/animation_preview.h"
#include "shell/colour_dialog.h"
#include "shell/common_dialog.h"
#include "shell/frame_editor.h"
#include "shell/message_box.h"
#include "shell/picture_box.h"
#include "shell/shape.h"
#include "shell/sprite_list.h"
#include "shell/text_box.h"

namespace kestrel {

// Where the window asks the user (Qt's dialogs, or a test's answers) and where it looks for
// Sprites.ini and Readme.txt (see profile_search.h).
struct ShellBackends {
    FileDialogBackend files = clsCommonDialog::QtBackend();
    MessageBoxBackend messages = QtMessageBoxBackend();
    ColourDialogBackend colours = QtColourDialogBackend();
    std::filesystem::path programFolder = ProgramFolder();
    std::filesystem::path namedProfile;  // --profile FILE; empty when not given
    std::filesystem::path configHome = ConfigHome();

    static std::filesystem::path ProgramFolder();
    static std::filesystem::path ConfigHome();
};

class frmKestrel : public QMainWindow,
                   private ViewSink,
                   private Prompt,
                   private DocumentObserver,
                   private EditorViewObserver {
    Q_OBJECT
  public:
    explicit frmKestrel(const StringTable& strings) : frmKestrel(strings, ShellBackends{}) {}
    frmKestrel(const StringTable& strings, ShellBackends backends);
    ~frmKestrel() override;

    const StringTable& Strings() const { return strings_; }

    // The open ROM and the loaded sprite, for the import dialog and the tests.
    const RomSession& Session() const { return session_; }
    const std::string& strCurrentROM() const { return session_.rom.strCurrentROM; }
    std::int32_t SpriteOff() const { return session_.sprite.SpriteOff; }
    std::int16_t WidthB() const { return session_.sprite.WidthB; }
    std::int16_t HeightB() const { return session_.sprite.HeightB; }
    std::int32_t PaletteOffset() const { return session_.sprite.PaletteOffset; }
    bool Changed() const { return session_.Changed; }
    const SpriteEditor& Editor() const { return editor_; }
    SpriteDocument& Document() { return document_; }
    // Go with the navigator's fields as they stand; the import dialog runs it when it closes.
    void RunGo();
    // Open ROM with a path chosen elsewhere: everything of the command after its file dialog.
    void OpenRomFile(const std::filesystem::path& rom);
    // A ROM named on the command line, dropped or picked from Recent ROMs: the unsaved-changes
    // question first, as Open ROM asks it; a file that is not there is reported.
    void OpenNamedRom(const std::filesystem::path& rom);
    // Import Bitmap with the file already loaded in the dialog (a dropped picture).
    void ImportBitmapFile(const QString& file);
    // The window position, the grids and the layout as the last run left them.
    void RestoreChoices();
    // The game profiles Open ROM reads now.
    FoundFile Profile() const;

    // The frame editor and the animation preview once opened (View menu), else null.
    FrameEditor* FrameEditorWindow() { return frameEditor_.get(); }
    AnimationPreview* AnimationWindow() { return animationPreview_.get(); }

    // The import dialog registers itself so that closing the main window closes it too.
    void SetImportDialog(QWidget* dialog) { importDialog_ = dialog; }

    void EnableEditing(bool enable);
    void ArrangeNavigator(bool expert);
    void ShowExpertFields(bool show);

    // Client heights of the two layouts, below the menu bar: the outer heights of 7965 and 8940
    // twips less the 52 pixels of title bar, menu bar and borders they were measured with.
    static constexpr int kNormalClientHeight = 7965 / 15 - 52;
    static constexpr int kExpertClientHeight = 8940 / 15 - 52;
    // How long a file command's confirmation stays in the title.
    static constexpr int kConfirmationMs = 2000;

    // The controls, by their laid-out names, parents before children.
    QWidget client{this};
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

    QMenu mnuFile{this};
    QAction mnuOpen{this};
    QMenu mnuRecentRoms{this};
    QAction mnuSave{this};
    QAction mnuSeperator1{this};
    QAction mnuImportBitmap{this};
    QAction mnuExportBitmap{this};
    QAction mnuImportSheet{this};
    QAction mnuExportSheet{this};
    QAction mnuSeparator2{this};
    QAction mnuExit{this};
    QMenu mnuEdit{this};
    QAction mnuUndo{this};
    QAction mnuRedo{this};
    QAction mnuSepEditColor{this};
    QAction mnuEditColor{this};
    QMenu mnuView{this};
    QAction mnuReloadSprite{this};
    QAction mnuSeparator3{this};
    QAction mnuPrevIndex{this};
    QAction mnuNextIndex{this};
    QAction mnuSeparator4{this};
    QAction mnuPrevFrame{this};
    QAction mnuNextFrame{this};
    QAction mnuSeparator6{this};
    QAction mnuSpriteList{this};
    QAction mnuSepFrameWindows{this};
    QAction mnuFrameEditor{this};
    QAction mnuAnimation{this};
    QMenu mnuSprite{this};
    QAction mnuResize{this};
    QMenu mnuTools{this};
    QMenu mnuShowGridlines{this};
    QAction mnuGridsDrawingCanvas{this};
    QAction mnuGridsPalette{this};
    QAction mnuSeparator5{this};
    QAction mnuExpertMode{this};
    QAction mnuKeepOriginal{this};
    QAction mnuIndexByGameId{this};
    QMenu mnuHelp{this};
    QAction mnuReadme{this};
    QAction mnuAbout{this};

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // ViewSink: the three drawn views.
    void DrawPixels(std::span<const std::int32_t> pixels, View view, std::int32_t width,
                    std::int32_t height) override;
    // Prompt: message boxes, and clearing the frame view.
    void Tell(const Message& message) override;
    Answer Ask(const Message& question, Buttons buttons) override;
    void ClearSpriteView() override;

    // The system's window-background colour as a screen colour 0x00BBGGRR.
    static std::int32_t WindowScreenColour();

    void BuildControls();
    void BuildOverlays();
    void BuildMenus();
    void ApplyLayout(bool expert);

    void ConnectCommands();
    NavigatorFields Fields() const;
    void ShowFields(const NavigatorFields& fields);
    // After a command that may have loaded a sprite: header values, palette field, caption.
    void ShowLoadedSprite();
    // Told by the canvas: the selection mark, the swatches and the palette index caption.
    void EditorViewChanged() override;
    // Told by the document: Undo and Redo, the title.
    void DocumentChanged(const DocumentChange& change) override;
    // "Kestrel - game.gba" with the modified mark while there is unsaved paint, and for a short
    // while the confirmation of the last file command.
    void ShowTitle();
    // A file command succeeded: its confirmation (a string ID) shows in the title for a while.
    void Confirm(std::uint16_t id);
    void RunCommand(const std::function<void(NavigatorFields&)>& command);

    void mnuOpen_Click();
    void mnuExportBitmap_Click();
    void mnuExpertMode_Click();
    void mnuKeepOriginal_Click();
    void mnuGridsDrawingCanvas_Click();
    void mnuGridsPalette_Click();
    void mnuReadme_Click();
    void mnuAbout_Click();
    void mnuImportBitmap_Click();
    void mnuImportSheet_Click();
    void mnuExportSheet_Click();
    void mnuIndexByGameId_Click();
    void mnuSpriteList_Click();
    void mnuResize_Click();
    // The Game ID line and the game-ID commands follow the open game's profile.
    void ShowGameIdState();
    // Fills the Sprite List from the ROM; a ROM that cannot be read gives the message.
    void FillSpriteList();
    void mnuEditColor_Click();
    void mnuFrameEditor_Click();
    void mnuAnimation_Click();
    // In frm_kestrel_desktop.cpp: Recent ROMs and the choices kept between runs.
    void LoadRecentRoms();
    void ShowRecentRoms();
    void KeepRecentRoms();
    void KeepChoices();

    const StringTable& strings_;
    ShellBackends backends_;
    SpriteDocument document_;
    const RomSession& session_{document_.Session()};
    SpriteEditor editor_{document_, *this, WindowScreenColour()};
    EditorCommands commands_{document_, editor_, strings_, *this, WindowScreenColour()};
    QPointer<QWidget> importDialog_;
    std::unique_ptr<frmSpriteList> spriteList_;
    std::unique_ptr<FrameEditor> frameEditor_;
    std::unique_ptr<AnimationPreview> animationPreview_;
    RecentRoms recent_;
    QString confirmation_;
    QTimer confirmationTimer_{this};
};

}  // namespace kestrel
