// Doubles of what the map state is wired to: a hero with fixed pan offsets, and an event list of
// characters that run their forced routes, each with a page trigger (5: no page), recording the starts.
#pragma once

#include "support/world/GridMap.h"
#include "world/LGD_Map.h"

#include <memory>
#include <utility>
#include <vector>

namespace lumina::test {

using TRouteHero = TTestHero;

// Map events as the hero sees them: route characters with a page trigger each (5: no page).
class TRouteEventList : public TMapEventList {
public:
    void Clear() override;
    void Add(int32_t id) override;
    int Count() const override { return static_cast<int>(List.size()); }
    TLcfgCharacter& At(int index) override { return *List[static_cast<size_t>(index)]; }
    int Trigger(int index) const override { return Triggers[static_cast<size_t>(index)]; }
    void Start(int index, bool byAction) override { Started.push_back({List[static_cast<size_t>(index)]->ID, byAction}); }
    bool AnyStartPending() const override { return Pending; }
    void RefreshAll() override {}
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) const override {}

    // A new event at (x, y) on `layer` whose page has `trigger`.
    TRouteCharacter& Place(int32_t id, int x, int y, int layer, int trigger);

    std::vector<std::unique_ptr<TRouteCharacter>> List;
    std::vector<int> Triggers;
    // (event ID, by action) of every start.
    std::vector<std::pair<int, bool>> Started;
    bool Pending = false;
    // The map new events move on.
    TMapWorld* World = nullptr;
};

}  // namespace lumina::test
