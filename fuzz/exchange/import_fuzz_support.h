// What every import target does after the reader ran: walk the list the
// way a caller does, then give it back.
#pragma once
#include <cstdint>

#include "base/log.h"
#include "exchange/import_list.h"

namespace kvd::dxf::fuzz {

inline void QuietLog() {
    static bool once = [] {
        kvd::Log().enabled = false;
        return true;
    }();
    (void)once;
}

inline void WalkAndDispose() {
    volatile std::uint32_t sum = 0;
    for (const TTempElement* e = ImportListHead; e; e = e->Next) sum = sum + e->Kind + e->X.bytes[5];
    DisposeImportList();
}

}  // namespace kvd::dxf::fuzz
