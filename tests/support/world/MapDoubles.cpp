// The event-list double of the map state's, the hero's and the field's tests.
#include "support/world/MapDoubles.h"

namespace lumina::test {

void TRouteEventList::Clear()
{
    List.clear();
    Triggers.clear();
}

void TRouteEventList::Add(int32_t id)
{
    List.push_back(std::make_unique<TRouteCharacter>(id));
    if (World) List.back()->SetWorld(World);
    Triggers.push_back(5);
}

TRouteCharacter& TRouteEventList::Place(int32_t id, int x, int y, int layer, int trigger)
{
    Add(id);
    TRouteCharacter& e = *List.back();
    e.X = x;
    e.Y = y;
    e.Layer = static_cast<uint8_t>(layer);
    Triggers.back() = trigger;
    return e;
}

}  // namespace lumina::test
