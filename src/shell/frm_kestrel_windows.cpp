// The windows the main window opens besides its menus' own: the import dialog, the colour
// dialog, the frame editor, the animation preview and the Sprite List.

#include "rom/error.h"
#include "rom/game_ids.h"
#include "rom/sprite_list.h"
#include "shell/frm_bmp_import.h"
#include "shell/frm_kestrel.h"
#include "shell/window_placement.h"

namespace kestrel {

// An empty `file` opens the dialog with no bitmap loaded; otherwise the file is loaded as soon as
// the dialog is on screen. The lambdas hold `file` by reference, so they must run before this
// method returns.
void frmKestrel::ImportBitmapFile(const QString& file) {
    RunFileCommand([this, &file](NavigatorFields& fields) {
        return files_.ImportBitmap(fields, [this, &file] {
            // The dialog gets the ROM check as a callback, so it can ask at the moment it needs
            // the answer without knowing the main window's commands.
            frmBMPImport dialog(this, session_, strings_, backends_.files, backends_.messages,
                                [this] { return commands_.ConfirmRomUnchanged(Fields()); });
            SetImportDialog(&dialog);
            if (!file.isEmpty()) {
                // Shown first, so that a refusal of the file stands over the dialog it belongs
                // to.
                dialog.show();
                dialog.LoadBitmap(file);
            }
            // Blocks until the dialog closes, also when it is already shown. Only then is
            // Imported() read, so the result covers everything done in the dialog.
            dialog.exec();
            return dialog.Imported();
        });
    });
}

void frmKestrel::mnuEditColor_Click() {
    // The main window is the parent here; the same call from the frame editor passes that editor
    // instead, so the colour dialog belongs to the window it was asked from.
    EditPaletteColour(this, editor_, strings_, backends_.colours, editor_.SelectedColor());
}

void frmKestrel::mnuFrameEditor_Click() {
    // The editor is created on the first call and kept. Later calls skip this block, so each
    // signal is connected only once and a command doesn't run twice.
    if (!frameEditor_) {
        frameEditor_ = std::make_unique<FrameEditor>(this, document_, editor_, strings_);
        FrameEditor* editor = frameEditor_.get();
        // The main window's commands keep their keys while the frame editor has the focus.
        editor->addActions(frameEditorKeys_);
        connect(editor, &FrameEditor::ColourEditRequested, this, [this, editor](int slot) {
            EditPaletteColour(editor, editor_, strings_, backends_.colours,
                              static_cast<std::uint8_t>(slot));
        });
        // The frame editor doesn't change the frame itself: its requests go through RunCommand,
        // the same way as the window's own commands.
        connect(editor, &FrameEditor::FrameChosen, this, [this](int frame) {
            RunCommand([this, frame](NavigatorFields& f) {
                commands_.GoToFrame(static_cast<std::uint8_t>(frame), f);
            });
        });
        connect(editor, &FrameEditor::CopyToNextRequested, this, [this] {
            RunCommand([this](NavigatorFields& f) { commands_.CopyFrameToNext(f); });
        });
        connect(editor, &FrameEditor::PasteRefused, this, [this](const QString& text) {
            prompt_.Tell({Message::Icon::Warning, text.toStdString()});
        });
        // The other two windows are passed along for the placement; each pointer is null until
        // that window has been opened once.
        PlaceWindow(*editor, this, {animationPreview_.get(), spriteList_.get()});
    }
    // Showing a window that is already visible changes nothing, so raise() is what brings it up
    // from behind others.
    frameEditor_->show();
    frameEditor_->raise();
}

void frmKestrel::mnuAnimation_Click() {
    if (!animationPreview_) {
        animationPreview_ = std::make_unique<AnimationPreview>(this, document_, strings_);
        // Sized before it is placed, so the placement can work with the size the window will have.
        animationPreview_->adjustSize();
        PlaceWindow(*animationPreview_, this, {frameEditor_.get(), spriteList_.get()});
    }
    animationPreview_->show();
    animationPreview_->raise();
}

void frmKestrel::mnuSpriteList_Click() {
    if (!spriteList_) {
        spriteList_ = std::make_unique<frmSpriteList>(this, strings_);
        // The list only reports the chosen index; moving to the sprite is left to the main
        // window's command.
        connect(spriteList_.get(), &frmSpriteList::IndexChosen, this, [this](std::uint8_t index) {
            RunCommand([this, index](NavigatorFields& f) { commands_.GoToIndex(index, f); });
        });
        PlaceWindow(*spriteList_, this, {frameEditor_.get(), animationPreview_.get()});
    }
    // Filled at each call, not only at creation, so reopening the list picks up changes in the
    // session. It must come after the block above, because it writes into `spriteList_`.
    FillSpriteList();
    spriteList_->show();
    spriteList_->raise();
}

// Needs `spriteList_` to exist. A KestrelError is reported here and goes no further, so the caller
// still shows the window.
void frmKestrel::FillSpriteList() {
    try {
        const std::vector<SpriteListRow> rows = BuildSpriteList(session_);
        // Runs parallel to `rows`: a row whose frame 0 doesn't load still adds an empty entry.
        // With three rows and the second not loading, the entries are picture, empty, picture, so
        // the positions keep matching.
        std::vector<std::optional<AnimationImage>> pictures;
        for (const SpriteListRow& row : rows) {
            pictures.push_back(row.frame0Loads ? StoredFrameImage(session_, row.index, 0)
                                               : std::nullopt);
        }
        spriteList_->ShowRows(rows, pictures, IndexesByGameId(session_),
                              HasPointerTable(session_.rom));
    } catch (const KestrelError& error) {
        prompt_.Tell(
            {Message::Icon::Critical, ProcedureFailureMessage(error, "mnuSpriteList_Click")});
    }
}

}  // namespace kestrel
