/*
 * Works the modal import dialog from a timer queued before the menu is triggered, because
 * trigger() does not return until `act` has closed the dialog.
 */
#include "support_import_dialog.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace kestrel::test {

void RunImportDialog(OpenedGame& o, const std::function<void(frmBMPImport&)>& act) {
    bool acted = false;
    QTimer::singleShot(0, o.window.get(), [&] {
        auto* dialog = qobject_cast<frmBMPImport*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        acted = true;
        act(*dialog);
    });
    o.window->mnuImportBitmap.trigger();
    QVERIFY(acted);
}

}  // namespace kestrel::test
