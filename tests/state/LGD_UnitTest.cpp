// The battler base: skill use by scene and sealing states, battle-time state effects, battle clean-up, walking effects, ranks, colours and the game state's ownership of the lists.
#include "state/LGD_Unit.h"

#include "data/LD_Attrib.h"
#include "state/BattlerFixture.h"
#include "state/SaveData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

using namespace test;

// The battler fixture with a game-system state whose scene the test picks.
class UnitTest : public BattlerTest {
protected:
    // Points GameSystem at the fixture's state, so skill checks read Scene and TeleportAllowed
    // from it, and gives skills 1 to 7 the kinds the tests need.
    UnitTest()
    {
        previous_ = GameSystem;
        GameSystem = &system;
        TLcfSkill& skills = database.Skills();
        skills.ByID(1).SPCost = 10;  // a normal skill against enemies
        skills.ByID(2).Scope = scOneAlly;
        skills.ByID(2).AffectsHP = true;
        skills.ByID(3).SkillType = skTeleport;
        skills.ByID(4).SkillType = skSwitch;
        skills.ByID(4).UsableOnField = true;
        skills.ByID(4).UsableInBattle = false;
        skills.ByID(5).SkillType = skEscape;
        // Skill 6 costs half of MaxSP rather than a fixed amount.
        skills.ByID(6).SPCostIsPercent = 1;
        skills.ByID(6).SPPercent = 50;
        skills.ByID(7).PhysicalRate = 5;
        skills.ByID(7).MagicalRate = 0;
    }
    ~UnitTest() override { GameSystem = previous_; }

    TLcfgSystem system;

private:
    TLcfgSystem* previous_ = nullptr;
};

// In the menu the skill against enemies and the teleport with a single destination are unusable.
// In battle the teleport and the field-only switch skill are unusable. Scene 0, skill 0 and a
// skill past the list always fail.
TEST_F(UnitTest, SkillUseDependsOnTheScene)
{
    TLcfgPlayerItem& a = NewActor();
    int teleports = 1;
    BattlerServices.TeleportCount = [&] { return teleports; };
    // A known escape map and no vehicle are what the escape skill (5) needs to be usable in the
    // menu.
    BattlerServices.EscapeMapId = [] { return 4; };
    BattlerServices.InVehicle = [] { return false; };
    const struct {
        uint8_t scene;
        int32_t skill;
        bool usable;
    } cases[] = {
        {kSceneMenu, 1, false}, {kSceneMenu, 2, true},   {kSceneMenu, 3, false}, {kSceneMenu, 4, true},
        {kSceneMenu, 5, true},  {kSceneBattle, 1, true}, {kSceneBattle, 2, true}, {kSceneBattle, 3, false},
        {kSceneBattle, 4, false}, {0, 1, false},          {kSceneMenu, 0, false}, {kSceneBattle, 99, false},
    };
    for (const auto& c : cases) {
        system.Scene = c.scene;
        EXPECT_EQ(a.CanUseSkill(c.skill), c.usable) << int{c.scene} << " " << c.skill;
    }
    system.Scene = kSceneMenu;
    teleports = 2;
    EXPECT_TRUE(a.CanUseSkill(3));
    // TeleportAllowed false blocks the teleport even with two destinations.
    system.TeleportAllowed = false;
    EXPECT_FALSE(a.CanUseSkill(3));

    system.Scene = kSceneBattle;
    a.SP = 9;
    EXPECT_FALSE(a.CanUseSkill(1));  // costs 10
    // 50 % of MaxSP 2001 is 1000.5, which comes out as 1000.
    EXPECT_EQ(a.SkillCost(6), 1000);  // half of MaxSP 2001
}

TEST_F(UnitTest, SealingStatesAndPhysicalAttributes)
{
    system.Scene = kSceneBattle;
    TLcfgPlayerItem& a = NewActor();
    EXPECT_TRUE(a.CanUseSkill(7));
    TLcfStatusItem& seal = database.States().ByID(2);
    seal.SealPhysical = true;
    seal.PhysicalLimit = 5;
    a.AddState(2);
    // Physical rate 5 equals the limit 5, so the seal applies at equality.
    EXPECT_FALSE(a.CanUseSkill(7));  // physical rate 5 reaches the limit
    EXPECT_TRUE(a.CanUseSkill(1));   // physical rate 0

    // Attribute 1 keeps the default kind and is treated as physical, while attribute 2 becomes
    // magical. The skill's set {1, 1} marks both.
    database.Attributes().SetCount(2);
    database.Attributes().ByID(2).AttribKind = 1;  // magical
    database.Skills().ByID(1).AttributeSet = {1, 1};
    EXPECT_FALSE(a.CanUseSkill(1));  // needs a weapon with the physical attribute 1
    database.Items().ByID(kSword).AttributeSet = {1};
    inventory.Entries = {{kSword, 1}};
    a.Equip(0, kSword);
    // Only the physical attribute 1 has to appear on the equipped weapon; the magical attribute 2
    // is not required.
    EXPECT_TRUE(a.CanUseSkill(1));
}

TEST_F(UnitTest, StatesInBattleCancelActions)
{
    system.Scene = kSceneBattle;
    TLcfStatusItem& sleep = database.States().ByID(3);
    // Restriction 1 with RecoveryChance 0 stands for a state the actor cannot shake off in this
    // test.
    sleep.Restriction = 1;
    sleep.RecoveryChance = 0;
    TLcfgPlayerItem& a = NewActor();
    a.Action.Kind = 0;
    a.Charged = true;
    a.AddState(3);
    // Added during battle, the state cancels the pending action (kind 4), drops the charge and
    // sets pose 9.
    EXPECT_EQ(a.Action.Kind, 4);
    EXPECT_FALSE(a.Charged);
    EXPECT_EQ(a.Pose, 9);
    EXPECT_TRUE(a.IsIncapacitated());
    EXPECT_FALSE(a.CanCommand());

    a.BattleAttack = 50;
    a.Gauge = 1000;
    a.AddState(kKnockOutState);
    // A knock-out also zeroes the battle attack bonus and the gauge, and switches the HP colour to
    // 5.
    EXPECT_EQ(a.Pose, 7);
    EXPECT_EQ(a.BattleAttack, 0);
    EXPECT_EQ(a.Gauge, 0);
    EXPECT_EQ(a.HPColor(), 5);

    // The clean-up after a battle removes the states that do not persist; the knock-out persists.
    a.EndBattle();
    // The knock-out is the only state kept, and the cancelled action stays cancelled.
    EXPECT_THAT(a.HeldStates(), testing::ElementsAre(kKnockOutState));
    EXPECT_EQ(a.Action.Kind, 4);
}

// HP drops by 600 every second step and SP rises by 5 every third. Over six steps that gives three
// HP losses, at steps 2, 4 and 6, each with one flash of (31, 10, 10, 20, 6), and two SP gains, 0
// to 10. HP stops at 1.
TEST_F(UnitTest, StatesHurtWhileWalking)
{
    TLcfStatusItem& poison = database.States().ByID(4);
    poison.HPStepInterval = 2;
    poison.HPChangeKind = 0;
    poison.HPAmountPerStep = 600;
    poison.SPStepInterval = 3;
    poison.SPChangeKind = 1;
    poison.SPAmountPerStep = 5;
    std::vector<int> flashes;
    BattlerServices.FlashScreen = [&](int r, int g, int b, int strength, int frames) {
        flashes.insert(flashes.end(), {r, g, b, strength, frames});
    };
    TLcfgPlayerItem& a = NewActor();
    a.SP = 0;
    a.AddState(4);
    for (int step = 1; step <= 6; ++step) a.ApplyFieldStateEffects(step);
    EXPECT_EQ(a.HP, 1);  // never knocked out by walking
    EXPECT_EQ(a.SP, 10);
    EXPECT_THAT(flashes, testing::ElementsAre(31, 10, 10, 20, 6, 31, 10, 10, 20, 6, 31, 10, 10, 20, 6));
}

// Attribute 1 starts at rank 2 and may shift at most one step either way, to 3 or to 1. Each call
// returns whether the rank changed, and attribute 3 is past the count of 2.
TEST_F(UnitTest, AttributeShiftsStayWithinOneStep)
{
    database.Attributes().SetCount(2);
    TLcfgPlayerItem& a = NewActor();
    EXPECT_EQ(a.EffectiveAttrRank(1), 2);
    EXPECT_TRUE(a.RaiseAttrRank(1));
    EXPECT_FALSE(a.RaiseAttrRank(1));
    EXPECT_EQ(a.EffectiveAttrRank(1), 3);
    EXPECT_TRUE(a.LowerAttrRank(1));
    EXPECT_TRUE(a.LowerAttrRank(1));
    EXPECT_FALSE(a.LowerAttrRank(1));
    EXPECT_EQ(a.EffectiveAttrRank(1), 1);
    EXPECT_FALSE(a.RaiseAttrRank(3));  // no such attribute
    database.Items().ByID(kHelm).AttributeSet = {0, 1};
    inventory.Entries = {{kHelm, 1}};
    a.Equip(3, kHelm);
    // The helm's set {0, 1} marks attribute 2, raising its rank to 3 while the helm is worn in
    // slot 3.
    EXPECT_EQ(a.AttributeRank(2), 3);
}

TEST_F(UnitTest, TurnConditionsColoursAndTheBattleItemList)
{
    TLcfgPlayerItem& a = NewActor();
    const struct {
        int32_t turn, interval, first;
        bool met;
    } turns[] = {{3, 0, 3, true}, {4, 0, 3, false}, {7, 2, 3, true}, {8, 2, 3, false}, {1, 2, 3, false}, {5, -1, 2, true}};
    for (const auto& t : turns) {
        a.TurnCount = t.turn;
        EXPECT_EQ(a.TurnConditionMet(t.interval, t.first), t.met) << t.turn << " " << t.interval << " " << t.first;
    }
    a.HP = a.MaxHP() / 4;
    // HP at a quarter of MaxHP selects colour 4, and full SP selects colour 0.
    EXPECT_EQ(a.HPColor(), 4);
    a.SP = a.MaxSP();
    EXPECT_EQ(a.SPColor(), 0);

    database.Items().ByID(kSword).InvokesSkill = true;
    // The dagger's 150 appears as 99 in the battle list, the sword that invokes a skill comes
    // first, and index 3, past the three entries, returns 0.
    inventory.Entries = {{kDagger, 150}, {kSword, 2}, {kMail, 1}};
    a.Equip(0, kSword);
    a.BuildBattleItemList();
    ASSERT_EQ(a.BattleItemCount(), 3);
    EXPECT_EQ(a.BattleItemAt(0), kSword);
    EXPECT_EQ(a.BattleItemQuantityAt(0), 2);  // one in the inventory and the one worn
    EXPECT_EQ(a.BattleItemAt(2), kDagger);
    EXPECT_EQ(a.BattleItemQuantityAt(2), 99);
    EXPECT_EQ(a.BattleItemAt(3), 0);
}

TEST_F(UnitTest, PopUpsShowWhatHappened)
{
    std::vector<std::pair<int32_t, int>> popups;
    BattlerServices.ShowPopup = [&](TLcfgUnitItem&, int32_t value, int row) { popups.emplace_back(value, row); };
    TLcfgPlayerItem& a = NewActor();
    a.HP = 500;
    a.HealHP(20);
    // Healing pop-ups use row 9 and damage pop-ups row 0, and healing sets PopupTimer to 131.
    EXPECT_EQ(a.PopupTimer, 131);
    a.DamageHP(30, true);
    EXPECT_EQ(a.PopupTimer, 131);
    a.ChangeHP(-5, true);  // HP did not fall: no pop-up
    a.ChangeHP(100, false);
    a.LoseHP(10000);
    EXPECT_EQ(a.PopupTimer, 127);
    a.DamageHP(7, true);
    // HP stops at 0 here rather than going negative.
    EXPECT_EQ(a.HP, 0);
    EXPECT_THAT(popups, testing::ElementsAre(std::pair{20, 9}, std::pair{30, 0}, std::pair{100, 0}, std::pair{394, 0},
                                             std::pair{7, 0}));
}

// Restriction 2 makes the actor attack the other side: it can still act but takes no commands.
// Removing the state cancels the pending action, but only while the state was held.
TEST_F(UnitTest, TheEndOfARandomAttackStateCancelsTheAction)
{
    system.Scene = kSceneBattle;
    database.States().ByID(5).Restriction = 2;
    TLcfgPlayerItem& a = NewActor();
    a.AddState(5);
    EXPECT_TRUE(a.AttacksOtherSide());
    EXPECT_TRUE(a.CanAct());
    EXPECT_FALSE(a.CanCommand());
    a.Action.Kind = 0;
    a.RemoveState(5);
    EXPECT_EQ(a.Action.Kind, 4);
    a.Action.Kind = 0;
    a.RemoveState(5);  // not held any more: the action stays
    EXPECT_EQ(a.Action.Kind, 0);
}

TEST_F(UnitTest, DamageFormulasNeedTheBattleRules)
{
    TLcfgPlayerItem& a = NewActor();
    TLcfgPlayerItem& b = NewActor(2);
    // Both damage formulas throw std::logic_error until BattlerServices supplies the battle rules.
    EXPECT_THROW(a.PhysicalDamage(b), std::logic_error);
    EXPECT_THROW(a.SkillValue(1, b), std::logic_error);
    BattlerServices.PhysicalDamage = [](TLcfgUnitItem& attacker, TLcfgUnitItem&) { return attacker.Attack() / 2; };
    // The injected rule halves Attack, so 1500 means the test actor's Attack is 3000.
    EXPECT_EQ(a.PhysicalDamage(b), 1500);
}

TEST(GameState, ANewGameResetsTheActorsAndEmptiesTheTroop)
{
    TDADIVEZIVTE database;
    FillBattlerDatabase(database);
    database.Actors().ByID(2).InitialLevel = 7;
    TLcfgSaveData state;
    // Constructing TLcfgSaveData points the GamePlayer and GameMonster globals at its own lists.
    ASSERT_EQ(GamePlayer, &state.Players());
    ASSERT_EQ(GameMonster, &state.Monsters());
    state.Monsters().Add(1);
    state.ResetGameState();
    // ResetGameState rebuilds all three actors from the database, applying actor 2's initial
    // level, and empties the troop.
    EXPECT_EQ(state.Players().Count(), 3);
    EXPECT_EQ(state.Players().ByID(2).Level, 7);
    EXPECT_EQ(state.Monsters().Count(), 0);
}

}  // namespace
}  // namespace lumina
