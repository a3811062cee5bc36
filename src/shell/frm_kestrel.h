#pragma once
// The main window: its controls (frm_kestrel_controls.h), its menus, and the forwarding of widget
// events to the editor's core. The core decides; this window shows what it decided.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "display/editor_commands.h"
#include "display/file_commands.h"
#include "display/recent_roms.h"
#include "display/sprite_editor.h"
#include "rom/profile_search.h"
#include "rom/rom_session.h"
#include "rom/string_table.h"
#include "shell/animation_preview.h"
#include "shell/colour_dialog.h"
#include "shell/common_dialog.h"
#include "shell/frame_editor.h"
#include "shell/frm_kestrel_controls.h"
#include "shell/message_box.h"
#include "shell/sprite_list.h"
#include "shell/window_seams.h"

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

// The controls are a base, so that they are made before the window's own members, which draw
// into them.
class frmKestrel : public QMainWindow,
                   public frmKestrelControls,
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
    // How long a file command's confirmation stays in the title.
    static constexpr int kConfirmationMs = 2000;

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
    // The system's window-background colour as a screen colour 0x00BBGGRR.
    static std::int32_t WindowScreenColour();

    // In frm_kestrel_menus.cpp: the menus from their table, and each entry enabled by its rule.
    enum class MenuRule { Always, Editing, RomOpen, PointerTable, CanUndo, CanRedo };
    void BuildMenus();
    void EnableMenus();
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
    // A file command with the fields as they stand; then what it read, and its confirmation.
    void RunFileCommand(const std::function<FileOutcome(NavigatorFields&)>& command);

    void mnuOpen_Click();
    void mnuIndexByGameId_Click();
    // The Game ID line and the numbering follow the open game's profile.
    void ShowGameIdState();
    // In frm_kestrel_menus.cpp.
    void mnuExpertMode_Click();
    void mnuGridsDrawingCanvas_Click();
    void mnuGridsPalette_Click();
    void mnuReadme_Click();
    void mnuAbout_Click();
    // In frm_kestrel_resize.cpp.
    void mnuResize_Click();
    // In frm_kestrel_windows.cpp: the dialogs and windows the commands open.
    void mnuEditColor_Click();
    void mnuFrameEditor_Click();
    void mnuAnimation_Click();
    void mnuSpriteList_Click();
    // Fills the Sprite List from the ROM; a ROM that cannot be read gives the message.
    void FillSpriteList();
    // In frm_kestrel_desktop.cpp: Recent ROMs and the choices kept between runs.
    void mnuKeepOriginal_Click();
    void LoadRecentRoms();
    void ShowRecentRoms();
    void KeepRecentRoms();
    void KeepChoices();
    void ReadOptions();
    void KeepIndexByGameId();

    const StringTable& strings_;
    ShellBackends backends_;
    SpriteDocument document_;
    const RomSession& session_{document_.Session()};
    WindowViews views_{picViewSprite, picEditTile, picSelectPalette};
    WindowPrompt prompt_{this, backends_.messages, strings_, picViewSprite};
    WindowFileChooser chooser_{this, backends_.files};
    SpriteEditor editor_{document_, views_, WindowScreenColour()};
    EditorCommands commands_{document_, editor_, strings_, prompt_, WindowScreenColour()};
    FileCommands files_{session_, commands_, strings_, prompt_, chooser_};
    // Editing is on: a ROM is open and its frame shown.
    bool editing_ = false;
    std::vector<std::pair<QAction*, MenuRule>> menuRules_;
    QList<QAction*> frameEditorKeys_;
    QPointer<QWidget> importDialog_;
    std::unique_ptr<frmSpriteList> spriteList_;
    std::unique_ptr<FrameEditor> frameEditor_;
    std::unique_ptr<AnimationPreview> animationPreview_;
    RecentRoms recent_;
    QString confirmation_;
    QTimer confirmationTimer_{this};
};

}  // namespace kestrel
