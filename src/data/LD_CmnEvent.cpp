// Common events of the database.
#include "data/LD_CmnEvent.h"

namespace lumina {

// Starts null and stays null until the database object assigns it.
TLcfCommonEvent* LcfCommonEvent = nullptr;

void TLcfCommonEventItem::Clear()
{
    TLcfBaseEventPageItem::Clear();
    // Reset after the base Clear, which has already reset the script.
    Trigger = ctCalled;
}

const TCatalogLayout& TLcfCommonEventItem::Layout() const
{
    using T = TLcfCommonEventItem;
    // Chunks 21 and 22 hold the script's byte count and packed block, the pair that map event
    // pages keep in chunks 51 and 52.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::Trigger>(11).SetBlock(),
        Chunk<&T::SwitchCondition>(12).SetBoolean(false),
        Chunk<&T::SwitchID>(13).SetInteger(1),
        CustomChunk<&T::LoadScriptCount, &T::SaveScriptCount>(21),
        CustomChunk<&T::LoadScriptBlock, &T::SaveScriptBlock>(22),
    };
    return layout;
}

}  // namespace lumina
