// The grid map of the character tests.
#include "support/world/GridMap.h"

namespace lumina::test {

// Both layers are sized width × height with size_t multiplication, all lower chip 0 and upper chip
// 0.
TGridMap::TGridMap(int width, int height, bool wrapsH, bool wrapsV)
    : width_(width),
      height_(height),
      wrapsH_(wrapsH),
      wrapsV_(wrapsV),
      lower_(static_cast<size_t>(width) * static_cast<size_t>(height), kLowerChipTile),
      upper_(static_cast<size_t>(width) * static_cast<size_t>(height), kUpperChipTile)
{
}

int TGridMap::LowerChip(int index, int flags)
{
    // Lower flags are indexed by the tile's group, not by index; at throws if that slot does not
    // exist.
    ChipSet.LowerFlags.at(static_cast<size_t>(TileGroup(kLowerChipTile + index))) = static_cast<uint8_t>(flags);
    return kLowerChipTile + index;
}

int TGridMap::UpperChip(int index, int flags)
{
    // Upper flags are indexed by the chip index itself.
    ChipSet.UpperFlags.at(static_cast<size_t>(index)) = static_cast<uint8_t>(flags);
    return kUpperChipTile + index;
}

// No wrapping here, and at rejects only positions past the end of the whole vector.
void TGridMap::SetLower(int x, int y, int tileId) { lower_.at(static_cast<size_t>(y * width_ + x)) = tileId; }
void TGridMap::SetUpper(int x, int y, int tileId) { upper_.at(static_cast<size_t>(y * width_ + x)) = tileId; }

int TGridMap::LowerAt(int x, int y) const
{
    // Wrapping comes first, so on a wrapping map an outside coordinate maps back in; only
    // positions still outside give -1.
    x = WrapX(x);
    y = WrapY(y);
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return lower_[static_cast<size_t>(y * width_ + x)];
}

int TGridMap::UpperAt(int x, int y) const
{
    x = WrapX(x);
    y = WrapY(y);
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return upper_[static_cast<size_t>(y * width_ + x)];
}

int TGridMap::TileEventAt(int x, int y, int excludedId) const
{
    int sprite = 0;
    // There is no break, so a later match overwrites an earlier one and the last character in list
    // order wins.
    for (const TLcfgCharacter* c : Characters)
        if (c->ID > 0 && !c->Through && c->X == x && c->Y == y && c->Layer == 0 && c->CharSetName.empty() &&
            c->ID != excludedId)
            sprite = c->TileSpriteId();
    return sprite;
}

bool TGridMap::TilePassable(int x, int y, int characterId, int bit)
{
    // Combines the lower tile, the upper tile and any tile event, excluding the asking character
    // so it never blocks itself.
    return TileRulePassable(ChipSet, LowerAt(x, y), UpperAt(x, y), TileEventAt(x, y, characterId), bit);
}

TLcfgCharacter* TGridMap::CharacterAt(int index)
{
    return index >= 0 && index < CharacterCount() ? Characters[static_cast<size_t>(index)] : nullptr;
}

void TGridMap::Add(TLcfgCharacter& character)
{
    // The world is set before the character joins the list.
    character.SetWorld(this);
    Characters.push_back(&character);
}

void TGridMap::RunFrame()
{
    // Two passes, so every flag is cleared before any update runs.
    for (TLcfgCharacter* c : Characters) c->Updated = false;
    for (TLcfgCharacter* c : Characters) c->Update();
}

}  // namespace lumina::test
