#pragma once
// What the editor commands need of the window to talk to the user: a message with an OK
// button, a question with Yes/No, Yes/No/Cancel or Reload/Save Anyway/Cancel, and clearing the
// frame view before a step loads another sprite. The window implements it with message boxes;
// tests answer in code.

#include "rom/message.h"

namespace kestrel {

enum class Buttons { Ok, YesNo, YesNoCancel, ReloadSaveAnywayCancel };
enum class Answer { Ok, Yes, No, Cancel, Reload, SaveAnyway };

class Prompt {
  public:
    virtual ~Prompt() = default;
    virtual void Tell(const Message& message) = 0;
    virtual Answer Ask(const Message& question, Buttons buttons) = 0;
    virtual void ClearSpriteView() = 0;
};

}  // namespace kestrel
