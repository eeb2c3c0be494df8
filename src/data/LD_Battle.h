// Battle settings of the database with the battle commands, and the per-actor battle presentation
// of weapons and skills.
#pragma once

#include "data/Catalog.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumina {

// Kinds of battle commands.
enum TBattleCommandKind : int32_t {
    bcAttack = 0,
    bcSkill = 1,
    bcSkillSubset = 2,
    bcDefend = 3,
    bcItem = 4,
    bcEscape = 5,
    bcSpecial = 6,
};

class TLcfBattleCMDItem : public TCatalogItem {
public:
    static constexpr int kKinds = 7;
    explicit TLcfBattleCMDItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;
    // The Shift-JIS name of kind 0..6; empty for any other kind.
    static std::string_view KindName(int32_t kind);

    int32_t CommandKind = bcAttack;
};

inline constexpr char kInvalidBattleCommand[] = "Comando di Battaglia invalido.";

class TLcfBattleCMD : public TCatalogOf<TLcfBattleCMDItem> {
public:
    TLcfBattleCMD() : TCatalogOf(kInvalidBattleCommand) {}
};

class TLcfBattle : public TCatalogBaseItem {
public:
    TLcfBattle() { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    int32_t AutoPlacement = 0;
    int32_t DefeatContinues = 0;  // chunks 4 and 15, both written; the later one read wins
    int32_t Reserved6 = 0;
    int32_t BattleLayout = 0;
    bool Reserved9 = true;
    TLcfBattleCMD Commands;
    int32_t DefeatEvent = 1;
    int32_t SmallWindows = 0;
    bool TranslucentWindows = false;
    bool DefeatTeleport = false;
    int32_t DefeatMapId = 1;
    int32_t DefeatX = 0;
    int32_t DefeatY = 0;
    int32_t DefeatDirection = 0;
};

// How one actor presents a weapon or skill in battle; ID = actor ID.
class TLcfCBADataItem : public TCatalogItem {
public:
    explicit TLcfCBADataItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;

    int32_t Reserved2 = 0;
    int32_t WeaponShow = 0;
    int32_t WeaponGraphic = 0;
    int32_t Movement = 0;
    int32_t AfterImage = 0;
    int32_t Repeat = 0;
    bool Ranged = false;
    int32_t MissileGraphic = 0;
    int32_t MissileSpeed = 0;
    int32_t CbaOption = 1;
    int32_t SkillPose = 3;
};

inline constexpr char kInvalidBattleData[] = "Dati di Battaglia invalidi.";

class TLcfCBAData : public TCatalogOf<TLcfCBADataItem> {
public:
    TLcfCBAData() : TCatalogOf(kInvalidBattleData) {}
};

// The database's battle settings (set by the database object, null when none).
extern TLcfBattle* LcfBattle;

}  // namespace lumina
