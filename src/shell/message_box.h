#pragma once
// Message boxes with the program's title "Kestrel", the critical or warning icon and the
// buttons OK, Yes/No or Yes/No/Cancel. The backend is a seam: the window shows Qt's message
// box, tests answer in code.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "display/prompt.h"
#include "rom/message.h"

namespace kestrel {

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    Message::Icon icon = Message::Icon::Critical;
    QString text;
    Buttons buttons = Buttons::Ok;
    // The captions of Reload and Save Anyway, in the window's language; Cancel is Qt's own.
    QStringList captions = {};
};

using MessageBoxBackend = std::function<Answer(const MessageBoxRequest&)>;

// The backend that shows a modal QMessageBox.
MessageBoxBackend QtMessageBoxBackend();

inline constexpr const char* kProgramTitle = "Kestrel";

}  // namespace kestrel
