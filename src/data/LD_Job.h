// Classes of the database: growth, experience, skills, ranks and battle commands that replace the
// actor's own when an actor has the class.
#pragma once

#include "data/LD_Player.h"

namespace lumina {

class TLcfJobItem : public TLcfGrowthItem {
public:
    explicit TLcfJobItem(int32_t id = 0) : TLcfGrowthItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    std::string Reserved2;
};

inline constexpr char kInvalidClass[] = "Professione invalida.";

class TLcfJob : public TCatalogOf<TLcfJobItem> {
public:
    TLcfJob() : TCatalogOf(kInvalidClass) {}
};

// The database's classes (set by the database object, null when none).
extern TLcfJob* LcfJob;

}  // namespace lumina
