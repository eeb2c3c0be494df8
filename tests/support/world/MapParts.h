// A hero and an event list for tests of the map state: the smallest parts the map state is wired with.
#pragma once

#include "support/world/GridMap.h"
#include "world/LGD_Map.h"

#include <memory>
#include <vector>

namespace lumina::test {

class TTestHero : public TMapHero {
public:
    TLcfgCharacter& Character() override { return Body; }
    void TakeLeaderGraphic() override {}
    void ResetPan() override {}
    int PanOffsetX() const override { return 2304; }
    int PanOffsetY() const override { return 1792; }
    TRouteCharacter Body;
};

// Events of route characters, none with a page.
class TTestEvents : public TMapEventList {
public:
    void Clear() override { List.clear(); }
    void Add(int32_t id) override { List.push_back(std::make_unique<TRouteCharacter>(id)); }
    int Count() const override { return static_cast<int>(List.size()); }
    TLcfgCharacter& At(int index) override { return *List[static_cast<size_t>(index)]; }
    int Trigger(int) const override { return 5; }
    void Start(int, bool) override {}
    bool AnyStartPending() const override { return false; }
    void RefreshAll() override {}
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) const override {}
    std::vector<std::unique_ptr<TRouteCharacter>> List;
};

}  // namespace lumina::test
