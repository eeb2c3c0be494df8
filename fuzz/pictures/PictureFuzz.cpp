// Fuzz target of one picture reader (chosen by LUMINA_FUZZ_READER): after a successful read the picture is
// loaded into sheets from several origins and drawn onto a board in every ink.
#include "graphics/DuvizaBmp.h"
#include "graphics/DuvizaPng.h"
#include "graphics/DuvizaXyz.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

using namespace lumina;

uint32_t Le(std::span<const uint8_t> b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
    return v;
}

uint32_t Be32(std::span<const uint8_t> b, size_t at) { return __builtin_bswap32(Le(b, at, 4)); }

// The pixel count the header claims, when it can be seen. Reading pictures of many megapixels costs
// seconds under the sanitizers; the readers' size limits are covered by the unit tests.
uint64_t DeclaredPixels(std::span<const uint8_t> b)
{
    if (b.size() >= 8 && b[0] == 'X' && b[1] == 'Y' && b[2] == 'Z') return uint64_t{Le(b, 4, 2)} * Le(b, 6, 2);
    if (b.size() >= 24 && b[0] == 0x89 && b[12] == 'I' && b[13] == 'H') return uint64_t{Be32(b, 16)} * Be32(b, 20);
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        if (Le(b, 14, 4) == 12) return uint64_t{Le(b, 18, 2)} * Le(b, 20, 2);
        const auto height = static_cast<int32_t>(Le(b, 22, 4));
        return uint64_t{Le(b, 18, 4)} * (height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height));
    }
    return 0;
}

constexpr uint64_t kFuzzedPixels = uint64_t{1} << 20;

void Exercise(const TBitmap& bitmap, uint8_t choice)
{
    TDuvizaSheet sheet;
    sheet.AutoSize = (choice & 1) != 0;
    if (!sheet.AutoSize) sheet.SetSize(1 + choice % 37, 1 + choice % 23);
    const int x = (choice >> 1) % 5 - 1, y = (choice >> 3) % 5 - 1;
    try {
        sheet.LoadFromBitmap(bitmap, x, y);
    } catch (const EImageError&) {
        if (bitmap.BitsPerPixel() == 8) __builtin_trap();  // only other depths are refused
        return;
    }
    TDuvizaBoard board(64, 48);
    for (int ink = 0; ink < 4; ++ink) {
        sheet.Transparent = (ink & 1) != 0;
        sheet.Opacity = ink & 2 ? 128 : 255;
        board.Draw(-3, -2, sheet, sheet.BoundsRect());
        board.StretchDraw(TRect{5, 5, 40, 30}, sheet, sheet.BoundsRect());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    if (DeclaredPixels(bytes) > kFuzzedPixels) return 0;
    TBitmap bitmap;
    try {
        LUMINA_FUZZ_READER(bitmap, bytes);
    } catch (const EImageError&) {
        return 0;
    }
    if (bitmap.Empty()) return 0;
    Exercise(bitmap, size ? data[size / 2] : 0);
    return 0;
}
