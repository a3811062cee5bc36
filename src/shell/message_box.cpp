/*
 * Shows a MessageBoxRequest as a modal QMessageBox and turns the button that closed it into an
 * Answer. The buttons are set up by kind first; after exec() the two captioned buttons are
 * recognised by pointer and the standard ones by their code. Whatever is left over is decided by
 * the kind of request.
 */
#include "shell/message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace kestrel {

MessageBoxBackend QtMessageBoxBackend() {
    return [](const MessageBoxRequest& request) {
        // Any icon other than Critical shows as a warning. The text is copied because replace()
        // changes the string in place; its CR LF pairs become the single line feeds Qt uses.
        QMessageBox box(
            request.icon == Message::Icon::Critical ? QMessageBox::Critical : QMessageBox::Warning,
            QString::fromLatin1(kProgramTitle), QString(request.text).replace("\r\n", "\n"),
            QMessageBox::NoButton, request.owner);
        QPushButton* reload = nullptr;
        QPushButton* saveAnyway = nullptr;
        switch (request.buttons) {
            case Buttons::ReloadSaveAnywayCancel:
                // These two buttons have no standard code, so their pointers are kept for the
                // comparison after exec(). A caption missing from the list gives an empty text,
                // not an out-of-range access.
                reload = box.addButton(request.captions.value(0), QMessageBox::DestructiveRole);
                saveAnyway = box.addButton(request.captions.value(1), QMessageBox::AcceptRole);
                box.addButton(QMessageBox::Cancel);
                // Enter and Escape both land on Cancel, so neither discarding nor overwriting
                // happens by a stray key.
                box.setDefaultButton(QMessageBox::Cancel);
                box.setEscapeButton(QMessageBox::Cancel);
                break;
            case Buttons::Ok:
                box.setStandardButtons(QMessageBox::Ok);
                break;
            case Buttons::YesNo: {
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                // Escape and the close box would count as No, which throws paint away: they
                // answer Cancel through a button that is never shown.
                QPushButton* stay = box.addButton(QMessageBox::Cancel);
                stay->hide();
                box.setEscapeButton(stay);
                break;
            }
            case Buttons::YesNoCancel:
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                // Here Cancel is a visible button, so Escape can simply lead to it.
                box.setEscapeButton(QMessageBox::Cancel);
                break;
        }
        const int chosen = box.exec();
        // `reload` stays null for the other kinds of request. Without the null test, a box closed
        // with no clicked button would compare equal to it and answer Reload.
        if (box.clickedButton() != nullptr && box.clickedButton() == reload) {
            return Answer::Reload;
        }
        if (box.clickedButton() != nullptr && box.clickedButton() == saveAnyway) {
            return Answer::SaveAnyway;
        }
        switch (chosen) {
            case QMessageBox::Yes:
                return Answer::Yes;
            case QMessageBox::No:
                return Answer::No;
            case QMessageBox::Cancel:
                return Answer::Cancel;
            // OK has no case of its own, so pressing it ends up here as well.
            default:
                // Closing a question by its close box keeps everything as it is.
                return request.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
        }
    };
}

}  // namespace kestrel
