// Attributes of the database: physical or magical, with a damage rate per rank.
#pragma once

#include "data/Catalog.h"
#include "data/LD_Sets.h"

#include <cstdint>

namespace lumina {

class TLcfAttribItem : public TCatalogItem {
public:
    explicit TLcfAttribItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    // Damage percent of rank 0..4 (A..E); 0 for any other rank.
    int32_t RateOf(int rank) const;

    uint8_t AttribKind = 0;  // 0 physical, 1 magical
    int32_t RateA = 300;
    int32_t RateB = 200;
    int32_t RateC = 100;
    int32_t RateD = 50;
    int32_t RateE = 0;
};

// Attributes share the terrains' lookup message.
inline constexpr char kInvalidAttribute[] = "Topografia invalida.";

class TLcfAttrib : public TCatalogOf<TLcfAttribItem> {
public:
    TLcfAttrib() : TCatalogOf(kInvalidAttribute) {}
};

// The database's attributes (set by the database object, null when none).
extern TLcfAttrib* LcfAttrib;

}  // namespace lumina
