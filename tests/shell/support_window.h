#pragma once
// Drives the real main window in tests: scripted answers for the file dialogs and message
// boxes, with a record of what was asked.

#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "shell/frm_kestrel.h"
#include "support_game.h"

namespace kestrel::test {

struct ScriptedUser {
    std::deque<FileDialogAnswer> files;  // next answers of the file dialogs ("" cancels)
    FileDialogBackend unscripted;        // answers once `files` is used up (a real dialog, say)
    std::deque<Answer> answers;          // next answers of the message boxes
    std::deque<QColor> colours;          // next answers of the colour dialog (none left cancels)
    std::vector<FileDialogRequest> fileRequests;
    std::vector<MessageBoxRequest> messages;
    std::vector<ColourDialogRequest> colourRequests;

    ShellBackends Backends();
};

// A window answered by `user`, shown and active.
std::unique_ptr<frmKestrel> ShowWindow(ScriptedUser& user);

// The main window on the window tests' game, with sprite 0, frame 0 opened through Open ROM.
struct OpenedGame {
    WindowGame game;
    ScriptedUser user;
    std::unique_ptr<frmKestrel> window;

    // `answer` replaces the scripted message boxes when given (real ones, say).
    explicit OpenedGame(MessageBoxBackend answer = {});
    // Tile-major pixel p of the frame in the editor.
    std::uint8_t Pixel(int p) const { return window->Session().sprite.Pixels.at(p); }
    // The frame's tile bytes as the ROM file holds them now.
    std::vector<std::uint8_t> FrameBytes(int sprite, int frame) const;
};

}  // namespace kestrel::test
