/*
 * Stands in for the person at the window: Backends() turns the queues into dialog callbacks that
 * record each request, then take the next answer from the front. ShowWindow and OpenedGame build
 * windows on those callbacks, and OpenedGame also queues the ROM path before it triggers Open.
 */
#include "support_window.h"

#include <QTest>

namespace kestrel::test {

// The callbacks capture `this`, so the ScriptedUser must stay alive and in place while a window
// can still call them.
ShellBackends ScriptedUser::Backends() {
    ShellBackends backends;
    backends.files = [this](const FileDialogRequest& request) {
        fileRequests.push_back(request);
        if (files.empty()) {
            return unscripted ? unscripted(request) : FileDialogAnswer();
        }
        FileDialogAnswer next = files.front();
        files.pop_front();
        return next;
    };
    backends.messages = [this](const MessageBoxRequest& request) {
        messages.push_back(request);
        if (answers.empty()) {
            // With no answer left, a box with just OK gets Ok and any other gets Cancel, even a
            // Yes/No question.
            return request.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        }
        const Answer next = answers.front();
        answers.pop_front();
        return next;
    };
    backends.colours = [this](const ColourDialogRequest& request) -> std::optional<QColor> {
        colourRequests.push_back(request);
        if (colours.empty()) {
            return std::nullopt;
        }
        const QColor next = colours.front();
        colours.pop_front();
        return next;
    };
    return backends;
}

std::unique_ptr<frmKestrel> ShowWindow(ScriptedUser& user) {
    auto window = std::make_unique<frmKestrel>(StringTable::English(), user.Backends());
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the window did not become active");
    }
    return window;
}

OpenedGame::OpenedGame(MessageBoxBackend answer) {
    ShellBackends backends = user.Backends();
    // The swap must come before the window is built from `backends`. A replaced box is no longer
    // recorded in user.messages.
    if (answer) {
        backends.messages = std::move(answer);
    }
    backends.programFolder = game.Folder();
    window = std::make_unique<frmKestrel>(StringTable::English(), backends);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qWarning("the window was not shown");
    }
    user.files.push_back(QString::fromStdString(game.Rom().string()));
    window->mnuOpen.trigger();
}

// Reads the file afresh, so paint that has not been saved does not show here.
std::vector<std::uint8_t> OpenedGame::FrameBytes(int sprite, int frame) const {
    const std::vector<std::uint8_t> rom = ReadBytes(game.Rom());
    const auto begin = rom.begin() + game.GraphicsOffset(sprite, frame);
    return {begin, begin + game.TileBytes(sprite)};
}

}  // namespace kestrel::test
