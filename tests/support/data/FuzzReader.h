// For the fuzz targets of the data readers: one input read, exercised, and written back twice.
#pragma once

#include "data/StreamUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace lumina {

// `make` gives a fresh object (a pointer), `save(object, stream)` writes one, `load(object, stream)`
// reads one. The object is written, read back into a fresh one and written again; traps when the
// second write differs from the first.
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

// Reads `data` into a fresh object; an input refused with a message (a runtime error) ends there.
// What loads is exercised, and when `exercise` returns true it must also write back unchanged.
template <class Make, class Load, class Save, class Exercise>
int FuzzReader(const uint8_t* data, size_t size, Make make, Load load, Save save, Exercise exercise)
{
    auto object = make();
    TMemoryStream stream(std::span<const uint8_t>(data, size));
    try {
        load(*object, stream);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (exercise(*object)) TrapUnlessWritesAgree(*object, make, save, load);
    return 0;
}

}  // namespace lumina
