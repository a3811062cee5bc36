#include "shell/frm_kestrel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "display/field_value.h"
#include "display/header_texts.h"
#include "rom/game_ids.h"
#include "shell/file_path.h"
#include "shell/layout_units.h"
#include "shell/localize_form.h"
#include "shell/remembered_folders.h"
#include "shell/shell_resources.h"

namespace kestrel {
namespace {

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

QColor FromScreenColour(std::int32_t screen) {
    const auto bgr = static_cast<std::uint32_t>(screen);
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

}  // namespace

std::int32_t frmKestrel::WindowScreenColour() {
    const QColor c = QGuiApplication::palette().color(QPalette::Base);
    return c.red() | c.green() << 8 | c.blue() << 16;
}

std::filesystem::path ShellBackends::ProgramFolder() {
    return ToPath(QCoreApplication::applicationDirPath());
}

frmKestrel::frmKestrel(const StringTable& strings, ShellBackends backends)
    : frmKestrelControls(this), strings_(strings), backends_(std::move(backends)) {
    RegisterShellResources();
    setObjectName(QStringLiteral("frmKestrel"));
    setWindowTitle(QStringLiteral("Kestrel"));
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
    BuildMenus();
    ReadOptions();
    ConnectCommands();
    // From here on the window shows what the document and the canvas tell it.
    document_.AddObserver(*this);
    editor_.SetViewObserver(this);

    // Load: editing off, the normal layout, the captions of the string table.
    EnableEditing(false);
    ShowGameIdState();
    ApplyLayout(false);
    LocalizeForm(this, strings_);

    LoadRecentRoms();
    setAcceptDrops(true);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - rect().center());
}

frmKestrel::~frmKestrel() {
    editor_.SetViewObserver(nullptr);
    document_.RemoveObserver(*this);
}

void frmKestrel::EnableEditing(bool enable) {
    EnableControls(enable);
    editing_ = enable;
    EnableMenus();
}

void frmKestrel::ApplyLayout(bool expert) {
    ArrangeLayout(expert);
    // The menu bar sits inside the window here, so the window grows by its height.
    setFixedSize(client.width(), menuBar()->sizeHint().height() +
                                     (expert ? kExpertClientHeight : kNormalClientHeight));
    mnuExpertMode.setChecked(expert);
}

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

void frmKestrel::ConnectCommands() {
    for (TextBox* field : {&txtSpriteIndex, &txtSpriteFrame, &txtPaletteNumber}) {
        field->SetKeyFilter(PassesNumberKey);
    }
    connect(&txtSpriteFrame, &TextBox::Change, this, [this] {
        const QString capped = FromStd(CapFrameText(txtSpriteFrame.text().toStdString()));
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

    // The arrows are their View menu entries.
    const std::pair<QPushButton*, QAction*> arrows[] = {{&cmdIndexBack, &mnuPrevIndex},
                                                        {&cmdIndexForward, &mnuNextIndex},
                                                        {&cmdSpriteFrameBack, &mnuPrevFrame},
                                                        {&cmdSpriteFrameForward, &mnuNextFrame}};
    for (const auto& [button, item] : arrows) {
        connect(button, &QPushButton::clicked, item, &QAction::trigger);
    }
    connect(&cmdGo, &QPushButton::clicked, this, &frmKestrel::RunGo);
    // Enter in a navigator field is Go.
    for (TextBox* field : {&txtSpriteIndex, &txtSpriteFrame}) {
        connect(field, &QLineEdit::returnPressed, this, &frmKestrel::RunGo);
    }
    connect(&cmdPaletteChange, &QPushButton::clicked, this, [this] {
        const std::string palette = txtPaletteNumber.text().toStdString();
        RunCommand([this, palette](NavigatorFields& f) { commands_.ChangePalette(palette, f); });
    });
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
    connect(&picEditTile, &PictureBox::MouseDown, this, [this](int button, float x, float y) {
        editor_.CanvasMouseDown(static_cast<std::int16_t>(button), x, y);
    });
    connect(&picEditTile, &PictureBox::MouseUp, this, [this](int button, float x, float y) {
        editor_.CanvasMouseUp(static_cast<std::int16_t>(button), x, y);
    });
    connect(&picEditTile, &PictureBox::Click, this, [this] { editor_.CanvasClick(); });
}

NavigatorFields frmKestrel::Fields() const {
    return {txtSpriteIndex.text().toStdString(), txtSpriteFrame.text().toStdString()};
}

void frmKestrel::ShowFields(const NavigatorFields& fields) {
    // The frame first: a new index never has to wait for its frame.
    txtSpriteFrame.setText(FromStd(fields.frame));
    txtSpriteIndex.setText(FromStd(fields.index));
}

void frmKestrel::RunCommand(const std::function<void(NavigatorFields&)>& command) {
    NavigatorFields fields = Fields();
    command(fields);
    ShowFields(fields);
}

void frmKestrel::RunFileCommand(const std::function<FileOutcome(NavigatorFields&)>& command) {
    NavigatorFields fields = Fields();
    const FileOutcome outcome = command(fields);
    if (outcome.reloaded) {
        ShowFields(fields);
    }
    if (outcome.confirmation) {
        Confirm(*outcome.confirmation);
    }
}

void frmKestrel::RunGo() {
    RunCommand([this](NavigatorFields& f) { commands_.Go(f); });
}

void frmKestrel::mnuOpen_Click() {
    if (!commands_.ConfirmLeavingEdits(Fields())) {
        return;
    }
    clsCommonDialog dialog(backends_.files);
    dialog.SetStartFolder(RememberedFolder(FolderKind::Rom));
    const QString chosen = dialog.ShowOpen(
        this, FromStd(strings_.Text(4000)), QString(),
        QStringLiteral("GameBoy Advance ROMs (*.gba, *.agb, *.bin)|*.gba;*.agb;*.bin|"), 6148);
    if (chosen.isEmpty()) {
        return;
    }
    OpenRomFile(ToPath(chosen));
}

void frmKestrel::OpenRomFile(const std::filesystem::path& rom) {
    NavigatorFields fields = Fields();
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
    mnuIndexByGameId.setChecked(session_.IndexByGameId);
    KeepIndexByGameId();
}

void frmKestrel::ShowGameIdState() {
    const bool loaded = session_.rom.RomLoaded;
    const bool hasTable = loaded && HasPointerTable(session_.rom);
    lblNumbering.setText(FromStd(strings_.Text(IndexesByGameId(session_) ? 1856 : 1855)));
    lblNumbering.setVisible(loaded);
    Label17.setVisible(hasTable);
    lblGameId.setVisible(hasTable);
}

void frmKestrel::ShowLoadedSprite() {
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
    txtPaletteNumber.setText(FromStd(t.txtPaletteNumber));
    const std::string caption = GameCaption(session_.rom);
    lblCurrentGame.setText(caption.empty() ? FromStd(strings_.Text(1002)) : FromStd(caption));
    ShowGameIdState();
}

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
    EnableMenus();
    ShowTitle();
    using What = DocumentChange::What;
    switch (change.what) {
        case What::Opened:
        case What::Rom:
        case What::Options:
            if (spriteList_ && spriteList_->isVisible()) {
                FillSpriteList();
            }
            [[fallthrough]];
        case What::Frame:
        case What::Header:
            ShowLoadedSprite();
            break;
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
    confirmationTimer_.start();
    ShowTitle();
}

}  // namespace kestrel
