// Helpers of the data tests: byte strings from hex text and joined, and a record stream with its chunks reordered.
#pragma once

#include "data/Catalog.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

// "01 8F ff" → {0x01, 0x8F, 0xFF}; spaces are ignored.
std::vector<uint8_t> Hex(std::string_view text);

// The bytes of `a` followed by those of `b`.
inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The message of the EReadError that `load` raises; "loaded" when it raises none.
template <class F>
std::string ReadErrorOf(F&& load)
{
    try {
        load();
        return "loaded";
    } catch (const EReadError& e) {
        return e.what();
    }
}

// The same record stream with its top-level chunks in descending id order.
std::vector<uint8_t> ReverseChunks(const std::vector<uint8_t>& record);

// The ids of a record stream's top-level chunks, in stream order.
std::vector<int32_t> ChunkIds(const std::vector<uint8_t>& record);

// Loads `bytes` into `object` through a memory stream.
void LoadBytes(TCatalogObject& object, const std::vector<uint8_t>& bytes);

// A record or list written, read back into a fresh object of its class and written again gives the
// same bytes.
template <class T>
std::vector<uint8_t> RoundTrip(const T& original)
{
    const std::vector<uint8_t> first = original.SaveToBytes();
    T copy;
    LoadBytes(copy, first);
    return copy.SaveToBytes();
}

}  // namespace lumina
