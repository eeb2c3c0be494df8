// The world's saved state objects and their save sections.
#include "world/WorldState.h"

namespace lumina {

namespace {
constexpr int kMapStateSection = 111;
constexpr int kCommonEventSection = 114;
}  // namespace

TLcfgWorldState::TLcfgWorldState()
{
    GameMap = &map_;
    events_.SetWorld(&map_);
    map_.SetEventList(&eventList_);
    map_.CommonEventAutoStart = [this] { return commonEvents_.FirstAutoStart() != nullptr; };
}

TLcfgWorldState::~TLcfgWorldState()
{
    map_.SetEventList(nullptr);
    map_.CommonEventAutoStart = nullptr;
    if (GameMap == &map_) GameMap = nullptr;
}

void TLcfgWorldState::Reset()
{
    map_.Clear();
    commonEvents_.Reset();
}

TCatalogObject* TLcfgWorldState::Section(int section)
{
    if (section == kMapStateSection) return &map_;
    if (section == kCommonEventSection) return &commonEvents_;
    return nullptr;
}

void TLcfgWorldState::SetRunnerFactory(const TScriptRunnerFactory& factory)
{
    events_.SetRunnerFactory(factory);
    commonEvents_.SetRunnerFactory(factory);
}

}  // namespace lumina
