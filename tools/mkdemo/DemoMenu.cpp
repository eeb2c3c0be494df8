// The demo's menu records: the hero's figures, a potion, a sword and the menu's terms.
#include "DemoMenu.h"

#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Vocabulary.h"

#include <utility>

namespace lumina::demo {

// The records are written in place through the builder, and actor 1 and items 1 and 2 are then
// reached through ByID, so the builder's database must be ready when this runs.
void AddMenuRecords(TDatabaseBuilder& b)
{
    TDADIVEZIVTE& db = b.Database();
    // The assignment replaces the whole list, so the menu offers exactly these eight commands in
    // this order.
    b.System().MenuCommands = {mcItem, mcSkill, mcEquipment, mcSave, mcStatus, mcRow, mcOrder, mcBattleWait};
    // Max HP, max SP, attack, defence, spirit and agility rise a little with every level.
    TLcfPlayerItem& hero = db.Actors().ByID(1);
    // Both tables are indexed by curve k, one entry per curve. Each curve grows linearly: the
    // value at level L is base + growth·(L − 1), so max HP at level 10 is 120 + 12·9 = 228.
    const int base[] = {120, 30, 14, 12, 10, 11};
    const int growth[] = {12, 3, 2, 2, 1, 1};
    for (int k = 0; k < TLcfGrowthItem::kCurves; ++k)
        for (int level = 1; level <= TLcfGrowthItem::kLevels; ++level)
            hero.SetCurveValue(k, level, static_cast<uint16_t>(base[k] + growth[k] * (level - 1)));
    // Equipment slot 0 holds the sword's item ID. The sword's record is filled in below.
    hero.SetInitialEquipmentAt(0, kDemoSword);

    // This grows the item list to at least kDemoSword entries, so that ByID finds both the potion
    // (1) and the sword (2). A longer list is left unchanged.
    if (db.Items().Count() < kDemoSword) db.Items().SetCount(kDemoSword);
    TLcfItemItem& potion = db.Items().ByID(kDemoPotion);
    potion.Name = "Potion";
    potion.Description = "Restores 50 HP to one member";
    potion.ItemType = itMedicine;
    potion.HPAmount = 50;
    potion.Price = 20;
    TLcfItemItem& sword = db.Items().ByID(kDemoSword);
    sword.Name = "Sword";
    sword.Description = "A plain sword";
    sword.ItemType = itWeapon;
    sword.EquipAttack = 6;
    sword.Price = 60;

    // Each pair is a vocabulary term ID and its text. IDs 128 and 129 are also set by AddSaveTerms
    // with the same words, so the order of the two calls does not matter.
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {119, "Row"},     {120, "Order"},     {121, "Wait"},    {122, "Active"},  {123, "Level"},
             {124, "HP"},      {125, "SP"},        {127, "Exp"},     {128, "Lv"},      {129, "HP"},
             {130, "SP"},      {131, "Cost"},      {132, "Attack"},  {133, "Defense"}, {134, "Spirit"},
             {135, "Agility"}, {136, "Weapon"},    {137, "Shield"},  {138, "Armour"},  {139, "Helmet"},
             {140, "Other"},   {151, "Leave the game?"}, {152, "Yes"}, {153, "No"}})
        b.Vocabulary().SetTerm(id, text);
}

}  // namespace lumina::demo
