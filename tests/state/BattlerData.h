// A small database for battler tests: actors, skills, states and the six items of equipment.
#pragma once

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"

#include <string>

namespace lumina::test {

// Items of the fixture database.
enum : int32_t { kSword = 1, kClaymore = 2, kBuckler = 3, kMail = 4, kDagger = 5, kHelm = 6, kItemCount = 6 };
inline constexpr int32_t kMailState = 10;

// Curves (k + 1) * scale + L for every kind k and level L.
inline void SetLinearCurves(TLcfGrowthItem& g, int scale)
{
    for (int k = 0; k < TLcfGrowthItem::kCurves; ++k)
        for (int level = 1; level <= TLcfGrowthItem::kLevels; ++level)
            g.SetCurveValue(k, level, static_cast<uint16_t>((k + 1) * scale + level));
}

// Three actors (curves (k + 1)·1000 + L, default experience), skills 1..8, ten states (state 10
// persists) and the items Sword, Claymore, Buckler, Mail (grants state 10), Dagger and Helm.
inline void FillBattlerDatabase(TDADIVEZIVTE& db)
{
    db.Actors().SetCount(3);
    for (TLcfPlayerItem& actor : db.Actors()) {
        actor.Name = "Actor" + std::to_string(actor.ID);
        SetLinearCurves(actor, 1000);
    }
    db.Skills().SetCount(8);
    for (TLcfSkillItem& skill : db.Skills()) skill.Name = "Skill" + std::to_string(skill.ID);
    db.States().SetCount(10);
    db.States().ByID(kMailState).Persistence = 1;
    TLcfItem& items = db.Items();
    items.SetCount(kItemCount);
    auto item = [&](int32_t id, const char* name, uint8_t type) -> TLcfItemItem& {
        TLcfItemItem& i = items.ByID(id);
        i.Name = name;
        i.ItemType = type;
        return i;
    };
    item(kSword, "Sword", itWeapon).EquipAttack = 10;
    TLcfItemItem& claymore = item(kClaymore, "Claymore", itWeapon);
    claymore.EquipAttack = 30;
    claymore.TwoHanded = 1;
    item(kBuckler, "Buckler", itShield).EquipDefense = 5;
    TLcfItemItem& mail = item(kMail, "Mail", itArmour);
    mail.EquipDefense = 12;
    mail.StateEffect = 1;
    mail.StateSet.assign(kMailState, 0);
    mail.StateSet[kMailState - 1] = 1;
    TLcfItemItem& dagger = item(kDagger, "Dagger", itWeapon);
    dagger.EquipAttack = 4;
    dagger.EquipAgility = 6;
    item(kHelm, "Helm", itHelmet).EquipDefense = 3;
}

}  // namespace lumina::test
