#include "shell/shell_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace.
static void RegisterKestrelQrc() {
    Q_INIT_RESOURCE(kestrel);
}

namespace kestrel {
void RegisterShellResources() {
    RegisterKestrelQrc();
}
}  // namespace kestrel
