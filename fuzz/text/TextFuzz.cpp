// Game text and window geometry from the input: text of any bytes drawn anywhere in any colour, window
// pieces, board pictures and windows laid out, moved, scrolled and closed, must stay inside their
// surfaces and terminate.
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "support/fuzz/FuzzInput.h"
#include "support/system/SystemGraphicBuilder.h"
#include "windows/GameWindows.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace lumina;

using TInput = test::TFuzzInput;

// A list whose items mix extra glyphs and double-byte characters, some drawn at once.
class TFuzzWindow : public TLcfWindow {
public:
    // Draws each item at the place the window gives, with text built from the item's index alone.
    void DrawItem(int x, int y, int index) override
    {
        // The text is four bytes: '$', a letter picked by index % 26, byte 0x82, and 0x40 + index
        // % 180. Index 27 gives 'B' and 0x5B.
        const char text[] = {'$', static_cast<char>('A' + index % 26), '\x82', static_cast<char>(0x40 + index % 180)};
        // The boolean passed is true for even indices, so alternating items take each path.
        DrawText(x, y, index % 2 == 0, index, std::string_view(text, sizeof text));
    }
};

// Keeps one filled graphic per code page for the whole process: index 1 holds code page 1252, and
// index 0 holds any other.
TLcfSystemGraphic& Graphic(int codePage)
{
    static std::unique_ptr<TLcfSystemGraphic> graphics[2];
    auto& g = graphics[codePage == 1252];
    // The graphic is built and filled only on first use, so later inputs reuse the same object
    // along with whatever earlier inputs changed in it.
    if (!g) {
        g = std::make_unique<TLcfSystemGraphic>(SharedFont(codePage));
        FillSystemGraphic(*g);
    }
    return *g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TInput in(data, size);
    TLcfSystemGraphic& graphic = Graphic(in.Byte() & 1 ? 1252 : 932);
    graphic.TiledBackground = in.Byte() & 1;
    // This write lands in the cached graphic and stays there for later inputs until it is
    // overwritten.
    graphic.SystemSheet.ScanLine(32)[16] = in.Byte();  // the shadow index
    // Sheet sides may be zero, while the board is at least 1 by 1.
    TDuvizaSheet sheet(in.Byte() % 80, in.Byte() % 40);
    TDuvizaBoard board(1 + in.Byte() % 64, 1 + in.Byte() % 48);
    TMultiInput input;
    SystemGraphic = &graphic;
    MultiInput = &input;
    TFuzzWindow window;
    // The byte is read as signed, so column counts from -128 to 127 reach the window.
    window.Columns = static_cast<int8_t>(in.Byte());

    int steps = 0;
    // At most 47 operations run per input.
    while (!in.Empty() && ++steps < 48) {
        switch (in.Byte() % 12) {
        case 0: {
            const std::vector<char> text = in.Bytes(64);
            graphic.DrawText(sheet, in.Coordinate(), in.Coordinate(), std::string_view(text.data(), text.size()),
                             in.Coordinate());
            break;
        }
        case 1: graphic.DrawWindow(sheet, in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()); break;
        case 2: graphic.DrawCursor(sheet, TRect{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()}, in.Coordinate()); break;
        case 3: graphic.DrawTimer(board, in.Coordinate(), in.Coordinate(), in.Int()); break;
        case 4: graphic.DrawGauge(board, in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()); break;
        case 5: graphic.DrawGaugeBack(board, in.Coordinate(), in.Coordinate(), in.Coordinate()); break;
        case 6:
            graphic.DrawNumber(board, in.Coordinate(), in.Coordinate(), in.Int());
            graphic.DrawIcon(board, in.Coordinate(), in.Coordinate(), in.Int());
            graphic.DrawIndicator(board, in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate());
            graphic.DrawAirshipShadow(board, in.Coordinate(), in.Coordinate(), in.Int());
            break;
        case 7:
            // The byte arithmetic is done in int, so width runs from -8 to 191 and height from -8
            // to 151.
            window.SetUp(in.Coordinate(), in.Coordinate(), in.Byte() % 200 - 8, in.Byte() % 160 - 8, in.Byte() & 1);
            window.ItemCount = in.Coordinate() % 500;
            window.Refresh();
            break;
        case 8: window.SetCursor(in.Coordinate()); break;
        case 9: window.SetCursorActive(in.Byte() & 1); break;
        case 10:
            input.Repeated = in.Byte();
            // Runs byte % 8 + 1 updates, so a byte of 10 gives 3.
            for (int frames = in.Byte() % 8; frames >= 0; --frames) window.Update();
            window.Draw(board);
            break;
        case 11:
            if (in.Byte() & 1) window.Close();
            else window.Hide();
            break;
        }
    }
    // input is a local, so MultiInput would point to a dead object after return. Both globals are
    // cleared before leaving.
    SystemGraphic = nullptr;
    MultiInput = nullptr;
    return 0;
}
