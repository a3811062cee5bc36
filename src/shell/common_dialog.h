#pragma once
// clsCommonDialog: the program's one way of asking the user for a file name, over Qt's file
// dialogs. The backend is a seam: the window uses Qt's dialogs, tests answer through a script.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace kestrel {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QWidget* owner = nullptr;
    QString title;          // empty: the system's own caption
    QString initialPath;    // folder or file the dialog starts from
    QStringList filters;    // Qt filter list, e.g. "Bitmaps (*.bmp)"
    QString suggestedName;  // save dialogs: the name in the name box
    QString startFolder;    // the folder used last for this kind of file, when nothing else says
    unsigned flags = 0;     // OFN-style flags as the callers pass them
};

// The chosen path, or "" when the user cancelled, and which of the request's filters was
// selected when the dialog closed (0 the first).
struct FileDialogAnswer {
    FileDialogAnswer(QString chosen = {}, int filter = 0)
        : path(std::move(chosen)), filterIndex(filter) {}
    QString path;
    int filterIndex = 0;
};
using FileDialogBackend = std::function<FileDialogAnswer(const FileDialogRequest&)>;

class clsCommonDialog {
  public:
    explicit clsCommonDialog(FileDialogBackend backend);

    QString ShowOpen(QWidget* Form_hWnd, const QString& Title, const QString& InitDir = {},
                     const QString& Filter = QStringLiteral("All Files (*.*)|*.*|"),
                     unsigned Flags = 6148);
    QString ShowSave(const QString& Filter, QWidget* hWnd, const QString& FileName,
                     unsigned Flags = 2048);
    // The last non-empty path ShowOpen returned on this object.
    const QString& FileName() const { return fileName_; }
    // Where the dialogs start when no initial folder or earlier file says otherwise.
    void SetStartFolder(const QString& folder) { startFolder_ = folder; }
    // The filter selected in the last ShowSave, counted from 1 as the request record counts it.
    int FilterIndex() const { return filterIndex_; }

    // "Bitmaps (*.bmp)|*.bmp|" -> {"Bitmaps (*.bmp)"} with the patterns Qt expects.
    static QStringList ConvertFilter(const QString& filter);
    // The backend that shows Qt's real dialogs.
    static FileDialogBackend QtBackend();

  private:
    FileDialogBackend backend_;
    QString fileName_;
    QString startFolder_;
    int filterIndex_ = 1;
};

}  // namespace kestrel
