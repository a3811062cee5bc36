#pragma once
// The English string table, the one the tests compare messages against.

#include "rom/string_table.h"

namespace kestrel::test {

inline const StringTable& En() {
    return StringTable::English();
}

}  // namespace kestrel::test
