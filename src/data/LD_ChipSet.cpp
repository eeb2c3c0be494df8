// Tile groups and the tile-set record.
#include "data/LD_ChipSet.h"

#include <algorithm>

namespace lumina {

// Starts null, so nothing may read tile sets through it until it has been assigned.
TLcfChipSet* LcfChipSet = nullptr;

namespace {

constexpr uint16_t kInitialTerrain = 1;
// 15 is tfDown + tfLeft + tfRight + tfUp (1 + 2 + 4 + 8), so a cleared group is passable in all
// four directions.
constexpr uint8_t kInitialFlags = 15;
// 31 is those four bits plus tfAbove (16).
constexpr uint8_t kInitialUpperChip0 = 31;  // passable and drawn above characters

// Returns the entry at index, or 0 for a negative index or one at or past N. The sign is checked
// before the cast so a negative index cannot wrap to a huge size_t. For example, the -1 that
// TileGroup gives for a negative ID reads as 0.
template <size_t N, class E>
int EntryOf(const std::array<E, N>& entries, int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? entries[static_cast<size_t>(index)] : 0;
}

// A block chunk is read only when its length is exactly the block's.
template <class A>
void LoadBlock(TStream& stream, int32_t length, A& block)
{
    // sizeof block is the whole array, for example 162 × 2 bytes for Terrain. A chunk of any other
    // length reads nothing here, and the block keeps its current values.
    if (length == static_cast<int32_t>(sizeof block)) stream.ReadBuffer(block.data(), sizeof block);
}

template <class A>
bool SaveBlock(TStream& body, const A& block, bool differs)
{
    // A false return means nothing went into body.
    if (!differs) return false;
    body.Write(block.data(), sizeof block);
    return true;
}

}  // namespace

int TileGroup(int tileId)
{
    if (tileId < 0) return -1;
    // For example, 1500 gives group 1, because each water group spans 1000 IDs.
    if (tileId < kAnimatedTile) return tileId / 1000;
    // For example, 3050 gives (50 / 50) + 3 = 4.
    if (tileId < kAutoTile) return (tileId - kAnimatedTile) / 50 + 3;
    // For example, 4050 gives 1 + 6 = 7, and 4550 gives 11 + 6 = 17.
    if (tileId < kLowerChipTile) return (tileId - kAutoTile) / 50 + 6;
    // Chips map one to one from 18, so 5000 gives 18 and 5143 gives 161.
    return tileId - 4982;
}

// Reverses TileGroup's ranges: 1 gives 1000, 3 gives 3000, 6 gives 4000, 17 gives 4550 and 18
// gives 5000.
int GroupBaseTile(int group)
{
    if (group <= 2) return group * 1000;
    if (group <= 5) return group * 50 + 2850;
    if (group <= 17) return group * 50 + 3700;
    return group + 4982;
}

// For example, 10005 gives 5. An ID below 10000 gives 0, and 10200 gives 143.
int UpperTileIndex(int tileId) { return std::clamp(tileId - kUpperChipTile, 0, kUpperChips - 1); }

void TLcfChipSetItem::Clear()
{
    TCatalogBaseItem::Clear();
    Terrain.fill(kInitialTerrain);
    LowerFlags.fill(kInitialFlags);
    UpperFlags.fill(kInitialFlags);
    // Set after the fill, which would otherwise overwrite it with 15.
    UpperFlags[0] = kInitialUpperChip0;
}

const TCatalogLayout& TLcfChipSetItem::Layout() const
{
    using T = TLcfChipSetItem;
    // Built once and shared by every tile-set item. Chunks 3 to 5 hold the three raw blocks, and
    // 11 and 12 hold the water settings.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::GraphicName>(2).SetString(true),
        CustomChunk<&T::LoadTerrain, &T::SaveTerrain>(3),
        CustomChunk<&T::LoadLowerFlags, &T::SaveLowerFlags>(4),
        CustomChunk<&T::LoadUpperFlags, &T::SaveUpperFlags>(5),
        Chunk<&T::WaterAnimType>(11).SetInteger(0),
        Chunk<&T::AnimSpeed>(12).SetInteger(0),
    };
    return layout;
}

int TLcfChipSetItem::GroupTerrain(int group) const { return EntryOf(Terrain, group); }
int TLcfChipSetItem::GroupLowerFlags(int group) const { return EntryOf(LowerFlags, group); }
int TLcfChipSetItem::ChipUpperFlags(int index) const { return EntryOf(UpperFlags, index); }

void TLcfChipSetItem::LoadTerrain(TStream& stream, int32_t length) { LoadBlock(stream, length, Terrain); }

bool TLcfChipSetItem::SaveTerrain(TStream& body) const
{
    // The block is written only when at least one group's terrain is not 1.
    return SaveBlock(body, Terrain, std::any_of(Terrain.begin(), Terrain.end(), [](uint16_t t) { return t != kInitialTerrain; }));
}

void TLcfChipSetItem::LoadLowerFlags(TStream& stream, int32_t length) { LoadBlock(stream, length, LowerFlags); }

bool TLcfChipSetItem::SaveLowerFlags(TStream& body) const
{
    return SaveBlock(body, LowerFlags,
                     std::any_of(LowerFlags.begin(), LowerFlags.end(), [](uint8_t f) { return f != kInitialFlags; }));
}

void TLcfChipSetItem::LoadUpperFlags(TStream& stream, int32_t length) { LoadBlock(stream, length, UpperFlags); }

bool TLcfChipSetItem::SaveUpperFlags(TStream& body) const
{
    // Entry 0 is not compared: its initial value differs from the others'.
    return SaveBlock(body, UpperFlags,
                     std::any_of(UpperFlags.begin() + 1, UpperFlags.end(), [](uint8_t f) { return f != kInitialFlags; }));
}

}  // namespace lumina
