// Values drawn from a fuzzer's input: bytes, integers, coordinates, reals, rectangles and byte strings,
// all zero once the input is used up.
#pragma once

#include "platform/Geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lumina::test {

class TFuzzInput {
public:
    TFuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int Int()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
        int result;
        std::memcpy(&result, &v, sizeof result);
        return result;
    }
    // Mostly small values; when the selector byte is below `anyBelow`, any 32-bit value.
    int Coordinate(int anyBelow = 32) { return Byte() < anyBelow ? Int() : static_cast<int>(Byte()) - 96; }
    double Real()
    {
        if (Byte() < 200) return (static_cast<int>(Byte()) - 64) / 16.0;
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
        double d;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    TRect Rect() { return TRect{Coordinate(), Coordinate(), Coordinate(), Coordinate()}; }
    // Up to `most` bytes of the input, in a buffer of exactly their number (so that reading past the end
    // is caught).
    std::vector<char> Bytes(size_t most)
    {
        const size_t n = std::min<size_t>(Byte() % (most + 1), size_ - std::min(pos_, size_));
        std::vector<char> bytes(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return bytes;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace lumina::test
