// Battle skills and items: enemy and actor skills with reflection, skill effects on allies and enemies, revival, items and medicine, transformation, self-destruction and escape.
#include "battle/BattleRulesFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumina {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// Skills fixture with named skill and state ids. Unless a test adds enemies first, Caster gives
// the Slime, with Spirit 40, as the caster.
class SkillsTest : public BattleRulesTest {
protected:
    enum : int32_t { kBolt = 1, kHeal = 2, kRaise = 3, kSap = 4, kDodge = 5, kAlarm = 6 };
    enum : int32_t { kReflectState = 4, kSleepState = 6 };

    SkillsTest()
    {
        State(kReflectState).Reflect = true;
        State(kSleepState).Restriction = 1;
        // Bolt: base 20, magical rate 10, at one enemy; the others their base value alone.
        TLcfSkillItem& bolt = FlatSkill(kBolt, 20, scOneEnemy);
        bolt.MagicalRate = 10;
        bolt.AnimationId = 7;
        bolt.SPCost = 5;
        FlatSkill(kHeal, 100, scOneAlly);
        // Raise has no HP effect, and its state set marks the first state, which the revival cases
        // depend on.
        FlatSkill(kRaise, 50, scOneAlly).AffectsHP = false;
        Skill(kRaise).StateSet = {1};
        FlatSkill(kSap, 30, scOneEnemy).Absorbs = true;
        TLcfSkillItem& dodge = FlatSkill(kDodge, 10, scOneEnemy);
        // Failure kind 3 with a hit rate of 50 makes dodge evadable, as AbsorbingAndEvasionSkills
        // checks.
        dodge.FailureKind = 3;
        dodge.HitRate = 50;
        TLcfSkillItem& alarm = Skill(kAlarm);
        alarm.SkillType = skSwitch;
        alarm.UsableInBattle = true;
        alarm.SwitchId = 3;
        EnemyRecord(kSlime).Spirit = 40;
    }

    // A skill of fixed value without variance that affects HP.
    TLcfSkillItem& FlatSkill(int32_t id, int32_t base, uint8_t scope)
    {
        TLcfSkillItem& s = Skill(id);
        s.BaseValue = base;
        s.PhysicalRate = s.MagicalRate = s.Variance = 0;
        s.Scope = scope;
        s.AffectsHP = true;
        return s;
    }

    // The Slime casts `skill` at a target.
    TLcfgMonsterItem& Caster(int32_t skill, uint8_t targetKind, int32_t targetIndex)
    {
        // Reuses the first enemy if the troop already has one, so calling Caster in a loop never
        // adds more slimes.
        TLcfgMonsterItem& e = troop.Count() > 0 ? *troop.Items(0) : Enemy(kSlime);
        GiveAction(e, 1, skill, targetKind, targetIndex);
        return e;
    }
};

TEST_F(SkillsTest, EnemySkillOnAnActorIsGuarded)
{
    // 28 = 20 + 40 × 10 div 40 − 16 × 10 div 80, where 16 is the value given to Member. Defending
    // halves this to 14 and a strong guard quarters it to 7.
    const struct {
        bool defends, strongGuard;
        int32_t lost;
    } cases[] = {{false, false, 28}, {true, false, 14}, {true, true, 7}};
    for (const auto& c : cases) {
        TLcfgPlayerItem& actor = Member(1, 50, 50, 16);
        // HP is refilled each pass so every row's loss starts from full HP.
        actor.HP = actor.MaxHP();
        actor.Action.Kind = c.defends ? 0 : 4;
        actor.Action.Basic = 2;
        actor.StrongGuard = c.strongGuard;
        TLcfgMonsterItem& caster = Caster(kBolt, 1, 0);
        caster.SP = 50;
        stage.log.clear();
        rules.SkillAction(caster);
        EXPECT_EQ(actor.MaxHP() - actor.HP, c.lost);
        // The enemy pays the 5 SP cost from its 50.
        EXPECT_EQ(caster.SP, 45);
        EXPECT_EQ(caster.ActionClass, 1);
        EXPECT_THAT(stage.log, ElementsAre("message Skill1", "wait 20 30", "close", "animation 7 actors 0 facing 0", "wait actors"));
    }
}

TEST_F(SkillsTest, EnemySkillReflectsOffOneActorOntoTheCaster)
{
    TLcfgPlayerItem& actor = Member(1, 50, 50, 16);
    actor.AddState(kReflectState);
    TLcfgMonsterItem& caster = Caster(kBolt, 1, 0);
    TLcfgMonsterItem& other = Enemy(kBat);
    caster.Facing = 1;
    // ImmediateSkill applies the effect without the message, and the reflecting actor turns it
    // onto the caster alone.
    rules.ImmediateSkill(caster, Skill(kBolt));
    EXPECT_EQ(actor.HP, actor.MaxHP());
    EXPECT_EQ(caster.MaxHP() - caster.HP, 20 + 10 - 5);  // 40·10 div 40 − 40·10 div 80
    EXPECT_EQ(other.HP, other.MaxHP());
    EXPECT_EQ(rules.Reflector, &caster);
    EXPECT_EQ(rules.ReflectTargetKind, 3);
    EXPECT_THAT(stage.log, ElementsAre("animation 7 actors 0 facing 1", "wait actors", "animation 7 enemies 0 facing 1", "wait enemies"));
}

TEST_F(SkillsTest, EnemySkillOnAllActorsReflectsOntoEveryEnemy)
{
    Member(1);
    // Only member 2 reflects, yet the whole cast turns onto every enemy and member 1 is untouched.
    Member(2).AddState(kReflectState);
    TLcfgMonsterItem& caster = Caster(kBolt, 2, 0);
    TLcfgMonsterItem& other = Enemy(kBat);
    rules.ImmediateSkill(caster, Skill(kBolt));
    EXPECT_EQ(rules.ReflectTargetKind, 4);
    EXPECT_LT(caster.HP, caster.MaxHP());
    EXPECT_LT(other.HP, other.MaxHP());
    EXPECT_EQ(Member(1).HP, Member(1).MaxHP());
    EXPECT_THAT(stage.log, Contains("animation 7 enemies -1 facing 0"));
}

TEST_F(SkillsTest, ActorSkillRunsThroughTheMotionAndReflectsAtTheHitPoint)
{
    TLcfgPlayerItem& actor = Member(1, 50, 50, 40);
    actor.LearnSkill(kBolt);
    actor.Action.Kind = 1;
    actor.Action.SkillId = kBolt;
    actor.Action.TargetKind = 3;
    actor.Action.TargetIndex = 0;
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    rules.SkillAction(actor);
    // SkillAction only announces the skill and starts the actor's motion, and SP is still full.
    EXPECT_THAT(stage.log, ElementsAre("message Skill1", "wait 20 30", "close", "motion Actor1"));
    EXPECT_EQ(actor.SP, actor.MaxSP());  // paid at the hit
    stage.log.clear();
    rules.ActorSkillAnimation(actor);
    // The animation step sets ReflectPending and plays on the targeted enemy.
    EXPECT_TRUE(rules.ReflectPending);
    EXPECT_THAT(stage.log, ElementsAre("animation 7 enemies 0 facing 0"));
    // A reflecting enemy: the hit waits for the animation on the caster.
    enemy.AddState(kReflectState);
    stage.log.clear();
    // With the enemy reflecting, the first hit call returns false. It plays the animation on the
    // actor, records the actor as reflector with kind 1, clears ReflectPending, and charges
    // nothing yet.
    EXPECT_FALSE(rules.ActorSkillHit(actor));
    EXPECT_EQ(rules.Reflector, &actor);
    EXPECT_EQ(rules.ReflectTargetKind, 1);
    EXPECT_FALSE(rules.ReflectPending);
    EXPECT_THAT(stage.log, ElementsAre("animation 7 actors 0 facing 0"));
    EXPECT_EQ(actor.SP, actor.MaxSP());
    // The next call lands and pays the SP, and the actor, given 40 by Member, takes 20 + 40 × 10
    // div 40 − 40 × 10 div 80 = 25.
    EXPECT_TRUE(rules.ActorSkillHit(actor));
    EXPECT_EQ(actor.SP, actor.MaxSP() - 5);
    EXPECT_EQ(actor.MaxHP() - actor.HP, 20 + 10 - 5);
    EXPECT_EQ(enemy.HP, enemy.MaxHP());
    // Without reflection the enemy takes it.
    enemy.SetStateTurns(kReflectState, 0);
    // With reflection gone the slime takes the same 25, and Reflector is back to null.
    rules.ActorSkillAnimation(actor);
    EXPECT_TRUE(rules.ActorSkillHit(actor));
    EXPECT_EQ(enemy.MaxHP() - enemy.HP, 20 + 10 - 5);
    EXPECT_EQ(rules.Reflector, nullptr);
}

TEST_F(SkillsTest, AllySkillsHealAndRevive)
{
    TLcfgMonsterItem& caster = Enemy(kSlime);
    TLcfgPlayerItem& actor = Member(1);
    actor.HP = 100;
    // Heal adds its flat 100.
    rules.SkillOnTarget(caster, Skill(kHeal), actor);
    EXPECT_EQ(actor.HP, 200);
    // A knocked-out target: healing alone does nothing and shows the miss pop-up.
    actor.AddState(kKnockOutState);
    stage.log.clear();
    rules.SkillOnTarget(caster, Skill(kHeal), actor);
    EXPECT_EQ(actor.HP, 0);
    EXPECT_TRUE(stage.log.empty());
    // Revival without HP effect: half the maximum (percent 50) less the one HP of revival, plus it.
    rules.SkillOnTarget(caster, Skill(kRaise), actor);
    EXPECT_EQ(actor.HP, 250);
    // Revival with HP effect: the value.
    actor.AddState(kKnockOutState);
    Skill(kRaise).AffectsHP = true;
    rules.SkillOnTarget(caster, Skill(kRaise), actor);
    EXPECT_EQ(actor.HP, 50);
    // A target that is not present is left alone.
    actor.HP = 10;
    // With Present false, SkillOnTarget skips the target entirely.
    actor.Present = false;
    rules.SkillOnTarget(caster, Skill(kHeal), actor);
    EXPECT_EQ(actor.HP, 10);
}

TEST_F(SkillsTest, AbsorbingAndEvasionSkills)
{
    TLcfgMonsterItem& caster = Enemy(kSlime);
    caster.HP = 10;
    TLcfgPlayerItem& actor = Member(1);
    // Sap takes 30 from the actor and gives it to the caster, whose HP goes from 10 to 40.
    rules.SkillOnTarget(caster, Skill(kSap), actor);
    EXPECT_EQ(actor.MaxHP() - actor.HP, 30);
    EXPECT_EQ(caster.HP, 40);
    // Hit rate 50 against an actor three times as quick: an evasion chance of 100.
    Member(1, 50, 50, 50, 150);
    const int32_t hp = actor.HP;
    stage.log.clear();
    rules.SkillOnTarget(caster, Skill(kDodge), actor);
    EXPECT_EQ(actor.HP, hp);
    // The dodge misses, logging only the pop-up and leaving HP unchanged.
    EXPECT_THAT(stage.log, ElementsAre("popup Actor1 Miss"));
    // One that cannot act is always hit.
    actor.AddState(kSleepState);
    rules.SkillOnTarget(caster, Skill(kDodge), actor);
    EXPECT_EQ(actor.HP, hp - 10);
}

TEST_F(SkillsTest, SkillStatesAreInflictedOnEnemiesAndCuredOnAllies)
{
    TLcfgMonsterItem& caster = Enemy(kSlime);
    TLcfgPlayerItem& actor = Member(1);
    TLcfSkillItem& s = Skill(kBolt);
    s.AffectsHP = false;
    // A state set of {0, 1} marks state 2, which an enemy scope inflicts and an ally scope cures.
    s.StateSet = {0, 1};
    rules.SkillOnTarget(caster, s, actor);
    EXPECT_TRUE(actor.HasState(2));
    s.Scope = scOneAlly;
    rules.SkillOnTarget(caster, s, actor);
    EXPECT_FALSE(actor.HasState(2));
    s.StateEffect = 1;  // reversed: inflicted on allies
    rules.SkillOnTarget(caster, s, actor);
    EXPECT_TRUE(actor.HasState(2));
    // Lowering parameters of an enemy-aimed skill without HP or SP effect.
    s.Scope = scOneEnemy;
    s.StateSet.clear();
    s.AffectsAttack = true;
    rules.SkillOnTarget(caster, s, actor);
    EXPECT_EQ(actor.BattleAttack, -24);  // 20 + 10 − 50·10 div 80
}

TEST_F(SkillsTest, SwitchSkillTurnsItsSwitchOnAndRunsTheBattleEvents)
{
    // For a switch skill the target kind and index do not matter.
    TLcfgMonsterItem& caster = Caster(kAlarm, 0, 0);
    rules.SkillAction(caster);
    EXPECT_TRUE(system.GetSwitch(3));
    // Two closes follow the wait before the battle events run for the slime.
    EXPECT_THAT(stage.log, ElementsAre("message Skill6", "wait 20 30", "close", "close", "events Slime 2"));
}

TEST_F(SkillsTest, ASingleFallenTargetIsReplacedExceptForRevival)
{
    TLcfgPlayerItem& first = Member(1);
    TLcfgPlayerItem& second = Member(2);
    first.AddState(kKnockOutState);
    TLcfgMonsterItem& caster = Caster(kBolt, 1, 0);
    rules.ImmediateSkill(caster, Skill(kBolt));
    EXPECT_LT(second.HP, second.MaxHP());
    // The fallen member 1 is replaced by member 2, and the caster's action index is updated to 1.
    EXPECT_EQ(caster.Action.TargetIndex, 1);
    caster.Action.TargetIndex = 0;
    // Raise aimed at index 0 keeps the fallen target and brings it back.
    rules.ImmediateSkill(caster, Skill(kRaise));
    EXPECT_GT(first.HP, 0);
    // Nobody left: nothing at all.
    first.AddState(kKnockOutState);
    second.AddState(kKnockOutState);
    stage.log.clear();
    rules.ImmediateSkill(caster, Skill(kBolt));
    EXPECT_TRUE(stage.log.empty());
}

class ItemsTest : public SkillsTest {
protected:
    // These items lie beyond the usual fixture items, so the item table is grown to 12 to hold
    // them.
    enum : int32_t { kPotion = 7, kElixir = 8, kScroll = 9, kBell = 10, kFeather = 11, kRing = 12 };

    ItemsTest()
    {
        TLcfItem& items = database.Items();
        items.SetCount(12);
        TLcfItemItem& potion = items.ByID(kPotion);
        potion.Name = "Potion";
        potion.ItemType = itMedicine;
        potion.HPPercent = 10;
        potion.HPAmount = 100;
        potion.SPAmount = 20;
        potion.StateSet = {0, 1};
        TLcfItemItem& elixir = items.ByID(kElixir);
        elixir.Name = "Elixir";
        elixir.ItemType = itMedicine;
        elixir.KnockedOutOnly = true;
        elixir.HPPercent = 50;
        elixir.StateSet = {1};
        TLcfItemItem& scroll = items.ByID(kScroll);
        scroll.Name = "Scroll";
        scroll.ItemType = itSkill;
        scroll.SkillId = kBolt;
        TLcfItemItem& bell = items.ByID(kBell);
        bell.Name = "Bell";
        bell.ItemType = itSwitch;
        bell.SwitchId = 4;
        TLcfItemItem& feather = items.ByID(kFeather);
        feather.Name = "Feather";
        feather.ItemType = itSkill;
        feather.SkillId = kBolt;
        feather.UseSkillMessage = 1;
        // The party holds two of each configured item, so one use leaves one.
        for (int32_t id : {kPotion, kElixir, kScroll, kBell, kFeather}) party.GainItem(id, 2);
    }

    // Queues member 1 to use `item` (action kind 3) on the given target.
    TLcfgPlayerItem& User(int32_t item, uint8_t targetKind, int32_t targetIndex)
    {
        TLcfgPlayerItem& a = Member(1);
        GiveAction(a, 3, item, targetKind, targetIndex);
        return a;
    }
};

TEST_F(ItemsTest, MedicineHealsRestoresAndCures)
{
    TLcfgPlayerItem& user = User(kPotion, 1, 1);
    TLcfgPlayerItem& target = Member(2);
    target.HP = 100;
    target.SP = 0;
    target.AddState(2);
    rules.ItemAction(user);
    EXPECT_EQ(target.HP, 250);  // 500·10/100 + 100
    EXPECT_EQ(target.SP, 20);
    EXPECT_FALSE(target.HasState(2));
    EXPECT_EQ(party.ItemCount(kPotion), 1);
    EXPECT_EQ(user.ActionClass, 2);
    // An item use logs the user's pose, the item name as a message, a wait, and a close.
    EXPECT_THAT(stage.log, ElementsAre("pose Actor1 6", "message Potion", "wait 10 40", "close"));
}

TEST_F(ItemsTest, MedicineForTheFallenOnlyAndItsPermissions)
{
    // Target kind 2 aims the elixir at all members, but only the knocked-out one is eligible.
    TLcfgPlayerItem& user = User(kElixir, 2, 0);
    TLcfgPlayerItem& fallen = Member(2);
    fallen.AddState(kKnockOutState);
    user.HP = 10;
    rules.ItemAction(user);
    EXPECT_EQ(user.HP, 10);        // standing: not for this one
    EXPECT_EQ(fallen.HP, 250);     // revived at 1, then 250 − 1 more
    // Without class restriction the actor set decides.
    fallen.AddState(kKnockOutState);
    // ActorSet {1, 0} leaves the second actor out, so Medicine does not revive member 2.
    database.Items().ByID(kElixir).ActorSet = {1, 0};
    rules.Medicine(database.Items().ByID(kElixir), fallen);
    EXPECT_EQ(fallen.HP, 0);
    database.System().RestrictByClass = 1;
    rules.Medicine(database.Items().ByID(kElixir), fallen);
    EXPECT_EQ(fallen.HP, 250);
}

TEST_F(ItemsTest, SkillItemsTakeEffectAtOnceOrAsTheActorsSkill)
{
    TLcfgMonsterItem& enemy = Enemy(kSlime);
    TLcfgPlayerItem& user = User(kScroll, 3, 0);
    // The scroll's bolt lands on the slime at once and costs the user no SP.
    rules.ItemAction(user);
    EXPECT_LT(enemy.HP, enemy.MaxHP());
    EXPECT_EQ(user.SP, user.MaxSP());
    EXPECT_THAT(stage.log, ElementsAre("pose Actor1 6", "message Scroll", "wait 10 40", "close", "animation 7 enemies 0 facing 0",
                                       "wait actors"));
    stage.log.clear();
    // With UseSkillMessage set, the feather takes the actor skill path, showing the skill message
    // and the motion before the separate animation and hit steps.
    User(kFeather, 3, 0);
    rules.ItemAction(user);
    EXPECT_THAT(stage.log, ElementsAre("pose Actor1 6", "message Skill1", "wait 20 30", "close", "motion Actor1"));
    rules.ActorSkillAnimation(user);
    EXPECT_TRUE(rules.ActorSkillHit(user));
    EXPECT_EQ(user.SP, user.MaxSP());  // an item's skill costs no SP
}

TEST_F(ItemsTest, SwitchItemRunsTheBattleEvents)
{
    TLcfgPlayerItem& user = User(kBell, 0, 0);
    rules.ItemAction(user);
    EXPECT_TRUE(system.GetSwitch(4));
    EXPECT_THAT(stage.log, ElementsAre("pose Actor1 6", "message Bell", "wait 10 40", "close", "close", "events Actor1 2"));
}

TEST_F(SkillsTest, TransformationSelfDestructionAndEscape)
{
    EnemyRecord(kGolem).MaxHP = 60;
    TLcfgMonsterItem& slime = Enemy(kSlime);
    // The slime takes the golem's MaxHP of 60 as its HP, and the stage is cleared once.
    slime.Action.TransformId = kGolem;
    rules.Transform(slime);
    EXPECT_EQ(slime.MonsterId, kGolem);
    EXPECT_EQ(slime.HP, 60);
    EXPECT_EQ(stage.clears, 1);

    EnemyRecord(kBat).Attack = 100;
    TLcfgMonsterItem& bat = Enemy(kBat);
    TLcfgPlayerItem& a = Member(1, 50, 40);
    TLcfgPlayerItem& b = Member(2, 50, 40);
    TLcfgPlayerItem& fallen = Member(3);
    fallen.AddState(kKnockOutState);
    stage.log.clear();
    // The bat leaves and bursts, and only the two standing members are hit, each adding one logged
    // line.
    rules.SelfDestruct(bat);
    EXPECT_FALSE(bat.Present);
    EXPECT_EQ(bat.BurstTimer, 20);
    for (const TLcfgPlayerItem* m : {&a, &b}) {
        const int32_t lost = m->MaxHP() - m->HP;  // 100 − 20 = 80, ±16
        EXPECT_GE(lost, 64);
        EXPECT_LE(lost, 96);
    }
    EXPECT_EQ(fallen.HP, 0);
    EXPECT_THAT(stage.log, ElementsAre("line 1", "line 1"));

    TLcfgMonsterItem& golem = Enemy(kGolem);
    // Escape removes the golem and starts its fade.
    rules.EnemyEscape(golem);
    EXPECT_FALSE(golem.Present);
    EXPECT_EQ(golem.FadeTimer, 36);
}

}  // namespace
}  // namespace lumina
