// For fuzz targets: what was read is written, read back into a fresh object and written again; the
// two writes must agree.
#pragma once

#include "data/StreamUtils.h"

#include <algorithm>

namespace lumina {

// `make` gives a fresh object (a pointer), `save(object, stream)` writes one, `load(object, stream)`
// reads one. Traps when the second write differs from the first.
template <class T, class Make, class Save, class Load>
void TrapUnlessWritesAgree(const T& loaded, Make make, Save save, Load load)
{
    TMemoryStream first;
    save(loaded, first);
    first.Seek(0);
    auto again = make();
    load(*again, first);
    TMemoryStream second;
    save(*again, second);
    if (!std::ranges::equal(first.Bytes(), second.Bytes())) __builtin_trap();
}

}  // namespace lumina
