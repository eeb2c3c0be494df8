// A map with run-time events for the event tests: a map file whose events the tests describe, the map
// state with a hero, the game system and party, and interpreters that record what they are asked.
#pragma once

#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Map.h"
#include "platform/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_System.h"
#include "support/world/GridMap.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace lumina::test {

// An interpreter that counts what it is asked; its saved record is one integer (chunk 1).
class TTestRunner : public TScriptRunner {
public:
    class TRecord : public TCatalogBaseItem {
    public:
        TRecord() { Clear(); }
        const TCatalogLayout& Layout() const override
        {
            static const TCatalogLayout layout{Chunk<&TRecord::Value>(1).SetInteger(0)};
            return layout;
        }
        int32_t Value = 0;
    };

    ~TTestRunner() override
    {
        if (Gone) *Gone = true;
    }
    TCatalogObject& Record() override { return record; }
    void Clear() override
    {
        running = false;
        ++Clears;
    }
    void Start(const TLcfEventScriptList& script, int32_t ownerEventId) override
    {
        running = true;
        ++Starts;
        Lines = script.Count();
        Owner = ownerEventId;
    }
    bool IsRunning() const override { return running; }
    void RunFrame() override
    {
        ++Frames;
        if (OnFrame) OnFrame();
    }
    int32_t Line() const override { return LineAt; }

    TRecord record;
    bool running = false;
    int Clears = 0;
    int Starts = 0;
    int Frames = 0;
    int Lines = -1;
    int32_t LineAt = 0;
    int32_t Owner = -1;
    std::function<void()> OnFrame;
    bool* Gone = nullptr;  // set when the runner is destroyed
};

// Script codes of the fixtures: any command, and the end line.
inline constexpr int32_t kAnyCommand = 10110;

class EventWorld : public ::testing::Test {
protected:
    EventWorld()
    {
        SeedRandom(5);
        CurrentMap = &file;
        LcfChipSet = &chipSets;
        LcfCommonEvent = &commonRecords;
        GameSystem = &system;
        PartyInfo = &party;
        GameMap = &state;
        file.SetID(3);
        file.MapEvents.Clear();
        chipSets.Add(1).UpperFlags[kWall] = 0;
        system.Switches.assign(10, 0);
        system.Variables.assign(10, 0);
        state.SetHero(&hero);
        state.SetEventList(&list);
        state.ChangeChipSet(1);
        events.SetWorld(&state);
        events.SavedMapCount = [this] { return heroSavedMapCount; };
        hero.Body.MapID = 3;
        hero.Body.SetWorld(&state);
        PlaceHero(0, 0);
    }
    ~EventWorld() override
    {
        CurrentMap = nullptr;
        LcfChipSet = nullptr;
        LcfCommonEvent = nullptr;
        GameSystem = nullptr;
        PartyInfo = nullptr;
        GameMap = nullptr;
    }

    // A map event at (x, y) whose page 1 is the default page.
    TLcfEventItem& MapEvent(int32_t id, int x, int y)
    {
        TLcfEventItem& e = file.MapEvents.Add(id);
        e.X = x;
        e.Y = y;
        return e;
    }
    // A page with `commands` command lines and the end line.
    static TLcfEventPageItem& Page(TLcfEventItem& e, int32_t id, int commands = 1)
    {
        TLcfEventPageItem& p = e.Pages.Add(id);
        SetScript(p.Script, commands);
        return p;
    }
    static void SetScript(TLcfEventScriptList& script, int commands)
    {
        script.Clear();
        for (int i = 0; i < commands; ++i) script.Add(kAnyCommand, 0, "");
        script.Add(0, 0, "");
    }
    // Route commands without arguments.
    static std::vector<TLcfMoveRouteItem> Route(std::initializer_list<int32_t> codes)
    {
        std::vector<TLcfMoveRouteItem> commands;
        for (int32_t code : codes) commands.emplace_back().Code = code;
        return commands;
    }
    // Entering the map: every map event gets its run-time event.
    void Enter()
    {
        list.Clear();
        for (int i = 0; i < file.MapEvents.Count(); ++i) list.Add(file.MapEvents.Items(i)->ID);
    }
    TLcfgEventItem& Event(int32_t id) { return events.ByID(id); }
    void PlaceHero(int x, int y)
    {
        hero.Body.X = x;
        hero.Body.Y = y;
    }
    void Wall(int x, int y) { file.UpperLayer.SetTile(x, y, static_cast<uint16_t>(10000 + kWall)); }
    // One field frame: every Updated flag cleared, then every character updated in map order.
    void RunFrame()
    {
        for (int i = 0; i < state.CharacterCount(); ++i) state.CharacterAt(i)->Updated = false;
        for (int i = 0; i < state.CharacterCount(); ++i) state.CharacterAt(i)->Update();
    }
    TScriptRunnerFactory Factory()
    {
        return [this] {
            auto runner = std::make_unique<TTestRunner>();
            runners.push_back(runner.get());
            return runner;
        };
    }

    static constexpr int kWall = 7;

    TLcfMap file;
    TLcfChipSet chipSets;
    TLcfCommonEvent commonRecords;
    TLcfgSystem system;
    TLcfgPartyInfo party;
    TTestHero hero;
    TLcfgMap state;
    TLcfgEvent events;
    TLcfgMapEvents list{events};
    std::vector<TTestRunner*> runners;
    int32_t heroSavedMapCount = 0;
};

}  // namespace lumina::test
