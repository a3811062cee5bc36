#pragma once
// The main window on a game whose pointer table numbers its sprites differently from their
// slots (ShuffledGameIds), opened through Open ROM.

#include <QString>
#include <memory>

#include "support/fixture.h"
#include "support/synthetic_game.h"
#include "support_window.h"

namespace kestrel::test {

struct ShuffledWindow {
    TempDir dir;
    SyntheticGame game = ShuffledGameIds();
    SyntheticGame::Files files = game.WriteTo(dir);
    ScriptedUser user;
    std::unique_ptr<frmKestrel> window;

    // Without the table the profile names no game IDs.
    explicit ShuffledWindow(bool withTable = true);
    void Go(const QString& index, const QString& frame);
};

}  // namespace kestrel::test
