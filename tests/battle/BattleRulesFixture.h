// The battle rules' fixture: a recording stand-in for the battle scene, a party of actors and a troop of enemies over the small battler database.
#pragma once

#include "battle/LS_BattleActions.h"
#include "battle/LS_BattleStage.h"
#include "data/LD_Attrib.h"
#include "data/LD_Monster.h"
#include "data/LD_Vocabulary.h"
#include "platform/Random.h"
#include "state/BattlerFixture.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_System.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumina::test {

// The battle scene as a log of what the rules asked of it.
class TRecordingStage : public TBattleStage {
public:
    // Queries answer from the public fields below, which tests set directly. Commands only append
    // a text line to log, apart from ClearMessageLines, so a test can compare the order of calls
    // line by line.
    int32_t Condition() const override { return condition; }
    bool FirstStrike() const override { return firstStrike; }
    void SetFirstStrike(bool on) override { firstStrike = on; }
    void SetEventCheckPending() override { Log("event check"); }
    void SetMessageLine(int line) override { Log("line " + std::to_string(line)); }
    // Only counted, so message clears never appear in log and its order ignores them.
    void ClearMessageLines() override { ++clears; }
    void ShowMessage(const std::string& text) override { Log("message " + text); }
    void WaitMessage(int minFrames, int maxFrames) override { Log("wait " + std::to_string(minFrames) + " " + std::to_string(maxFrames)); }
    void CloseMessage() override { Log("close"); }
    bool AnimationPlaying() const override { return animationPlaying; }
    void PlayAnimation(int32_t id, TBattleSide side, int target, int32_t facing) override
    {
        Log("animation " + std::to_string(id) + (side == TBattleSide::Actors ? " actors " : " enemies ") +
            std::to_string(target) + " facing " + std::to_string(facing));
    }
    void WaitAnimation(TBattleSide side) override { Log(side == TBattleSide::Actors ? "wait actors" : "wait enemies"); }
    void StartMotion(TLcfgPlayerItem& actor) override { Log("motion " + actor.GetName()); }
    void SetPose(TLcfgPlayerItem& actor, uint8_t pose) override { Log("pose " + actor.GetName() + " " + std::to_string(pose)); }
    void RefreshPose(TLcfgPlayerItem& actor) override { Log("refresh " + actor.GetName()); }
    void ShowTextPopup(TLcfgUnitItem& battler, const std::string& text) override { Log("popup " + battler.GetName() + " " + text); }
    void FlashBattler(TLcfgUnitItem& battler, int r, int g, int b, int strength, int frames) override
    {
        Log("flash " + battler.GetName() + " " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " +
            std::to_string(strength) + " " + std::to_string(frames));
    }
    void FlashScreen(int r, int g, int b, int strength, int frames) override
    {
        Log("screen flash " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " + std::to_string(strength) +
            " " + std::to_string(frames));
    }
    void RunBattleEvents(TLcfgUnitItem* battler, int timing) override
    {
        // A null battler is logged as "none".
        Log("events " + (battler ? battler->GetName() : std::string("none")) + " " + std::to_string(timing));
    }
    bool TryEscape() override
    {
        Log("try escape");
        // The attempt is logged first; the outcome is whatever the test put in escapes.
        return escapes;
    }

    void Log(std::string line) { log.push_back(std::move(line)); }

    // The battle condition returned by Condition(). The damage tests set it from 0 to 4 to change
    // how rows count.
    int32_t condition = 0;
    bool firstStrike = false;
    bool animationPlaying = false;
    bool escapes = false;
    int clears = 0;
    std::vector<std::string> log;
};

// Enemies of the fixture: 1 "Slime", 2 "Bat", 3 "Golem", all parameters 50, 100 HP and 50 SP, no actions;
// attributes 1 "Blade" and 3 "Club" (physical) and 2 "Fire" (magical); states inflicted at full
// chance at every rank; actors 1 to 3 with the growth of the battler database.
class BattleRulesTest : public BattlerTest {
protected:
    // These IDs match the enemy and attribute records the constructor fills in.
    enum : int32_t { kSlime = 1, kBat = 2, kGolem = 3 };
    enum : int32_t { kBlade = 1, kFire = 2, kClub = 3 };

    BattleRulesTest()
    {
        // Seeds the shared generator so every test starts from the same draws.
        SeedRandom(1);
        // The rules read these globals, so they point at this fixture's members until the
        // destructor clears them.
        GameSystem = &system;
        system.Scene = kSceneBattle;
        // Twenty switches, all off.
        system.Switches.assign(20, 0);
        PartyInfo = &party;
        GamePlayer = &players;
        GameMonster = &troop;
        party.PartyMembers.clear();
        database.Vocabulary().SetTerm(39, "Miss");
        TLcfAttrib& attrs = database.Attributes();
        attrs.SetCount(3);
        // Fire becomes kind 1; Blade and Club keep the other kind.
        attrs.ByID(kFire).AttribKind = 1;
        // Every state lands at full chance at every rank, so state tests never depend on a draw.
        for (TLcfStatusItem& s : database.States()) s.RateA = s.RateB = s.RateC = s.RateD = s.RateE = 100;
        TLcfMonster& enemies = database.Enemies();
        enemies.SetCount(3);
        const char* names[] = {"Slime", "Bat", "Golem"};
        for (TLcfMonsterItem& e : enemies) {
            // Enemy IDs run 1 to 3, so ID − 1 indexes the three names.
            e.Name = names[e.ID - 1];
            e.MaxHP = 100;
            e.MaxSP = 50;
            e.Attack = e.Defense = e.Spirit = e.Agility = 50;
            // No actions by default; the choice tests add their own.
            e.Actions.Clear();
        }
        // rules keeps a pointer to stage. stage is declared before rules, so it is destroyed after
        // rules.
        rules.SetStage(&stage);
    }
    ~BattleRulesTest() override
    {
        // Reset so no global is left pointing into a destroyed fixture.
        GameSystem = nullptr;
        PartyInfo = nullptr;
        GamePlayer = nullptr;
        GameMonster = nullptr;
    }

    // An actor of the party with fixed parameters (through the bonuses over level-1 curves).
    TLcfgPlayerItem& Member(int32_t id, int32_t attack = 50, int32_t defense = 50, int32_t spirit = 50, int32_t agility = 50)
    {
        // Reuses an existing actor, so calling Member again for the same ID re-sets its parameters
        // and full HP and SP but keeps its states and skills.
        TLcfgPlayerItem& a = players.Find(id) ? *players.Find(id) : NewActor(id);
        // Each bonus is the wanted value minus the level's curve value. An attack of 100 over a
        // curve value of 20 gives a bonus of 80, so Attack() comes out at the requested number.
        a.AttackBonus = attack - a.CurveValue(cvAttack, a.Level);
        a.DefenseBonus = defense - a.CurveValue(cvDefense, a.Level);
        a.SpiritBonus = spirit - a.CurveValue(cvSpirit, a.Level);
        a.AgilityBonus = agility - a.CurveValue(cvAgility, a.Level);
        a.MaxHPBonus = 500 - a.CurveValue(cvMaxHP, a.Level);
        a.MaxSPBonus = 100 - a.CurveValue(cvMaxSP, a.Level);
        a.HP = a.MaxHP();
        a.SP = a.MaxSP();
        // Added to the party only once, however often Member is called.
        if (!party.IsMember(id)) party.PartyMembers.push_back(static_cast<uint16_t>(id));
        return a;
    }

    // A troop member (position = ID) set up from an enemy record.
    TLcfgMonsterItem& Enemy(int32_t monsterId)
    {
        // Positions are 1-based and follow the order of the calls, so the first Enemy is position
        // 1.
        TLcfgMonsterItem& e = troop.Add(troop.Count() + 1);
        e.SetUp(monsterId);
        return e;
    }

    // A queued action: kind 0 with a basic action, 1 a skill, 2 a transformation, 3 an item.
    static void GiveAction(TLcfgUnitItem& b, uint8_t kind, int32_t what, uint8_t targetKind = 0, int32_t targetIndex = 0)
    {
        // Cleared first, so no field of an earlier action survives into the new one.
        b.Action = {};
        b.Action.Kind = kind;
        switch (kind) {
        case 0: b.Action.Basic = static_cast<uint8_t>(what); break;
        case 1: b.Action.SkillId = what; break;
        case 2: b.Action.TransformId = what; break;
        // Every kind above 2 is stored as an item.
        default: b.Action.ItemId = what; break;
        }
        b.Action.TargetKind = targetKind;
        b.Action.TargetIndex = targetIndex;
        b.ActState = 1;
    }

    TLcfMonsterItem& EnemyRecord(int32_t id) { return database.Enemies().ByID(id); }
    TLcfSkillItem& Skill(int32_t id) { return database.Skills().ByID(id); }
    TLcfStatusItem& State(int32_t id) { return database.States().ByID(id); }

    TLcfgSystem system;
    TLcfgPartyInfo party;
    TLcfgMonster troop;
    TRecordingStage stage;
    TLcfBattleActions rules;
};

}  // namespace lumina::test
