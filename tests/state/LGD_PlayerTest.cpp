// Actors: experience and levels, parameters and limits, states, equipment, class changes, level-up lines and the saved chunks.
#include "state/LGD_Player.h"

#include "data/LD_Battle.h"
#include "data/LD_Vocabulary.h"
#include "platform/Assertion.h"
#include "state/BattlerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

using test::BattlerTest;
using namespace test;

// The requirement for level L with the curve's integer sum, as an independent table.
int64_t ExpectedExp(int64_t base, int64_t increase, int64_t correction, int64_t level)
{
    // Levels 1 and below need no experience, which matches the {1, 0} spot in the first case
    // below.
    if (level < 2) return 0;
    // Closed form of summing base + increase*i + correction for i = 1 to level-1. It uses 64 bits
    // so that a base of 2,000,000,000 over 98 steps cannot overflow. For 300/300/0 at level 3 it
    // gives 2*300 + 300*2*3/2 = 1500.
    const int64_t need = (level - 1) * base + increase * (level - 1) * level / 2 + (level - 1) * correction;
    // A capped requirement becomes 10,000,000, one more than the 9,999,999 an actor can hold, so
    // such a level can never be reached and MaxLevel stops below it.
    return need > 9999999 ? 10000000 : need;
}

// Writes the three experience-curve inputs onto a growth record, which may be an actor record or a
// class record.
void SetExpCurve(TLcfGrowthItem& g, int32_t base, int32_t increase, int32_t correction)
{
    g.ExpBase = base;
    g.ExpIncrease = increase;
    g.ExpCorrection = correction;
}

TEST_F(BattlerTest, ExperienceCurveMatchesItsTables)
{
    // For 5000/5000/0, level 62 needs 61*5000 + 5000*61*62/2 = 9,760,000, while level 63 would
    // need 10,075,000 and is capped, so MaxLevel is 62. The curve 4999999/5000000 reaches exactly
    // 9,999,999 at level 2 and keeps it.
    const struct {
        int32_t base, increase, correction;
        std::vector<std::pair<int, int32_t>> spots;
        int32_t maxLevel;
    } cases[] = {
        {300, 300, 0, {{1, 0}, {2, 600}, {3, 1500}, {10, 16200}, {99, 1484700}}, 99},
        {25, 15, 10, {{10, 990}, {99, 76195}}, 99},
        {5000, 5000, 0, {{62, 9760000}, {63, 10000000}}, 62},
        {4999999, 5000000, 0, {{2, 9999999}}, 2},
        {5000000, 5000000, 0, {{2, 10000000}}, 1},
        {2000000000, 0, 0, {{2, 10000000}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // The curve goes on actor record 1 before NewActor, so each case gets a fresh actor built
        // from that case's curve.
        SetExpCurve(database.Actors().ByID(1), c.base, c.increase, c.correction);
        TLcfgPlayerItem& a = NewActor();
        // Every level from 1 to 99 is checked against the independent table. ASSERT ends the case
        // at the first mismatch, and the streamed level names it.
        for (int level = 1; level <= 99; ++level)
            ASSERT_EQ(a.ExpForLevel(level), ExpectedExp(c.base, c.increase, c.correction, level)) << level;
        for (const auto& [level, exp] : c.spots) EXPECT_EQ(a.ExpForLevel(level), exp) << level;
        EXPECT_EQ(a.MaxLevel(), c.maxLevel);
    }
}

TEST_F(BattlerTest, ExperienceMovesTheLevelBothWays)
{
    SetExpCurve(database.Actors().ByID(1), 5000, 5000, 0);
    TLcfgPlayerItem& a = NewActor();
    // 9,999,999 clears level 62's 9,760,000 but not level 63's capped 10,000,000, so the level
    // stops at 62.
    a.AddExp(9999999, false);
    EXPECT_EQ(a.Level, 62);
    EXPECT_EQ(a.Exp, 9999999);
    a.AddExp(2000000000, false);  // stays within 9,999,999
    EXPECT_EQ(a.Exp, 9999999);
    // 9,999,999 - 240,000 = 9,759,999, one short of level 62's requirement, so the level drops to
    // 61.
    a.RemoveExp(240000);
    EXPECT_EQ(a.Level, 61);
    EXPECT_EQ(a.Exp, 9759999);

    TLcfgPlayerItem& b = NewActor(2);
    // The figures for actor 2 match a 300/300/0 curve, where 1700 lies between level 3 (1500) and
    // level 4 (2700).
    b.AddExp(1700, false);
    EXPECT_EQ(b.Level, 3);
    // Adding levels sets Exp to the new level's requirement: level 8 needs 7*300 + 300*7*8/2 =
    // 10,500.
    b.AddLevels(5, false);
    EXPECT_EQ(b.Level, 8);
    EXPECT_EQ(b.Exp, 10500);
    // Removing levels also resets Exp: level 6 needs 5*300 + 300*15 = 6,000.
    b.RemoveLevels(2);
    EXPECT_EQ(b.Level, 6);
    EXPECT_EQ(b.Exp, 6000);
    b.RemoveExp(-2147483647 - 1);  // the most negative amount adds without overflowing
    EXPECT_EQ(b.Exp, 9999999);
}

TEST_F(BattlerTest, TheNewGameResetKeepsLevelsAndPointsInRange)
{
    TLcfPlayerItem& record = database.Actors().ByID(1);
    SetExpCurve(record, 5000, 5000, 0);
    record.InitialLevel = 80;  // beyond the curve's maximum level 62
    TLcfPlayerItem& second = database.Actors().ByID(2);
    second.MaxLevel = 150;
    second.InitialLevel = 120;
    TLcfPlayerItem& third = database.Actors().ByID(3);
    third.SetCurveValue(cvMaxHP, 1, 0);  // HP curve 0 beside the minimum maximum of 1
    third.SetCurveValue(cvMaxSP, 1, 20000);  // SP curve above the maximum 9999

    TLcfgPlayerItem& a = NewActor(1);
    // The initial level is lowered to the curve's MaxLevel, and Exp is set to that level's
    // 9,760,000.
    EXPECT_EQ(a.Level, 62);
    EXPECT_EQ(a.Exp, 9760000);
    TLcfgPlayerItem& b = NewActor(2);
    // InitialLevel 120 is still held to 99 despite the record's MaxLevel of 150, and MaxHP follows
    // the fixture's 1000 + level.
    EXPECT_EQ(b.Level, 99);
    EXPECT_EQ(b.MaxHP(), 1099);
    TLcfgPlayerItem& c = NewActor(3);
    // The zero HP curve is raised to the floor of 1 and the SP curve of 20,000 is lowered to
    // 9,999. Current HP and SP start at these limits.
    EXPECT_EQ(c.HP, 1);
    EXPECT_EQ(c.MaxHP(), 1);
    EXPECT_EQ(c.SP, 9999);
    EXPECT_EQ(c.MaxSP(), 9999);
}

TEST_F(BattlerTest, ParametersFollowTheCurvesAndTheirLimits)
{
    for (int level : {1, 50, 99}) {
        SCOPED_TRACE(level);
        database.Actors().ByID(1).InitialLevel = level;
        TLcfgPlayerItem& a = NewActor();
        EXPECT_EQ(a.Level, level);
        const int32_t values[] = {a.MaxHP(), a.MaxSP(), a.Attack(), a.Defense(), a.Spirit(), a.Agility()};
        // The fixture's curves give parameter k the value (k+1)*1000 + level, so level 50 yields
        // 1050, 2050 up to 6050.
        for (int k = 0; k < 6; ++k) EXPECT_EQ(values[k], (k + 1) * 1000 + level) << k;
        EXPECT_EQ(a.HP, a.MaxHP());
        EXPECT_EQ(a.SP, a.MaxSP());
    }

    // Curves of 65535 push every parameter past its limit, which exposes the clamps: 99,999 for
    // MaxHP and 9,999 for the others.
    for (int k = 0; k < 6; ++k) database.Actors().ByID(2).SetCurveValue(k, 1, 65535);
    database.States().ByID(2).AffectsAttack = true;
    database.States().ByID(2).ParamChange = 1;
    TLcfgPlayerItem& a = NewActor(2);
    a.ChangeParamBonus(0, 99999);
    EXPECT_EQ(a.MaxHPBonus, 99999);
    EXPECT_EQ(a.MaxHP(), 99999);
    EXPECT_EQ(a.MaxSP(), 9999);
    EXPECT_EQ(a.Attack(), 9999);
    a.AddState(2);
    // The doubling state applies after the 9,999 clamp, so Attack reaches 19,998.
    EXPECT_EQ(a.Attack(), 19998);
    EXPECT_EQ(a.HandAgility(), 999);
    a.ChangeParamBonus(3, 2000000000);  // clamped to 9999
    EXPECT_EQ(a.DefenseBonus, 9999);
    // A huge reduction bottoms out at -9,999, and HP is brought down to the smaller maximum.
    a.ReduceParamBonus(0, 2000000000);
    EXPECT_EQ(a.MaxHPBonus, -9999);
    EXPECT_LE(a.HP, a.MaxHP());
}

TEST_F(BattlerTest, StatePrioritiesAndKnockOut)
{
    TLcfStatus& states = database.States();
    states.ByID(2).Priority = 60;
    states.ByID(3).Priority = 50;
    states.ByID(4).Priority = 51;
    states.ByID(5).Priority = 95;
    TLcfgPlayerItem& a = NewActor();
    a.AddState(2);
    a.AddState(3);
    EXPECT_FALSE(a.HasState(3));  // 50 <= 60 - 10
    // 51 is above 60 - 10, so state 4 is accepted beside state 2.
    a.AddState(4);
    EXPECT_TRUE(a.HasState(4));
    // TopState reports the held state with the highest priority.
    EXPECT_EQ(a.TopState(), 2);

    a.AddState(kKnockOutState);  // priority 100 drops 60 and 51
    // Knock-out sets HP to 0. It also drops held states with priority at most 90 under the same
    // 10-point rule, which is why 95 is allowed afterwards.
    EXPECT_EQ(a.HP, 0);
    EXPECT_THAT(a.HeldStates(), testing::ElementsAre(1));
    a.AddState(5);
    EXPECT_THAT(a.HeldStates(), testing::ElementsAre(1, 5));  // 95 stays beside it
    a.RemoveState(kKnockOutState);
    // Removing knock-out revives the actor with 1 HP.
    EXPECT_EQ(a.HP, 1);

    a.AddState(0);
    a.AddState(11);  // no such states: nothing
    // Turn lookups for out-of-range IDs, negative ones included, return 0 rather than failing.
    EXPECT_EQ(a.StateTurnsOf(11), 0);
    EXPECT_EQ(a.StateTurnsOf(-1), 0);
}

TEST_F(BattlerTest, StatesHalveAndDoubleParameters)
{
    TLcfStatus& states = database.States();
    // Kind 0 halves and kind 1 doubles each flagged parameter, as the table below shows.
    auto change = [&](int32_t id, int kind, bool attack, bool spirit) {
        TLcfStatusItem& s = states.ByID(id);
        s.ParamChange = kind;
        s.AffectsAttack = attack;
        s.AffectsSpirit = spirit;
    };
    change(2, 0, true, false);
    change(3, 1, true, false);
    change(7, 1, false, true);
    change(8, 0, false, true);
    // A level-1 actor 1 has Attack 3001 and Spirit 5001. Halving rounds down to 1500, doubling
    // gives 6002, and a halving plus a doubling state on Attack leave it at 3001.
    const struct {
        std::vector<int32_t> held;
        int32_t attack, spirit;
    } cases[] = {
        {{}, 3001, 5001},
        {{2}, 1500, 5001},
        {{2, 3}, 3001, 5001},
        {{3}, 6002, 5001},
        {{7, 8}, 3001, 10002},  // only the lower state ID decides for spirit
        {{8}, 3001, 2500},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh actor, so states from earlier rows do not carry over.
        TLcfgPlayerItem& a = NewActor();
        for (int32_t s : c.held) a.AddState(s);
        EXPECT_EQ(a.Attack(), c.attack) << testing::PrintToString(c.held);
        EXPECT_EQ(a.Spirit(), c.spirit) << testing::PrintToString(c.held);
    }
}

TEST_F(BattlerTest, HitPointsNeverReviveOrKillUnasked)
{
    TLcfgPlayerItem& a = NewActor();
    // Without the kill flag, damage stops at 1 HP, so 999,999 deals 1000 of the 1001 and no
    // knock-out is added.
    EXPECT_EQ(a.DamageHP(999999, false), 1000);
    EXPECT_EQ(a.HP, 1);
    EXPECT_FALSE(a.HasState(kKnockOutState));
    // With the flag set, the last point goes and knock-out follows.
    EXPECT_EQ(a.DamageHP(5, true), 1);
    EXPECT_EQ(a.HP, 0);
    EXPECT_TRUE(a.HasState(kKnockOutState));
    // Healing does not revive: a knocked-out actor stays at 0 and the call returns 0.
    EXPECT_EQ(a.HealHP(100), 0);
    EXPECT_EQ(a.HP, 0);
    // FullRecover does revive, to the full 1001.
    a.FullRecover();
    EXPECT_EQ(a.HP, 1001);
    // LoseHP also leaves 1 HP and returns the amount actually lost.
    EXPECT_EQ(a.LoseHP(5000), 1000);
    EXPECT_EQ(a.HP, 1);
    // A heal of INT_MAX neither overflows nor passes MaxHP, and returns the 1000 actually
    // restored.
    EXPECT_EQ(a.HealHP(2147483647), 1000);
    EXPECT_EQ(a.LoseSP(-5), 0);  // SP is full: a negative loss gains nothing beyond it
    EXPECT_EQ(a.ChangeBattleParam(bpAttack, -100000), -1500);  // stops at -(base div 2)
    // The return is the change actually applied. Going from -1500 up to +3001 is 4501, so the
    // modifier's upper bound equals the base 3001.
    EXPECT_EQ(a.ChangeBattleParam(bpAttack, 100000), 3001 + 1500);
    // An unknown battle-parameter index changes nothing and returns 0.
    EXPECT_EQ(a.ChangeBattleParam(7, 10), 0);
}

TEST_F(BattlerTest, EquipmentFollowsSlotsAndHands)
{
    TLcfgPlayerItem& a = NewActor();
    inventory.Entries = {{kSword, 1}, {kClaymore, 1}, {kBuckler, 1}, {kDagger, 1}, {kMail, 1}};
    EXPECT_EQ(a.EquippableCount(0), 4);  // Sword, Claymore, Dagger and the empty row
    EXPECT_EQ(a.EquippableAt(0, 1), kClaymore);
    // The empty row comes after the three weapons, so index 3 is item 0.
    EXPECT_EQ(a.EquippableAt(0, 3), 0);
    a.Equip(0, kSword);
    a.Equip(1, kBuckler);
    a.Equip(1, kDagger);  // not a shield
    EXPECT_EQ(a.EquipmentAt(1), kBuckler);
    // Equipping takes the item out of the inventory.
    EXPECT_EQ(inventory.Count(kSword), 0);
    // The claymore takes both hands, so the shield slot is emptied and both the buckler and the
    // displaced sword go back to the inventory.
    a.Equip(0, kClaymore);
    EXPECT_EQ(a.EquipmentAt(0), kClaymore);
    EXPECT_EQ(a.EquipmentAt(1), 0);
    EXPECT_EQ(inventory.Count(kSword), 1);
    EXPECT_EQ(inventory.Count(kBuckler), 1);
    EXPECT_EQ(inventory.Count(kClaymore), 0);
    // Level-1 Attack of 3001 plus 30 from the claymore.
    EXPECT_EQ(a.Attack(), 3031);

    TLcfgPlayerItem& d = NewActor(2);
    d.DualWield = true;
    inventory.Entries = {{kSword, 1}, {kDagger, 1}};
    d.Equip(0, kSword);
    // With DualWield set, slot 1 takes a weapon instead of a shield, and both weapons add to
    // Attack and Agility.
    d.Equip(1, kDagger);
    EXPECT_EQ(d.Attack(), 3015);
    EXPECT_EQ(d.Agility(), 6007);
    d.AttackHand = 0;
    EXPECT_EQ(d.HandAgility(), 999);

    // A cursed two-handed weapon holds the other hand.
    database.Items().ByID(kClaymore).Cursed = true;
    TLcfgPlayerItem& c = NewActor(3);
    inventory.Entries = {{kClaymore, 1}, {kBuckler, 1}};
    c.Equip(1, kBuckler);
    c.Equip(0, kClaymore);
    EXPECT_EQ(c.EquipmentAt(1), 0);  // emptied even though the weapon is cursed
    // The cursed weapon keeps slot 1 blocked, so the buckler is refused and stays in the
    // inventory.
    c.Equip(1, kBuckler);
    EXPECT_EQ(c.EquipmentAt(1), 0);
    EXPECT_EQ(inventory.Count(kBuckler), 1);

    // Slots run from 0 to 4, and an index outside that range fails an assertion instead of
    // returning false.
    EXPECT_THROW(a.CanEquip(5, kSword), EAssertionFailed);
    EXPECT_THROW(a.SetEquipmentRaw(-1, kSword), EAssertionFailed);
    // An unknown item ID gives a plain false, while item 0, meaning nothing, fits any slot.
    EXPECT_FALSE(a.CanEquip(0, kItemCount + 1));
    EXPECT_TRUE(a.CanEquip(4, 0));
}

TEST_F(BattlerTest, ActorAndClassSetsDecidePermission)
{
    TLcfItemItem& sword = database.Items().ByID(kSword);
    sword.ActorSet = {1, 0};  // actor 2 may not; actor 3 lies beyond the set
    sword.ClassSet = {0, 1};  // no class: no; class 1: yes
    database.Classes().SetCount(1);
    TLcfgPlayerItem& a1 = NewActor(1);
    TLcfgPlayerItem& a2 = NewActor(2);
    TLcfgPlayerItem& a3 = NewActor(3);
    EXPECT_TRUE(a1.CanEquip(0, kSword));
    EXPECT_FALSE(a2.CanEquip(0, kSword));
    // Actor 3 lies past the end of ActorSet and is allowed.
    EXPECT_TRUE(a3.CanEquip(0, kSword));

    // With RestrictByClass set, the class set decides as well, and actor 1 with no class hits the
    // 0 at index 0.
    database.System().RestrictByClass = 1;
    EXPECT_FALSE(a1.CanEquip(0, kSword));
    // The already-built actor sees the change to its database record without being rebuilt.
    database.Actors().ByID(1).InitialClass = 1;
    EXPECT_TRUE(a1.CanEquip(0, kSword));
    EXPECT_FALSE(a2.CanEquip(0, kSword));
}

TEST_F(BattlerTest, ArmourGrantsItsStateWhileWorn)
{
    TLcfgPlayerItem& a = NewActor();
    inventory.Entries = {{kMail, 1}};
    a.Equip(2, kMail);
    // Wearing the mail adds its state.
    EXPECT_TRUE(a.HasState(kMailState));
    a.RemoveState(kMailState);
    // RemoveState cannot take off a state granted by worn armour, and FullRecover does not clear
    // it either.
    EXPECT_TRUE(a.HasState(kMailState));
    a.FullRecover();
    EXPECT_TRUE(a.HasState(kMailState));
    a.Unequip(2);
    // Unequipping drops the granted state and returns the mail to the inventory.
    EXPECT_FALSE(a.HasState(kMailState));
    EXPECT_EQ(inventory.Count(kMail), 1);
}

TEST_F(BattlerTest, TheResetPutsTheInitialEquipmentOn)
{
    TLcfPlayerItem& record = database.Actors().ByID(1);
    record.InitialEquipment = {kClaymore, kBuckler, kMail, kHelm, 0};
    TLcfgPlayerItem& a = NewActor();
    // The buckler is left off because the claymore takes both hands.
    EXPECT_THAT(a.Equipment, testing::ElementsAre(kClaymore, 0, kMail, kHelm, 0));
    EXPECT_EQ(record.InitialEquipment[1], kBuckler);  // the record is left alone
    EXPECT_EQ(a.Attack(), 3031);
    // Defense 4001 at level 1 plus 15 from the mail and the helm together.
    EXPECT_EQ(a.Defense(), 4016);
    EXPECT_TRUE(a.HasState(kMailState));
    // Initial equipment is put on without drawing from or adding to the inventory.
    EXPECT_TRUE(inventory.Entries.empty());
}

class ClassChangeTest : public BattlerTest {
protected:
    // Class 1 has curves of (k+1)*100 + level, experience 100/50/0, and skills 5, 6 and 7 learned
    // at levels 1, 5 and 20. Actor 1 starts at level 10 with one sword in stock.
    ClassChangeTest()
    {
        database.Classes().SetCount(1);
        TLcfJobItem& job = database.Classes().ByID(1);
        SetLinearCurves(job, 100);
        SetExpCurve(job, 100, 50, 0);
        for (auto [level, skill] : {std::pair{1, 5}, {5, 6}, {20, 7}}) {
            TLcfLearningItem& entry = job.SkillLearning.Append();
            entry.Level = level;
            entry.SkillId = skill;
        }
        database.Actors().ByID(1).InitialLevel = 10;
        inventory.Entries = {{kSword, 1}};
    }

    // Builds actor 1 at level 10 holding the sword and skills 1 and 2. Its Exp of 16,200 is level
    // 10's requirement on the actor's own 300/300/0 curve.
    TLcfgPlayerItem& Prepared()
    {
        TLcfgPlayerItem& a = NewActor();
        a.Equip(0, kSword);
        a.LearnSkill(1);
        a.LearnSkill(2);
        EXPECT_EQ(a.Exp, 16200);
        return a;
    }
};

TEST_F(ClassChangeTest, NewCurvesSkillsAndParameters)
{
    TLcfgPlayerItem& a = Prepared();
    // The level is kept and Exp is re-derived from the class curve: 9*100 + 50*9*10/2 = 3150. Mode
    // 1 takes the class curves at level 10 and refills HP and SP. Skill mode 3 replaces the skills
    // with class entries up to level 10, which are 5 and 6, since 7 needs level 20.
    a.ChangeClass(1, false, 1, 3, false);
    EXPECT_EQ(a.ClassOf(), 1);
    EXPECT_EQ(a.Level, 10);
    EXPECT_EQ(a.Exp, 3150);
    EXPECT_EQ(a.HP, 110);
    EXPECT_EQ(a.SP, 210);
    EXPECT_EQ(a.Attack(), 310);
    EXPECT_THAT(a.Skills, testing::ElementsAre(5, 6));
    EXPECT_EQ(a.EquipmentAt(0), 0);
    EXPECT_EQ(inventory.Count(kSword), 1);
    EXPECT_TRUE(a.CustomCommands);
}

TEST_F(ClassChangeTest, ParamModeZeroKeepsEverything)
{
    TLcfgPlayerItem& a = Prepared();
    // Mode 0 keeps the actor's own level-10 values, and skill mode 0 keeps the learned skills 1
    // and 2.
    a.ChangeClass(1, false, 0, 0, false);
    EXPECT_EQ(a.Level, 10);
    const int32_t values[] = {a.MaxHP(), a.MaxSP(), a.Attack(), a.Defense(), a.Spirit(), a.Agility()};
    EXPECT_THAT(values, testing::ElementsAre(1010, 2010, 3020, 4010, 5010, 6010));
    EXPECT_THAT(a.Skills, testing::ElementsAre(1, 2));
    EXPECT_EQ(inventory.Count(kSword), 1);
}

TEST_F(ClassChangeTest, ParamModeTwoGivesTheLevelOneCurve)
{
    TLcfgPlayerItem& a = Prepared();
    // Param mode 2 gives the class curves at level 1 although the level stays 10. Skill mode 2
    // adds the class skills up to the level to the ones already known.
    a.ChangeClass(1, false, 2, 2, false);
    const int32_t values[] = {a.MaxHP(), a.MaxSP(), a.Attack(), a.Defense(), a.Spirit(), a.Agility()};
    EXPECT_THAT(values, testing::ElementsAre(101, 201, 301, 401, 501, 601));
    EXPECT_THAT(a.Skills, testing::ElementsAre(1, 2, 5, 6));
}

TEST_F(ClassChangeTest, AKnockedOutActorStaysAtZero)
{
    TLcfgPlayerItem& a = Prepared();
    a.AddState(kKnockOutState);
    // The second argument drops the level to 1, so skill mode 3 leaves only skill 5, while HP
    // stays 0 and knock-out is kept.
    a.ChangeClass(1, true, 1, 3, false);
    EXPECT_EQ(a.HP, 0);
    EXPECT_TRUE(a.HasState(kKnockOutState));
    EXPECT_EQ(a.Level, 1);
    EXPECT_THAT(a.Skills, testing::ElementsAre(5));
}

TEST_F(ClassChangeTest, ClassZeroUsesTheActorRecord)
{
    database.Actors().ByID(1).InitialClass = 1;
    TLcfgPlayerItem& a = NewActor();
    // The record names class 1 but its own curves apply until the first change.
    EXPECT_EQ(a.MaxHP(), 1010);
    EXPECT_EQ(a.ClassOf(), 1);
    // Changing to class 0 returns to the actor record's curves and keeps level 10 with the 16,200
    // Exp of that curve.
    a.ChangeClass(0, false, 1, 3, false);
    EXPECT_EQ(a.ClassOf(), 0);
    EXPECT_EQ(a.Level, 10);
    EXPECT_EQ(a.Exp, 16200);
    EXPECT_EQ(a.MaxHP(), 1010);
}

TEST_F(BattlerTest, LevelUpLinesByteForByte)
{
    // Terms 123, 36 and 37 supply the words used in the level-up and skill lines checked below.
    database.Vocabulary().SetTerm(123, "Lv");
    database.Vocabulary().SetTerm(36, "up!");
    database.Vocabulary().SetTerm(37, " learned");
    TLcfLearningItem& entry = database.Actors().ByID(1).SkillLearning.Append();
    entry.Level = 3;
    entry.SkillId = 4;
    TLcfgPlayerItem& a = NewActor();
    // 1500 Exp reaches level 3 and learns skill 4. With the flag set, the messages are the level
    // line, one line per learned skill, then an empty line.
    a.AddExp(1500, true);
    EXPECT_THAT(messages, testing::ElementsAre(std::string("Actor1\x82\xCDLv\x01" "3\x01up!"), "Skill4 learned", ""));
    EXPECT_THAT(a.Skills, testing::ElementsAre(4));
    messages.clear();
    // With the flag clear, level-ups add no messages.
    a.AddExp(10000, false);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BattlerTest, SkillListStaysSortedAndSixteenBit)
{
    TLcfgPlayerItem& a = NewActor();
    // Learning keeps the list sorted and free of duplicates. It ignores 0, negatives and IDs above
    // 65535 rather than wrapping them.
    for (int32_t s : {5, 2, 9, 2, 0, -3, 65536, 65537, 65535}) a.LearnSkill(s);
    EXPECT_THAT(a.Skills, testing::ElementsAre(2, 5, 9, 65535));
    a.ForgetSkill(5);
    a.ForgetSkill(65536 + 2);  // would be skill 2 in 16 bits
    EXPECT_THAT(a.Skills, testing::ElementsAre(2, 9, 65535));
    // Out-of-range positions read as 0.
    EXPECT_EQ(a.SkillAt(3), 0);
    EXPECT_EQ(a.SkillAt(-1), 0);
}

TEST_F(BattlerTest, NamesGraphicsAndBattleCommands)
{
    TLcfgPlayerItem& a = NewActor();
    a.SetName("Zed");
    EXPECT_EQ(a.GetName(), "Zed");
    // Naming the actor back to its database name stores a marker in NameOverride instead of a
    // copy, and GetName then reads the database name.
    a.SetName("Actor1");
    EXPECT_EQ(a.NameOverride, "\x01");
    EXPECT_EQ(a.GetName(), "Actor1");
    a.SetCharSet("Hero", 2, true);
    EXPECT_EQ(a.CharSetOpacityOf(), 3);
    // An empty name with index 0 clears the charset name.
    a.SetCharSet("", 0, false);
    EXPECT_EQ(a.CharSetName, "");

    // Four commands exist, and -1 marks an empty slot in the record's list.
    database.Battle().Commands.SetCount(4);
    database.Actors().ByID(1).BattleCommands = {1, 2, -1, -1, -1, -1, -1};
    // Adding a command already in the list changes nothing.
    a.ChangeBattleCommands(2, true);
    EXPECT_EQ(a.BattleCommandAt(2), -1);
    // A new command fills the first empty slot, and the slots after it then read 0.
    a.ChangeBattleCommands(3, true);
    EXPECT_EQ(a.BattleCommandAt(2), 3);
    EXPECT_EQ(a.BattleCommandAt(3), 0);
    // Removing a command shifts the later ones forward.
    a.ChangeBattleCommands(1, false);
    EXPECT_EQ(a.BattleCommandAt(0), 2);
    EXPECT_EQ(a.BattleCommandAt(1), 3);
    a.ChangeBattleCommands(9, true);  // no such command
    EXPECT_EQ(a.BattleCommandAt(2), 0);
    a.ChangeBattleCommands(0, false);
    EXPECT_EQ(a.BattleCommandAt(0), 0);
    EXPECT_EQ(a.BattleCommandAt(6), -1);
}

// The top-level chunk ids of a record stream.
std::vector<int32_t> ChunkIds(const std::vector<uint8_t>& bytes)
{
    // Each top-level chunk is a BER id, a BER length and that many bytes, and an id of 0 ends the
    // record.
    TMemoryStream stream(bytes);
    std::vector<int32_t> ids;
    for (;;) {
        const int32_t id = ReadBerInteger(stream);
        if (id == 0) break;
        ids.push_back(id);
        const int32_t length = ReadBerInteger(stream);
        // The body is skipped rather than parsed, so only top-level ids are collected.
        stream.Seek(stream.Position() + length);
    }
    return ids;
}

TEST_F(BattlerTest, TheActorListRoundTrips)
{
    players.ResetAll();
    // A freshly reset actor writes exactly these chunk ids, in ascending order.
    EXPECT_THAT(ChunkIds(players.ByID(2).SaveToBytes()),
                testing::ElementsAre(0x01, 0x02, 0x1F, 0x20, 0x21, 0x22, 0x33, 0x34, 0x3D, 0x47, 0x48, 0x50, 0x52));
    TLcfgPlayerItem& a = players.ByID(1);
    a.SetName("Zed");
    a.SetFace("Face", 3);
    a.AddExp(5000, false);
    a.LearnSkill(3);
    a.AddState(4);
    a.ChangeParamBonus(2, 17);
    a.Row = 1;
    a.ChangeClass(0, false, 0, 0, false);
    a.DualWield = true;
    const std::vector<uint8_t> bytes = players.SaveToBytes();

    TLcfgPlayer loaded;
    TMemoryStream stream(bytes);
    loaded.LoadFromStream(stream);
    // Saving the loaded list again gives identical bytes, so every field written is read back.
    EXPECT_EQ(loaded.SaveToBytes(), bytes);
    const TLcfgPlayerItem& b = loaded.ByID(1);
    EXPECT_EQ(b.GetName(), "Zed");
    EXPECT_EQ(b.Level, a.Level);
    EXPECT_EQ(b.Attack(), a.Attack());
    EXPECT_EQ(b.HeldStates(), a.HeldStates());
    EXPECT_EQ(b.ClassId, 0);
    EXPECT_TRUE(b.DualWield);

    // As section 108 of a save file.
    TMemoryStream file;
    // Writing the list as save-file section 108 and reading it back through the section catalogue
    // yields the same bytes again.
    WriteSection(file, 108, players);
    file.Seek(0);
    TLcfgPlayer section;
    const TCatalogSection sections[] = {{108, &section}};
    ReadSections(file, sections);
    EXPECT_EQ(section.SaveToBytes(), bytes);
}

TEST_F(BattlerTest, BadSavesReadAsNeutralValues)
{
    // Actor 7 and class 40 are not in the database; counts promise more than their blocks hold.
    TLcfgPlayer saved;
    TLcfgPlayerItem& ghost = saved.Add(7);
    ghost.ClassId = 40;
    ghost.Level = 5;
    ghost.Skills = {3, 2, 2};
    ghost.Equipment = {65535, 9, 0, 0, 0};
    ghost.StateTurns.assign(500, 3);
    std::vector<uint8_t> bytes = saved.SaveToBytes();

    TLcfgPlayer loaded;
    TMemoryStream stream(bytes);
    loaded.LoadFromStream(stream);
    // Loading keeps actor 7 and adds the database actors 1 to 3 that the save lacked.
    ASSERT_EQ(loaded.Count(), 4);  // the three database actors were added
    // Added actors get the reset values, which here means level 1.
    EXPECT_EQ(loaded.ByID(2).Level, 1);
    const TLcfgPlayerItem& g = loaded.ByID(7);
    EXPECT_EQ(g.GetName(), "");
    // With neither an actor record nor a class record, curves read 0, and MaxHP and Attack fall
    // back to their floor of 1.
    EXPECT_EQ(g.MaxHP(), 1);
    EXPECT_EQ(g.Attack(), 1);
    EXPECT_EQ(g.CurveValue(0, 5), 0);
    EXPECT_EQ(g.ExpForNextLevel(), 0);
    EXPECT_EQ(g.AttributeRank(3), kRankNeutral);
    // Of the 500 saved turns, only states 1 to 10, which the database defines, are held.
    EXPECT_THAT(g.HeldStates(), testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    EXPECT_EQ(g.StateTurnsOf(11), 0);
    // The battle-command list starts empty, so slot 0 reads -1.
    EXPECT_EQ(g.BattleCommandAt(0), -1);
    // The duplicated skill entries are still read, and skill 2 is known.
    EXPECT_TRUE(g.KnowsSkill(2));

    EXPECT_THROW(
        {
            try {
                // ByID with an unknown actor throws a runtime_error, which the handler checks for
                // its message before rethrowing.
                loaded.ByID(99);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Eroe invalido.");
                throw;
            }
        },
        std::runtime_error);
    // Index 4 is past the last of the four actors.
    EXPECT_THROW(loaded.ByIndex(4), std::runtime_error);
}

}  // namespace
}  // namespace lumina
