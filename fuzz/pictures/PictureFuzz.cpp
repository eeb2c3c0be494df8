// Fuzz target of one picture reader (chosen by LUMINA_FUZZ_READER): after a successful read the picture is
// loaded into sheets from several origins and drawn onto a board in every ink.
#include "graphics/DuvizaBmp.h"
#include "graphics/DuvizaPng.h"
#include "graphics/DuvizaXyz.h"
#include "platform/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

using namespace lumina;

// The pixel count the header claims, when it can be seen. Reading pictures of many megapixels costs
// seconds under the sanitizers; the readers' size limits are covered by the unit tests.
uint64_t DeclaredPixels(std::span<const uint8_t> b)
{
    if (b.size() >= 8 && b[0] == 'X' && b[1] == 'Y' && b[2] == 'Z') return uint64_t{GetLe16(b, 4)} * GetLe16(b, 6);
    if (b.size() >= 24 && b[0] == 0x89 && b[12] == 'I' && b[13] == 'H') return uint64_t{GetBe32(b, 16)} * GetBe32(b, 20);
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        if (GetLe32(b, 14) == 12) return uint64_t{GetLe16(b, 18)} * GetLe16(b, 20);
        const auto height = static_cast<int32_t>(GetLe32(b, 22));
        return uint64_t{GetLe32(b, 18)} * (height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height));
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
