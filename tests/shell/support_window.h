#pragma once
// Drives the real main window in tests: scripted answers for the file dialogs and message
// boxes, with a record of what was asked.

#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "shell/frm_kestrel.h"

namespace kestrel::test {

struct ScriptedUser {
    std::deque<QString> files;   // next answers of the file dialogs ("" cancels)
    std::deque<Answer> answers;  // next answers of the message boxes
    std::vector<FileDialogRequest> fileRequests;
    std::vector<MessageBoxRequest> messages;

    ShellBackends Backends();
};

// A window answered by `user`, shown and active.
std::unique_ptr<frmKestrel> ShowWindow(ScriptedUser& user);

}  // namespace kestrel::test
