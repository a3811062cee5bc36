#pragma once
// Import Bitmap through the main window's menu, with the test working the modal dialog.

#include <functional>

#include "shell/frm_bmp_import.h"
#include "support_window.h"

namespace kestrel::test {

// Runs Import Bitmap on the opened game; `act` works the dialog while it is shown modally.
void RunImportDialog(OpenedGame& o, const std::function<void(frmBMPImport&)>& act);

}  // namespace kestrel::test
