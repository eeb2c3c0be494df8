// Fuzz target: the map-tree reader, then the tree through its lookups and walks and a write-read cycle.
#include "data/LD_MapTree.h"
#include "support/data/FuzzRoundTrip.h"

#include <memory>

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

using namespace lumina;

void Exercise(const TDADIVEZIVT& tree)
{
    unsigned sum = 0;
    for (const TDADIVEZIVTItem& entry : tree) {
        if (&tree.ByID(entry.ID) != &entry) __builtin_trap();
        for (auto mode : {&TDADIVEZIVTItem::MusicMode, &TDADIVEZIVTItem::BackdropMode, &TDADIVEZIVTItem::TeleportMode,
                          &TDADIVEZIVTItem::EscapeMode, &TDADIVEZIVTItem::SaveMode})
            if (const TDADIVEZIVTItem* found = tree.FindInherited(entry.ID, mode)) sum += found->*mode;
        sum += entry.AreaContains(entry.AreaRect[0], entry.AreaRect[1]) ? 1 : 0;
        for (const TLcfEncountItem& encounter : entry.Encounters) sum += static_cast<unsigned>(encounter.TroopID);
    }
    for (int kind = -1; kind <= TLcfMapStartPosition::kKinds; ++kind)
        sum += static_cast<unsigned>(tree.StartPositions.StartMapID(kind) + tree.StartPositions.StartX(kind) +
                                     tree.StartPositions.StartY(kind));
    volatile unsigned sink = sum;
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDADIVEZIVT tree;
    TMemoryStream stream(std::span<const uint8_t>(data, size));
    try {
        tree.LoadTree(stream);
    } catch (const std::runtime_error&) {
        return 0;  // a read error, invalid data or "Mappa invalida."
    }
    Exercise(tree);

    TrapUnlessWritesAgree(
        tree, [] { return std::make_unique<TDADIVEZIVT>(); },
        [](const TDADIVEZIVT& t, TStream& s) { t.SaveTree(s); }, [](TDADIVEZIVT& t, TStream& s) { t.LoadTree(s); });
    return 0;
}
