#include "shell/text_box.h"

#include <QKeyEvent>

namespace kestrel {

int CharacterCode(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace) {
        return 8;
    }
    // Platforms differ in the text they give control keys; the letter decides.
    if (event.modifiers() & Qt::ControlModifier) {
        const int key = event.key();
        return key >= Qt::Key_A && key <= Qt::Key_Z ? key - Qt::Key_A + 1 : 0;
    }
    const QString text = event.text();
    if (text.isEmpty() || text.at(0).unicode() < 32 || event.key() == Qt::Key_Delete) {
        return 0;
    }
    return text.at(0).unicode();
}

TextBox::TextBox(QWidget* parent, int maxLength) : QLineEdit(parent) {
    setMaxLength(maxLength);
    connect(this, &QLineEdit::textChanged, this, &TextBox::Change);
}

bool TextBox::event(QEvent* event) {
    // The menu's Undo and Redo shortcuts act on the sprite, not on the field's own text.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    // Ctrl+A is no character of the field: it selects the text to type over.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    const int code = CharacterCode(*event);
    if (code != 0 && passes_ && !passes_(code)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace kestrel
