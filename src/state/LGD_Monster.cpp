// Enemies at run time: set-up and transformation from enemy records, and the troop's set-up.
#include "state/LGD_Monster.h"

#include "data/LD_MonGroup.h"
#include "platform/Random.h"

namespace lumina {

TLcfgMonster* GameMonster = nullptr;

TLcfgMonsterItem::TLcfgMonsterItem(int32_t id) : TLcfgUnitItem(id) { ResetUnitFields(); }

const TCatalogLayout& TLcfgMonsterItem::Layout() const
{
    static const TCatalogLayout layout{};
    return layout;
}

void TLcfgMonsterItem::Clear()
{
    TLcfgUnitItem::Clear();
    MonsterId = 0;
    HP = SP = 0;
    FlashRed = FlashGreen = FlashBlue = 100;
    FlashLevel = 0.0;
    FlashFrames = 0;
    BlinkTimer = 0;
    ClassId = 0;
    Gauge = 0;
    // AnimTick starts at RandomInt(64) for each enemy, so enemies cleared at the same time do not
    // all share one starting tick.
    AnimTick = RandomInt(64);
}

const TLcfMonsterItem* TLcfgMonsterItem::Record() const { return LcfMonster ? LcfMonster->Find(MonsterId) : nullptr; }

void TLcfgMonsterItem::LoadGraphic()
{
    if (BattlerServices.LoadEnemyGraphic) BattlerServices.LoadEnemyGraphic(*this);
}

void TLcfgMonsterItem::SetUp(int32_t monsterId)
{
    // Clear wipes the flash and timers left from an earlier battle first. HP and SP are then
    // filled from the new record, so a MonsterId without a record leaves 0 HP and 0 SP.
    Clear();
    MonsterId = monsterId;
    HP = MaxHP();
    SP = MaxSP();
    LoadGraphic();
}

void TLcfgMonsterItem::Transform(int32_t monsterId)
{
    MonsterId = monsterId;
    // Current HP is kept but cut to the new form's maximum: 120 HP into a form with MaxHP 80
    // leaves 80, while 50 stays 50.
    HP = std::min(HP, MaxHP());
    // The new form's full SP (never more than its maximum).
    SP = MaxSP();
    LoadGraphic();
    // Unlike SetUp, Clear is not called, so the fields it resets carry over into the new form.
    // Only the flash restarts, at level 31 for 20 frames.
    FlashRed = FlashGreen = FlashBlue = 31;
    FlashLevel = 31.0;
    FlashFrames = 20;
}

std::string TLcfgMonsterItem::GetName() const
{
    const TLcfMonsterItem* r = Record();
    return r ? r->Name : std::string();
}

// Each stat getter reads through Record() and falls back to 0, or to a neutral rank, when
// MonsterId has no record in the database.
int32_t TLcfgMonsterItem::MaxHP() const { return Record() ? Record()->MaxHP : 0; }
int32_t TLcfgMonsterItem::MaxSP() const { return Record() ? Record()->MaxSP : 0; }
int32_t TLcfgMonsterItem::BaseAttack() const { return Record() ? Record()->Attack : 0; }
int32_t TLcfgMonsterItem::BaseDefense() const { return Record() ? Record()->Defense : 0; }
int32_t TLcfgMonsterItem::BaseSpirit() const { return Record() ? Record()->Spirit : 0; }
int32_t TLcfgMonsterItem::BaseAgility() const { return Record() ? Record()->Agility : 0; }
int TLcfgMonsterItem::AttributeRank(int32_t attr) const { return Record() ? Record()->AttributeRankOf(attr) : kRankNeutral; }
int TLcfgMonsterItem::StateRank(int32_t state) const
{
    return Record() ? Record()->StateRankOf(state) : kMonsterStateRankNeutral;
}

double TLcfgMonsterItem::CriticalRate() const
{
    // When criticals are allowed, a chance of 4 gives 100 / 4 = 25.0. When they are not allowed,
    // or no record exists, the result is 0.0.
    const TLcfMonsterItem* r = Record();
    // A chance of 0 or below would divide by zero: no critical hits then.
    return r && r->CriticalAllowed && r->CriticalChance > 0 ? 100.0 / r->CriticalChance : 0.0;
}

// 70 for records flagged OftenMisses, otherwise 90, which also applies when there is no record.
int32_t TLcfgMonsterItem::HitRate() const { return Record() && Record()->OftenMisses ? 70 : 90; }
int32_t TLcfgMonsterItem::Exp() const { return Record() ? Record()->Exp : 0; }
int32_t TLcfgMonsterItem::Gold() const { return Record() ? Record()->Gold : 0; }
int32_t TLcfgMonsterItem::DropItem() const { return Record() ? Record()->DropItem : 0; }
int32_t TLcfgMonsterItem::DropChance() const { return Record() ? Record()->DropChance : 0; }

void TLcfgMonster::SetUpTroop(int32_t troopId)
{
    // Clear drops the previous troop before any check, so a throw here leaves the enemy list
    // empty.
    Clear();
    if (!LcfMonGroup) throw std::runtime_error(kInvalidTroop);
    const TLcfMonGroupItem& troop = LcfMonGroup->ByID(troopId);
    TroopId = troopId;
    bool anyPresent = false;
    int position = 0;
    for (const TLcfMonGroupMonsterItem& member : troop.Members) {
        // Positions count from 1 in the troop's member order.
        TLcfgMonsterItem& enemy = Add(++position);
        enemy.SetUp(member.MonsterId);
        enemy.Present = !member.Hidden;
        // With random appearance, the first present member always stays. Each later member that
        // would be present is kept only when RandomInt(15) is below 9. Hidden members are never
        // made present.
        if (troop.RandomAppearance && anyPresent && enemy.Present) enemy.Present = RandomInt(15) < 9;
        anyPresent = anyPresent || enemy.Present;
    }
}

int TLcfgMonster::AliveCount() const
{
    int n = 0;
    for (const TLcfgMonsterItem& enemy : *this)
        if (enemy.IsAlive()) ++n;
    return n;
}

int32_t TLcfgMonster::AverageAgility() const
{
    // An empty troop returns 1 before the division by Count().
    if (Count() == 0) return 1;
    int64_t sum = 0;
    for (const TLcfgMonsterItem& enemy : *this) sum += enemy.Agility();
    // Every member counts, dead ones included. Integer division truncates, so agilities 5 and 6
    // give 5, and a mean of 0 becomes 1.
    const int64_t mean = sum / Count();
    return mean == 0 ? 1 : static_cast<int32_t>(mean);
}

}  // namespace lumina
