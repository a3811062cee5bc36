#pragma once
// What the file commands need of the window to get a file name: an open or a save dialog with
// a title, its filters and the folder to start in, giving the chosen path or nothing. The window
// shows its file dialogs; tests answer in code.

#include <filesystem>
#include <optional>
#include <string>

namespace kestrel {

// The kinds of file whose folder is remembered between runs: a dialog starts in its kind's
// folder, and the folder of a chosen file becomes the kind's new one.
enum class FolderKind { Rom, Image };

struct FileRequest {
    std::string title;   // open dialogs; empty, and always for save: the system's own
    std::string filter;  // "Bitmaps (*.bmp)|*.bmp|" pairs, the first selected at the start
    FolderKind folder = FolderKind::Image;
    std::string suggestedName;  // save dialogs: the name in the name box
};

struct ChosenFile {
    std::filesystem::path path;
    int filter = 1;  // the request's filter selected when the dialog closed, counted from 1
};

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // Nothing when the user cancelled.
    virtual std::optional<ChosenFile> ChooseOpen(const FileRequest& request) = 0;
    virtual std::optional<ChosenFile> ChooseSave(const FileRequest& request) = 0;
};

}  // namespace kestrel
