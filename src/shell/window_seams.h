#pragma once
// The main window's side of the core's seams: the three drawn views, the messages and
// questions, and the file dialogs, each a small object the window owns.

#include <QWidget>

#include "display/file_chooser.h"
#include "display/prompt.h"
#include "display/views.h"
#include "rom/string_table.h"
#include "shell/common_dialog.h"
#include "shell/message_box.h"
#include "shell/picture_box.h"

namespace kestrel {

class WindowViews : public ViewSink {
  public:
    WindowViews(PictureBox& sprite, PictureBox& canvas, PictureBox& palette)
        : sprite_(sprite), canvas_(canvas), palette_(palette) {}
    void DrawPixels(std::span<const std::int32_t> pixels, View view, std::int32_t width,
                    std::int32_t height) override;

  private:
    PictureBox& sprite_;
    PictureBox& canvas_;
    PictureBox& palette_;
};

// Message boxes over `owner`; clearing the frame view empties `spriteView`.
class WindowPrompt : public Prompt {
  public:
    WindowPrompt(QWidget* owner, const MessageBoxBackend& messages, const StringTable& strings,
                 PictureBox& spriteView)
        : owner_(owner), messages_(messages), strings_(strings), spriteView_(spriteView) {}
    void Tell(const Message& message) override;
    Answer Ask(const Message& question, Buttons buttons) override;
    void ClearSpriteView() override;

  private:
    QWidget* owner_;
    const MessageBoxBackend& messages_;
    const StringTable& strings_;
    PictureBox& spriteView_;
};

// The file dialogs over `owner`, starting in the folder remembered for the request's kind and
// remembering the folder of the file chosen.
class WindowFileChooser : public FileChooser {
  public:
    WindowFileChooser(QWidget* owner, const FileDialogBackend& files)
        : owner_(owner), files_(files) {}
    std::optional<ChosenFile> ChooseOpen(const FileRequest& request) override;
    std::optional<ChosenFile> ChooseSave(const FileRequest& request) override;

  private:
    QWidget* owner_;
    const FileDialogBackend& files_;
};

}  // namespace kestrel
