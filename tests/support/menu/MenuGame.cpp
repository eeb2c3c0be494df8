// The main menu's fixture game.
#include "support/menu/MenuGame.h"

#include "data/LD_Animation.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "support/pictures/PictureBuilder.h"
#include "support/process/TempDir.h"
#include "support/title/TitleGame.h"

#include <utility>

namespace lumina::test {

namespace {

// The same values at every level: max HP, max SP, attack, defence, spirit, agility.
void SetFlatCurves(TLcfPlayerItem& actor, const std::array<uint16_t, 6>& values)
{
    // Writes every curve at every level from 1 to kLevels, so the actor's stats are the same
    // whichever level the menu shows; values[k] is used for curve k, so the array order must match
    // the curve order.
    for (int k = 0; k < TLcfGrowthItem::kCurves; ++k)
        for (int level = 1; level <= TLcfGrowthItem::kLevels; ++level)
            actor.SetCurveValue(k, level, values[static_cast<size_t>(k)]);
}

// Adds the item to the database and sets only the name and type; the caller sets the kind-specific
// fields on the returned reference.
TLcfItemItem& AddItem(TDADIVEZIVTE& db, int32_t id, const char* name, uint8_t type)
{
    TLcfItemItem& item = db.Items().Add(id);
    item.Name = name;
    item.ItemType = type;
    return item;
}

// A face set of four faces in a row (192 × 48): a round face on its own background colour each.
TBitmap FaceSet()
{
    // An 8-bit image: palette index 0 is black, indices 1 to 4 are the backgrounds of cells 0 to
    // 3, 5 is the skin colour and 6 is the eyes.
    TBitmap b;
    b.SetSize(192, 48, 8);
    const TPaletteEntry colours[] = {{0, 0, 0},      {200, 80, 60},  {60, 160, 90}, {70, 90, 200},
                                     {180, 160, 60}, {250, 210, 170}, {40, 30, 20}};
    for (size_t i = 0; i < std::size(colours); ++i) b.Palette[i] = colours[i];
    for (int y = 0; y < 48; ++y) {
        uint8_t* row = b.ScanLine(y);
        for (int x = 0; x < 192; ++x) {
            // Each 48-pixel cell is one face; dx and dy are measured from the face centre (24, 26)
            // of that cell, e.g. x = 60 is cell 1 with dx = -12.
            const int cell = x / 48, dx = x % 48 - 24, dy = y - 26;
            uint8_t c = static_cast<uint8_t>(1 + cell);
            // A disc of radius 16 around the centre; pixels on the circle itself keep the
            // background.
            if (dx * dx + dy * dy < 16 * 16) c = 5;
            // Two one-pixel eyes, 6 pixels left and right of the centre and 4 above it.
            if ((dx == -6 || dx == 6) && dy == -4) c = 6;
            row[x] = c;
        }
    }
    return b;
}

}  // namespace

TDatabaseBuilder MenuDatabase()
{
    // Starts from the title game's database, so the system graphic, title and sounds stay as they
    // are there and only menu records are added.
    TDatabaseBuilder b = TitleDatabase();
    TDADIVEZIVTE& db = b.Database();
    TLcfSystem& s = b.System();
    // The party order here is the order the menu lists the members.
    s.InitialParty = {kAlma, kBruno, kCora};
    // All eight menu commands in order, so a test can reach any of them by its position.
    s.MenuCommands = {1, 2, 3, 4, 5, 6, 7, 8};
    s.CancelSound.FileName = "Cancel";
    s.ItemSound.FileName = "Item";

    // Vocabulary entries by term ID; IDs 124/129 and 125/130 both map to "HP" and "SP", one pair
    // for each place the menu shows them.
    const std::pair<int, const char*> terms[] = {
        {92, "Owned"},   {95, "G"},         {106, kItemTerm}, {107, "Skills"},   {108, "Equip"},   {110, "Save"},
        {112, kEndTerm}, {118, "Status"},   {119, "Row"},     {120, "Order"},    {121, "Wait"},    {122, "Active"},
        {123, "Level"},  {124, "HP"},       {125, "SP"},      {127, "Exp"},      {128, "Lv"},      {129, "HP"},
        {130, "SP"},     {131, "Cost"},     {132, "Attack"},  {133, "Defense"},  {134, "Spirit"},  {135, "Agility"},
        {136, "Weapon"}, {137, "Shield"},   {138, "Armour"},  {139, "Helmet"},   {140, "Other"},   {151, "Quit the game?"},
        {152, "Yes"},    {153, "No"}};
    // Term IDs that are not listed keep whatever the title database set.
    for (const auto& [id, text] : terms) b.Vocabulary().SetTerm(id, text);

    const struct {
        int32_t Id;
        const char* Name;
        std::array<uint16_t, 6> Curves;
    } actors[] = {{kAlma, "Alma", {100, 30, 15, 10, 10, 10}},
                  {kBruno, "Bruno", {120, 20, 18, 12, 8, 9}},
                  {kCora, "Cora", {80, 60, 9, 8, 16, 14}}};
    // The curve values follow SetFlatCurves' order: max HP, max SP, attack, defence, spirit,
    // agility.
    for (const auto& a : actors) {
        TLcfPlayerItem& actor = db.Actors().Add(a.Id);
        actor.Name = a.Name;
        actor.Title = "Hero";
        actor.FaceName = "Faces";
        // Actor IDs 1 to 3 pick faces 0 to 2 of the four-face set, so the fourth face is never
        // used by an actor.
        actor.FaceIndex = a.Id - 1;
        SetFlatCurves(actor, a.Curves);
    }
    // Alma's first equipment slot holds the sword, which gives her 15 + 5 attack.
    db.Actors().ByID(kAlma).SetInitialEquipmentAt(0, kSword);
    // With a maximum level of 1, Cora already starts at her highest level.
    db.Actors().ByID(kCora).MaxLevel = 1;

    db.States().SetCount(2);
    db.States().ByID(1).Name = "Down";
    db.States().ByID(2).Name = "Weak";
    // Only state 2 has a persistence value set; state 1 keeps the default.
    db.States().ByID(2).Persistence = 1;

    TLcfItemItem& potion = AddItem(db, kPotion, "Potion", itMedicine);
    potion.HPAmount = 60;
    potion.Description = "Heals 60 HP";
    AddItem(db, kSword, "Sword", itWeapon).EquipAttack = 5;
    TLcfItemItem& axe = AddItem(db, kAxe, "Axe", itWeapon);
    axe.EquipAttack = 12;
    axe.EquipAgility = -3;
    axe.Description = "A heavy axe";
    TLcfItemItem& tonic = AddItem(db, kTonic, "Tonic", itMedicine);
    tonic.HPPercent = 50;
    tonic.MedicineScope = 1;
    TLcfItemItem& phoenix = AddItem(db, kPhoenix, "Phoenix", itMedicine);
    phoenix.KnockedOutOnly = true;
    phoenix.HPAmount = 50;
    // The state this medicine acts on is listed by ID 1, the "Down" state defined above.
    phoenix.StateSet = {1};
    AddItem(db, kBook, "Book", itBook).SkillId = kHeal;
    AddItem(db, kSeed, "Seed", itSeed);
    AddItem(db, kHealScroll, "Scroll", itSkill).SkillId = kFocus;
    AddItem(db, kLever, "Lever", itSwitch).SwitchId = 3;
    TLcfItemItem& cursed = AddItem(db, kCursedAxe, "Cursed", itWeapon);
    cursed.EquipAttack = 1;
    cursed.Cursed = true;
    AddItem(db, kCharm, "Charm", itAccessory).HalveSkillCost = true;

    TLcfSkillItem& heal = db.Skills().Add(kHeal);
    heal.Name = "Heal";
    heal.Scope = scOneAlly;
    heal.SPCost = 5;
    heal.AffectsHP = true;
    heal.AnimationId = 1;
    TLcfSkillItem& rally = db.Skills().Add(kRally);
    rally.Name = "Rally";
    rally.Scope = scAllAllies;
    // A percentage cost of 10 % of max SP: 3 SP for Alma (30), 2 for Bruno (20), 6 for Cora (60).
    rally.SPCostIsPercent = 1;
    rally.SPPercent = 10;
    rally.AffectsHP = true;
    rally.AnimationId = 1;
    TLcfSkillItem& bane = db.Skills().Add(kBane);
    bane.Name = "Bane";
    bane.Scope = scOneAlly;
    bane.StateEffect = 1;
    // Flags per state in list order: the second entry is set, so the state acted on is not state
    // 1.
    bane.StateSet = {0, 1};
    bane.AnimationId = 1;
    TLcfSkillItem& focus = db.Skills().Add(kFocus);
    focus.Name = "Focus";
    focus.Scope = scUser;
    focus.AffectsHP = true;
    focus.AnimationId = 1;
    TLcfSkillItem& exit = db.Skills().Add(kExit);
    exit.Name = "Exit";
    exit.SkillType = skEscape;
    exit.SPCost = 4;
    TLcfSkillItem& warp = db.Skills().Add(kWarp);
    warp.Name = "Warp";
    warp.SkillType = skTeleport;
    warp.SPCost = 7;
    TLcfAnimationItem& animation = db.Animations().Add(1);
    // The first timing's sound names kNoAudioFile and the second a real "Decision" sound, so
    // playing this animation meets both kinds of sound.
    animation.Timings.Add(1).Sound.FileName = kNoAudioFile;
    animation.Timings.Add(2).Sound.FileName = "Decision";
    return b;
}

void WriteMenuGame(const std::string& dir)
{
    // Writes the whole title game with this database instead of the title one.
    WriteTitleGame(dir, MenuDatabase());
    // The file name must match actor.FaceName "Faces"; dir is joined directly, so it has to end
    // with a path separator.
    WriteBytes(dir + "FaceSet/Faces.png", EncodePng(FaceSet()));
}

}  // namespace lumina::test
