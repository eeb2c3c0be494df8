// Battle settings, battle commands and battle presentation records.
#include "data/LD_Battle.h"

namespace lumina {

TLcfBattle* LcfBattle = nullptr;

namespace {

// 攻撃, 特殊技能, 特殊技能(細分化用), 防御, アイテム, 逃げる, 特殊(イベント用) in Shift-JIS.
constexpr std::string_view kKindNames[TLcfBattleCMDItem::kKinds] = {
    "\x8D\x55\x8C\x82",
    "\x93\xC1\x8E\xEA\x8B\x5A\x94\x5C",
    "\x93\xC1\x8E\xEA\x8B\x5A\x94\x5C\x28\x8D\xD7\x95\xAA\x89\xBB\x97\x70\x29",
    "\x96\x68\x8C\xE4",
    "\x83\x41\x83\x43\x83\x65\x83\x80",
    "\x93\xA6\x82\xB0\x82\xE9",
    "\x93\xC1\x8E\xEA\x28\x83\x43\x83\x78\x83\x93\x83\x67\x97\x70\x29",
};

}  // namespace

const TCatalogLayout& TLcfBattleCMDItem::Layout() const
{
    using T = TLcfBattleCMDItem;
    // Unlike the other records' names, this Name is laid out with SetString(false).
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(false),
        Chunk<&T::CommandKind>(2).SetInteger(0),
    };
    return layout;
}

std::string_view TLcfBattleCMDItem::KindName(int32_t kind)
{
    // kKinds is 7, so kinds 0..6 have names; 7 or a negative kind returns an empty view. The
    // returned views point at string literals, so they stay valid for the whole run.
    return kind >= 0 && kind < kKinds ? kKindNames[kind] : std::string_view();
}

void TLcfBattle::Clear()
{
    // The base Clear runs first; Commands is then set to a count of 1, so cleared battle settings
    // hold one command.
    TCatalogBaseItem::Clear();
    Commands.SetCount(1);
}

const TCatalogLayout& TLcfBattle::Layout() const
{
    using T = TLcfBattle;
    // No field is bound to chunk 1. Reserved9 defaults to true, and DefeatEvent and DefeatMapId
    // default to 1, matching the header's initial values.
    static const TCatalogLayout layout{
        Chunk<&T::AutoPlacement>(2).SetInteger(0),
        Chunk<&T::DefeatContinues>(4).SetInteger(0),
        Chunk<&T::Reserved6>(6).SetInteger(0),
        Chunk<&T::BattleLayout>(7).SetInteger(0),
        Chunk<&T::Reserved9>(9).SetBoolean(true),
        Chunk<&T::Commands>(10).SetBlock(),
        Chunk<&T::DefeatContinues>(15).SetInteger(0),
        Chunk<&T::DefeatEvent>(16).SetInteger(1),
        Chunk<&T::SmallWindows>(20).SetInteger(0),
        Chunk<&T::TranslucentWindows>(24).SetBoolean(false),
        Chunk<&T::DefeatTeleport>(25).SetBoolean(false),
        Chunk<&T::DefeatMapId>(26).SetInteger(1),
        Chunk<&T::DefeatX>(27).SetInteger(0),
        Chunk<&T::DefeatY>(28).SetInteger(0),
        Chunk<&T::DefeatDirection>(29).SetInteger(0),
    };
    return layout;
}

const TCatalogLayout& TLcfCBADataItem::Layout() const
{
    using T = TLcfCBADataItem;
    // The chunk numbers jump from 9 to 12, so 10 and 11 carry no field. CbaOption defaults to 1
    // and SkillPose to 3, not 0.
    static const TCatalogLayout layout{
        Chunk<&T::Reserved2>(2).SetInteger(0),
        Chunk<&T::WeaponShow>(3).SetInteger(0),
        Chunk<&T::WeaponGraphic>(4).SetInteger(0),
        Chunk<&T::Movement>(5).SetInteger(0),
        Chunk<&T::AfterImage>(6).SetInteger(0),
        Chunk<&T::Repeat>(7).SetInteger(0),
        Chunk<&T::Ranged>(8).SetBoolean(false),
        Chunk<&T::MissileGraphic>(9).SetInteger(0),
        Chunk<&T::MissileSpeed>(12).SetInteger(0),
        Chunk<&T::CbaOption>(13).SetInteger(1),
        Chunk<&T::SkillPose>(14).SetInteger(3),
    };
    return layout;
}

}  // namespace lumina
