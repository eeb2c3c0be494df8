// Skills of the database.
#include "data/LD_Skill.h"

namespace lumina {

TLcfSkill* LcfSkill = nullptr;

void TLcfSkillItem::Clear()
{
    TCatalogItem::Clear();
    // After the base reset, BattleAnimData is explicitly given a count of 1, so every cleared
    // skill starts with that count.
    BattleAnimData.SetCount(1);
}

const TCatalogLayout& TLcfSkillItem::Layout() const
{
    using T = TLcfSkillItem;
    // One table is built on the first call and shared by all skills. Each set uses two chunks:
    // StateSet has a count chunk (41) and a block chunk (42), and AttributeSet has 43 and 44.
    // SkillType and Scope are block chunks rather than integers because they are single bytes.
    // Each default equals its field's initial value, for example MagicalRate 3, Variance 4 and
    // Reserved49 -1.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::Description>(2).SetString(true),
        Chunk<&T::UseMessage1>(3).SetString(true),
        Chunk<&T::UseMessage2>(4).SetString(true),
        Chunk<&T::FailureKind>(7).SetInteger(0),
        Chunk<&T::SkillType>(8).SetBlock(),
        Chunk<&T::SPCostIsPercent>(9).SetInteger(0),
        Chunk<&T::SPPercent>(10).SetInteger(0),
        Chunk<&T::SPCost>(11).SetInteger(0),
        Chunk<&T::Scope>(12).SetBlock(),
        Chunk<&T::SwitchId>(13).SetInteger(1),
        Chunk<&T::AnimationId>(14).SetInteger(1),
        Chunk<&T::Sound>(16).SetBlock(),
        Chunk<&T::UsableOnField>(18).SetBoolean(true),
        Chunk<&T::UsableInBattle>(19).SetBoolean(false),
        Chunk<&T::StateEffect>(20).SetInteger(0),
        Chunk<&T::PhysicalRate>(21).SetInteger(0),
        Chunk<&T::MagicalRate>(22).SetInteger(3),
        Chunk<&T::Variance>(23).SetInteger(4),
        Chunk<&T::BaseValue>(24).SetInteger(0),
        Chunk<&T::HitRate>(25).SetInteger(100),
        Chunk<&T::AffectsHP>(31).SetBoolean(false),
        Chunk<&T::AffectsSP>(32).SetBoolean(false),
        Chunk<&T::AffectsAttack>(33).SetBoolean(false),
        Chunk<&T::AffectsDefense>(34).SetBoolean(false),
        Chunk<&T::AffectsSpirit>(35).SetBoolean(false),
        Chunk<&T::AffectsAgility>(36).SetBoolean(false),
        Chunk<&T::Absorbs>(37).SetBoolean(false),
        Chunk<&T::IgnoresDefense>(38).SetBoolean(false),
        Chunk<&T::Reserved39>(39).SetBoolean(false),
        Chunk<&T::StateSet>(41).SetCount(0),
        Chunk<&T::StateSet>(42).SetBlock(),
        Chunk<&T::AttributeSet>(43).SetCount(0),
        Chunk<&T::AttributeSet>(44).SetBlock(),
        Chunk<&T::AltersAttributeResistance>(45).SetBoolean(false),
        Chunk<&T::Reserved49>(49).SetInteger(-1),
        Chunk<&T::BattleAnimData>(50).SetBlock(),
    };
    return layout;
}

}  // namespace lumina
