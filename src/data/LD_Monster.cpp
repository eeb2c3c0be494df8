// Enemies of the database.
#include "data/LD_Monster.h"

namespace lumina {

TLcfMonster* LcfMonster = nullptr;

const TCatalogLayout& TLcfMonsterActItem::Layout() const
{
    using T = TLcfMonsterActItem;
    // Chunks 1-13 follow each other without gaps. Each value given matches the field's
    // initializer, e.g. 50 for Rating.
    static const TCatalogLayout layout{
        Chunk<&T::ActKind>(1).SetBlock(),
        Chunk<&T::Basic>(2).SetBlock(),
        Chunk<&T::SkillId>(3).SetInteger(1),
        Chunk<&T::TransformId>(4).SetInteger(1),
        Chunk<&T::Condition>(5).SetBlock(),
        Chunk<&T::CondA>(6).SetInteger(0),
        Chunk<&T::CondB>(7).SetInteger(0),
        Chunk<&T::CondSwitch>(8).SetInteger(1),
        Chunk<&T::SwitchOn>(9).SetBoolean(false),
        Chunk<&T::SwitchOnId>(10).SetInteger(1),
        Chunk<&T::SwitchOff>(11).SetBoolean(false),
        Chunk<&T::SwitchOffId>(12).SetInteger(1),
        Chunk<&T::Rating>(13).SetInteger(50),
    };
    return layout;
}

void TLcfMonsterItem::Clear()
{
    TCatalogItem::Clear();
    // After the base reset one pattern is appended, so a freshly constructed enemy starts with an
    // action pattern.
    Actions.Append();
}

const TCatalogLayout& TLcfMonsterItem::Layout() const
{
    using T = TLcfMonsterItem;
    // StateRanks and AttributeRanks each take two chunks, a length (31, 33) and then the bytes
    // (32, 34). The unlisted numbers (15-20, 23-25, 27, 29-30, 35-41) are never read or written.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::GraphicName>(2).SetString(true),
        Chunk<&T::Hue>(3).SetInteger(0),
        Chunk<&T::MaxHP>(4).SetInteger(10),
        Chunk<&T::MaxSP>(5).SetInteger(10),
        Chunk<&T::Attack>(6).SetInteger(10),
        Chunk<&T::Defense>(7).SetInteger(10),
        Chunk<&T::Spirit>(8).SetInteger(10),
        Chunk<&T::Agility>(9).SetInteger(10),
        Chunk<&T::Translucent>(10).SetBoolean(false),
        Chunk<&T::Exp>(11).SetInteger(0),
        Chunk<&T::Gold>(12).SetInteger(0),
        Chunk<&T::DropItem>(13).SetInteger(0),
        Chunk<&T::DropChance>(14).SetInteger(100),
        Chunk<&T::CriticalAllowed>(21).SetBoolean(false),
        Chunk<&T::CriticalChance>(22).SetInteger(30),
        Chunk<&T::OftenMisses>(26).SetBoolean(false),
        Chunk<&T::Floating>(28).SetBoolean(false),
        Chunk<&T::StateRanks>(31).SetCount(0),
        Chunk<&T::StateRanks>(32).SetBlock(),
        Chunk<&T::AttributeRanks>(33).SetCount(0),
        Chunk<&T::AttributeRanks>(34).SetBlock(),
        Chunk<&T::Actions>(42).SetBlock(),
    };
    return layout;
}

}  // namespace lumina
