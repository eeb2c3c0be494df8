// Fuzz target: the saved actor list from any bytes, then every query on each actor and a write-read cycle.
#include "data/LD_Battle.h"
#include "state/BattlerData.h"
#include "state/LGD_Player.h"
#include "support/data/FuzzReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace lumina;

// The database the queries read (kept for the whole run; the globals point at it).
TDADIVEZIVTE& FuzzDatabase()
{
    // The lambda runs once and builds a function-local static database. Later calls skip the setup
    // and return the same object, so every input is queried against identical data.
    static TDADIVEZIVTE* database = [] {
        static TDADIVEZIVTE db;
        test::FillBattlerDatabase(db);
        // A second class lets actor 2 start in class 2 with the linear curves set up just before,
        // so class-dependent queries see a class other than 1.
        db.Classes().SetCount(2);
        test::SetLinearCurves(db.Classes().ByID(2), 100);
        db.Actors().ByID(2).InitialClass = 2;
        db.Actors().ByID(3).InitialEquipment = {test::kClaymore, test::kBuckler, test::kMail, test::kHelm, 0};
        // With three battle commands, the BattleCommandAt calls in Query for slots -1 through 7
        // reach both inside and past the command list.
        db.Battle().Commands.SetCount(3);
        return &db;
    }();
    return *database;
}

// Adds every value in 64 bits, so that stored values near the 32-bit limits cannot overflow the sum.
template <typename... T>
void Add(int64_t& sum, T... values)
{
    ((sum += static_cast<int64_t>(values)), ...);
}

// Calls every query on one actor and sums the results in 64 bits. The final volatile store keeps
// the compiler from dropping the calls. The loops ask for ids, curve kinds, slots and levels just
// outside their ranges (-1 and past the end) as well as inside them.
void Query(const TLcfgPlayerItem& a)
{
    int64_t sum = static_cast<int64_t>(a.GetName().size() + a.GetTitle().size() + a.GetCharSet().size() + a.GetFace().size() +
                                       a.TopStateName().size());
    Add(sum, a.MaxHP(), a.MaxSP(), a.BaseAttack(), a.BaseDefense(), a.BaseSpirit(), a.BaseAgility(), a.HandAgility());
    Add(sum, a.Attack(), a.Defense(), a.Spirit(), a.Agility(), a.HitRate(), a.CriticalRate());
    Add(sum, a.HasStrongGuard(), a.HasPreemptive(), a.HasDoubleAttack(), a.HasAttackAll(), a.IgnoresEvasion());
    Add(sum, a.PreventsCritical(), a.RaisesEvasion(), a.HalvesSkillCost(), a.IgnoresTerrainDamage(), a.WeaponSkillCost());
    Add(sum, a.MaxLevel(), a.ExpForNextLevel(), a.ClassOf(), a.BattlerAnimationOf(), a.CharSetIndexOf(), a.CharSetOpacityOf());
    Add(sum, a.FaceIndexOf(), a.TopState(), a.TopStateColor(), a.StateHitRate(), a.EvadesAll(), a.Reflects());
    Add(sum, a.BlocksEquipChange(), a.IsAlive(), a.CanAct(), a.CanCommand(), a.IsIncapacitated(), a.HPColor(), a.SPColor());
    // -5, 0 and 2147483647 push ExpForLevel beyond the low and high ends of the level range.
    for (int level : {-5, 0, 1, 2, 50, 99, 100, 2147483647}) sum += a.ExpForLevel(level);
    for (int k = -1; k <= 6; ++k) sum += a.CurveValue(k, a.Level);
    for (int id = -1; id <= 12; ++id) {
        Add(sum, a.AttributeRank(id), a.EffectiveAttrRank(id), a.StateRank(id), a.AttackHasAttribute(id));
        Add(sum, a.AttackStateChance(id), a.StateResistance(id), a.StateTurnsOf(id), a.HasState(id));
        Add(sum, a.CanUseSkill(id), a.SkillWouldAffect(id), a.SkillCost(id), a.KnowsSkill(id), a.SkillAt(id));
        Add(sum, a.IsEquipped(id), a.CanUseItem(id), a.TurnConditionMet(id, 3));
    }
    for (int slot = -1; slot <= 5; ++slot) {
        Add(sum, a.EquipmentAt(slot), a.EquippableCount(slot), a.EquippableAt(slot, 0), a.BattleCommandAt(slot));
        // CanEquip is asked only for slots 0 to 4, with items -1 through 8 in each.
        if (slot >= 0 && slot < 5)
            for (int item = -1; item <= 8; ++item) sum += a.CanEquip(slot, item);
    }
    Add(sum, a.BattleCommandAt(6), a.BattleCommandAt(7), a.HeldStates().size());
    volatile int64_t sink = sum;
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Builds the database before the first input is read, so every actor query finds it already
    // set up.
    FuzzDatabase();
    return FuzzReader(
        data, size, [] { return std::make_unique<TLcfgPlayer>(); }, [](TLcfgPlayer& p, TStream& s) { p.LoadFromStream(s); },
        [](const TLcfgPlayer& p, TStream& s) { p.SaveToStream(s); },
        [](const TLcfgPlayer& p) {
            // Each actor the loaded list holds is queried in turn. Returning true lets the run go
            // on to the write-read cycle.
            for (const TLcfgPlayerItem& actor : p) Query(actor);
            return true;
        });
}
