// Fuzz target: the map-tree reader, then the tree through its lookups and walks and a write-read cycle.
#include "data/LD_MapTree.h"
#include "support/data/FuzzReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace lumina;

// Walks every entry of a loaded tree, traps when a lookup disagrees with the walk, and sums the
// results so that they are kept.
void Exercise(const TDADIVEZIVT& tree)
{
    unsigned sum = 0;
    for (const TDADIVEZIVTItem& entry : tree) {
        if (&tree.ByID(entry.ID) != &entry) __builtin_trap();
        // Each pointer to member names one setting. FindInherited may return null, and
        // found->*mode reads that setting from whichever entry it returns.
        for (auto mode : {&TDADIVEZIVTItem::MusicMode, &TDADIVEZIVTItem::BackdropMode, &TDADIVEZIVTItem::TeleportMode,
                          &TDADIVEZIVTItem::EscapeMode, &TDADIVEZIVTItem::SaveMode})
            if (const TDADIVEZIVTItem* found = tree.FindInherited(entry.ID, mode)) sum += found->*mode;
        // Asks whether the area holds the point given by its own first two AreaRect values.
        sum += entry.AreaContains(entry.AreaRect[0], entry.AreaRect[1]) ? 1 : 0;
        for (const TLcfEncountItem& encounter : entry.Encounters) sum += static_cast<unsigned>(encounter.TroopID);
    }
    // The kinds -1 and kKinds lie just outside the valid range, one on each side.
    for (int kind = -1; kind <= TLcfMapStartPosition::kKinds; ++kind)
        sum += static_cast<unsigned>(tree.StartPositions.StartMapID(kind) + tree.StartPositions.StartX(kind) +
                                     tree.StartPositions.StartY(kind));
    volatile unsigned sink = sum;
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzReader(
        data, size, [] { return std::make_unique<TDADIVEZIVT>(); }, [](TDADIVEZIVT& t, TStream& s) { t.LoadTree(s); },
        [](const TDADIVEZIVT& t, TStream& s) { t.SaveTree(s); },
        [](const TDADIVEZIVT& t) {
            Exercise(t);
            // Unlike maps, every tree that loads goes through the write-read cycle.
            return true;
        });
}
