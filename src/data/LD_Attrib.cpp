// Attributes of the database.
#include "data/LD_Attrib.h"

namespace lumina {

TLcfAttrib* LcfAttrib = nullptr;

const TCatalogLayout& TLcfAttribItem::Layout() const
{
    using T = TLcfAttribItem;
    // Chunk 2 holds the kind, and chunks 11–15 hold the rates for ranks A..E, with defaults 300,
    // 200, 100, 50 and 0.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::AttribKind>(2).SetBlock(),
        Chunk<&T::RateA>(11).SetInteger(300),
        Chunk<&T::RateB>(12).SetInteger(200),
        Chunk<&T::RateC>(13).SetInteger(100),
        Chunk<&T::RateD>(14).SetInteger(50),
        Chunk<&T::RateE>(15).SetInteger(0),
    };
    return layout;
}

// Passes the five rates to RankRate in A..E order, so rank 0 yields RateA (300 by default) and
// rank 4 yields RateE.
int32_t TLcfAttribItem::RateOf(int rank) const { return RankRate(rank, RateA, RateB, RateC, RateD, RateE); }

}  // namespace lumina
