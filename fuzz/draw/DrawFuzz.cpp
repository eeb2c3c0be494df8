// Drawing with arbitrary geometry: every sheet and board operation, with rectangles, centres, scales,
// angles, phases and tones taken from the input, must stay inside its surfaces and terminate.
#include "graphics/DuvizaSheet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace lumina;

// Reads values from the input; zero once it is exhausted.
class TInput {
public:
    TInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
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
    // Mostly small values, now and then any 32-bit value.
    int Coordinate() { return Byte() < 32 ? Int() : static_cast<int>(Byte()) - 96; }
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

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TInput in(data, size);
    TDuvizaSheet sheet(in.Byte() % 48, in.Byte() % 48), other(in.Byte() % 16, in.Byte() % 16);
    for (uint8_t& p : sheet.Pixels()) p = in.Byte();
    for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, i, 255 - i, i * 7);
    TDuvizaBoard board(1 + in.Byte() % 64, 1 + in.Byte() % 48), second(in.Byte() % 40, in.Byte() % 40);
    int steps = 0;
    while (!in.Empty() && ++steps < 64) {
        sheet.Transparent = in.Byte() & 1;
        sheet.Opacity = in.Coordinate();
        board.Brightness = in.Coordinate();
        const TRect r = in.Rect();
        const int x = in.Coordinate(), y = in.Coordinate();
        switch (in.Byte() % 16) {
        case 0: board.Draw(x, y, sheet, r); break;
        case 1: board.StretchDraw(in.Rect(), sheet, r); break;
        case 2: board.DrawZoom(x, y, sheet, r, in.Coordinate(), in.Coordinate(), in.Real()); break;
        case 3: board.DrawRotate(x, y, sheet, r, in.Coordinate(), in.Coordinate(), in.Real(), in.Int()); break;
        case 4:
            board.DrawWave(x, y, sheet, r, in.Coordinate(), in.Coordinate(), in.Real(), in.Int(), in.Coordinate(),
                           in.Coordinate());
            break;
        case 5: board.CopyRect(x, y, r, in.Byte() & 1 ? board : second); break;
        case 6: board.StretchCopy(r, in.Byte() & 1 ? board : second, in.Rect()); break;
        case 7: board.MosaicCopy(second, in.Coordinate(), in.Coordinate() & 0xFFFF); break;
        case 8: board.WaveCopy(second, in.Coordinate()); break;
        case 9: board.BlendCopy(second, board, in.Coordinate()); break;
        case 10: other.Draw(x, y, r, in.Byte() & 1 ? other : sheet); break;
        case 11: sheet.FillRect(r, in.Byte()); break;
        case 12: (void)(sheet.SameRect(r, in.Rect()) + sheet.IsRectEmpty(r) + sheet.IsRectFull(r)); break;
        case 13:
            sheet.ToneA.SetAll(in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), true);
            break;
        case 14: sheet.RotateHue(in.Int()); break;
        default: board.FillRect(r, static_cast<uint32_t>(in.Int())); break;
        }
    }
    return 0;
}
