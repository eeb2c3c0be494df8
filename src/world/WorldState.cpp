// The world's saved state objects and their save sections.
#include "world/WorldState.h"

namespace lumina {

namespace {
constexpr int kMapStateSection = 111;
}

TLcfgWorldState::TLcfgWorldState() { GameMap = &map_; }

TLcfgWorldState::~TLcfgWorldState()
{
    if (GameMap == &map_) GameMap = nullptr;
}

void TLcfgWorldState::Reset() { map_.Clear(); }

TCatalogBaseItem* TLcfgWorldState::Section(int section)
{
    return section == kMapStateSection ? &map_ : nullptr;
}

}  // namespace lumina
