// Classes of the database.
#include "data/LD_Job.h"

namespace lumina {

TLcfJob* LcfJob = nullptr;

void TLcfJobItem::Clear()
{
    TLcfGrowthItem::Clear();
    // A class's seventh battle command starts at 0, unlike an actor's.
    ClearGrowth(kUsedBattleCommands);
}

const TCatalogLayout& TLcfJobItem::Layout() const
{
    using T = TLcfJobItem;
    static const TCatalogLayout layout(Joined(
        {
            Chunk<&T::Name>(1).SetString(true),
            Chunk<&T::Reserved2>(2).SetString(true),
        },
        GrowthChunks<T>()));
    return layout;
}

}  // namespace lumina
