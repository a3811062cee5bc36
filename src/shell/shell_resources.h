#pragma once
// The images embedded from resources/kestrel.qrc live in a static library, whose resource
// registration the linker may drop; the window registers them before it uses them.

namespace kestrel {
void RegisterShellResources();
}
