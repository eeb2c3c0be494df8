// A small database of actors, classes, items and states for the battler tests, and an inventory.
#pragma once

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "state/LGD_Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lumina::test {

// Items of the fixture database.
enum : int32_t { kSword = 1, kClaymore = 2, kBuckler = 3, kMail = 4, kDagger = 5, kHelm = 6, kItemCount = 6 };
inline constexpr int32_t kMailState = 10;

class TListInventory : public TBattlerInventory {
public:
    int EntryCount() const override { return static_cast<int>(Entries.size()); }
    std::pair<int32_t, int32_t> EntryAt(int index) const override { return Entries[static_cast<size_t>(index)]; }
    void ChangeItemCount(int32_t item, int32_t amount) override
    {
        auto at = std::ranges::find(Entries, item, &std::pair<int32_t, int32_t>::first);
        if (at == Entries.end()) at = Entries.insert(Entries.end(), {item, 0});
        at->second += amount;
        if (at->second <= 0) Entries.erase(at);
    }
    bool ItemUsableInScene(int32_t) const override { return true; }
    int32_t Count(int32_t item) const
    {
        auto at = std::ranges::find(Entries, item, &std::pair<int32_t, int32_t>::first);
        return at == Entries.end() ? 0 : at->second;
    }

    std::vector<std::pair<int32_t, int32_t>> Entries;
};

// Curves (k + 1) * scale + L for every kind k and level L.
inline void SetLinearCurves(TLcfGrowthItem& g, int scale)
{
    for (int k = 0; k < TLcfGrowthItem::kCurves; ++k)
        for (int level = 1; level <= TLcfGrowthItem::kLevels; ++level)
            g.SetCurveValue(k, level, static_cast<uint16_t>((k + 1) * scale + level));
}

// The database globals with three actors (curves (k + 1)·1000 + L, default experience), the six items,
// ten states (state 10 persists) and skills 1..8; an inventory and a message pool wired as services.
class BattlerTest : public testing::Test {
protected:
    BattlerTest()
    {
        BattlerServices = {};
        BattlerServices.Inventory = &inventory;
        BattlerServices.AddMessage = [this](const std::string& line) { messages.push_back(line); };
        database.Actors().SetCount(3);
        for (TLcfPlayerItem& actor : database.Actors()) {
            actor.Name = "Actor" + std::to_string(actor.ID);
            SetLinearCurves(actor, 1000);
        }
        database.Skills().SetCount(8);
        for (TLcfSkillItem& skill : database.Skills()) skill.Name = "Skill" + std::to_string(skill.ID);
        database.States().SetCount(10);
        database.States().ByID(kMailState).Persistence = 1;
        TLcfItem& items = database.Items();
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
    ~BattlerTest() override { BattlerServices = {}; }

    // A new-game actor of the fixture database.
    TLcfgPlayerItem& NewActor(int32_t id = 1)
    {
        TLcfgPlayerItem& a = players.Add(id);
        a.Clear();
        return a;
    }

    TDADIVEZIVTE database;
    TListInventory inventory;
    std::vector<std::string> messages;
    TLcfgPlayer players;
};

}  // namespace lumina::test
