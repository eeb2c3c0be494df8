// Battle effects: the hit rule with its miss, critical and charge steps, enemy and actor attacks, and each effect operation with its chance.
#include "battle/BattleRulesFixture.h"
#include "battle/LS_BattleDamage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace lumina {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

class EffectsTest : public BattleRulesTest {
protected:
    // Gives the fixture's states the roles these tests rely on: state 2 is named Poison, 4
    // reflects, 5 evades every hit, and 6 blocks acting with a recovery chance of 0.
    EffectsTest()
    {
        State(2).Name = "Poison";
        State(4).Reflect = true;
        State(5).EvadeAll = true;
        State(6).Restriction = 1;  // cannot act
        State(6).RecoveryChance = 0;
    }

    // The draws of one hit after `seed`: miss roll, critical roll, then the variance step of d.
    static int32_t ReplayedHit(uint32_t seed, int32_t d)
    {
        // Reseeding with the seed Hit will get and spending the two RandomInt(10000) draws Hit
        // makes before damage leaves the generator where Hit's variance step starts, so the return
        // is the exact HP loss to expect.
        SeedRandom(seed);
        RandomInt(10000);
        RandomInt(10000);
        return VarianceStep(d, 4);
    }
};

TEST_F(EffectsTest, MissChanceTable)
{
    // The attacking enemy has agility 40, and each row sets the target's agility through Member,
    // so the first two rows differ only in that ratio.
    EnemyRecord(kSlime).Agility = 40;
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    TLcfgPlayerItem& actor = Member(1);
    // The helm raises evasion and state 7 gets a hit rate of 50, but neither is worn or held until
    // a row's setUp applies it.
    database.Items().ByID(kHelm).RaiseEvasion = true;
    State(7).HitRate = 50;
    // Each row gives the target's agility and row, the battle condition passed to MissChance,
    // whether row counts, an extra setup, and the expected miss chance for a hit rate of 90.
    const struct {
        const char* name;
        int32_t targetAgility, targetRow, condition;
        bool byRow;
        std::function<void()> setUp;
        double expected;
    } cases[] = {
        {"equal agility", 40, 0, 0, true, [] {}, 10.0},
        {"target 60 against 40", 60, 0, 0, true, [] {}, 12.5},
        {"back row", 40, 1, 0, true, [] {}, 35.0},
        {"back row, not by row", 40, 1, 0, false, [] {}, 10.0},
        {"front row in a back attack", 40, 0, 2, true, [] {}, 35.0},
        {"surrounded", 40, 0, 3, true, [] {}, 35.0},
        {"pincer attack", 40, 1, 4, true, [] {}, 10.0},
        {"evasive armour", 40, 0, 0, true, [&] { actor.SetEquipmentRaw(2, kHelm); }, 35.0},
        {"cannot act", 40, 1, 0, true, [&] { actor.AddState(6); }, 0.0},
        {"attacker's hit-rate state", 40, 0, 0, true, [&] { enemy.AddState(7); }, 55.0},
    };
    // Each pass restores the target, its row, state 6, the enemy's state 7 and the helm slot,
    // because the setUp closures change the shared actor and enemy and would otherwise leak into
    // later rows.
    for (const auto& c : cases) {
        Member(1, 50, 50, 50, c.targetAgility);
        actor.Row = c.targetRow;
        actor.SetStateTurns(6, 0);
        enemy.SetStateTurns(7, 0);
        actor.SetEquipmentRaw(2, 0);
        c.setUp();
        // A hit rate of 90 alone leaves a miss chance of 10. The back row, conditions 2 and 3 and
        // the evasive helm each lift it to 35, and a pincer attack cancels the back row. A target
        // that cannot act is never missed. State 7 gives 90 × 50 / 100 = 45 to hit, so 55 to miss.
        EXPECT_DOUBLE_EQ(MissChance(90, enemy, actor, c.byRow, c.condition), c.expected) << c.name;
    }
    // An attacker whose weapon ignores evasion keeps the plain miss chance: no agility, no row.
    database.Items().ByID(kSword).IgnoreEvasion = true;
    // The sword in slot 0 with AttackHand 0 makes it the actor's weapon, so its IgnoreEvasion flag
    // holds the miss chance at 10 despite the 80-agility enemy and condition 3.
    actor.SetEquipmentRaw(0, kSword);
    actor.AttackHand = 0;
    EnemyRecord(kSlime).Agility = 80;
    EXPECT_DOUBLE_EQ(MissChance(90, actor, enemy, true, 3), 10.0);
}

TEST_F(EffectsTest, EnemyHitsWithCriticalAndChargeThenClearsTheCharge)
{
    EnemyRecord(kSlime).Attack = 100;
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    TLcfgPlayerItem& actor = Member(1, 50, 40);
    actor.AddState(6);  // cannot act: never missed
    // Attack 100 against this actor gives a plain base of 40. A critical makes it 120 and a charge
    // 80, and both together still give 120.
    const struct {
        bool critical, charged;
        int32_t base;
    } cases[] = {{false, false, 40}, {true, false, 120}, {false, true, 80}, {true, true, 120}};
    // Each row has its own seed; ReplayedHit and Hit see the same value because the increment
    // happens only after the replay.
    uint32_t seed = 11;
    for (const auto& c : cases) {
        EnemyRecord(kSlime).CriticalAllowed = c.critical;
        EnemyRecord(kSlime).CriticalChance = 1;  // every hit
        enemy.Charged = c.charged;
        // HP and the log are reset for each row, so the loss and the flash count cover that row
        // alone.
        actor.HP = actor.MaxHP();
        stage.log.clear();
        const int32_t expected = ReplayedHit(seed, c.base);
        SeedRandom(seed++);
        rules.Hit(enemy, actor, false);
        EXPECT_EQ(actor.MaxHP() - actor.HP, expected) << c.critical << c.charged;
        // The hit spends the charge in every row, including rows where the enemy was never
        // charged.
        EXPECT_FALSE(enemy.Charged);
        // Exactly one screen flash is logged for a critical hit and none otherwise.
        EXPECT_EQ(std::ranges::count(stage.log, "screen flash 28 28 28 20 8"), c.critical ? 1 : 0);
    }
}

TEST_F(EffectsTest, MissesLeaveTheChargeAndEvadersAreNeverHit)
{
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    TLcfgPlayerItem& actor = Member(1);
    // With state 5 the actor evades everything, and twenty attempts with fresh draws make a
    // chance-based hit very unlikely to go unseen.
    actor.AddState(5);
    enemy.Charged = true;
    for (int i = 0; i < 20; ++i) rules.Hit(enemy, actor, false);
    EXPECT_EQ(actor.HP, actor.MaxHP());
    // A miss leaves the charge in place, unlike the hit in the test above.
    EXPECT_TRUE(enemy.Charged);
    EXPECT_EQ(std::ranges::count(stage.log, "popup Actor1 Miss"), 20);
}

TEST_F(EffectsTest, EnemyAttackAnimatesAndHitsOnceOrTwice)
{
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    TLcfgPlayerItem& dead = Member(1);
    TLcfgPlayerItem& actor = Member(2);
    // Member 1 is knocked out and member 2 cannot act, so target index 0 must move to the living
    // member and the attack must land.
    dead.AddState(kKnockOutState);
    actor.AddState(6);
    enemy.Facing = 1;
    enemy.Action = {};
    enemy.Action.Kind = 0;
    enemy.Action.TargetKind = 1;
    enemy.Action.TargetIndex = 0;  // fallen: the next living member takes its place
    // With false there is one attack, so the log holds a single animation on actor index 1 that
    // carries the enemy's facing.
    rules.EnemyAttack(enemy, false);
    EXPECT_THAT(stage.log, ElementsAre("animation 1 actors 1 facing 1"));
    EXPECT_EQ(enemy.Action.TargetIndex, 1);
    const int32_t once = actor.MaxHP() - actor.HP;
    EXPECT_GT(once, 0);
    stage.log.clear();
    // With true there are two attacks, so a second animation follows a logged wait.
    rules.EnemyAttack(enemy, true);
    EXPECT_THAT(stage.log, ElementsAre("animation 1 actors 1 facing 1", "wait actors", "animation 1 actors 1 facing 1"));
    // Nobody alive: nothing happens.
    actor.AddState(kKnockOutState);
    stage.log.clear();
    rules.EnemyAttack(enemy, true);
    // With every member down, no animation or wait is logged at all.
    EXPECT_TRUE(stage.log.empty());
}

TEST_F(EffectsTest, ActorAttackHitPaysTheWeaponCostHitsAndInflictsTheWeaponsStates)
{
    // The sword always hits, costs 5 SP a swing, and inflicts the second entry of its state set,
    // state 2, with chance 100.
    TLcfItemItem& sword = database.Items().ByID(kSword);
    sword.HitRate = 100;
    sword.WeaponSPCost = 5;
    sword.StateSet = {0, 1};  // Poison
    sword.StateChance = 100;
    // With criticals off for actor 1, the swing takes the ordinary damage path.
    database.Actors().ByID(1).CriticalAllowed = false;
    TLcfgPlayerItem& actor = Member(1, 100);
    actor.SetEquipmentRaw(0, kSword);
    actor.AttackHand = 0;
    EnemyRecord(kBat).MaxHP = 1000;
    TLcfgMonsterItem& dead = Enemy(kSlime);
    TLcfgMonsterItem& bat = Enemy(kBat);
    dead.AddState(kKnockOutState);
    actor.Action.Kind = 0;
    actor.Action.TargetKind = 3;
    // Index 0 points at the knocked-out slime, so the hit must retarget to the bat at index 1 and
    // blink it.
    actor.Action.TargetIndex = 0;
    rules.ActorAttackHit(actor);
    EXPECT_EQ(actor.SP, actor.MaxSP() - 5);
    EXPECT_EQ(actor.Action.TargetIndex, 1);
    EXPECT_LT(bat.HP, 1000);
    EXPECT_EQ(bat.BlinkTimer, 20);
    EXPECT_TRUE(bat.HasState(2));
    // Armour that halves skill costs halves the weapon's, rounding up.
    database.Items().ByID(kMail).HalveSkillCost = true;
    actor.SetEquipmentRaw(3, kMail);
    rules.ActorAttackHit(actor);
    // With the mail worn, the cost of 5 halves to 2.5 and rounds up to 3, so the SP lost over both
    // swings is 5 + 3 = 8.
    EXPECT_EQ(actor.SP, actor.MaxSP() - 8);
}

TEST_F(EffectsTest, EveryOperationRollsItsChanceFirst)
{
    // The user stays member 2 for every case, and because DrainHP and DrainSP credit it, their
    // setUp resets its HP or SP.
    TLcfgPlayerItem& user = Member(2);
    // In each case, setUp prepares the target, run performs the operation at the given chance and
    // returns its result, and changed reports whether the expected effect is visible.
    struct Case {
        const char* name;
        std::function<void(TLcfgPlayerItem&)> setUp;
        std::function<bool(TLcfgPlayerItem&, int32_t)> run;
        std::function<bool(const TLcfgPlayerItem&)> changed;
    };
    const Case cases[] = {
        {"ApplyDamage", [](auto&) {}, [&](auto& t, int32_t c) { return rules.ApplyDamage(t, 30, 128, 0, c); },
         [](const auto& t) { return t.HP == t.MaxHP() - 30 && t.PopupTimer == 128; }},
        {"HealChance", [](auto& t) { t.HP = 100; }, [&](auto& t, int32_t c) { return rules.HealChance(t, 50, c); },
         [](const auto& t) { return t.HP == 150; }},
        {"LowerParam SP", [](auto&) {}, [&](auto& t, int32_t c) { return rules.LowerParam(t, 1, c, 30); },
         [](const auto& t) { return t.SP == t.MaxSP() - 30; }},
        {"LowerParam attack", [](auto&) {}, [&](auto& t, int32_t c) { return rules.LowerParam(t, bpAttack, c, 10); },
         [](const auto& t) { return t.BattleAttack == -10; }},
        {"RaiseParam SP", [](auto& t) { t.SP = 10; }, [&](auto& t, int32_t c) { return rules.RaiseParam(t, 1, c, 30); },
         [](const auto& t) { return t.SP == 40; }},
        {"RaiseParam agility", [](auto&) {}, [&](auto& t, int32_t c) { return rules.RaiseParam(t, bpAgility, c, 10); },
         [](const auto& t) { return t.BattleAgility == 10; }},
        {"DrainHP", [&](auto&) { user.HP = 100; }, [&](auto& t, int32_t c) { return rules.DrainHP(user, t, c, 40); },
         [&](const auto& t) { return t.HP == t.MaxHP() - 40 && user.HP == 140; }},
        {"DrainSP", [&](auto&) { user.SP = 0; }, [&](auto& t, int32_t c) { return rules.DrainSP(user, t, c, 20); },
         [&](const auto& t) { return t.SP == t.MaxSP() - 20 && user.SP == 20; }},
        {"InflictState", [](auto&) {}, [&](auto& t, int32_t c) { return rules.InflictState(t, 2, c); },
         [](const auto& t) { return t.HasState(2); }},
        {"CureState", [](auto& t) { t.AddState(2); }, [&](auto& t, int32_t c) { return rules.CureState(t, 2, c); },
         [](const auto& t) { return !t.HasState(2); }},
        {"WeakenAttribute", [](auto&) {}, [&](auto& t, int32_t c) { return rules.WeakenAttribute(t, kBlade, c); },
         [](const auto& t) { return t.EffectiveAttrRank(kBlade) == kRankNeutral - 1; }},
        {"StrengthenAttribute", [](auto&) {}, [&](auto& t, int32_t c) { return rules.StrengthenAttribute(t, kBlade, c); },
         [](const auto& t) { return t.EffectiveAttrRank(kBlade) == kRankNeutral + 1; }},
    };
    for (const Case& c : cases) {
        // Chance 0 must fail and leave the target alone, and chance 100 must succeed and show the
        // effect, so each operation must roll before it acts.
        for (int32_t chance : {0, 100}) {
            TLcfgPlayerItem& t = Member(1);
            // Calling Clear and then Member(1) rebuilds member 1, so no damage, state or attribute
            // shift from an earlier run carries over.
            t.Clear();
            Member(1);
            c.setUp(t);
            const int32_t hpBefore = t.HP;
            EXPECT_EQ(c.run(t, chance), chance == 100) << c.name << " " << chance;
            EXPECT_EQ(c.changed(t), chance == 100) << c.name << " " << chance;
            // This HP check also catches any operation that changes HP before its roll fails.
            if (chance == 0) EXPECT_EQ(t.HP, hpBefore) << c.name;
        }
    }
}

TEST_F(EffectsTest, ApplyDamageGuardsPosesKnocksOutAndReleasesStates)
{
    TLcfgPlayerItem& actor = Member(1);
    // The defending rows use Kind 0 with Basic 2. A defend halves 50 to 25, a strong guard
    // quarters it to 12 with the fraction dropped, and 200000 is capped at the member's 500 HP.
    const struct {
        bool defends, strongGuard;
        int32_t amount, lost;
    } cases[] = {{false, false, 50, 50}, {true, false, 50, 25}, {true, true, 50, 12}, {false, false, 200000, 500}};
    for (const auto& c : cases) {
        actor.Clear();
        Member(1);
        actor.Action.Kind = c.defends ? 0 : 4;
        actor.Action.Basic = 2;
        actor.StrongGuard = c.strongGuard;
        // Pose 3 is the pose before the hit. ApplyDamage must keep it in RestorePose and switch to
        // the hit pose, or to pose 7 when the member drops to 0 HP.
        actor.Pose = 3;
        EXPECT_TRUE(rules.ApplyDamage(actor, c.amount, 128, 0, 100));
        EXPECT_EQ(actor.MaxHP() - actor.HP, c.lost) << c.amount;
        EXPECT_EQ(actor.RestorePose, 3);
        EXPECT_EQ(actor.Pose, actor.HP == 0 ? 7 : apHit);
    }
    // A state released by damage, at release rate 10 (every time).
    actor.Clear();
    Member(1);
    // State 3 now goes away on damage with chance 100, so a single point of damage is enough to
    // release it.
    State(3).DamageReleaseChance = 100;
    actor.AddState(3);
    rules.ApplyDamage(actor, 1, 128, 10, 100);
    EXPECT_FALSE(actor.HasState(3));
    // An enemy blinks and, knocked out, fades.
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    // Damage of 1000 exceeds the slime's HP, so it ends at 0 with both its blink and fade timers
    // started.
    rules.ApplyDamage(enemy, 1000, 128, 0, 100);
    EXPECT_EQ(enemy.HP, 0);
    EXPECT_EQ(enemy.BlinkTimer, 20);
    EXPECT_EQ(enemy.FadeTimer, 36);
}

TEST_F(EffectsTest, NegativeDamageHealsOnce)
{
    TLcfgPlayerItem& actor = Member(1);
    // A negative amount heals by its size, so 400 becomes 451, and the call still counts as a
    // success.
    actor.HP = 400;
    EXPECT_TRUE(rules.ApplyDamage(actor, -51, 128, 0, 100));
    EXPECT_EQ(actor.HP, 451);
    EXPECT_EQ(actor.Pose, 0);  // no hit pose for healing
}

TEST_F(EffectsTest, DrainIsGuardedAndCappedByTheTargetsHP)
{
    TLcfgMonsterItem& user = Enemy(kSlime);
    // The user starts at 10 HP, so every drained point shows directly in its total.
    user.HP = 10;
    TLcfgPlayerItem& actor = Member(1);
    actor.Action.Kind = 0;
    actor.Action.Basic = 2;
    actor.StrongGuard = true;
    // The strong guard cuts the drain of 40 to a quarter, 10, and the user gains exactly what the
    // actor lost: 10 + 10 = 20.
    EXPECT_TRUE(rules.DrainHP(user, actor, 100, 40));
    EXPECT_EQ(actor.MaxHP() - actor.HP, 10);
    EXPECT_EQ(user.HP, 20);
    actor.Action.Kind = 4;
    actor.HP = 30;
    // Now unguarded, a drain of 9999 takes only the 30 HP the actor has, raising the user from 20
    // to 50.
    EXPECT_TRUE(rules.DrainHP(user, actor, 100, 9999));
    EXPECT_EQ(actor.HP, 0);
    EXPECT_EQ(user.HP, 50);
    EXPECT_FALSE(rules.DrainHP(user, actor, 100, 10));  // nothing left to drain
    actor.SP = 0;
    EXPECT_FALSE(rules.DrainSP(user, actor, 100, 10));
}

TEST_F(EffectsTest, InflictStateByRankResistanceAndPriority)
{
    TLcfgPlayerItem& actor = Member(1);
    // Already held: success without a roll.
    actor.AddState(2);
    // The chance here is 0, so a true result proves that a state already held skips the roll.
    EXPECT_TRUE(rules.InflictState(actor, 2, 0));
    // A rate of 0 at the actor's rank, or full resistance: never.
    State(3).RateC = 0;
    EXPECT_FALSE(rules.InflictState(actor, 3, 100));
    // The mail's state set marks the fourth entry, state 4, and with chance 100 and effect 0 it
    // gives the actor full resistance to that state.
    database.Items().ByID(kMail).StateSet = {0, 0, 0, 1};
    database.Items().ByID(kMail).StateChance = 100;
    database.Items().ByID(kMail).StateEffect = 0;
    actor.SetEquipmentRaw(3, kMail);
    EXPECT_EQ(actor.StateResistance(4), 100);
    EXPECT_FALSE(rules.InflictState(actor, 4, 100));
    // Dropped at once by a state of much higher priority.
    State(7).Priority = 90;
    State(8).Priority = 20;
    actor.AddState(7);
    EXPECT_FALSE(rules.InflictState(actor, 8, 100));
    // The knock-out state knocks an enemy out.
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    // Inflicting the knock-out state on an enemy also sets its HP to 0 and starts its fade.
    EXPECT_TRUE(rules.InflictState(enemy, kKnockOutState, 100));
    EXPECT_EQ(enemy.HP, 0);
    EXPECT_EQ(enemy.FadeTimer, 36);
}

TEST_F(EffectsTest, OperationsThatChangeNothingFail)
{
    TLcfgPlayerItem& actor = Member(1);
    // At HP 0 the member counts as knocked out, so even a 50-point heal at chance 100 is refused.
    actor.HP = 0;
    EXPECT_FALSE(rules.HealChance(actor, 50, 100));  // knocked out
    actor.HP = 10;
    EXPECT_FALSE(rules.HealChance(actor, 0, 100));
    actor.SP = 0;
    EXPECT_FALSE(rules.LowerParam(actor, 1, 100, 10));
    // Attack already lowered by half its base is the floor, so a further drop changes nothing and
    // fails.
    actor.BattleAttack = -(actor.BaseAttack() / 2);
    EXPECT_FALSE(rules.LowerParam(actor, bpAttack, 100, 10));
    // Defence already raised by its full base is the ceiling for RaiseParam.
    actor.BattleDefense = actor.BaseDefense();
    EXPECT_FALSE(rules.RaiseParam(actor, bpDefense, 100, 10));
    EXPECT_TRUE(rules.RaiseParam(actor, 1, 100, 10));  // SP always succeeds
    EXPECT_FALSE(rules.CureState(actor, 3, 100));        // not held
    // The first strengthening of fire succeeds, and a second on the same attribute is refused.
    rules.StrengthenAttribute(actor, kFire, 100);
    EXPECT_FALSE(rules.StrengthenAttribute(actor, kFire, 100));  // shifted once at most
}

TEST_F(EffectsTest, ShowMissAndKnockOut)
{
    TLcfgMonsterItem& enemy = Enemy(kBat);
    // ShowMiss logs the miss pop-up under the bat's name and clears the stage exactly once.
    rules.ShowMiss(enemy);
    EXPECT_THAT(stage.log, ElementsAre("popup Bat Miss"));
    EXPECT_EQ(stage.clears, 1);
    rules.KnockOut(enemy);
    EXPECT_EQ(enemy.FadeTimer, 36);
    TLcfgPlayerItem& actor = Member(1);
    // KnockOut fades an enemy, but for an actor the test expects HP to stay at its maximum.
    rules.KnockOut(actor);
    EXPECT_EQ(actor.HP, actor.MaxHP());
}

TEST_F(EffectsTest, StateTurnStepRecoversCountsAndChangesHPAndSP)
{
    TLcfgPlayerItem& actor = Member(1);
    TLcfStatusItem& poison = State(2);
    // Poison costs 10 plus 10 percent of the 500 HP each turn, 60 in all, and with SP change kind
    // 1 it adds 5 SP.
    poison.Priority = 60;
    poison.HPAmountPerTurn = 10;
    poison.HPPercentPerTurn = 10;  // of 500
    poison.SPChangeKind = 1;
    poison.SPAmountPerTurn = 5;
    TLcfStatusItem& sleep = State(3);
    sleep.Priority = 55;
    sleep.MinTurns = 1;
    sleep.RecoveryChance = 100;
    actor.AddState(2);
    actor.AddState(3);
    actor.SP = 0;
    // After one step both states have counted a turn and poison has changed HP and SP, and nothing
    // is logged because no state was removed.
    rules.StateTurnStep(actor);
    EXPECT_EQ(actor.MaxHP() - actor.HP, 60);
    EXPECT_EQ(actor.SP, 5);
    EXPECT_EQ(actor.StateTurnsOf(2), 2);
    EXPECT_EQ(actor.StateTurnsOf(3), 2);  // not above its minimum yet
    EXPECT_TRUE(stage.log.empty());
    // With sleep now outranking poison, the next step removes sleep and logs one refresh for the
    // actor.
    sleep.Priority = 70;  // now the top state
    rules.StateTurnStep(actor);
    EXPECT_FALSE(actor.HasState(3));
    EXPECT_THAT(stage.log, ElementsAre("refresh Actor1"));
    // Healing by state, and an enemy without poses.
    poison.HPChangeKind = 1;
    actor.HP = 100;
    rules.StateTurnStep(actor);
    EXPECT_EQ(actor.HP, 160);
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    enemy.AddState(3);
    // Two steps remove sleep from the enemy, yet the log still holds only the actor's earlier
    // refresh.
    rules.StateTurnStep(enemy);
    rules.StateTurnStep(enemy);
    EXPECT_FALSE(enemy.HasState(3));
    EXPECT_THAT(stage.log, ElementsAre("refresh Actor1"));
}

TEST_F(EffectsTest, EscapeChanceTable)
{
    // Every row fits 150 − 100 × troop / party, rounded and held to 0..100, with an empty party
    // giving 0. For example, 40 against 30 gives 150 − 133.3 = 16.7, so 17, and 0 against 50 gives
    // 150, held to 100.
    const struct {
        int32_t troop, party, expected;
    } cases[] = {{50, 50, 50}, {25, 50, 100}, {100, 50, 0}, {40, 30, 17}, {10, 0, 0}, {0, 50, 100}};
    for (const auto& c : cases) EXPECT_EQ(EscapeChance(c.troop, c.party), c.expected) << c.troop << " " << c.party;
}

}  // namespace
}  // namespace lumina
