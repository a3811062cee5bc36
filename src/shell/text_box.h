#pragma once
// A text box with a maximum length, a KeyPress filter that sees the character code of each
// typed key (8 Backspace, 3 Ctrl+C, 22 Ctrl+V, 24 Ctrl+X, otherwise the character) and drops
// the key when the filter says so, and a Change signal after every change of the text, also
// one made by the program.

#include <QLineEdit>
#include <functional>

namespace kestrel {

class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    TextBox(QWidget* parent, int maxLength);

    // Keys that produce no character (arrows, Delete, Home, End) never reach the filter.
    void SetKeyFilter(std::function<bool(int code)> passes) { passes_ = std::move(passes); }

  signals:
    void Change();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<bool(int)> passes_;
};

// The character code a key press stands for, 0 when it produces no character.
int CharacterCode(const QKeyEvent& event);

}  // namespace kestrel
