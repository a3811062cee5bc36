#pragma once
// The frame behind the document's operations, for tests that set it up or disturb it the way
// another program or a broken ROM would.

#include "display/sprite_document.h"

namespace kestrel {

struct DocumentAccess {
    static RomSession& Session(SpriteDocument& document) { return document.session_; }
};

}  // namespace kestrel
