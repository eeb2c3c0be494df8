// The main menu scene: the command list, gold and party panel, and its sub-screens (items, skills with the
// teleport list, equipment, status view, rows, party order, the battle-wait toggle and end game), with the
// effects of items and skills used outside battle.
#pragma once

#include "app/LS_Base.h"
#include "platform/Json.h"
#include "windows/GameWindows.h"

#include <array>
#include <cstdint>
#include <functional>

namespace lumina {

class TLcfgPlayerItem;
class TLcfgTeleportItem;
class TLcfgUnitItem;

// What the menu reaches beyond itself. The owner wires each hook; an unset hook means that part of the game
// does not exist in this run.
struct TMenuHooks {
    // Sets the save scene to saving with its return-to-menu flag; called after the menu switched to it.
    std::function<void()> OpenSaveScene;
    // Clears the save scene's return-to-menu flag; whether it was set (unset: never).
    std::function<bool()> TakeReturnFromSave;
    // After the party moved by a teleport or escape: the field made ready as after a teleport.
    std::function<void()> PrepareField;
    // The field scene's FadeIn with the given step.
    std::function<void(double step)> FadeInField;
};

// The party panels: one block of 58 pixels per member, texts drawn at once, faces drawn on the screen.
class TLcfMenuPartyPanel : public TLcfWindow {
public:
    // How the cursor marks members: one row each, one row spanning all members, or one fixed row.
    enum class TCursorKind { Rows, AllMembers, FixedRow };

    TRect ItemRect(int index) const override;
    TRect ContentRect(int index) const override { return ItemRect(index); }
    // The frame, then every member's block.
    void Refresh() override;
    // The window, then the faces while it is open.
    void Draw(TDuvizaBoard& board) override;

    // Lays the panel out with one cursor row per member.
    void SetUpPanel();
    void UseAllMembersCursor();
    void UseFixedRowCursor(int row);
    // The party position the cursor marks (the fixed row in that kind, 0 for all members).
    int MemberAtCursor() const;

    TCursorKind CursorKind = TCursorKind::Rows;
    int32_t FixedRow = 0;

protected:
    virtual TRect Box() const = 0;
    virtual int CursorLeft() const = 0;
    virtual int CursorRight() const = 0;
    virtual int FaceX(const TLcfgPlayerItem& actor) const = 0;
    virtual void DrawMember(const TLcfgPlayerItem& actor, int top) = 0;
    TRect RowRect(int row) const;
};

// The party panel of the main screen.
class TLcfMenuStatusWindow1 : public TLcfMenuPartyPanel {
protected:
    TRect Box() const override { return Bounds(88, 0, 232, 240); }
    int CursorLeft() const override { return 60; }
    int CursorRight() const override { return 228; }
    int FaceX(const TLcfgPlayerItem& actor) const override;
    void DrawMember(const TLcfgPlayerItem& actor, int top) override;
};

// The target panel, with the name and count boxes beside it.
class TLcfMenuStatusWindow2 : public TLcfMenuPartyPanel {
public:
    void Draw(TDuvizaBoard& board) override;
    void Hide() override;
    // The item's name and the number owned.
    void ShowItem(int32_t item);
    // The skill's name and its SP cost for the user.
    void ShowSkill(int32_t skill, const TLcfgPlayerItem& user);

    TLcfWindow NameBox;
    TLcfWindow CountBox;

protected:
    TRect Box() const override { return Bounds(136, 0, 184, 240); }
    int CursorLeft() const override { return 60; }
    int CursorRight() const override { return 180; }
    int FaceX(const TLcfgPlayerItem&) const override { return 8; }
    void DrawMember(const TLcfgPlayerItem& actor, int top) override;
};

// The teleport destinations (entries 1 to n − 1 of the teleport list) in two columns.
class TLcfTeleportWindow : public TLcfWindow {
public:
    void SetUpList();
    void DrawItem(int x, int y, int index) override;
};

// The equipment screen's parameter box: the four values and the preview column.
class TLcfEquipSubWindow1 : public TLcfWindow {
public:
    // Name, labels and the current values (remembered); the preview column empty.
    void DrawActor(const TLcfgPlayerItem& actor);
    // The values of the actor's present (trial) equipment beside the remembered ones.
    void DrawPreview(const TLcfgPlayerItem& actor);

    std::array<int32_t, 4> Current{};
    // The preview shown; empty while none is.
    std::array<int32_t, 4> Preview{};
    bool PreviewShown = false;
};

// The equipment screen's slot box: the five slots' labels and items.
class TLcfEquipSubWindow2 : public TLcfWindow {
public:
    void DrawActor(const TLcfgPlayerItem& actor);
};

// The equippable items for one slot, with the help line, parameter box and slot box.
class TLcfEquipWindow : public TLcfWindow {
public:
    void SetUpFor(int32_t actor);
    void DrawItem(int x, int y, int index) override;
    void Update() override;
    void Draw(TDuvizaBoard& board) override;
    void Hide() override;
    // The list is the active part (else the slot box is).
    bool ListActive() const { return CursorActive; }
    // Set when cancel on the slot box ended the screen.
    bool Done = false;

    int32_t EquipActor = 0;
    int32_t Slot = 0;
    std::array<int32_t, 5> SavedEquipment{};
    int32_t PreviewCursor = -1;
    TLcfHelpWindow HelpWindow;
    TLcfEquipSubWindow1 ParamBox;
    TLcfEquipSubWindow2 SlotBox;

    // Shows another actor: parameter box, slot box (slot and its cursor kept) and list.
    void ShowActor(int32_t actor);

    // Moves to the next (+1) or previous (−1) member between fades; set by the scene.
    std::function<void(int step)> ChangeActor;
    // Plays a system sound; set by the scene.
    std::function<void(int slot)> PlaySound;

private:
    TLcfgPlayerItem& Actor() const;
    // The list drawn again for the slot, cursor and top row 0.
    void ListSlot();
    void RestoreSaved();
    int32_t ItemAtRow(int row) const;
};

// The status view with its HP, ability and equipment boxes.
class TLcfStatusViewWindow : public TLcfWindow {
public:
    void SetUpFor(int32_t actor);
    void Draw(TDuvizaBoard& board) override;
    void Hide() override;

    int32_t ViewActor = 0;
    TLcfWindow HpBox;
    TLcfWindow AbilityBox;
    TLcfWindow EquipBox;
};

// The party order: the members still to place, the new order and its confirmation.
class TLcfSortWindow : public TLcfWindow {
public:
    // Everything from the beginning: every member to place, nothing placed.
    void Start();
    void Update() override;
    void Draw(TDuvizaBoard& board) override;
    void Hide() override;

    std::array<int32_t, 4> Remaining{};
    std::array<int32_t, 4> NewOrder{};
    std::array<int32_t, 4> PlacedFrom{};
    int32_t PlacedCount = 0;
    bool SortDone = false;
    TLcfWindow ResultList;
    TLcfWindow ConfirmWindow;
    std::function<void(int slot)> PlaySound;

private:
    void DrawLists();
    void Confirm();
};

// The end-game question and its two choices.
class TLcfEndWindow : public TLcfWindow {
public:
    void SetUpChoice();
    void Draw(TDuvizaBoard& board) override;
    void Hide() override;

    TLcfWindow QuestionWindow;
};

// The command list: one row per menu command of the database, then end game.
class TLcfMenuCommandWindow : public TLcfWindow {
public:
    void SetUpList();
    void DrawItem(int x, int y, int index) override;
};

class TLcfMenuScene : public TLcfScene {
public:
    // Sub-screens, the values of Mode.
    enum : int32_t {
        kMain = 0,
        kItems = 1,
        kItemTarget = 2,
        kSkills = 3,
        kSkillTarget = 4,
        kTeleports = 5,
        kEquipment = 6,
        kEndGame = 7,
        kStatusView = 8,
        kOrder = 9,
    };
    // The sound recorded for a skill's animation sound (beside the system sound slots).
    static constexpr int kSkillAnimationSound = 100;
    static constexpr int kSkillOwnSound = 101;

    TLcfMenuScene();

    void Reset() override;
    void Update() override;
    void Draw() override;

    void OpenMenu();
    void CloseMenu(double step);
    void BackToMain();
    void UseItemOnTarget();
    bool ApplyMedicine(TLcfgPlayerItem& member);
    void DispatchSkill();
    void UseSkill();
    bool ApplySkill(TLcfgUnitItem& user, TLcfgUnitItem& target);
    void PaySkillCost();
    // The row rule for the member at a party position.
    void ChangeRow(int position);

    // The dump's `menu`: null until the menu is set up.
    void WriteDump(TJsonWriter& j) const;

    TMenuHooks Hooks;
    bool Started = false;
    int32_t Mode = kMain;
    TLcfMenuCommandWindow CommandWindow;
    TLcfGoldWindow GoldWindow;
    TLcfMenuStatusWindow1 StatusWindow;
    TLcfMenuStatusWindow2 TargetWindow;
    TLcfItemWindow ItemWindow;
    TLcfSkillWindow SkillWindow;
    TLcfTeleportWindow TeleportWindow;
    TLcfEquipWindow EquipWindow;
    TLcfEndWindow EndWindow;
    TLcfStatusViewWindow StatusViewWindow;
    TLcfSortWindow SortWindow;
    int32_t ItemListScroll = 0;
    int32_t ItemListCursor = 0;
    int32_t SkillListScroll = 0;
    int32_t SkillListCursor = 0;
    int32_t UsedItem = 0;
    int32_t UsedSkill = 0;
    // The last sound the menu played (a system sound slot, or one of the two skill sounds); −1 none.
    int LastSound = -1;

private:
    void Play(int slot);
    // Fade out, blank screen, the change, fade in.
    void ChangeScreen(const std::function<void()>& change);
    void UpdateMain();
    void ChooseCommand();
    void ChooseMember();
    void UpdateItems();
    void UpdateItemTarget();
    void UpdateSkills();
    void UpdateSkillTarget();
    void UpdateTeleports();
    void UpdateEquipment();
    void UpdateStatusView();
    void UpdateOrder();
    void UpdateEndGame();
    void OpenItemTarget();
    void OpenSkillTarget();
    void BackToItems();
    void BackToSkills();
    // After CloseMenu(4): the party moved to the entry, the field made ready and faded in.
    void MoveParty(const TLcfgTeleportItem& entry);
    // The member who uses the skill of an item: the highest level among those allowed who can act.
    TLcfgPlayerItem* ItemSkillUser() const;
    TLcfgPlayerItem* StatusMember() const;
    // The next (+1) or previous (−1) member after the actor, wrapping; the actor when it is no member.
    int32_t NeighbourMember(int32_t actor, int step) const;
    void WriteCursor(TJsonWriter& j, const char* key, const TLcfWindow& window) const;

    // The command code chosen before a member is picked.
    int32_t PendingCommand = 0;
};

}  // namespace lumina
