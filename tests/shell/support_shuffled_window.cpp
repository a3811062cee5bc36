/*
 * Writes the shuffled game to a folder, opens it through the menu with a scripted file answer, and
 * lets tests jump to a sprite and frame by typing and clicking Go.
 */
#include "support_shuffled_window.h"

#include <QTest>

namespace kestrel::test {

ShuffledWindow::ShuffledWindow(bool withTable) {
    // Cuts the profile before the window can read it.
    if (!withTable) {
        WriteText(files.profile, game.Profile().substr(0, game.Profile().find("SpritePointers=")));
    }
    ShellBackends backends = user.Backends();
    backends.programFolder = dir.Path();
    window = std::make_unique<frmKestrel>(StringTable::English(), backends);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qWarning("the window was not shown");
    }
    user.files.push_back(QString::fromStdString(files.rom.string()));
    window->mnuOpen.trigger();
}

void ShuffledWindow::Go(const QString& index, const QString& frame) {
    window->txtSpriteFrame.setText(frame);
    window->txtSpriteIndex.setText(index);
    window->cmdGo.click();
}

}  // namespace kestrel::test
