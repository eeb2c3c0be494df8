// Executing queued actions: the early returns and drops, the state turns, the basic actions of actors and enemies, and the switches of an action.
#include "battle/BattleRulesFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace lumina {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// ExecuteAction fixture in which state 6 can never be recovered from, used to stop battlers from
// acting.
class ExecuteTest : public BattleRulesTest {
protected:
    ExecuteTest()
    {
        State(6).Restriction = 1;  // cannot act, for good
        State(6).RecoveryChance = 0;
    }

    // Queues a basic action (kind 0) with the given basic code and target through the fixture's
    // GiveAction.
    static void Basic(TLcfgUnitItem& b, uint8_t basic, uint8_t targetKind = 0, int32_t targetIndex = 0)
    {
        GiveAction(b, 0, basic, targetKind, targetIndex);
    }
};

TEST_F(ExecuteTest, EarlyReturns)
{
    TLcfgPlayerItem& actor = Member(1);
    TLcfgPlayerItem& other = Member(2);
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    TLcfgMonsterItem& bat = Enemy(kBat);
    // An SP cost of 999 makes skill 1 unaffordable, which is what the unusable-skill rows rely on.
    Skill(1).SPCost = 999;
    // result is ExecuteAction's return value, actState is the battler's ActState after the call,
    // and eventCheck says whether exactly one event check must be logged.
    struct Case {
        const char* name;
        TLcfgUnitItem* battler;
        std::function<void()> setUp;
        bool result;
        int32_t actState;  // after the call
        bool eventCheck;
    };
    const Case cases[] = {
        {"an animation plays", &actor, [&] { stage.animationPlaying = true; }, false, 1, false},
        {"an enemy acts", &actor, [&] { bat.ActState = 2; }, false, 1, false},
        {"not in the party", &actor, [&] { party.PartyMembers = {2}; }, true, 1, false},
        {"incapacitated", &actor, [&] { actor.AddState(6); }, true, 1, false},
        {"another actor acts", &actor, [&] { other.ActState = 2; }, false, 1, false},
        {"another actor acts but cannot", &actor, [&] { other.ActState = 2; other.AddState(6); }, false, 1, true},
        {"an actor acts before an enemy", &enemy, [&] { other.ActState = 2; }, false, 1, false},
        {"first strike drops an enemy's action", &enemy, [&] { stage.firstStrike = true; }, true, 1, false},
        {"an actor's unusable skill waits", &actor, [&] { actor.Action.Kind = 1; actor.Action.SkillId = 1; }, false, 0, true},
        {"an item the party lacks", &actor, [&] { actor.Action.Kind = 3; actor.Action.ItemId = kSword; }, false, 0, true},
        {"a member beyond the party", &actor, [&] { actor.Action.TargetKind = 1; actor.Action.TargetIndex = 2; }, false, 0, true},
        {"an enemy's unusable skill is dropped", &enemy, [&] { enemy.Action.Kind = 1; enemy.Action.SkillId = 1; }, true, 0, true},
        {"an enemy's skill on an enemy it would not change", &enemy,
         [&] {
             // A healing skill aimed at the knocked-out bat at index 1 would change nothing, so
             // the enemy's action is dropped and its ActState stays 1.
             Skill(1).SPCost = 0;
             Skill(1).Scope = scOneAlly;
             Skill(1).AffectsHP = true;
             bat.AddState(kKnockOutState);
             enemy.Action.Kind = 1;
             enemy.Action.SkillId = 1;
             enemy.Action.TargetKind = 3;
             enemy.Action.TargetIndex = 1;
         },
         true, 1, false},
    };
    // Each pass rebuilds the same start: actor and slime queued with basic 3 and the other member
    // with 7, no one mid-action, states 6 and knock-out cleared, the bat at full HP, both members
    // in the party, and the stage flags and log reset.
    for (const Case& c : cases) {
        Basic(actor, 3);
        Basic(enemy, 3);
        Basic(other, 7);
        other.ActState = 0;
        bat.ActState = 0;
        other.SetStateTurns(6, 0);
        actor.SetStateTurns(6, 0);
        bat.SetStateTurns(kKnockOutState, 0);
        bat.HP = bat.MaxHP();
        party.PartyMembers = {1, 2};
        stage.firstStrike = false;
        stage.animationPlaying = false;
        stage.log.clear();
        c.setUp();
        EXPECT_EQ(rules.ExecuteAction(*c.battler), c.result) << c.name;
        EXPECT_EQ(c.battler->ActState, c.actState) << c.name;
        EXPECT_EQ(std::ranges::count(stage.log, "event check"), c.eventCheck ? 1 : 0) << c.name;
        // No row gets as far as the acting flash.
        EXPECT_THAT(stage.log, Not(Contains(testing::StartsWith("flash")))) << c.name;
        // When the other actor cannot act, the event check must also reset that actor's ActState
        // to 0.
        if (c.eventCheck && std::string(c.name) == "another actor acts but cannot") EXPECT_EQ(other.ActState, 0);
    }
}

TEST_F(ExecuteTest, AnEnemyFlashesTakesItsTurnAndActs)
{
    TLcfgPlayerItem& actor = Member(1);
    actor.AddState(6);  // never missed
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    // Both sides are poisoned for 5 a turn. The acting enemy loses exactly 5 from its own state
    // turn, and the actor's larger loss shows the attack landed.
    State(2).HPAmountPerTurn = 5;  // poison on everyone
    actor.AddState(2);
    enemy.AddState(2);
    Basic(enemy, 0, 1, 0);
    // Switch 3 must end up on and switch 4, set on here, must end up off after the action.
    enemy.Action.SwitchOnId = 3;
    enemy.Action.SwitchOffId = 4;
    system.SetSwitch(4, true);
    stage.firstStrike = false;
    EXPECT_TRUE(rules.ExecuteAction(enemy));
    EXPECT_EQ(enemy.MaxHP() - enemy.HP, 5);
    EXPECT_GT(actor.MaxHP() - actor.HP, 5);
    EXPECT_THAT(stage.log, ElementsAre("flash Slime 31 31 31 10 10", "animation 1 actors 0 facing 0"));
    EXPECT_TRUE(system.GetSwitch(3));
    EXPECT_FALSE(system.GetSwitch(4));
    EXPECT_EQ(enemy.ActionClass, 0);
}

TEST_F(ExecuteTest, NothingToDo)
{
    TLcfgPlayerItem& actor = Member(1);
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    // An empty action still flashes the enemy twice, with different values the second time, and
    // returns true.
    enemy.Action = {};
    EXPECT_TRUE(rules.ExecuteAction(enemy));
    EXPECT_THAT(stage.log, ElementsAre("flash Slime 31 31 31 10 10", "flash Slime 31 31 31 0 10"));
    actor.Action = {};
    // An idle actor (ActState 0) with nothing queued returns true and stays idle.
    actor.ActState = 0;
    EXPECT_TRUE(rules.ExecuteAction(actor));
    EXPECT_EQ(actor.ActState, 0);
    // A queued actor (state 1) with nothing to do still goes through and ends its action.
    actor.ActState = 1;
    stage.firstStrike = true;
    EXPECT_TRUE(rules.ExecuteAction(actor));
    EXPECT_EQ(actor.ActState, 0);
    // Going through also clears the first-strike flag.
    EXPECT_FALSE(stage.firstStrike);
}

TEST_F(ExecuteTest, DecidingAgainAndRandomAttacks)
{
    TLcfgPlayerItem& actor = Member(1);
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    enemy.AddState(6);
    actor.Action = {};
    // Kind 5 makes the actor decide again. It comes back with a basic attack on target kind 3,
    // starts its motion, and sits in ActState 2.
    actor.Action.Kind = 5;
    actor.ActState = 1;
    EXPECT_TRUE(rules.ExecuteAction(actor));
    EXPECT_EQ(actor.Action.Kind, 0);
    EXPECT_EQ(actor.Action.TargetKind, 3);
    EXPECT_EQ(actor.ActState, 2);
    EXPECT_THAT(stage.log, ElementsAre("motion Actor1"));
}

TEST_F(ExecuteTest, ActorBasicActions)
{
    TLcfgPlayerItem& actor = Member(1);
    Enemy(kSlime);
    // A failed escape (basic 6) turns into basic 7 and takes the same pose 17 that basic 7 takes
    // directly, while a successful one keeps basic 6 and logs only the attempt.
    const struct {
        uint8_t basic;
        bool escapes;
        std::vector<std::string> log;
        uint8_t basicAfter;
    } cases[] = {
        {0, false, {"motion Actor1"}, 0},
        {2, false, {"pose Actor1 10"}, 2},
        {3, false, {}, 3},
        {6, false, {"try escape", "pose Actor1 17"}, 7},
        {6, true, {"try escape"}, 6},
        {7, false, {"pose Actor1 17"}, 7},
        {8, false, {"pose Actor1 11"}, 8},
    };
    for (const auto& c : cases) {
        Basic(actor, c.basic, 3, 0);
        // PendingRow is reset each pass, and only basic 8 is expected to set it to 1.
        actor.PendingRow = 0;
        stage.escapes = c.escapes;
        stage.log.clear();
        EXPECT_TRUE(rules.ExecuteAction(actor));
        EXPECT_EQ(stage.log, c.log) << int(c.basic);
        EXPECT_EQ(actor.Action.Basic, c.basicAfter);
        EXPECT_EQ(actor.ActState, 2);
        EXPECT_EQ(actor.PendingRow, c.basic == 8 ? 1 : 0);
    }
    Basic(actor, 4);
    rules.ExecuteAction(actor);
    EXPECT_TRUE(actor.Charged);
}

TEST_F(ExecuteTest, EnemyBasicActionsSpeakFirst)
{
    Member(1).AddState(6);
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    const struct {
        uint8_t basic;
        int32_t condition;
        const char* message;
        bool present;
    } cases[] = {
        {1, 0, "Doppio Attacco", true}, {2, 0, "Difesa", true},          {3, 0, "Osserva Battaglia", true},
        {4, 0, "Potenziamento", true},  {5, 0, "Auto-Deistruzione", false}, {6, 0, "Fuga", false},
        {6, 3, nullptr, true},  // surrounded: no escape
    };
    for (const auto& c : cases) {
        // Presence and charge are reset each pass because self-destruction and escape remove the
        // slime and basic 4 charges it.
        enemy.Present = true;
        enemy.Charged = false;
        Basic(enemy, c.basic, 1, 0);
        // Condition 3 blocks the slime's escape, so only its flash is logged and it stays present.
        stage.condition = c.condition;
        stage.log.clear();
        EXPECT_TRUE(rules.ExecuteAction(enemy));
        // A spoken action must log its message and a wait, and other entries are allowed alongside
        // them.
        if (c.message) EXPECT_THAT(stage.log, testing::IsSupersetOf({std::string("message ") + c.message, std::string("wait 10 40")}));
        else EXPECT_THAT(stage.log, ElementsAre("flash Slime 31 31 31 10 10"));
        EXPECT_EQ(enemy.Present, c.present) << int(c.basic);
        EXPECT_EQ(enemy.Charged, c.basic == 4);
    }
}

TEST_F(ExecuteTest, EnemyTransformsAndActorsUseItems)
{
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    // Kind 2 transforms the enemy into the monster whose id the action carries.
    GiveAction(enemy, 2, kGolem);
    EXPECT_TRUE(rules.ExecuteAction(enemy));
    EXPECT_EQ(enemy.MonsterId, kGolem);
    TLcfgPlayerItem& actor = Member(1);
    // The helm becomes medicine worth 50 HP and the party gets one, so using it heals 10 to 60 and
    // empties the stock.
    database.Items().ByID(kHelm).ItemType = itMedicine;
    database.Items().ByID(kHelm).HPAmount = 50;
    party.GainItem(kHelm, 1);
    actor.HP = 10;
    GiveAction(actor, 3, kHelm, 1, 0);
    EXPECT_TRUE(rules.ExecuteAction(actor));
    EXPECT_EQ(actor.HP, 60);
    EXPECT_EQ(actor.ActionClass, 2);
    EXPECT_EQ(party.ItemCount(kHelm), 0);
}

TEST_F(ExecuteTest, RulesWithoutAStageServeOnlyTheFormulas)
{
    // Built with no arguments, the rules have no stage, so only the formulas can run.
    TLcfBattleActions bare;
    EnemyRecord(kSlime).Attack = 100;
    EnemyRecord(kBat).Defense = 40;
    TLcfgMonsterItem& a = Enemy(kSlime);
    TLcfgMonsterItem& t = Enemy(kBat);
    EXPECT_EQ(bare.PhysicalDamage(a, t), 40);
    EXPECT_THROW(bare.ExecuteAction(a), std::logic_error);
    // Wired into the battlers' services.
    bare.WireServices(BattlerServices);
    // Once wired, battler methods give the same results as calling the rules directly.
    EXPECT_EQ(a.PhysicalDamage(t), 40);
    EXPECT_EQ(a.SkillValue(1, t), bare.SkillValue(a, 1, t));
    a.Action.Kind = 5;
    a.DecideAction();
    EXPECT_EQ(a.Action.Kind, 4);  // no actions in its list
    // Unwiring is static and takes the same services object, after which battler formulas throw
    // again.
    TLcfBattleActions::UnwireServices(BattlerServices);
    EXPECT_THROW(a.PhysicalDamage(t), std::logic_error);
}

}  // namespace
}  // namespace lumina
