// Drawing with arbitrary geometry: every sheet and board operation, with rectangles, centres, scales,
// angles, phases and tones taken from the input, must stay inside its surfaces and terminate.
#include "graphics/DuvizaSheet.h"
#include "support/fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>

using namespace lumina;
using TInput = test::TFuzzInput;

// Each call builds fresh surfaces from the input, so nothing carries over between inputs. The
// order of the reads below fixes how input bytes map to sizes and operations.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TInput in(data, size);
    // Sheet sides run from 0 to 47, and those of the second sheet from 0 to 15, so empty sheets
    // are among the cases.
    TDuvizaSheet sheet(in.Byte() % 48, in.Byte() % 48), other(in.Byte() % 16, in.Byte() % 16);
    for (uint8_t& p : sheet.Pixels()) p = in.Byte();
    // The palette is the same for every input, so only the pixel bytes decide which colours are
    // drawn.
    for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, i, 255 - i, i * 7);
    // The main board is at least 1 by 1, while the second board's sides run from 0 to 39 and may
    // be zero.
    TDuvizaBoard board(1 + in.Byte() % 64, 1 + in.Byte() % 48), second(in.Byte() % 40, in.Byte() % 40);
    int steps = 0;
    // The ++steps < 64 test allows at most 63 operations per input, and the loop ends early once
    // the input is used up.
    while (!in.Empty() && ++steps < 64) {
        sheet.Transparent = in.Byte() & 1;
        sheet.Opacity = in.Coordinate();
        board.Brightness = in.Coordinate();
        // The rectangle and point are read before the selector byte, so the shared operands of
        // every operation sit at the same place in the input.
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
        // A low bit picks the source: either the board itself, which gives overlapping source and
        // target, or the second board.
        case 5: board.CopyRect(x, y, r, in.Byte() & 1 ? board : second); break;
        case 6: board.StretchCopy(r, in.Byte() & 1 ? board : second, in.Rect()); break;
        // The mask keeps only the low 16 bits of the second value.
        case 7: board.MosaicCopy(second, in.Coordinate(), in.Coordinate() & 0xFFFF); break;
        case 8: board.WaveCopy(second, in.Coordinate()); break;
        // The board is both the target and one of the two sources.
        case 9: board.BlendCopy(second, board, in.Coordinate()); break;
        case 10: other.Draw(x, y, r, in.Byte() & 1 ? other : sheet); break;
        case 11: sheet.FillRect(r, in.Byte()); break;
        // The three results are computed and then dropped, so only the calls themselves are
        // exercised.
        case 12: (void)(sheet.SameRect(r, in.Rect()) + sheet.IsRectEmpty(r) + sheet.IsRectFull(r)); break;
        case 13:
            sheet.ToneA.SetAll(in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), true);
            break;
        case 14: sheet.RotateHue(in.Int()); break;
        // Selector 15 lands here, and the colour is the raw input integer reinterpreted as
        // unsigned.
        default: board.FillRect(r, static_cast<uint32_t>(in.Int())); break;
        }
    }
    return 0;
}
