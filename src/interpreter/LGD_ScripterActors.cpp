// Interpreter commands on actors: class and battle commands, experience, levels, parameters, skills,
// equipment, HP, SP, states, full recovery, damage, and names and graphics.
#include "interpreter/LGD_Scripter.h"

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "platform/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <stdexcept>
#include <limits>
#include <vector>

namespace lumina {

namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// A value given as (a, b): b itself for a = 0, variable b for a = 1, otherwise 0.
int32_t ValueOf(int32_t a, int32_t b)
{
    switch (a) {
    case 0: return b;
    case 1: return GameSystem->GetVariable(b);
    default: return 0;
    }
}

// Equipping `item` puts it into its own slot, except that a one-handed weapon goes into the empty
// second hand of a dual-wielding actor whose first hand holds a one-handed weapon.
int EquipSlotFor(const TLcfgPlayerItem& actor, const TLcfItemItem& item)
{
    if (!item.IsWeapon() || !actor.DualWield || actor.EquipmentAt(1) != 0 || item.IsTwoHanded()) return item.EquipSlot();
    const TLcfItemItem* first = LcfItem->Find(actor.EquipmentAt(0));
    return first && first->IsWeapon() && !first->IsTwoHanded() ? 1 : item.EquipSlot();
}

// Damage before variance: base − p3 × defence div 400 − p4 × spirit div 800, at least 0; with a
// variance p5 > 0 it moves by up to half of p5 tenths either way. Worked in 64 bits, so that no
// argument can overflow, and never below 0, so that a large variance cannot heal.
int32_t EventDamage(const TScriptCommand& c, const TLcfgPlayerItem& actor)
{
    int64_t d = int64_t{c.Arg(2)} - int64_t{c.Arg(3)} * actor.Defense() / 400 - int64_t{c.Arg(4)} * actor.Spirit() / 800;
    d = std::clamp<int64_t>(d, 0, kInt32Max);
    if (c.Arg(5) > 0) {
        const int64_t v = std::max<int64_t>(1, d * c.Arg(5) / 10);
        d += RandomInt64(v + 1) - v / 2;
    }
    return Clamp32(d, 0, kInt32Max);
}

}  // namespace

void TLcfgBaseScripter::ForSelectedActors(const TScriptCommand& c,
                                          const std::function<void(TLcfgPlayerItem& actor)>& op, bool refreshPages)
{
    std::vector<int32_t> ids;
    switch (c.Arg(0)) {
    case 0: ids.assign(PartyInfo->PartyMembers.begin(), PartyInfo->PartyMembers.end()); break;
    case 1: ids.push_back(c.Arg(1)); break;
    case 2: ids.push_back(GameSystem->GetVariable(c.Arg(1))); break;
    default: break;
    }
    if (ids.empty()) return;
    for (const int32_t id : ids) op(GamePlayer->ByID(id));
    if (refreshPages) world_.RefreshAll();
    if (CurrentScene() == kSceneField) world_.CheckGameOver();
}

void TLcfgBaseScripter::CmdChangeClass(const TScriptCommand& c)
{
    ForSelectedActors(c, [&c](TLcfgPlayerItem& a) {
        a.ChangeClass(c.Arg(2), c.Arg(3) != 0, c.Arg(4), c.Arg(5), c.Arg(6) != 0);
    });
}

void TLcfgBaseScripter::CmdBattleCommands(const TScriptCommand& c)
{
    ForSelectedActors(c, [&c](TLcfgPlayerItem& a) { a.ChangeBattleCommands(c.Arg(2), c.Arg(3) != 0); });
}

void TLcfgBaseScripter::CmdExp(const TScriptCommand& c)
{
    const int32_t amount = ValueOf(c.Arg(3), c.Arg(4));
    ForSelectedActors(c, [&c, amount](TLcfgPlayerItem& a) {
        if (c.Arg(2) == 0) a.AddExp(amount, c.Arg(5) != 0);
        else if (c.Arg(2) == 1) a.RemoveExp(amount);
    });
}

void TLcfgBaseScripter::CmdLevels(const TScriptCommand& c)
{
    const int32_t levels = ValueOf(c.Arg(3), c.Arg(4));
    ForSelectedActors(c, [&c, levels](TLcfgPlayerItem& a) {
        if (c.Arg(2) == 0) a.AddLevels(levels, c.Arg(5) != 0);
        else if (c.Arg(2) == 1) a.RemoveLevels(levels);
    });
}

void TLcfgBaseScripter::CmdParams(const TScriptCommand& c)
{
    const int32_t amount = ValueOf(c.Arg(4), c.Arg(5));
    ForSelectedActors(c, [&c, amount](TLcfgPlayerItem& a) {
        if (c.Arg(2) == 0) a.ChangeParamBonus(c.Arg(3), amount);
        else if (c.Arg(2) == 1) a.ReduceParamBonus(c.Arg(3), amount);
    });
}

// A skill that the skill list does not hold is not learned: the menus could not show it.
void TLcfgBaseScripter::CmdSkills(const TScriptCommand& c)
{
    const int32_t skill = ValueOf(c.Arg(3), c.Arg(4));
    const bool known = LcfSkill && LcfSkill->Find(skill);
    ForSelectedActors(c, [&c, skill, known](TLcfgPlayerItem& a) {
        if (c.Arg(2) == 0 && known) a.LearnSkill(skill);
        else if (c.Arg(2) == 1) a.ForgetSkill(skill);
    });
}

// Equipping takes items from the inventory and unequipping returns them, so the pages are chosen again.
void TLcfgBaseScripter::CmdEquipment(const TScriptCommand& c)
{
    const TLcfItemItem* item = nullptr;
    if (c.Arg(2) == 0) {
        if (!LcfItem) throw std::runtime_error(kInvalidItem);
        item = &static_cast<const TLcfItemItem&>(LcfItem->ByID(ValueOf(c.Arg(3), c.Arg(4))));
    }
    ForSelectedActors(c, [this, &c, item](TLcfgPlayerItem& a) {
        if (c.Arg(2) == 0) {
            a.Equip(EquipSlotFor(a, *item), item->ID);
        } else if (c.Arg(2) == 1) {
            if (c.Arg(3) == TLcfgPlayerItem::kSlots)
                for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) a.Unequip(slot);
            else if (c.Arg(3) >= 0 && c.Arg(3) < TLcfgPlayerItem::kSlots)
                a.Unequip(c.Arg(3));
        }
        if (CurrentScene() != kSceneBattle) return;
        const TLcfItemItem* second = LcfItem ? LcfItem->Find(a.EquipmentAt(1)) : nullptr;
        if (a.EquipmentAt(0) != 0 || (second && second->IsWeapon())) world_.PrepareBattleGraphics(a);
    }, true);
}

void TLcfgBaseScripter::CmdHP(const TScriptCommand& c)
{
    const int32_t amount = ValueOf(c.Arg(3), c.Arg(4));
    ForSelectedActors(c, [&c, amount](TLcfgPlayerItem& a) {
        if (c.Arg(2) == 0) a.HealHP(amount);
        else if (c.Arg(2) == 1) a.ChangeHP(amount, c.Arg(5) != 0);
    });
}

void TLcfgBaseScripter::CmdSP(const TScriptCommand& c)
{
    const int32_t amount = ValueOf(c.Arg(3), c.Arg(4));
    ForSelectedActors(c, [&c, amount](TLcfgPlayerItem& a) {
        if (c.Arg(2) == 0) a.GainSP(amount);
        else if (c.Arg(2) == 1) a.LoseSP(amount);
    });
}

void TLcfgBaseScripter::CmdStates(const TScriptCommand& c)
{
    ForSelectedActors(c, [&c](TLcfgPlayerItem& a) {
        if (c.Arg(2) == 0) a.AddState(c.Arg(3));
        else if (c.Arg(2) == 1) a.RemoveState(c.Arg(3));
    });
}

void TLcfgBaseScripter::CmdFullRecover(const TScriptCommand& c)
{
    ForSelectedActors(c, [](TLcfgPlayerItem& a) { a.FullRecover(); });
}

// The damage may be kept in a variable, on which pages can depend: they are chosen again then.
void TLcfgBaseScripter::CmdDamage(const TScriptCommand& c)
{
    const bool keep = (c.Arg(6) & 0xFF) != 0;
    ForSelectedActors(c, [&c, keep](TLcfgPlayerItem& a) {
        const int32_t d = EventDamage(c, a);
        if (keep) GameSystem->SetVariable(c.Arg(7), d);
        a.DamageHP(d, true);
    }, keep);
}

void TLcfgBaseScripter::CmdActorName(const TScriptCommand& c)
{
    GamePlayer->ByID(c.Arg(0)).SetName(std::string(c.Text));
}

void TLcfgBaseScripter::CmdActorTitle(const TScriptCommand& c)
{
    GamePlayer->ByID(c.Arg(0)).SetTitle(std::string(c.Text));
}

void TLcfgBaseScripter::CmdActorCharSet(const TScriptCommand& c)
{
    GamePlayer->ByID(c.Arg(0)).SetCharSet(std::string(c.Text), c.Arg(1), c.Arg(2) != 0);
    world_.RefreshHeroGraphic();
}

void TLcfgBaseScripter::CmdActorFace(const TScriptCommand& c)
{
    GamePlayer->ByID(c.Arg(0)).SetFace(std::string(c.Text), c.Arg(1));
    for (int position = 0; position < PartyInfo->PartySize(); ++position)
        if (PartyInfo->PartyMembers[static_cast<size_t>(position)] == c.Arg(0)) PartyInfo->LoadFace(position);
}

}  // namespace lumina
