// Troops of the database.
#include "data/LD_MonGroup.h"

namespace lumina {

TLcfMonGroup* LcfMonGroup = nullptr;

const TCatalogLayout& TLcfMonGroupMonsterItem::Layout() const
{
    using T = TLcfMonGroupMonsterItem;
    // MonsterId's value of 1 matches its initializer. The member's place on the battle screen
    // comes from chunks 2 and 3.
    static const TCatalogLayout layout{
        Chunk<&T::MonsterId>(1).SetInteger(1),
        Chunk<&T::X>(2).SetInteger(0),
        Chunk<&T::Y>(3).SetInteger(0),
        Chunk<&T::Hidden>(4).SetBoolean(false),
    };
    return layout;
}

const TCatalogLayout& TLcfBattleEventTrigger::Layout() const
{
    using T = TLcfBattleEventTrigger;
    // Flags goes through a block chunk, unlike every other member here, which is a plain integer.
    // Chunks run from 1 to 23 without gaps.
    static const TCatalogLayout layout{
        Chunk<&T::Flags>(1).SetBlock(),
        Chunk<&T::SwitchA>(2).SetInteger(1),
        Chunk<&T::SwitchB>(3).SetInteger(1),
        Chunk<&T::VariableId>(4).SetInteger(1),
        Chunk<&T::VariableValue>(5).SetInteger(0),
        Chunk<&T::TurnA>(6).SetInteger(0),
        Chunk<&T::TurnB>(7).SetInteger(0),
        Chunk<&T::ExhaustionMin>(8).SetInteger(0),
        Chunk<&T::ExhaustionMax>(9).SetInteger(100),
        Chunk<&T::EnemyIndex>(10).SetInteger(0),
        Chunk<&T::EnemyHPMin>(11).SetInteger(0),
        Chunk<&T::EnemyHPMax>(12).SetInteger(100),
        Chunk<&T::ActorId>(13).SetInteger(1),
        Chunk<&T::ActorHPMin>(14).SetInteger(0),
        Chunk<&T::ActorHPMax>(15).SetInteger(100),
        Chunk<&T::TurnEnemyIndex>(16).SetInteger(0),
        Chunk<&T::EnemyTurnA>(17).SetInteger(0),
        Chunk<&T::EnemyTurnB>(18).SetInteger(0),
        Chunk<&T::TurnActorId>(19).SetInteger(1),
        Chunk<&T::ActorTurnA>(20).SetInteger(0),
        Chunk<&T::ActorTurnB>(21).SetInteger(0),
        Chunk<&T::CommandActorId>(22).SetInteger(1),
        Chunk<&T::CommandId>(23).SetInteger(1),
    };
    return layout;
}

const TCatalogLayout& TLcfBattleEventPageItem::Layout() const
{
    using T = TLcfBattleEventPageItem;
    // The script count and the script bytes are read and written by the base page's custom
    // load/save pairs rather than by a plain field. No chunk 1 is listed.
    static const TCatalogLayout layout{
        Chunk<&T::Trigger>(2).SetBlock(),
        CustomChunk<&T::LoadScriptCount, &T::SaveScriptCount>(11),
        CustomChunk<&T::LoadScriptBlock, &T::SaveScriptBlock>(12),
    };
    return layout;
}

void TLcfMonGroupItem::Clear()
{
    TCatalogItem::Clear();
    // After the base reset the troop is given exactly one battle event page, so a new or cleared
    // troop always has one page.
    Pages.SetCount(1);
}

const TCatalogLayout& TLcfMonGroupItem::Layout() const
{
    using T = TLcfMonGroupItem;
    // TerrainSet appears twice: chunk 4 writes its length and chunk 5 its bytes. Chunks 7-10 are
    // not used.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::Members>(2).SetBlock(),
        Chunk<&T::AutoAlign>(3).SetInteger(0),
        Chunk<&T::TerrainSet>(4).SetCount(0),
        Chunk<&T::TerrainSet>(5).SetBlock(),
        Chunk<&T::RandomAppearance>(6).SetBoolean(false),
        Chunk<&T::Pages>(11).SetBlock(),
    };
    return layout;
}

}  // namespace lumina
