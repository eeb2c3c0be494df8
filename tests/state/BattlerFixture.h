// The battler tests' fixture: the small database globals, an inventory and a message pool as services.
#pragma once

#include "state/BattlerData.h"
#include "state/LGD_Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lumina::test {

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

// The database globals of FillBattlerDatabase; an inventory and a message pool wired as services.
class BattlerTest : public testing::Test {
protected:
    BattlerTest()
    {
        BattlerServices = {};
        BattlerServices.Inventory = &inventory;
        BattlerServices.AddMessage = [this](const std::string& line) { messages.push_back(line); };
        FillBattlerDatabase(database);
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
