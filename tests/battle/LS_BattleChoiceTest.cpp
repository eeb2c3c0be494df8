// Action choice: enemies' ratings, conditions, usefulness and targets with a seeded generator; automatic actors' skill and attack scores.
#include "battle/BattleRulesFixture.h"
#include "battle/LS_BattleChoice.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace lumina {
namespace {

using namespace test;

class ChoiceTest : public BattleRulesTest {
protected:
    // An action of the enemy record: kind, basic or skill, rating, condition with its values.
    TLcfMonsterActItem& Act(int32_t enemy, uint8_t kind, int32_t what, int32_t rating, uint8_t condition = 0, int32_t a = 0,
                            int32_t b = 0)
    {
        // Appends to the enemy record shared by every troop member of that ID. Tests that reuse an
        // ID clear the list first.
        TLcfMonsterActItem& act = EnemyRecord(enemy).Actions.Append();
        act.ActKind = kind;
        if (kind == 0) act.Basic = static_cast<uint8_t>(what);
        else if (kind == 1) act.SkillId = what;
        else act.TransformId = what;
        act.Rating = rating;
        act.Condition = condition;
        act.CondA = a;
        act.CondB = b;
        return act;
    }
};

TEST_F(ChoiceTest, RatingsWithinNineOfTheBestRemain)
{
    const struct {
        std::vector<int64_t> in, out;
    } cases[] = {
        {{20, 15, 5}, {10, 5, 0}}, {{10, 5, 1}, {10, 5, 1}}, {{0, 0}, {0, 0}}, {{-5, 10}, {0, 10}}, {{50}, {10}}, {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int64_t> r = c.in;
        NarrowRatings(r.data(), static_cast<int>(r.size()));
        EXPECT_EQ(r, c.out);
    }
}

TEST_F(ChoiceTest, EnemyDrawsByNarrowedRatings)
{
    Member(1);
    Act(kSlime, 0, 0, 20);  // attack: 10
    Act(kSlime, 0, 2, 15);  // defend: 5
    Act(kSlime, 0, 3, 5);   // observe: 0
    TLcfgMonsterItem& e = Enemy(kSlime);
    std::map<int, int> chosen;
    // A fixed seed, so the 3000 draws are the same on every run.
    SeedRandom(21);
    for (int i = 0; i < 3000; ++i) {
        rules.DecideAction(e);
        ASSERT_EQ(e.Action.Kind, 0);
        ++chosen[e.Action.Basic];
    }
    EXPECT_EQ(chosen.count(3), 0u);
    // The narrowed weights 10 : 5 : 0 give attack 2/3 and defend 1/3 of 3000, within ±100, and
    // never observe.
    EXPECT_NEAR(chosen[0], 2000, 100);
    EXPECT_NEAR(chosen[2], 1000, 100);
}

TEST_F(ChoiceTest, EnemyActionConditions)
{
    NewActor(1).Level = 5;
    Member(1);
    NewActor(2).Level = 7;
    Member(2);
    TLcfgMonsterItem& e = Enemy(kSlime);
    EnemyRecord(kBat).MaxHP = 0;
    EnemyRecord(kBat).MaxSP = 0;
    TLcfgMonsterItem& zero = Enemy(kBat);
    // Turn 7 satisfies "every 3 from 1" (1, 4, 7) but not "every 4 from 1" (1, 5, 9).
    party.BattleTurn = 7;
    system.SetSwitch(2, true);
    // 40 of 100 HP is 40 percent and 25 of 50 SP is 50 percent. Actor levels 5 and 7 average 6.
    e.HP = 40;
    e.SP = 25;
    const struct {
        const char* name;
        TLcfgMonsterItem* enemy;
        uint8_t condition;
        int32_t a, b;
        bool holds;
    } cases[] = {
        {"always", &e, 0, 0, 0, true},
        {"switch on", &e, 1, 0, 0, true},
        {"turn 7 exactly", &e, 2, 0, 7, true},
        {"every 3 from 1", &e, 2, 3, 1, true},
        {"every 4 from 1", &e, 2, 4, 1, false},
        {"one alive", &e, 3, 1, 1, true},
        {"two or more alive", &e, 3, 2, 5, false},
        {"HP 40 percent", &e, 4, 30, 40, true},
        {"HP above 40 percent", &e, 4, 41, 100, false},
        {"SP 50 percent", &e, 5, 50, 50, true},
        {"no maximum HP: 0 percent", &zero, 4, 0, 0, true},
        {"no maximum SP: 0 percent", &zero, 5, 1, 100, false},
        {"average level 6", &e, 6, 6, 6, true},
        {"exhaustion", &e, 7, 0, 0, true},
        {"an unknown condition", &e, 9, 0, 100, false},
    };
    for (const auto& c : cases) {
        TLcfMonsterItem& record = EnemyRecord(c.enemy->MonsterId);
        record.Actions.Clear();
        // Switch 2 was turned on above, which is what makes the "switch on" case hold. Any case
        // whose condition fails leaves kind 4.
        Act(c.enemy->MonsterId, 0, 2, 50, c.condition, c.a, c.b).CondSwitch = 2;
        rules.DecideAction(*c.enemy);
        EXPECT_EQ(c.enemy->Action.Kind, c.holds ? 0 : 4) << c.name;
    }
}

TEST_F(ChoiceTest, EnemyRestrictionsAndTheEmptyParty)
{
    State(2).Restriction = 2;  // attacks the other side
    State(3).Restriction = 3;  // attacks its own side
    State(4).Restriction = 1;  // cannot act
    Member(1).AddState(kKnockOutState);
    Member(2);
    Act(kSlime, 0, 2, 50);
    TLcfgMonsterItem& e = Enemy(kSlime);
    Enemy(kBat);
    const struct {
        const char* name;
        std::function<void()> setUp;
        uint8_t kind, targetKind;
    } cases[] = {
        {"cannot act", [&] { e.AddState(4); }, 4, 0},
        {"attacks the other side", [&] { e.AddState(2); }, 0, 1},
        {"charged", [&] { e.Charged = true; }, 0, 1},
        {"attacks its own side", [&] { e.AddState(3); }, 0, 3},
        {"the list", [] {}, 0, 0},
    };
    for (const auto& c : cases) {
        // Clears the three restriction states and the charge, so each case starts from a free
        // enemy.
        for (int32_t s : {2, 3, 4}) e.SetStateTurns(s, 0);
        e.Charged = false;
        c.setUp();
        // Targets are drawn at random, so each case is repeated 20 times.
        for (int i = 0; i < 20; ++i) {
            rules.DecideAction(e);
            EXPECT_EQ(e.Action.Kind, c.kind) << c.name;
            EXPECT_EQ(e.Action.TargetKind, c.targetKind) << c.name;
            // Actor 1 is knocked out, so the only target on the other side is party index 1.
            if (c.targetKind == 1) EXPECT_EQ(e.Action.TargetIndex, 1) << c.name;  // the living one
            // The troop has two members, indices 0 and 1.
            if (c.targetKind == 3) EXPECT_LT(e.Action.TargetIndex, 2) << c.name;
        }
    }
    // Nobody alive to attack: the enemy does nothing instead of drawing for ever.
    Member(2).AddState(kKnockOutState);
    e.Charged = true;
    rules.DecideAction(e);
    EXPECT_EQ(e.Action.Kind, 4);
    e.Charged = false;
    EnemyRecord(kSlime).Actions.Clear();
    Act(kSlime, 0, 0, 50);
    rules.DecideAction(e);
    EXPECT_EQ(e.Action.Kind, 4);
}

TEST_F(ChoiceTest, EnemySkillTargetsUsefulnessAndSwitches)
{
    Member(1);
    TLcfSkillItem& s = Skill(1);
    s.AffectsHP = true;
    s.SPCost = 0;
    TLcfgMonsterItem& e = Enemy(kSlime);
    Enemy(kBat).AddState(kKnockOutState);
    const struct {
        uint8_t scope;
        uint8_t targetKind;
        int32_t targetIndex;
    } cases[] = {{scOneEnemy, 1, 0}, {scAllEnemies, 2, 0}, {scUser, 3, 0}, {scOneAlly, 3, 0}, {scAllAllies, 4, 0}};
    for (const auto& c : cases) {
        s.Scope = c.scope;
        EnemyRecord(kSlime).Actions.Clear();
        TLcfMonsterActItem& act = Act(kSlime, 1, 1, 50);
        act.SwitchOn = true;
        act.SwitchOnId = 5;
        act.SwitchOffId = 6;  // not used: its flag is off
        rules.DecideAction(e);
        EXPECT_EQ(e.Action.Kind, 1);
        EXPECT_EQ(e.Action.SkillId, 1);
        EXPECT_EQ(e.Action.TargetKind, c.targetKind) << int(c.scope);
        EXPECT_EQ(e.Action.TargetIndex, c.targetIndex) << int(c.scope);
        EXPECT_EQ(e.Action.SwitchOnId, 5);
        // A switch is copied only when its flag is set; SwitchOffId drops to 0.
        EXPECT_EQ(e.Action.SwitchOffId, 0);
    }
    // A self-aimed skill that would change nothing, and a skill it cannot pay for, are never chosen.
    s.Scope = scUser;
    s.AffectsHP = false;
    rules.DecideAction(e);
    EXPECT_EQ(e.Action.Kind, 4);
    s.AffectsHP = true;
    // 99 SP is more than the enemy's 50.
    s.SPCost = 99;
    rules.DecideAction(e);
    EXPECT_EQ(e.Action.Kind, 4);
}

TEST_F(ChoiceTest, AutomaticActorAttacksTheMostDamagedEnemyOrAll)
{
    // Attack 100 against the Bat's defence 50 gives 100 / 2 − 50 / 4 = 38, enough to kill its 10
    // HP. The Slime's 1000 HP cannot fall in one hit.
    TLcfgPlayerItem& a = Member(1, 100);
    EnemyRecord(kSlime).MaxHP = 1000;
    EnemyRecord(kSlime).Defense = 40;
    EnemyRecord(kBat).MaxHP = 10;
    Enemy(kSlime);
    Enemy(kBat);
    SeedRandom(4);
    for (int i = 0; i < 50; ++i) {
        rules.DecideAction(a);
        EXPECT_EQ(a.Action.Kind, 0);
        EXPECT_EQ(a.Action.TargetKind, 3);
        EXPECT_EQ(a.Action.TargetIndex, 1);  // a kill scores 1.5
    }
    // A weapon that hits every enemy turns the attack into target kind 4.
    database.Items().ByID(kSword).AttackAll = true;
    a.SetEquipmentRaw(0, kSword);
    rules.DecideAction(a);
    EXPECT_EQ(a.Action.TargetKind, 4);
}

TEST_F(ChoiceTest, AutomaticActorPrefersABetterSkill)
{
    TLcfgPlayerItem& a = Member(1, 10);
    TLcfSkillItem& bolt = Skill(1);
    bolt.BaseValue = 20;
    bolt.MagicalRate = 0;
    bolt.Variance = 0;
    bolt.AffectsHP = true;
    TLcfSkillItem& heal = Skill(2);
    heal.Scope = scUser;
    heal.AffectsHP = true;
    a.LearnSkill(2);
    // The skills are learned heal first, so the bolt wins on score, not on order.
    a.LearnSkill(1);
    // The Slime is knocked out below, and attack 10 cannot hurt the Bat's defence of 50, so only
    // the bolt does damage.
    EnemyRecord(kSlime).Defense = 999;  // attacks do nothing
    EnemyRecord(kBat).MaxHP = 20;
    Enemy(kSlime).AddState(kKnockOutState);
    Enemy(kBat);
    SeedRandom(9);
    for (int i = 0; i < 50; ++i) {
        rules.DecideAction(a);
        ASSERT_EQ(a.Action.Kind, 1);
        EXPECT_EQ(a.Action.SkillId, 1);  // a kill of the first living enemy: 2.75 and more
        EXPECT_EQ(a.Action.TargetKind, 3);
        EXPECT_EQ(a.Action.TargetIndex, 1);
    }
    // Hurt and with nobody left to attack: the self-heal.
    heal.BaseValue = 400;
    heal.MagicalRate = 0;
    heal.Variance = 0;
    // Both enemies are now down and the actor has 100 of 500 HP.
    troop.Items(1)->AddState(kKnockOutState);
    a.HP = 100;
    rules.DecideAction(a);
    EXPECT_EQ(a.Action.SkillId, 2);
    EXPECT_EQ(a.Action.TargetKind, 1);
    EXPECT_EQ(a.Action.TargetIndex, 0);
    // No usable skill: an attack.
    heal.SPCost = 999;
    rules.DecideAction(a);
    EXPECT_EQ(a.Action.Kind, 0);
}

TEST_F(ChoiceTest, AutomaticActorUnderRestrictions)
{
    State(2).Restriction = 2;
    State(3).Restriction = 3;
    State(4).Restriction = 1;
    TLcfgPlayerItem& a = Member(1);
    Member(2);
    Enemy(kSlime);
    const struct {
        int32_t state;
        uint8_t kind, targetKind;
    } cases[] = {{4, 4, 0}, {2, 0, 3}, {3, 0, 1}};
    for (const auto& c : cases) {
        for (int32_t s : {2, 3, 4}) a.SetStateTurns(s, 0);
        a.AddState(c.state);
        rules.DecideAction(a);
        EXPECT_EQ(a.Action.Kind, c.kind);
        EXPECT_EQ(a.Action.TargetKind, c.targetKind);
    }
}

}  // namespace
}  // namespace lumina
