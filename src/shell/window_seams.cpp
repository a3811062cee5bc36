/*
 * Connects the core's interfaces to the window's widgets: pixels go to the box of their view,
 * messages to the message box backend and file requests to a dialog. Both file methods run the
 * same course: start in the remembered folder, show the dialog, then let Chosen record the folder
 * and convert the path. The boxes, strings and backends are held by reference and must outlive
 * these objects.
 */
#include "shell/window_seams.h"

#include "shell/file_path.h"
#include "shell/remembered_folders.h"

namespace kestrel {
namespace {

// The flags the file dialogs have always been shown with.
constexpr unsigned kOpenFlags = 6148;
constexpr unsigned kSaveFlags = 2048;

std::optional<ChosenFile> Chosen(const QString& path, FolderKind folder, int filter) {
    // An empty path means no file was chosen; the caller gets nullopt and the remembered folder
    // stays as it was.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    RememberFolderOf(folder, path);
    return ChosenFile{ToPath(path), filter};
}

}  // namespace

void WindowViews::DrawPixels(std::span<const std::int32_t> pixels, View view, std::int32_t width,
                             std::int32_t height) {
    switch (view) {
        case View::picViewSprite:
            // The frame view shows the frame at twice its size.
            sprite_.resize(width * 2, height * 2);
            sprite_.DrawPixels(pixels, width, height);
            break;
        case View::picEditTile:
            canvas_.DrawPixels(pixels, width, height);
            break;
        case View::picSelectPalette:
            palette_.DrawPixels(pixels, width, height);
            break;
    }
}

void WindowPrompt::Tell(const Message& message) {
    messages_({owner_, message.icon, QString::fromStdString(message.text), Buttons::Ok});
}

Answer WindowPrompt::Ask(const Message& question, Buttons buttons) {
    // Stays empty for the other button sets; only the one below takes captions from the string
    // table.
    QStringList captions;
    if (buttons == Buttons::ReloadSaveAnywayCancel) {
        captions = {QString::fromStdString(strings_.Text(1304)),
                    QString::fromStdString(strings_.Text(1305))};
    }
    return messages_(
        {owner_, question.icon, QString::fromStdString(question.text), buttons, captions});
}

void WindowPrompt::ClearSpriteView() {
    spriteView_.Clear();
}

std::optional<ChosenFile> WindowFileChooser::ChooseOpen(const FileRequest& request) {
    clsCommonDialog dialog(files_);
    dialog.SetStartFolder(RememberedFolder(request.folder));
    const QString chosen = dialog.ShowOpen(owner_, QString::fromStdString(request.title), QString(),
                                           QString::fromStdString(request.filter), kOpenFlags);
    // The open dialog's filter is not asked for: the result carries 1 whichever was picked.
    return Chosen(chosen, request.folder, 1);
}

std::optional<ChosenFile> WindowFileChooser::ChooseSave(const FileRequest& request) {
    clsCommonDialog dialog(files_);
    dialog.SetStartFolder(RememberedFolder(request.folder));
    const QString chosen =
        dialog.ShowSave(QString::fromStdString(request.filter), owner_,
                        QString::fromStdString(request.suggestedName), kSaveFlags);
    // FilterIndex is read only after ShowSave has returned, from the same dialog object.
    return Chosen(chosen, request.folder, dialog.FilterIndex());
}

}  // namespace kestrel
