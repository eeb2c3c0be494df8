// The main menu scene: its windows, sub-screens and the effects of items and skills outside battle.
#include "menus/LS_Menu.h"

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MapTree.h"
#include "data/LD_Skill.h"
#include "data/LD_Vocabulary.h"
#include "graphics/DuvizaDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/Display.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace lumina {

namespace {

// Vertical pitch of one member block in the party panels: row r spans y kBlock*r+8 to kBlock*r+56,
// so four members start at y 8, 66, 124 and 182.
constexpr int kBlock = 58;
// The step given to FadeOut and FadeIn when one menu screen replaces another, and when the menu
// closes normally.
constexpr double kScreenFade = 20;
// The step used when the menu closes to leave for a teleport, an escape or the end of the game.
constexpr double kQuickFade = 4;
// Handed to the field's fade-in hook after the party has been moved by a teleport or an escape.
constexpr double kFieldFade = 2;
// The command window never grows past the screen; longer lists scroll.
constexpr int kMaxCommandHeight = 240;

// Vocabulary terms.
constexpr int kTermOwned = 92;
// The term is kTermCommandFirst + code - mcItem, so mcItem, mcSkill and mcEquipment must stay
// consecutive for the three labels to line up.
constexpr int kTermCommandFirst = 106;  // item, skill, equipment (106..108)
constexpr int kTermSave = 110;
constexpr int kTermEndGame = 112;
constexpr int kTermStatus = 118;
constexpr int kTermRow = 119;
constexpr int kTermOrder = 120;
constexpr int kTermWaitOn = 121;
constexpr int kTermWaitOff = 122;
constexpr int kTermLevel = 123;
constexpr int kTermHP = 124;
constexpr int kTermSP = 125;
constexpr int kTermExp = 127;
constexpr int kTermLevelShort = 128;
constexpr int kTermHPShort = 129;
constexpr int kTermSPShort = 130;
constexpr int kTermSPCost = 131;
// Read as kTermAttack + k for k 0 to 3, in the same order as the values Params returns.
constexpr int kTermAttack = 132;  // 132..135: attack, defence, spirit, agility
constexpr int kTermWeapon = 136;
// SlotTerm returns kTermShield + slot - 1, so slot 1 (when not a second weapon) gives 137 and slot
// 4 gives 140.
constexpr int kTermShield = 137;  // 137..140: shield, armour, helmet, accessory
constexpr int kTermEndQuestion = 151;
constexpr int kTermEndYes = 152;
constexpr int kTermEndNo = 153;

// The two rows of the order confirmation window; only row 0 commits the new order.
const char kConfirm[] = "Conferma";
const char kReconfirm[] = "Riconferma";

// Falls back to NoVocabularyTerm when no vocabulary is loaded, so the drawing code never reads a
// null vocabulary.
const std::string& Term(int id) { return LcfVocabulary ? LcfVocabulary->Term(id) : NoVocabularyTerm(); }

// One int formatted; every figure the menu shows is a 32-bit value.
std::string Format(const char* format, int32_t value)
{
    // Room for any 32-bit value plus the short prefixes the callers use, such as "/%7d".
    char text[32];
    // The cast matches the %d conversion the formats use; snprintf cuts off rather than overruns.
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return text;
}

// Throws instead of returning null, for the paths that cannot go on without a party.
TLcfgPartyInfo& Party()
{
    // Callers reach this only where a party has to exist, so a missing one is treated as a logic
    // error.
    if (!PartyInfo) throw std::logic_error("LS_Menu: the menu runs without a party");
    return *PartyInfo;
}

// Zero without a party, so every loop bounded by it runs no times.
int PartySize() { return PartyInfo ? PartyInfo->PartySize() : 0; }

// Null without a party; every caller checks the pointer before using it.
TLcfgPlayerItem* Member(int position) { return PartyInfo ? PartyInfo->MemberAt(position) : nullptr; }

// Actor lookup by database ID; throws when the actor table is not loaded.
TLcfgPlayerItem& ActorById(int32_t id)
{
    if (!GamePlayer) throw std::logic_error("LS_Menu: the menu runs without the actors");
    return GamePlayer->ByID(id);
}

// Item record by ID; throws when the item database is not loaded.
const TLcfItemItem& ItemById(int32_t id)
{
    if (!LcfItem) throw std::logic_error("LS_Menu: the menu runs without the items");
    return LcfItem->ByID(id);
}

// Skill record by ID; throws when the skill database is not loaded.
const TLcfSkillItem& SkillById(int32_t id)
{
    if (!LcfSkill) throw std::logic_error("LS_Menu: the menu runs without the skills");
    return LcfSkill->ByID(id);
}

// New presses of this frame only, and false while there is no input object.
bool Triggered(int button) { return MultiInput && (MultiInput->Triggered & InputBit(button)) != 0; }
bool Decision() { return Triggered(ibDecision); }
bool Cancel() { return Triggered(ibCancel); }

// Right (+1), left (−1) or neither (0), as new presses.
int Sideways()
{
    // When both are pressed in the same frame, right wins.
    if (Triggered(ibRight)) return 1;
    if (Triggered(ibLeft)) return -1;
    return 0;
}

// Text colours.
constexpr int kNormal = 0;
// Colour indices passed to DrawText; kLabel marks captions such as term names.
constexpr int kLabel = 1;
// Used for a preview figure that rises.
constexpr int kHigher = 2;
// Used for a preview figure that falls and for the rows of disabled commands.
constexpr int kLower = 3;

// The slot labels of an actor (slot 1 is a second weapon for dual wielders).
int SlotTerm(const TLcfgPlayerItem& actor, int slot)
{
    // Slot 0 is always a weapon; slot 1 is labelled as a weapon only for a dual wielder, otherwise
    // it takes the shield term.
    if (slot == 0 || (slot == 1 && actor.DualWield)) return kTermWeapon;
    return kTermShield + slot - 1;
}

// Experience "%7d/%7d", or `master` at the highest level.
std::string ExpText(const TLcfgPlayerItem& actor, const char* master)
{
    // At or past the top level the given text is shown; otherwise, for example, Exp 1234 and 2000
    // needed give "   1234/   2000".
    if (actor.Level >= actor.MaxLevel()) return master;
    return Format("%7d", actor.Exp) + Format("/%7d", actor.ExpForNextLevel());
}

void DrawSlots(TLcfWindow& box, const TLcfgPlayerItem& actor)
{
    // One row per slot, 16 pixels apart from y 8; an empty slot (item 0) shows only its label.
    for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) {
        const int y = 16 * slot + 8;
        box.DrawText(8, y, true, kLabel, Term(SlotTerm(actor, slot)));
        if (const int32_t item = actor.EquipmentAt(slot); item != 0) box.DrawText(68, y, true, kNormal, ItemById(item).Name);
    }
}

// Attack, defence, spirit, agility: the same order as the terms kTermAttack + k.
std::array<int32_t, 4> Params(const TLcfgPlayerItem& actor)
{
    return {actor.Attack(), actor.Defense(), actor.Spirit(), actor.Agility()};
}

// The face the party keeps for a member; nothing for a member without a face set.
void DrawFace(TDuvizaBoard& board, int position, int x, int y)
{
    // The position is kept under both the party size and kMaxMembers so the FaceSheets index stays
    // in range; a negative position (PartyPosition's -1) draws nothing.
    if (!PartyInfo || position < 0 || position >= std::min(PartyInfo->PartySize(), TLcfgPartyInfo::kMaxMembers)) return;
    const TLcfgPlayerItem* member = PartyInfo->MemberAt(position);
    // A member without a face name is passed over before its sheet is touched.
    if (!member || member->GetFace().empty()) return;
    TDuvizaSheet& face = PartyInfo->FaceSheets[static_cast<size_t>(position)];
    // A sheet with no width has nothing loaded, so nothing is drawn.
    if (face.Width() > 0) board.Draw(x, y, face, face.BoundsRect());
}

int PartyPosition(int32_t actor)
{
    // Linear search by actor ID; -1 when the actor is not in the party, which DrawFace and
    // NeighbourMember both treat as nothing to do.
    for (int i = 0; i < PartySize(); ++i)
        if (PartyInfo->PartyMembers[static_cast<size_t>(i)] == actor) return i;
    return -1;
}

}  // namespace

// ---- Party panels ----

TRect TLcfMenuPartyPanel::RowRect(int row) const
{
    // Row 1, for example, spans y 66 to 114: a 48-pixel block inside each 58-pixel pitch.
    return TRect{CursorLeft(), kBlock * row + 8, CursorRight(), kBlock * row + 56};
}

// The cursor rectangle depends on the cursor kind: one box over all rows, one box at FixedRow, or
// one box per member.
TRect TLcfMenuPartyPanel::ItemRect(int index) const
{
    // Read on each call, so the rectangles follow party changes without a new set-up.
    const int n = PartySize();
    switch (CursorKind) {
    case TCursorKind::AllMembers:
        // With three members the box reaches y 8 + (174 - 10) = 172; the max(0, ...) keeps an
        // empty party from getting a negative height.
        return index == 0 ? TRect{CursorLeft(), 8, CursorRight(), 8 + std::max(0, kBlock * n - 10)} : TRect{};
    case TCursorKind::FixedRow:
        // Cursor index 0 is the only item and is drawn over the fixed row.
        return index == 0 ? RowRect(FixedRow) : TRect{};
    default:
        return index >= 0 && index < n ? RowRect(index) : TRect{};
    }
}

// Each set-up returns to one cursor row per member, so a whole-party or fixed-row cursor from the
// last target choice does not carry over.
void TLcfMenuPartyPanel::SetUpPanel()
{
    const TRect box = Box();
    CursorKind = TCursorKind::Rows;
    FixedRow = 0;
    SetUp(box.Left, box.Top, box.Width(), box.Height(), false);
    ItemCount = PartySize();
    Refresh();
}

// The old cursor is erased first, because switching the kind changes which rectangle ItemRect
// gives for the same index.
void TLcfMenuPartyPanel::UseAllMembersCursor()
{
    // Erasing uses the old kind's rectangle, so it has to happen before CursorKind changes.
    DrawCursorItem(Cursor, false);
    CursorKind = TCursorKind::AllMembers;
    // A single selectable item covering the whole party.
    ItemCount = 1;
    Cursor = 0;
    Refresh();
}

// Like UseAllMembersCursor, but the single item sits on one member's row.
void TLcfMenuPartyPanel::UseFixedRowCursor(int row)
{
    DrawCursorItem(Cursor, false);
    CursorKind = TCursorKind::FixedRow;
    // Clamped into the party: row 5 with three members becomes 2; an empty party gives 0.
    FixedRow = std::clamp(row, 0, std::max(0, PartySize() - 1));
    ItemCount = 1;
    Cursor = 0;
    Refresh();
}

// The party position the cursor stands for; in the whole-party case 0 is returned and the callers
// walk the party themselves.
int TLcfMenuPartyPanel::MemberAtCursor() const
{
    switch (CursorKind) {
    case TCursorKind::AllMembers: return 0;
    case TCursorKind::FixedRow: return FixedRow;
    default: return Cursor;
    }
}

// The base refresh comes first, then the member blocks, then the cursor when visible; nothing is
// drawn while hidden.
void TLcfMenuPartyPanel::Refresh()
{
    TLcfWindow::Refresh();
    if (!IsShowing()) return;
    for (int i = 0; i < PartySize(); ++i)
        if (const TLcfgPlayerItem* actor = Member(i)) DrawMember(*actor, kBlock * i);
    if (CursorVisible) DrawCursorItem(Cursor, true);
}

// Faces are drawn straight onto the board at draw time, offset by the window's position, rather
// than into the window's content.
void TLcfMenuPartyPanel::Draw(TDuvizaBoard& board)
{
    TLcfWindow::Draw(board);
    if (!IsOpen()) return;
    // Each member's face is drawn at its own FaceX offset, 8 pixels below the top of its block.
    for (int i = 0; i < PartySize(); ++i)
        if (const TLcfgPlayerItem* actor = Member(i)) DrawFace(board, i, X + FaceX(*actor), Y + kBlock * i + 8);
}

// A member not in row 0 has its face moved 8 pixels to the right (x 12 against 4).
int TLcfMenuStatusWindow1::FaceX(const TLcfgPlayerItem& actor) const { return actor.Row == 0 ? 4 : 12; }

// `t` is the top of the member's block, kBlock times its position.
void TLcfMenuStatusWindow1::DrawMember(const TLcfgPlayerItem& a, int t)
{
    DrawText(64, t + 8, true, kNormal, a.GetName());
    DrawText(152, t + 8, true, kNormal, a.GetTitle());
    DrawText(64, t + 24, true, kLabel, Term(kTermLevelShort));
    DrawText(146, t + 24, true, kLabel, Term(kTermHPShort));
    DrawText(158, t + 40, true, kLabel, Term(kTermSPShort));
    DrawText(76, t + 24, true, kNormal, Format("%2d", a.Level));
    DrawText(96, t + 24, true, a.TopStateColor(), a.TopStateName());
    DrawText(158, t + 24, true, a.HPColor(), Format("%4d", a.HP));
    DrawText(188, t + 24, true, kNormal, Format("/%4d", a.MaxHP()));
    DrawText(170, t + 40, true, a.SPColor(), Format("%4d", a.SP));
    DrawText(194, t + 40, true, kNormal, Format("/%4d", a.MaxSP()));
    // At the top level the experience field shows the padded master text in place of the figures.
    DrawText(64, t + 40, true, kNormal, ExpText(a, "     MASTER    "));
}

// The narrower layout beside the item and skill boxes: no title or experience line, and SP in
// three digits.
void TLcfMenuStatusWindow2::DrawMember(const TLcfgPlayerItem& a, int t)
{
    DrawText(64, t + 8, true, kNormal, a.GetName());
    DrawText(64, t + 24, true, kLabel, Term(kTermLevelShort));
    DrawText(98, t + 24, true, kLabel, Term(kTermHPShort));
    DrawText(110, t + 40, true, kLabel, Term(kTermSPShort));
    DrawText(76, t + 24, true, kNormal, Format("%2d", a.Level));
    DrawText(64, t + 40, true, a.TopStateColor(), a.TopStateName());
    DrawText(110, t + 24, true, a.HPColor(), Format("%4d", a.HP));
    DrawText(140, t + 24, true, kNormal, Format("/%4d", a.MaxHP()));
    DrawText(122, t + 40, true, a.SPColor(), Format("%3d", a.SP));
    DrawText(146, t + 40, true, kNormal, Format("/%4d", a.MaxSP()));
}

// The name box and the owned-count box are set up again at the window's top left each time, so
// showing another item replaces what was there.
void TLcfMenuStatusWindow2::ShowItem(int32_t item)
{
    NameBox.SetUp(0, 0, 136, 32, false);
    NameBox.DrawText(8, 8, true, kNormal, ItemById(item).Name);
    CountBox.SetUp(0, 32, 136, 32, false);
    CountBox.DrawText(8, 8, true, kLabel, Term(kTermOwned));
    // The count is read from the party now, so it drops after each use once this is called again.
    CountBox.DrawText(116, 8, true, kNormal, Format("%2d", Party().ItemCount(item)));
}

void TLcfMenuStatusWindow2::ShowSkill(int32_t skill, const TLcfgPlayerItem& user)
{
    // The cost comes from the user, so a percentage cost is worked out for that member.
    const TLcfSkillItem& record = SkillById(skill);
    NameBox.SetUp(0, 0, 136, 32, false);
    NameBox.DrawText(8, 8, true, kNormal, record.Name);
    CountBox.SetUp(0, 32, 136, 32, false);
    CountBox.DrawText(8, 8, true, kLabel, Term(kTermSPCost));
    // A percentage of 100 or more takes a field of three at x 104, anything else two (or three) at x 110.
    const int32_t cost = user.SkillCost(skill);
    if (!record.SPCostIsPercent) CountBox.DrawText(110, 8, true, kNormal, Format("%3d", cost));
    else if (record.SPPercent < 100) CountBox.DrawText(110, 8, true, kNormal, Format("%2d", cost));
    else CountBox.DrawText(104, 8, true, kNormal, Format("%3d", cost));
}

// The two boxes are drawn after the panel, so they lie on top of it.
void TLcfMenuStatusWindow2::Draw(TDuvizaBoard& board)
{
    TLcfMenuPartyPanel::Draw(board);
    NameBox.Draw(board);
    CountBox.Draw(board);
}

// The boxes are hidden with the panel, so none of them stays visible on its own.
void TLcfMenuStatusWindow2::Hide()
{
    NameBox.Hide();
    CountBox.Hide();
    TLcfMenuPartyPanel::Hide();
}

// ---- Teleport list ----

void TLcfTeleportWindow::SetUpList()
{
    // Two columns in a strip 80 pixels high along the bottom of the screen.
    Columns = 2;
    SetUp(0, 160, kScreenWidth, 80, false);
    // Entry 0 of the teleport list is never offered: five entries give four rows, and row i shows
    // entry i + 1.
    ItemCount = TeleportList ? std::max(0, TeleportList->Count() - 1) : 0;
    SetCursorActive(true);
    Refresh();
}

void TLcfTeleportWindow::DrawItem(int x, int y, int index)
{
    // The same +1 shift that SetUpList and UpdateTeleports use.
    const TLcfgTeleportItem* entry = TeleportList ? TeleportList->EntryAt(index + 1) : nullptr;
    if (!entry) return;
    // An entry whose map has no node in the map tree leaves its cell blank.
    const TDADIVEZIVTItem* node = MapTree ? MapTree->Find(entry->MapId) : nullptr;
    if (node) DrawText(x, y, false, kNormal, node->Name);
}

// ---- Equipment ----

void TLcfEquipSubWindow1::DrawActor(const TLcfgPlayerItem& actor)
{
    // Stores the current four values as the baseline that later previews are compared against, and
    // marks that no preview is shown.
    SetUp(0, 32, 124, 96, false);
    DrawText(8, 8, true, kNormal, actor.GetName());
    Current = Params(actor);
    PreviewShown = false;
    for (int k = 0; k < 4; ++k) {
        const int y = 24 + 16 * k;
        DrawText(8, y, true, kLabel, Term(kTermAttack + k));
        DrawText(56, y, true, kNormal, Format("%4d", Current[static_cast<size_t>(k)]));
        // The arrow column; the preview figures go at x 92 to its right.
        DrawText(80, y, true, kLabel, "->");
    }
}

void TLcfEquipSubWindow1::DrawPreview(const TLcfgPlayerItem& actor)
{
    // Called while the actor carries the trial equipment, so Params gives the values the change
    // would bring.
    Preview = Params(actor);
    PreviewShown = true;
    for (int k = 0; k < 4; ++k) {
        const int y = 24 + 16 * k;
        const int32_t now = Current[static_cast<size_t>(k)], trial = Preview[static_cast<size_t>(k)];
        // The column is cleared first, so a shorter figure leaves nothing of the last one.
        const TRect cell{92, y, 92 + 24, y + 16};
        // The content cell is emptied and the matching part of BackSheet is copied back onto the
        // surface before the new figure goes over it.
        ContentSheet.FillRect(cell, 0);
        Surface.Draw(cell.Left, cell.Top, cell, BackSheet);
        // For example, 50 now and 42 on trial draws 42 in kLower; equal values draw in kNormal.
        DrawText(92, y, true, trial < now ? kLower : trial > now ? kHigher : kNormal, Format("%4d", trial));
    }
}

// SetUp resets the cursor state, so the cursor position and flags are saved first and restored
// afterwards.
void TLcfEquipSubWindow2::DrawActor(const TLcfgPlayerItem& actor)
{
    const int32_t cursor = Cursor;
    const bool visible = CursorVisible, active = CursorActive;
    SetUp(124, 32, 196, 96, false);
    ItemCount = TLcfgPlayerItem::kSlots;
    DrawSlots(*this, actor);
    Cursor = cursor;
    // An active cursor takes precedence; otherwise a cursor that was only visible is shown again.
    if (active) SetCursorActive(true);
    else if (visible) SetCursorVisible(true);
}

// Looked up by ID on every call, so it always names the actor in EquipActor.
TLcfgPlayerItem& TLcfEquipWindow::Actor() const { return ActorById(EquipActor); }

// Row `row` of the actor's equippable list for the current slot; a value of 0 is the take-off row.
int32_t TLcfEquipWindow::ItemAtRow(int row) const { return Actor().EquippableAt(Slot, row); }

// Starts on slot 0 with the slot cursor active and the list passive; PreviewCursor -1 makes the
// first list cursor draw a preview.
void TLcfEquipWindow::SetUpFor(int32_t actor)
{
    EquipActor = actor;
    Slot = 0;
    Done = false;
    PreviewCursor = -1;
    HelpWindow.SetUp(0, 0, kScreenWidth, 32, false);
    // The parameter box is drawn first, so its baseline holds the equipment the actor has now.
    ParamBox.DrawActor(Actor());
    SlotBox.Cursor = 0;
    // Cleared so that DrawActor does not bring back a cursor left from an earlier actor before it
    // is set active.
    SlotBox.CursorVisible = SlotBox.CursorActive = false;
    SlotBox.DrawActor(Actor());
    SlotBox.SetCursorActive(true);
    ListSlot();
}

// Switches actor but keeps the slot; used by the left/right change, which runs inside the scene's
// fade.
void TLcfEquipWindow::ShowActor(int32_t actor)
{
    EquipActor = actor;
    ParamBox.DrawActor(Actor());
    SlotBox.DrawActor(Actor());
    ListSlot();
}

// Rebuilds the list for the current slot; an actor with locked equipment gets an empty list.
void TLcfEquipWindow::ListSlot()
{
    Columns = 2;
    SetUp(0, 128, kScreenWidth, 112, false);
    const TLcfgPlayerItem& actor = Actor();
    ItemCount = actor.LockEquipment ? 0 : actor.EquippableCount(Slot);
    Refresh();
}

void TLcfEquipWindow::DrawItem(int x, int y, int index)
{
    const int32_t item = ItemAtRow(index);
    if (item == 0) return;  // the last row: take the item off
    DrawText(x, y, false, kNormal, ItemById(item).Name);
    // The owned count sits 120 pixels right of the name in the same cell.
    DrawText(x + 120, y, false, kNormal, Format(" :%2d", Party().ItemCount(item)));
}

// Puts back the equipment saved when the list was entered; the raw setter is used so that undoing
// a preview has no other effect.
void TLcfEquipWindow::RestoreSaved()
{
    TLcfgPlayerItem& actor = Actor();
    for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) actor.SetEquipmentRaw(slot, SavedEquipment[static_cast<size_t>(slot)]);
}

// Per frame: the help text, the preview, then the keys, taken by the slot cursor or the list
// depending on which is active.
void TLcfEquipWindow::Update()
{
    TLcfWindow::Update();
    TLcfgPlayerItem& actor = Actor();
    // In slot mode the help shows the equipped item; in list mode it shows the item under the
    // cursor, and the take-off row clears it.
    if (SlotBox.CursorActive) {
        const int32_t item = actor.EquipmentAt(Slot);
        HelpWindow.SetText(item > 0 ? std::string_view(ItemById(item).Description) : std::string_view());
    } else if (const int32_t item = CursorActive ? ItemAtRow(Cursor) : 0; item > 0) {
        HelpWindow.SetText(ItemById(item).Description);
    } else {
        HelpWindow.SetText({});
    }
    SlotBox.Update();
    // Sounds go through the scene's callback; nothing plays when none is set.
    auto play = [this](int slot) {
        if (PlaySound) PlaySound(slot);
    };
    // While browsing, the actor really carries the candidate item, so the preview reflects it;
    // every way out of the list calls RestoreSaved.
    if (CursorActive && Cursor != PreviewCursor) {
        PreviewCursor = Cursor;
        RestoreSaved();
        actor.SetEquipmentRaw(Slot, ItemAtRow(Cursor));
        ParamBox.DrawPreview(actor);
    }
    if (SlotBox.CursorActive) {
        // Moving the slot cursor rebuilds the list for the new slot.
        if (SlotBox.Cursor != Slot) {
            Slot = SlotBox.Cursor;
            ListSlot();
        }
        if (Decision()) {
            const TLcfItemItem* held = actor.EquipmentAt(Slot) != 0 ? &ItemById(actor.EquipmentAt(Slot)) : nullptr;
            // A locked actor, a cursed item in the slot, or an actor that blocks equipment changes
            // gets the buzzer and stays in slot mode.
            if (actor.LockEquipment || (held && held->Cursed) || actor.BlocksEquipChange()) {
                play(ssBuzzer);
                return;
            }
            play(ssDecision);
            // A snapshot of all slots, taken before the list takes the keys, so each preview can
            // be undone.
            for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) SavedEquipment[static_cast<size_t>(slot)] = actor.EquipmentAt(slot);
            // The slot cursor stays drawn but inactive while the list is in use.
            SlotBox.SetCursorVisible(true);
            SlotBox.CursorActive = false;
            SlotBox.DrawCursorItem(SlotBox.Cursor, true);
            SetCursorActive(true);
            // Forces a preview on the next frame even if the list cursor is where it was last
            // time.
            PreviewCursor = -1;
        } else if (Cancel()) {
            play(ssCancel);
            Done = true;
        } else if (const int step = Sideways(); step != 0 && PartySize() >= 2 && ChangeActor) {
            play(ssCursor);
            ChangeActor(step);
        }
        // Returns so the list's keys are not also handled in the same frame.
        return;
    }
    if (!CursorActive) return;
    if (Decision()) {
        play(ssDecision);
        // The choice is read before RestoreSaved, so the real change starts from the saved
        // equipment and not from the preview.
        const int32_t chosen = ItemAtRow(Cursor);
        SetCursorVisible(false);
        SlotBox.SetCursorActive(true);
        RestoreSaved();
        // Equip, not the raw setter, makes the actual change.
        actor.Equip(Slot, chosen);
        ListSlot();
        ParamBox.DrawActor(actor);
        SlotBox.DrawActor(actor);
    } else if (Cancel()) {
        play(ssCancel);
        SetCursorVisible(false);
        SlotBox.SetCursorActive(true);
        RestoreSaved();
        ListSlot();
        ParamBox.DrawActor(actor);
    }
}

// Help, parameters and slots first, then the list on top.
void TLcfEquipWindow::Draw(TDuvizaBoard& board)
{
    HelpWindow.Draw(board);
    ParamBox.Draw(board);
    SlotBox.Draw(board);
    TLcfWindow::Draw(board);
}

void TLcfEquipWindow::Hide()
{
    HelpWindow.Hide();
    ParamBox.Hide();
    SlotBox.Hide();
    TLcfWindow::Hide();
}

// ---- Status view ----

void TLcfStatusViewWindow::SetUpFor(int32_t actorId)
{
    // The viewed actor is kept so that left/right can step from it and the face can be found.
    ViewActor = actorId;
    const TLcfgPlayerItem& a = ActorById(actorId);
    SetUp(0, 0, 124, 208, false);
    DrawText(92, 8, true, kNormal, a.Row == 1 ? "$B" : "$A");
    DrawText(8, 56, true, kLabel, "Nome");
    DrawText(8, 88, true, kLabel, "Classe");
    DrawText(8, 120, true, kLabel, "Titolo");
    DrawText(8, 152, true, kLabel, "Condizione");
    DrawText(44, 72, true, kNormal, a.GetName());
    // The class line is drawn only for a class above 0 with the job database loaded.
    if (a.ClassOf() > 0 && LcfJob) DrawText(44, 104, true, kNormal, LcfJob->ByID(a.ClassOf()).Name);
    DrawText(44, 136, true, kNormal, a.GetTitle());
    DrawText(44, 168, true, a.TopStateColor(), a.TopStateName());
    DrawText(8, 184, true, kLabel, Term(kTermLevel));
    DrawText(74, 184, true, kNormal, Format("%2d", a.Level));

    // HP, SP and experience in a box to the right of the main window.
    HpBox.SetUp(124, 0, 196, 64, false);
    HpBox.DrawText(8, 8, true, kLabel, Term(kTermHP));
    HpBox.DrawText(8, 24, true, kLabel, Term(kTermSP));
    HpBox.DrawText(8, 40, true, kLabel, Term(kTermExp));
    HpBox.DrawText(68, 8, true, a.HPColor(), Format("%4d", a.HP));
    HpBox.DrawText(74, 24, true, a.SPColor(), Format("%4d", a.SP));
    HpBox.DrawText(98, 8, true, kNormal, Format("/%7d", a.MaxHP()));
    HpBox.DrawText(98, 24, true, kNormal, Format("/%7d", a.MaxSP()));
    // At the top level the experience field shows dashes.
    HpBox.DrawText(56, 40, true, kNormal, ExpText(a, "-------/-------"));

    // The four parameters; this box shows no preview.
    AbilityBox.SetUp(124, 64, 196, 80, false);
    const auto params = Params(a);
    for (int k = 0; k < 4; ++k) {
        AbilityBox.DrawText(8, 8 + 16 * k, true, kLabel, Term(kTermAttack + k));
        AbilityBox.DrawText(74, 8 + 16 * k, true, kNormal, Format("%4d", params[static_cast<size_t>(k)]));
    }

    // The equipment box at the lower right, with the same slot rows as the equipment screen.
    EquipBox.SetUp(124, 144, 196, 96, false);
    DrawSlots(EquipBox, a);
}

void TLcfStatusViewWindow::Draw(TDuvizaBoard& board)
{
    TLcfWindow::Draw(board);
    // An actor who is not in the party has position -1, so no face is drawn.
    if (IsOpen()) DrawFace(board, PartyPosition(ViewActor), X + 8, Y + 8);
    HpBox.Draw(board);
    AbilityBox.Draw(board);
    EquipBox.Draw(board);
}

void TLcfStatusViewWindow::Hide()
{
    HpBox.Hide();
    AbilityBox.Hide();
    EquipBox.Hide();
    TLcfWindow::Hide();
}

// ---- Party order ----

void TLcfSortWindow::Start()
{
    // At most four members take part, one row each in the list.
    const int n = std::min(PartySize(), 4);
    // All three arrays are zeroed. Remaining keeps each ID at its original party position and
    // becomes 0 there once placed.
    Remaining.fill(0);
    NewOrder.fill(0);
    PlacedFrom.fill(0);
    for (int i = 0; i < n; ++i) Remaining[static_cast<size_t>(i)] = PartyInfo->PartyMembers[static_cast<size_t>(i)];
    PlacedCount = 0;
    SortDone = false;
    ConfirmWindow.Hide();
    // The left list shows the members not yet placed, the right one the new order.
    SetUp(68, 48, 88, 80, false);
    ItemCount = n;
    ResultList.SetUp(164, 48, 88, 80, false);
    SetCursorActive(true);
    DrawLists();
}

void TLcfSortWindow::DrawLists()
{
    Refresh();
    ResultList.Refresh();
    // Remaining index i is party position i, and the party is untouched until Confirm, so
    // Member(i) gives the right name.
    for (int i = 0; i < ItemCount; ++i)
        if (Remaining[static_cast<size_t>(i)] != 0)
            if (const TLcfgPlayerItem* a = Member(i)) DrawText(8, 16 * i + 8, true, kNormal, a->GetName());
    // Each placed name is found through the position it came from.
    for (int j = 0; j < PlacedCount; ++j)
        if (const TLcfgPlayerItem* a = Member(PlacedFrom[static_cast<size_t>(j)]))
            ResultList.DrawText(8, 16 * j + 8, true, kNormal, a->GetName());
}

// Rebuilds the party in the chosen order: e.g. members [3, 7, 2] placed as 2, 3, 7 are removed as
// 2, 7, 3 and added as 2, 3, 7.
void TLcfSortWindow::Confirm()
{
    TLcfgPartyInfo& party = Party();
    // A copy, because RemoveMember changes PartyMembers while the loop walks it.
    const std::vector<uint16_t> members = party.PartyMembers;
    for (auto it = members.rbegin(); it != members.rend(); ++it) party.RemoveMember(*it);
    for (int k = 0; k < PlacedCount; ++k) party.AddMember(NewOrder[static_cast<size_t>(k)]);
    // The hero's graphic follows the new leader when the party provides the callback.
    if (party.RefreshHero) party.RefreshHero();
    SortDone = true;
}

void TLcfSortWindow::Update()
{
    TLcfWindow::Update();
    ResultList.Update();
    ConfirmWindow.Update();
    auto play = [this](int slot) {
        if (PlaySound) PlaySound(slot);
    };
    // On the confirm window, a decision on row 0 commits; a decision on row 1, or cancel, starts
    // over from scratch.
    if (ConfirmWindow.CursorActive) {
        if (Decision() && ConfirmWindow.Cursor == 0) {
            play(ssDecision);
            Confirm();
        } else if (Decision() || Cancel()) {
            play(ssCancel);
            // Start hides the confirm window and clears every placement.
            Start();
        }
        return;
    }
    if (!CursorActive) return;
    if (Decision()) {
        const size_t i = static_cast<size_t>(Cursor);
        // A member who has already been placed gets the buzzer.
        if (Remaining[i] == 0) {
            play(ssBuzzer);
            return;
        }
        play(ssDecision);
        // The member is appended at PlacedCount, with its origin remembered so that cancel can put
        // it back.
        const size_t k = static_cast<size_t>(PlacedCount);
        NewOrder[k] = Remaining[i];
        PlacedFrom[k] = Cursor;
        Remaining[i] = 0;
        ++PlacedCount;
        DrawLists();
        // Once every member is placed, the list cursor is hidden and the confirm window takes the
        // keys.
        if (PlacedCount >= ItemCount) {
            SetCursorVisible(false);
            ConfirmWindow.SetUp(120, 144, 80, 48, false);
            ConfirmWindow.ItemCount = 2;
            ConfirmWindow.DrawText(8, 8, true, kNormal, kConfirm);
            ConfirmWindow.DrawText(8, 24, true, kNormal, kReconfirm);
            ConfirmWindow.SetCursorActive(true);
        }
    } else if (Cancel()) {
        // Cancel with nothing placed leaves at once, without a sound; UpdateOrder sees SortDone.
        if (PlacedCount == 0) {
            SortDone = true;
            return;
        }
        play(ssCancel);
        // Undoes the last placement, returning the ID to its original row.
        const size_t k = static_cast<size_t>(PlacedCount - 1);
        Remaining[static_cast<size_t>(PlacedFrom[k])] = NewOrder[k];
        NewOrder[k] = 0;
        --PlacedCount;
        DrawLists();
    }
}

void TLcfSortWindow::Draw(TDuvizaBoard& board)
{
    TLcfWindow::Draw(board);
    ResultList.Draw(board);
    ConfirmWindow.Draw(board);
}

void TLcfSortWindow::Hide()
{
    ResultList.Hide();
    ConfirmWindow.Hide();
    TLcfWindow::Hide();
}

// ---- End game ----

void TLcfEndWindow::SetUpChoice()
{
    // Terms are short in any real game; a huge one still gives a width that fits in 32 bits.
    auto width = [](size_t bytes) { return static_cast<int>(std::min<size_t>(bytes, 10000)) * 6 + 16; };
    // A 20-byte term, for example, gives a window 136 wide at x 160 - 68 = 92.
    const int question = width(Term(kTermEndQuestion).size());
    QuestionWindow.SetUp(160 - question / 2, 72, question, 32, false);
    QuestionWindow.DrawText(8, 8, true, kNormal, Term(kTermEndQuestion));
    // The choice window is sized for the longer of the two answers.
    const int choice = width(std::max(Term(kTermEndYes).size(), Term(kTermEndNo).size()));
    SetUp(160 - choice / 2, 120, choice, 48, false);
    ItemCount = 2;
    DrawText(8, 8, true, kNormal, Term(kTermEndYes));
    DrawText(8, 24, true, kNormal, Term(kTermEndNo));
    SetCursorActive(true);
}

void TLcfEndWindow::Draw(TDuvizaBoard& board)
{
    QuestionWindow.Draw(board);
    TLcfWindow::Draw(board);
}

void TLcfEndWindow::Hide()
{
    QuestionWindow.Hide();
    TLcfWindow::Hide();
}

// ---- Command list ----

void TLcfMenuCommandWindow::SetUpList()
{
    // One row per command plus the end-game row.
    const int count = LcfSystem ? LcfSystem->MenuCommandCount() : 0;
    // Each row is 16 high, with 16 more for the frame: six commands give 16*7+16 = 128; the 64-bit
    // sum cannot overflow before the cap.
    const int64_t height = std::min<int64_t>(16 * (int64_t{count} + 1) + 16, kMaxCommandHeight);
    SetUp(0, 0, 88, static_cast<int>(height), false);
    // The extra last row is the end-game command.
    ItemCount = count + 1;
    Refresh();
}

void TLcfMenuCommandWindow::DrawItem(int x, int y, int index)
{
    const int count = LcfSystem ? LcfSystem->MenuCommandCount() : 0;
    // The end-game row is always index `count`; without a system database that is row 0.
    if (index == count) {
        DrawText(x, y, false, kNormal, Term(kTermEndGame));
        return;
    }
    // Reached only when index < count, which needs a loaded system database, so LcfSystem is
    // non-null here.
    const int code = LcfSystem->MenuCommand(index);
    const bool party = PartySize() > 0;
    int term = 0;
    // By default a command is enabled only while the party has members.
    bool enabled = party;
    switch (code) {
    case mcItem:
    case mcSkill:
    case mcEquipment: term = kTermCommandFirst + code - mcItem; break;
    case mcSave:
        term = kTermSave;
        // Save depends only on the save flag, not on the party.
        enabled = GameSystem && GameSystem->SaveAllowed;
        break;
    case mcStatus: term = kTermStatus; break;
    case mcRow: term = kTermRow; break;
    case mcOrder:
        term = kTermOrder;
        // Order needs at least two members.
        enabled = PartySize() >= 2;
        break;
    case mcBattleWait:
        term = GameSystem && GameSystem->BattleWait ? kTermWaitOn : kTermWaitOff;
        // Always enabled; the term shows the current setting.
        enabled = true;
        break;
    default: return;  // an unknown code leaves its row empty
    }
    // A disabled row is drawn in kLower.
    DrawText(x, y, false, enabled ? kNormal : kLower, Term(term));
}

// ---- The scene ----

TLcfMenuScene::TLcfMenuScene()
{
    // The windows reach the scene through callbacks that capture `this`.
    EquipWindow.PlaySound = [this](int slot) { Play(slot); };
    // A change of actor with left/right is wrapped in ChangeScreen, so it fades like any other
    // screen change.
    EquipWindow.ChangeActor = [this](int step) {
        ChangeScreen([this, step] { EquipWindow.ShowActor(NeighbourMember(EquipWindow.EquipActor, step)); });
    };
    SortWindow.PlaySound = [this](int slot) { Play(slot); };
    // Leaves every window hidden and Started false, so the first Update opens the menu.
    Reset();
}

void TLcfMenuScene::Reset()
{
    TLcfScene::Reset();
    // Cleared so that the next Update calls OpenMenu again.
    Started = false;
    for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&CommandWindow, &GoldWindow, &StatusWindow, &TargetWindow,
                                                              &ItemWindow, &SkillWindow, &TeleportWindow, &EquipWindow,
                                                              &EndWindow, &StatusViewWindow, &SortWindow})
        w->Hide();
}

// LastSound is recorded even when the slot is out of range or no system is loaded; the dump
// reports it.
void TLcfMenuScene::Play(int slot)
{
    LastSound = slot;
    if (GameSystem && slot >= 0 && slot < kSoundSlots) GameSystem->PlaySound(static_cast<TSoundSlot>(slot));
}

// The skill user and the member whose skills are listed both come from the main status cursor.
TLcfgPlayerItem* TLcfMenuScene::StatusMember() const { return Member(StatusWindow.Cursor); }

// Wraps around the party: with three members, position 0 and step -1 give (0 - 1 + 3) % 3 = 2; an
// actor not in the party is returned unchanged.
int32_t TLcfMenuScene::NeighbourMember(int32_t actor, int step) const
{
    const int n = PartySize();
    const int at = PartyPosition(actor);
    if (n == 0 || at < 0) return actor;
    return PartyInfo->PartyMembers[static_cast<size_t>((at + step + n) % n)];
}

// Fades out, shows a blank background while `change` rebuilds the windows, then fades in on the
// new screen.
void TLcfMenuScene::ChangeScreen(const std::function<void()>& change)
{
    FadeOut(kScreenFade);
    TDuvizaBoard& board = *DuvizaDraw->Board();
    board.FillRect(Bounds(0, 0, kScreenWidth, kScreenHeight), GameSystem->SystemGraphic->BackgroundColor());
    DuvizaDraw->Present();
    change();
    FadeIn(kScreenFade);
}

void TLcfMenuScene::OpenMenu()
{
    // Starts from all windows hidden and a cleared board.
    Reset();
    DuvizaDraw->Board()->Clear();
    DuvizaDraw->Present();
    Mode = kMain;
    Started = true;
    PendingCommand = 0;
    CommandWindow.SetUpList();
    GoldWindow.SetUp(0, 208, 88, 32, false);
    GoldWindow.Refresh();
    StatusWindow.SetUpPanel();
    CommandWindow.SetCursorActive(true);
    // When the return-from-save hook reports true, the command cursor is put on row 0.
    if (Hooks.TakeReturnFromSave && Hooks.TakeReturnFromSave()) CommandWindow.SetCursor(0);
    FadeIn(kScreenFade);
}

// After this the scene is reset and the field is the current scene; a caller that goes elsewhere
// sets Scene afterwards.
void TLcfMenuScene::CloseMenu(double step)
{
    FadeOut(step);
    DuvizaDraw->Board()->Clear();
    DuvizaDraw->Present();
    Reset();
    GameSystem->Scene = kSceneField;
}

// Rebuilds the status panel (which also brings back the one-row-per-member cursor) and hides its
// cursor; the command window keeps its own state.
void TLcfMenuScene::BackToMain()
{
    FadeOut(kScreenFade);
    Mode = kMain;
    TargetWindow.Hide();
    StatusWindow.SetUpPanel();
    StatusWindow.SetCursorVisible(false);
    FadeIn(kScreenFade);
}

void TLcfMenuScene::Update()
{
    // The menu opens on the first Update after each Reset.
    if (!Started) OpenMenu();
    switch (Mode) {
    case kMain: UpdateMain(); break;
    case kItems: UpdateItems(); break;
    case kItemTarget: UpdateItemTarget(); break;
    case kSkills: UpdateSkills(); break;
    case kSkillTarget: UpdateSkillTarget(); break;
    case kTeleports: UpdateTeleports(); break;
    case kEquipment: UpdateEquipment(); break;
    case kEndGame: UpdateEndGame(); break;
    case kStatusView: UpdateStatusView(); break;
    case kOrder: UpdateOrder(); break;
    default: break;
    }
}

void TLcfMenuScene::Draw()
{
    // Nothing is drawn until the menu has opened.
    if (!Started) return;
    TDuvizaBoard& board = *DuvizaDraw->Board();
    // The background is filled each frame, then only the windows of the current mode are drawn.
    board.FillRect(Bounds(0, 0, kScreenWidth, kScreenHeight), GameSystem->SystemGraphic->BackgroundColor());
    switch (Mode) {
    case kMain:
        CommandWindow.Draw(board);
        GoldWindow.Draw(board);
        StatusWindow.Draw(board);
        break;
    case kItems: ItemWindow.Draw(board); break;
    case kItemTarget:
    case kSkillTarget: TargetWindow.Draw(board); break;
    case kSkills: SkillWindow.Draw(board); break;
    case kTeleports: TeleportWindow.Draw(board); break;
    case kEquipment: EquipWindow.Draw(board); break;
    case kEndGame: EndWindow.Draw(board); break;
    case kStatusView:
        StatusViewWindow.Draw(board);
        GoldWindow.Draw(board);
        break;
    case kOrder: SortWindow.Draw(board); break;
    default: break;
    }
}

// ---- Main screen ----

void TLcfMenuScene::UpdateMain()
{
    // Both windows are updated; whichever cursor is active decides which handler reads the keys.
    CommandWindow.Update();
    StatusWindow.Update();
    if (CommandWindow.CursorActive) ChooseCommand();
    else ChooseMember();
}

void TLcfMenuScene::ChooseCommand()
{
    // Cancel on the command list closes the whole menu.
    if (Cancel()) {
        Play(ssCancel);
        CloseMenu(kScreenFade);
        return;
    }
    if (!Decision()) return;
    const int count = LcfSystem ? LcfSystem->MenuCommandCount() : 0;
    // The row past the last command is the end game.
    if (CommandWindow.Cursor >= count) {
        Play(ssDecision);
        ChangeScreen([this] {
            Mode = kEndGame;
            EndWindow.SetUpChoice();
        });
        return;
    }
    const int code = LcfSystem->MenuCommand(CommandWindow.Cursor);
    const bool empty = PartySize() == 0;
    switch (code) {
    case mcItem:
        // `return Play(...)` plays the sound and leaves in one step.
        if (empty) return Play(ssBuzzer);
        Play(ssDecision);
        ChangeScreen([this] {
            Mode = kItems;
            ItemWindow.SetUp(0);
        });
        return;
    case mcSave:
        // Save can be chosen with an empty party, as long as saving is allowed.
        if (!GameSystem->SaveAllowed) return Play(ssBuzzer);
        Play(ssDecision);
        CloseMenu(kScreenFade);
        // Overrides the field scene that CloseMenu has just set.
        GameSystem->Scene = kSceneSaveFile;
        if (Hooks.OpenSaveScene) Hooks.OpenSaveScene();
        return;
    case mcOrder:
        if (PartySize() < 2) return Play(ssBuzzer);
        Play(ssDecision);
        ChangeScreen([this] {
            Mode = kOrder;
            SortWindow.Start();
        });
        return;
    case mcBattleWait:
        Play(ssDecision);
        // Toggled on the spot, with no further screen; the refresh redraws its term.
        GameSystem->BattleWait = !GameSystem->BattleWait;
        CommandWindow.Refresh();
        return;
    case mcSkill:
    case mcEquipment:
    case mcStatus:
    case mcRow:
        if (empty) return Play(ssBuzzer);
        Play(ssDecision);
        // Remembered for ChooseMember; the command cursor stays drawn but inactive while a member
        // is chosen.
        PendingCommand = code;
        CommandWindow.SetCursorVisible(true);
        CommandWindow.CursorActive = false;
        CommandWindow.DrawCursorItem(CommandWindow.Cursor, true);
        // Choosing a member always starts at the top of the panel.
        StatusWindow.SetCursor(0);
        StatusWindow.SetCursorActive(true);
        return;
    default: return;  // codes outside 1 to 8 do nothing, silently
    }
}

void TLcfMenuScene::ChooseMember()
{
    auto backToCommands = [this] {
        StatusWindow.SetCursorVisible(false);
        CommandWindow.SetCursorActive(true);
    };
    if (Cancel()) {
        Play(ssCancel);
        backToCommands();
        return;
    }
    if (!Decision()) return;
    TLcfgPlayerItem* member = StatusMember();
    if (!member) return;
    // Only the skill command needs a member who can act.
    if (PendingCommand == mcSkill && !member->CanAct()) return Play(ssBuzzer);
    Play(ssDecision);
    // The actor ID is taken before backToCommands and captured by value, because the lambdas run
    // later inside ChangeScreen.
    const int32_t actor = member->ID;
    backToCommands();
    switch (PendingCommand) {
    case mcSkill:
        ChangeScreen([this, actor] {
            Mode = kSkills;
            SkillWindow.SetUp(actor, 0);
        });
        break;
    case mcEquipment:
        ChangeScreen([this, actor] {
            Mode = kEquipment;
            EquipWindow.SetUpFor(actor);
        });
        break;
    case mcStatus:
        ChangeScreen([this, actor] {
            Mode = kStatusView;
            StatusViewWindow.SetUpFor(actor);
            GoldWindow.SetUp(0, 208, 124, 32, false);
            GoldWindow.Refresh();
        });
        break;
    // A row change stays on the main screen.
    case mcRow: ChangeRow(StatusWindow.Cursor); break;
    default: break;
    }
}

void TLcfMenuScene::ChangeRow(int position)
{
    // With more than one member in the front row, the chosen member's row is toggled; otherwise
    // the member is put in the front row.
    TLcfgPlayerItem* m = Member(position);
    if (!m) return;
    int front = 0;
    for (int i = 0; i < PartySize(); ++i)
        if (const TLcfgPlayerItem* a = Member(i); a && a->Row == 0) ++front;
    // For example, rows [0, 0, 1]: choosing a front member gives 1 and the back member gives 0;
    // with rows [0, 1, 1] any choice gives 0.
    const int32_t row = front > 1 ? 1 - m->Row : 0;
    // PendingRow is set together with Row.
    m->Row = m->PendingRow = row;
    StatusWindow.Refresh();
}

// ---- Items ----

void TLcfMenuScene::UpdateItems()
{
    ItemWindow.Update();
    if (Cancel()) {
        Play(ssCancel);
        ItemWindow.Hide();
        BackToMain();
        return;
    }
    if (!Decision()) return;
    const int32_t item = ItemWindow.ItemAtCursor();
    // The row must hold an item the party can use.
    if (item <= 0 || !Party().CanUseItem(item)) return Play(ssBuzzer);
    // Stored for the target screen, UseItemOnTarget and the dump.
    UsedItem = item;
    Play(ssDecision);
    const TLcfItemItem& record = ItemById(item);
    // Items that do not invoke a skill are handled by type; only the skill type goes on to the
    // skill path.
    if (!record.InvokesSkill) {
        switch (record.ItemType) {
        case itMedicine:
        case itBook:
        case itSeed: OpenItemTarget(); return;
        case itSwitch:
            // A switch item is used up, sets its switch, asks the map events to refresh, and
            // closes the menu.
            Party().UseItem(item);
            GameSystem->SetSwitch(record.SwitchId, true);
            if (Party().RefreshMapEvents) Party().RefreshMapEvents();
            CloseMenu(kScreenFade);
            return;
        case itSkill: break;
        default: return;
        }
    }
    // Normal skills go to target choice; other kinds, such as teleport, escape and switch skills,
    // are dispatched directly.
    UsedSkill = record.SkillId;
    if (SkillById(UsedSkill).IsNormalSkill()) OpenItemTarget();
    else DispatchSkill();
}

void TLcfMenuScene::OpenItemTarget()
{
    ChangeScreen([this] {
        // Saved so that BackToItems can restore the list's position.
        ItemListScroll = ItemWindow.TopRow;
        ItemListCursor = ItemWindow.Cursor;
        ItemWindow.Hide();
        Mode = kItemTarget;
        TargetWindow.SetUpPanel();
        const TLcfItemItem& item = ItemById(UsedItem);
        const TLcfSkillItem* skill = item.ItemType == itSkill ? &SkillById(item.SkillId) : nullptr;
        // Medicine with scope 1 or an all-allies skill gets a whole-party cursor; a user-only
        // skill is fixed on the member at the status cursor.
        if ((item.ItemType == itMedicine && item.MedicineScope == 1) || (skill && skill->Scope == scAllAllies))
            TargetWindow.UseAllMembersCursor();
        else if (skill && skill->Scope == scUser)
            TargetWindow.UseFixedRowCursor(StatusWindow.Cursor);
        // Shows the item's name and the party's count beside the targets.
        TargetWindow.ShowItem(UsedItem);
        TargetWindow.SetCursorActive(true);
    });
}

void TLcfMenuScene::BackToItems()
{
    Mode = kItems;
    // The list is rebuilt because the item may have been used up.
    ItemWindow.SetUp(0);
    // The saved position is restored only when the list still has entries.
    if (ItemWindow.ItemCount > 0) {
        ItemWindow.SetTopRow(ItemListScroll);
        ItemWindow.SetCursor(ItemListCursor);
        ItemWindow.RefreshHelp();
    }
}

void TLcfMenuScene::UpdateItemTarget()
{
    TargetWindow.Update();
    // Use happens in place; the screen stays for further uses until cancel.
    if (Decision()) {
        UseItemOnTarget();
    } else if (Cancel()) {
        Play(ssCancel);
        ChangeScreen([this] {
            TargetWindow.Hide();
            BackToItems();
        });
    }
}

void TLcfMenuScene::UseItemOnTarget()
{
    TLcfgPartyInfo& party = Party();
    // Once the party has none left, further tries get the buzzer.
    if (party.ItemCount(UsedItem) <= 0) return Play(ssBuzzer);
    const TLcfItemItem& item = ItemById(UsedItem);
    // Any item that invokes a skill is handled by UseSkill.
    if (item.ItemType == itSkill || item.InvokesSkill) return UseSkill();
    TLcfgPlayerItem* target = Member(TargetWindow.MemberAtCursor());
    bool ok = false;
    switch (item.ItemType) {
    case itMedicine:
        // Scope 0 treats one member; any other scope goes through the whole party and succeeds if
        // any member changed.
        if (item.MedicineScope == 0) {
            ok = target && ApplyMedicine(*target);
        } else {
            for (int i = 0; i < party.PartySize(); ++i)
                if (TLcfgPlayerItem* m = Member(i); m && ApplyMedicine(*m)) ok = true;
        }
        break;
    case itBook:
        // A book needs a member who may use it, is alive and does not yet know the skill.
        if (target && target->MayUse(item) && target->HP > 0 && !target->KnowsSkill(item.SkillId)) {
            target->LearnSkill(item.SkillId);
            ok = true;
        }
        break;
    case itSeed:
        if (target && target->MayUse(item) && target->HP > 0) {
            // The six bonuses in kind order 0 to 5, all applied together.
            const int32_t amounts[] = {item.SeedMaxHP, item.SeedMaxSP, item.SeedAttack, item.SeedDefense, item.SeedSpirit, item.SeedAgility};
            for (int kind = 0; kind < 6; ++kind) target->ChangeParamBonus(kind, amounts[kind]);
            ok = true;
        }
        break;
    default: break;
    }
    // The item is used up only when something took effect.
    if (!ok) return Play(ssBuzzer);
    Play(ssItem);
    party.UseItem(UsedItem);
    TargetWindow.Refresh();
    TargetWindow.ShowItem(UsedItem);
}

// Returns whether any HP, SP or state changed.
bool TLcfMenuScene::ApplyMedicine(TLcfgPlayerItem& m)
{
    const TLcfItemItem& item = ItemById(UsedItem);
    if (!m.MayUse(item)) return false;
    // A knocked-out-only item has no effect on a member whose HP is not 0.
    if (item.KnockedOutOnly && m.HP != 0) return false;
    const int32_t h0 = m.HP;
    bool ok = false;
    // MaxHP 500 at 10% plus 50 gives 100; the 64-bit product cannot overflow before clamping.
    const int64_t hpAmount = int64_t{m.MaxHP()} * item.HPPercent / 100 + item.HPAmount;
    // Counts as an effect only when HP actually rose.
    if (item.HPPercent > 0 || item.HPAmount > 0) ok = m.HealHP(Clamp32(hpAmount, 0, INT32_MAX)) > 0;
    if (item.SPPercent > 0 || item.SPAmount > 0) {
        const int32_t before = m.SP;
        // Compared with the value before, since GainSP's result is not used here.
        m.GainSP(Clamp32(int64_t{m.MaxSP()} * item.SPPercent / 100 + item.SPAmount, 0, INT32_MAX));
        if (m.SP != before) ok = true;
    }
    // Each held state in the item's set is removed.
    for (const int32_t s : m.HeldStates()) {
        if (!item.InStateSet(s)) continue;
        m.RemoveState(s);
        ok = true;
    }
    // A member who was at 0 HP and now has HP gets hpAmount - 1 more: with 100 that is 99.
    if (h0 == 0 && m.HP > 0) m.HealHP(Clamp32(hpAmount - 1, 0, INT32_MAX));
    return ok;
}

// ---- Skills ----

void TLcfMenuScene::UpdateSkills()
{
    SkillWindow.Update();
    if (Cancel()) {
        Play(ssCancel);
        SkillWindow.Hide();
        BackToMain();
        return;
    }
    if (!Decision()) return;
    TLcfgPlayerItem* user = StatusMember();
    const int32_t skill = SkillWindow.SkillAt(SkillWindow.Cursor);
    // The user comes from the main status cursor; an empty slot, a non-positive ID or an unusable
    // skill gets the buzzer.
    if (!user || skill <= 0 || !user->CanUseSkill(skill)) return Play(ssBuzzer);
    // UsedItem 0 marks a skill cast by a member, which PaySkillCost, UseSkill and UpdateTeleports
    // rely on.
    UsedItem = 0;
    UsedSkill = skill;
    Play(ssDecision);
    DispatchSkill();
}

void TLcfMenuScene::DispatchSkill()
{
    const TLcfSkillItem& skill = SkillById(UsedSkill);
    switch (skill.SkillType) {
    case skTeleport:
        // Whichever list is showing (items or skills) saves its position, so cancelling the
        // teleport list can return to it.
        ChangeScreen([this] {
            if (ItemWindow.IsShowing()) {
                ItemListScroll = ItemWindow.TopRow;
                ItemListCursor = ItemWindow.Cursor;
            }
            if (SkillWindow.IsShowing()) {
                SkillListScroll = SkillWindow.TopRow;
                SkillListCursor = SkillWindow.Cursor;
            }
            ItemWindow.Hide();
            SkillWindow.Hide();
            Mode = kTeleports;
            TeleportWindow.SetUpList();
        });
        return;
    case skEscape:
        // Paid before leaving; the menu closes, then the party moves to the escape entry.
        PaySkillCost();
        CloseMenu(kQuickFade);
        if (TeleportList) MoveParty(TeleportList->EscapeEntry());
        return;
    case skSwitch:
        // The cost is paid, the switch set, and the map events refreshed before the menu closes.
        PaySkillCost();
        GameSystem->SetSwitch(skill.SwitchId, true);
        if (Party().RefreshMapEvents) Party().RefreshMapEvents();
        CloseMenu(kScreenFade);
        return;
    default: OpenSkillTarget(); return;
    }
}

void TLcfMenuScene::MoveParty(const TLcfgTeleportItem& entry)
{
    // Moves the party, then calls the field preparation and fade-in hooks when they are set.
    TeleportList->TeleportTo(entry);
    if (Hooks.PrepareField) Hooks.PrepareField();
    if (Hooks.FadeInField) Hooks.FadeInField(kFieldFade);
}

void TLcfMenuScene::PaySkillCost()
{
    // A skill cast through an item uses up the item instead of SP.
    if (UsedItem != 0) {
        Party().UseItem(UsedItem);
        return;
    }
    if (TLcfgPlayerItem* user = StatusMember()) user->LoseSP(user->SkillCost(UsedSkill));
}

void TLcfMenuScene::OpenSkillTarget()
{
    ChangeScreen([this] {
        SkillListScroll = SkillWindow.TopRow;
        SkillListCursor = SkillWindow.Cursor;
        SkillWindow.Hide();
        Mode = kSkillTarget;
        TargetWindow.SetUpPanel();
        const TLcfSkillItem& skill = SkillById(UsedSkill);
        // The cursor kind follows the skill's scope, as for skill items.
        if (skill.Scope == scAllAllies) TargetWindow.UseAllMembersCursor();
        else if (skill.Scope == scUser) TargetWindow.UseFixedRowCursor(StatusWindow.Cursor);
        if (TLcfgPlayerItem* user = StatusMember()) TargetWindow.ShowSkill(UsedSkill, *user);
        TargetWindow.SetCursorActive(true);
    });
}

void TLcfMenuScene::BackToSkills()
{
    Mode = kSkills;
    // The skill list is rebuilt for the member at the status cursor, since SP may have changed.
    if (TLcfgPlayerItem* user = StatusMember()) SkillWindow.SetUp(user->ID, 0);
    SkillWindow.SetTopRow(SkillListScroll);
    SkillWindow.SetCursor(SkillListCursor);
    SkillWindow.RefreshHelp();
}

void TLcfMenuScene::UpdateSkillTarget()
{
    TargetWindow.Update();
    if (Decision()) {
        UseSkill();
    } else if (Cancel()) {
        Play(ssCancel);
        ChangeScreen([this] {
            TargetWindow.Hide();
            BackToSkills();
        });
    }
}

// The party member with the highest level who may use the item and can act; on a tie the first in
// party order is kept.
TLcfgPlayerItem* TLcfMenuScene::ItemSkillUser() const
{
    const TLcfItemItem& item = ItemById(UsedItem);
    TLcfgPlayerItem* best = nullptr;
    for (int i = 0; i < PartySize(); ++i) {
        TLcfgPlayerItem* m = Member(i);
        if (m && m->MayUse(item) && m->CanAct() && (!best || m->Level > best->Level)) best = m;
    }
    return best;
}

void TLcfMenuScene::UseSkill()
{
    // Item skills skip the CanUseSkill check, because the item pays in place of SP.
    TLcfgPlayerItem* user = UsedItem != 0 ? ItemSkillUser() : StatusMember();
    if (!user || (UsedItem == 0 && !user->CanUseSkill(UsedSkill))) return Play(ssBuzzer);
    const TLcfSkillItem& skill = SkillById(UsedSkill);
    bool ok = false;
    // Other scopes affect no one and end in the buzzer.
    switch (skill.Scope) {
    case scUser: ok = ApplySkill(*user, *user); break;
    case scOneAlly:
        if (TLcfgPlayerItem* target = Member(TargetWindow.MemberAtCursor())) ok = ApplySkill(*user, *target);
        break;
    case scAllAllies:
        for (int i = 0; i < PartySize(); ++i)
            if (TLcfgPlayerItem* m = Member(i); m && ApplySkill(*user, *m)) ok = true;
        break;
    default: break;
    }
    if (!ok) return Play(ssBuzzer);
    // The first timing of the skill's battle animation that has a sound, and only that one.
    if (LcfAnimation) {
        const TLcfAnimationItem& animation = LcfAnimation->ByID(skill.AnimationId);
        for (const TLcfAnimationTimingItem& timing : animation.Timings) {
            if (timing.Sound.FileName == kNoAudioFile) continue;
            // Marked with kSkillAnimationSound rather than a system slot, so the dump shows where
            // the sound came from.
            LastSound = kSkillAnimationSound;
            GameSystem->PlaySound(timing.Sound);
            break;
        }
    }
    // The cost is paid only after the skill took effect, and the target panel is redrawn with the
    // new count or cost.
    if (UsedItem != 0) {
        Party().UseItem(UsedItem);
        TargetWindow.Refresh();
        TargetWindow.ShowItem(UsedItem);
    } else {
        user->LoseSP(user->SkillCost(UsedSkill));
        TargetWindow.Refresh();
        TargetWindow.ShowSkill(UsedSkill, *user);
    }
}

bool TLcfMenuScene::ApplySkill(TLcfgUnitItem& user, TLcfgUnitItem& target)
{
    const TLcfSkillItem& skill = SkillById(UsedSkill);
    // The skill's value for this target, used for both HP and SP.
    const int32_t v = user.SkillValue(UsedSkill, target);
    const int32_t h0 = target.HP;
    bool ok = false;
    if (skill.AffectsHP) ok = target.HealHP(v) > 0;
    if (skill.AffectsSP && target.GainSP(v) > 0) ok = true;
    // State IDs run from 1 up to the size of the skill's state set.
    for (int32_t s = 1; s <= static_cast<int32_t>(skill.StateSet.size()); ++s) {
        if (!skill.InStateSet(s)) continue;
        // StateEffect 0 removes states the target holds; 1 adds states it lacks.
        if (skill.StateEffect == 0 && target.HasState(s)) {
            target.RemoveState(s);
            if (h0 == 0 && target.HP > 0) {
                // A revived target gets v - 1 more HP, or v percent of MaxHP minus 1 when the
                // skill does not affect HP: v 30 with MaxHP 400 gives 119.
                const int64_t amount = skill.AffectsHP ? int64_t{v} - 1 : int64_t{v} * target.MaxHP() / 100 - 1;
                target.HealHP(Clamp32(amount, INT32_MIN, INT32_MAX));
            }
            ok = true;
        } else if (skill.StateEffect == 1 && !target.HasState(s)) {
            target.AddState(s);
            ok = true;
        }
    }
    return ok;
}

// ---- Teleport list ----

void TLcfMenuScene::UpdateTeleports()
{
    TeleportWindow.Update();
    if (Decision()) {
        // Row i is entry i + 1, matching SetUpList.
        const int index = TeleportWindow.Cursor + 1;
        if (!TeleportList || !TeleportList->EntryAt(index)) return Play(ssBuzzer);
        // The skill's own sound is played, marked with kSkillOwnSound.
        LastSound = kSkillOwnSound;
        GameSystem->PlaySound(SkillById(UsedSkill).Sound);
        PaySkillCost();
        CloseMenu(kQuickFade);
        // The entry is read again after the menu has closed.
        MoveParty(*TeleportList->EntryAt(index));
    } else if (Cancel()) {
        Play(ssCancel);
        ChangeScreen([this] {
            TeleportWindow.Hide();
            // Returns to the list the teleport came from, told apart by UsedItem.
            if (UsedItem != 0) BackToItems();
            else BackToSkills();
        });
    }
}

// ---- Equipment, status view, order, end game ----

void TLcfMenuScene::UpdateEquipment()
{
    EquipWindow.Update();
    // Done is set when the equipment window is cancelled from slot mode.
    if (!EquipWindow.Done) return;
    EquipWindow.Hide();
    BackToMain();
}

void TLcfMenuScene::UpdateStatusView()
{
    StatusViewWindow.Update();
    // Left/right steps through the party with a fade, only when there are at least two members.
    if (const int step = Sideways(); step != 0 && PartySize() >= 2) {
        Play(ssCursor);
        ChangeScreen([this, step] { StatusViewWindow.SetUpFor(NeighbourMember(StatusViewWindow.ViewActor, step)); });
    } else if (Cancel()) {
        Play(ssCancel);
        StatusViewWindow.Hide();
        // The gold window goes back to the main screen's width of 88.
        GoldWindow.SetUp(0, 208, 88, 32, false);
        GoldWindow.Refresh();
        BackToMain();
    }
}

void TLcfMenuScene::UpdateOrder()
{
    SortWindow.Update();
    if (!SortWindow.SortDone) return;
    // The status panel is hidden too, so BackToMain sets it up again in the new order.
    StatusWindow.Hide();
    SortWindow.Hide();
    BackToMain();
}

void TLcfMenuScene::UpdateEndGame()
{
    EndWindow.Update();
    if (Decision()) {
        Play(ssDecision);
        // Row 0 fades the music, closes the menu and asks the display for a reset.
        if (EndWindow.Cursor == 0) {
            GameSystem->FadeOutMusic(400);
            CloseMenu(kQuickFade);
            DuvizaDraw->RequestReset();
        }
        // Either choice hides the question and sets up the main screen.
        EndWindow.Hide();
        BackToMain();
    } else if (Cancel()) {
        Play(ssCancel);
        EndWindow.Hide();
        BackToMain();
    }
}

// ---- Dump ----

void TLcfMenuScene::WriteCursor(TJsonWriter& j, const char* key, const TLcfWindow& window) const
{
    // Null when the window is hidden or its cursor is not visible.
    j.Key(key);
    if (window.IsShowing() && window.CursorVisible) j.Value(window.Cursor);
    else j.Null();
}

void TLcfMenuScene::WriteDump(TJsonWriter& j) const
{
    j.Key("menu");
    // Null until the menu has opened.
    if (!Started) {
        j.Null();
        return;
    }
    j.BeginObject();
    j.Key("mode").Value(Mode);
    // The part of the screen that the keys move now.
    const char* active = "none";
    switch (Mode) {
    case kMain: active = CommandWindow.CursorActive ? "command" : "status"; break;
    case kItems: active = "item"; break;
    case kItemTarget:
    case kSkillTarget: active = "target"; break;
    case kSkills: active = "skill"; break;
    case kTeleports: active = "teleport"; break;
    case kEquipment: active = EquipWindow.ListActive() ? "equip_list" : "equip_slot"; break;
    case kEndGame: active = "end"; break;
    case kStatusView: active = "status_view"; break;
    case kOrder: active = SortWindow.ConfirmWindow.CursorActive ? "order_confirm" : "order"; break;
    default: break;
    }
    j.Key("active").Value(active);
    WriteCursor(j, "command_cursor", CommandWindow);
    WriteCursor(j, "status_cursor", StatusWindow);
    j.Key("target_cursor");
    // A whole-party cursor is written as "all"; otherwise as the member's position.
    if (TargetWindow.IsShowing() && TargetWindow.CursorVisible) {
        switch (TargetWindow.CursorKind) {
        case TLcfMenuPartyPanel::TCursorKind::AllMembers: j.Value("all"); break;
        default: j.Value(TargetWindow.MemberAtCursor()); break;
        }
    } else {
        j.Null();
    }
    WriteCursor(j, "item_cursor", ItemWindow);
    // While the list is hidden, the saved scroll position is reported instead.
    j.Key("item_top_row").Value(ItemWindow.IsShowing() ? ItemWindow.TopRow : ItemListScroll);
    WriteCursor(j, "skill_cursor", SkillWindow);
    WriteCursor(j, "teleport_cursor", TeleportWindow);
    j.Key("equip");
    // Written only in equipment mode with the window showing.
    if (Mode == kEquipment && EquipWindow.IsShowing()) {
        j.BeginObject();
        j.Key("actor").Value(int64_t{EquipWindow.EquipActor});
        j.Key("slot").Value(EquipWindow.Slot);
        j.Key("list_active").Value(EquipWindow.ListActive());
        j.Key("list_cursor");
        if (EquipWindow.CursorVisible) j.Value(EquipWindow.Cursor);
        else j.Null();
        j.Key("preview");
        // There is a preview only after DrawPreview; DrawActor clears it.
        if (EquipWindow.ParamBox.PreviewShown) {
            j.BeginArray();
            for (const int32_t v : EquipWindow.ParamBox.Preview) j.Value(int64_t{v});
            j.EndArray();
        } else {
            j.Null();
        }
        j.EndObject();
    } else {
        j.Null();
    }
    j.Key("status_actor");
    // The viewed actor's ID, only in status-view mode.
    if (Mode == kStatusView) j.Value(int64_t{StatusViewWindow.ViewActor});
    else j.Null();
    j.Key("order");
    if (Mode == kOrder) {
        j.BeginObject();
        j.Key("new_order").BeginArray();
        // Only the members placed so far are listed.
        for (int k = 0; k < SortWindow.PlacedCount; ++k) j.Value(int64_t{SortWindow.NewOrder[static_cast<size_t>(k)]});
        j.EndArray();
        j.Key("placed").Value(SortWindow.PlacedCount);
        WriteCursor(j, "confirm_cursor", SortWindow.ConfirmWindow);
        j.EndObject();
    } else {
        j.Null();
    }
    WriteCursor(j, "end_cursor", EndWindow);
    j.Key("used_item").Value(int64_t{UsedItem});
    j.Key("used_skill").Value(int64_t{UsedSkill});
    j.Key("last_sound").Value(LastSound);
    j.EndObject();
}

}  // namespace lumina
