// Fuzz target: the map-file reader, then the map through its layers, events, scripts and routes and
// a write-read cycle.
#include "data/LD_Map.h"
#include "support/data/FuzzReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace lumina;

// Reads every part of a loaded map, traps on any broken invariant, and folds the values into a sum
// so that the reads are kept.
void Exercise(const TLcfMap& map)
{
    unsigned sum = 0;
    for (const TLcfMapLayer* layer : {&map.LowerLayer, &map.UpperLayer}) {
        // The product is taken in size_t, so large sides cannot overflow int before the
        // comparison.
        if (layer->Tiles().size() != static_cast<size_t>(map.Width) * static_cast<size_t>(map.Height)) __builtin_trap();
        // The step max(1, side / 7) samples about eight rows and columns, from -1 to one past the
        // last. For Height 14 the rows are -1, 1, 3 and so on up to 13.
        for (int32_t y = -1; y <= map.Height; y += std::max(1, map.Height / 7))
            for (int32_t x = -1; x <= map.Width; x += std::max(1, map.Width / 7)) {
                const int32_t tile = layer->GetTile(x, y);
                // Reads outside the map may give a negative tile, but every other tile must suit
                // its layer.
                if (tile >= 0 && !(layer == &map.LowerLayer ? IsLowerTile(tile) : IsUpperTile(tile))) __builtin_trap();
                sum += static_cast<unsigned>(tile);
            }
    }
    // The indices -1 and kGeneratorTileCount each lie one step outside the ends of the generator
    // tiles.
    for (int i = -1; i <= kGeneratorTileCount; ++i) sum += map.GeneratorTile(i);
    for (const TLcfEventItem& event : map.MapEvents) {
        // ByID must find this very element, not a copy and not another event with the same ID.
        if (&map.MapEvents.ByID(event.ID) != &event) __builtin_trap();
        for (const TLcfEventPageItem& page : event.Pages) {
            for (int i = 0; i < page.Script.Count(); ++i) {
                const TLcfEventScriptLine line = page.Script[i];
                // Arg(ArgCount()) reads one past the last argument.
                sum += static_cast<unsigned>(line.Code() + line.Indent() + line.Arg(0) + line.Arg(line.ArgCount()) +
                                             static_cast<int32_t>(line.Text().size()));
            }
            for (const TLcfMoveRouteItem& command : page.MoveRoute.Commands)
                sum += static_cast<unsigned>(command.Code + static_cast<int32_t>(command.CharSetName.size()));
        }
    }
    volatile unsigned sink = sum;
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader(
        data, size, [] { return std::make_unique<TLcfMap>(); },
        [](TLcfMap& m, TStream& s) { m.LoadFileFromStream(s); }, [](const TLcfMap& m, TStream& s) { m.SaveFileToStream(s); },
        [](const TLcfMap& m) {
            // With the limit of 1 << 16 tiles, a 256 by 256 map still gets the cycle and a 257 by
            // 256 map does not.
            Exercise(m);
            // Large maps only repeat their layers; the cycle is left to the small ones, which keeps the runs fast.
            return int64_t{m.Width} * m.Height <= (int64_t{1} << 16);
        });
}
