// The in-game windows: the base (a framed rectangle from the system graphic with a grid of items, a blinking
// cursor moved by the direction buttons, smooth one-row scrolling with arrows, an opening and closing
// animation), the help, gold, item and skill windows, the message window and the message pool.
#pragma once

#include "graphics/DuvizaSheet.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

class TJsonWriter;
class TLcfSystemGraphic;

// What windows read from parts of the game that are not part of the window code. Each hook is set by the
// owner of its data and cleared when that owner goes; while a hook is empty the game's initial value is
// used (normal metrics, opaque windows, background shown) and no sound is played.
struct TWindowHooks {
    // The battle settings: SmallWindows is 1; TranslucentWindows is set.
    std::function<bool()> SmallWindows;
    std::function<bool()> TranslucentWindows;
    // The game-system state's MessageTransparent option.
    std::function<int32_t()> MessageTransparent;
    // Plays the game-system state's cursor sound.
    std::function<void()> PlayCursorSound;
};
extern TWindowHooks WindowHooks;

class TLcfWindow {
public:
    // The four surfaces empty; one column.
    TLcfWindow();
    virtual ~TLcfWindow() = default;
    TLcfWindow(const TLcfWindow&) = delete;
    TLcfWindow& operator=(const TLcfWindow&) = delete;

    // The cursor rectangle of an item in window coordinates.
    virtual TRect ItemRect(int index) const;
    // The item's rectangle in the ring of rows of ContentSheet.
    virtual TRect ContentRect(int index) const;
    // Draws one item into ContentSheet with its text starting at (x, y); nothing in the base.
    virtual void DrawItem(int x, int y, int index) {}
    virtual void ScrollDown();
    virtual void ScrollUp();
    // Moves the cursor by the input's auto-repeat set.
    virtual void MoveCursor();
    // Copies the visible part of the ring onto Surface.
    virtual void ComposeContents();
    // A subclass's own input when OwnInput is set; nothing in the base.
    virtual void HandleInput() {}
    // Redraws every visible item.
    virtual void Refresh();
    // Removes the window at once.
    virtual void Hide();
    // Starts the closing animation.
    virtual void Close();
    // One frame: the animations, the cursor and the scrolling.
    virtual void Update();
    // Draws the window onto a board (the screen).
    virtual void Draw(TDuvizaBoard& board);
    // Text of the system graphic into ContentSheet; when immediate and the list is not scrolled, also onto
    // Surface at once.
    virtual void DrawText(int x, int y, bool immediate, int color, std::string_view text);

    // Lays the window out and draws it empty.
    void SetUp(int x, int y, int width, int height, bool animate);
    // SetUp, then Refresh.
    void Open(int x, int y, int width, int height, bool animate);
    bool IsShowing() const { return Surface.Width() > 0; }
    bool IsOpen() const { return IsShowing() && Closing == 0 && OpenStep == 8; }
    void SetCursor(int index);
    void SetTopRow(int row);
    void SetCursorVisible(bool on);
    void SetCursorActive(bool on);
    // Restores the item's cursor rectangle, draws the cursor there when it shows, and copies the item over.
    void DrawCursorItem(int index, bool highlight);

    int32_t Columns = 1;
    TDuvizaSheet Surface;
    TDuvizaSheet BackSheet;
    TDuvizaSheet ContentSheet;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t ColumnWidth = 0;
    int32_t RowHeight = 16;
    int32_t VisibleRows = 0;
    int32_t ItemLeft = 8;
    int32_t ItemTop = 8;
    int32_t ItemWidth = 0;
    int32_t ItemHeight = 16;
    int32_t ItemCount = 0;
    int32_t Cursor = 0;
    int32_t TopRow = 0;
    int32_t ScrollOffset = 0;
    bool CursorVisible = false;
    bool CursorActive = false;
    int32_t CursorBlink = 0;
    int32_t OpenStep = 0;
    int32_t Closing = 0;
    int32_t FrameCounter = 0;
    TDuvizaSheet BackgroundSheet;
    int32_t HideBackground = 0;
    bool OwnInput = false;

protected:
    // The system graphic in use; a window cannot be laid out or drawn without one.
    static TLcfSystemGraphic& Graphic();
    // Columns, at least 1 whatever a subclass has stored.
    int ColumnCount() const { return Columns < 1 ? 1 : Columns; }
    // Rows in the ring of ContentSheet: one more than the visible rows.
    int RingRows() const { return VisibleRows + 1; }
    // Clears one item's ring rectangle and draws the item there when it exists.
    void RedrawRingItem(int index);
};

// What the message and gold windows read from the party and the map, which live above the windows. The
// owner of that data sets each hook; an empty hook gives the value its line names.
struct TMessageHooks {
    // The actor ID of the first party member; 0 when the party is empty (unset: empty).
    std::function<int32_t()> PartyLeader;
    // The party's gold (unset: 0).
    std::function<int32_t()> PartyGold;
    // The hero's ScreenY on the map (unset: the automatic position leaves the window where it is).
    std::function<int32_t()> HeroScreenY;
};
extern TMessageHooks MessageHooks;

// Where the answer of a choice goes. The interpreter hands a slot that checks, when written, that the
// script frame it belongs to still exists, and writes nothing when it does not.
using TAnswerSlot = std::function<void(uint8_t)>;

// The party's gold and the currency's name.
class TLcfGoldWindow : public TLcfWindow {
public:
    void Refresh() override;
    // Refreshes when the window's open state changed, so that the figures appear once it has opened.
    void Update() override;
};

// One line of description at the top of the screen.
class TLcfHelpWindow : public TLcfWindow {
public:
    // Stores the text with its single-byte spaces as half spaces (byte 0x01) and redraws when it changed.
    void SetText(std::string_view text);
    void Refresh() override;
    void Hide() override;

    std::string HelpText;
};

// What the item and skill windows share: the actor they list for and a help line that follows the cursor.
class TLcfHelpedListWindow : public TLcfWindow {
public:
    // The help line for the entry under the cursor.
    virtual void RefreshHelp() = 0;
    // The base, then the help while open.
    void Update() override;
    // The base, then the help window.
    void Draw(TDuvizaBoard& board) override;
    void Hide() override;

    int32_t ActorId = 0;
    TLcfHelpWindow HelpWindow;
};

// The party's inventory in the menu (ActorId 0 or less), or an actor's usable items in battle.
class TLcfItemWindow : public TLcfHelpedListWindow {
public:
    using TLcfWindow::SetUp;
    // Lays the window out for the current scene, lists the entries and shows the help of the first.
    void SetUp(int32_t actor);
    void DrawItem(int x, int y, int index) override;
    // The item ID under the cursor; 0 when the cursor is on no entry.
    int32_t ItemAtCursor() const;
    void RefreshHelp() override;

    int32_t EntryCount = 0;

private:
    int32_t ItemAt(int index) const;
};

// An actor's skills: with the actor's status line in the menu, with an SP box in battle.
class TLcfSkillWindow : public TLcfHelpedListWindow {
public:
    using TLcfWindow::SetUp;
    // Lays the window out for the current scene; in battle a command of the subset kind lists only the
    // skills of its subset.
    void SetUp(int32_t actor, int32_t battleCommand);
    // The skill at a position of the list shown; 0 when there is none.
    int32_t SkillAt(int index) const;
    void DrawItem(int x, int y, int index) override;
    // Puts the cursor on a skill of the list shown; nothing when it is not there.
    void SelectSkill(int32_t skill);
    void RefreshHelp() override;
    // The base and its help, the info line, and in battle layout 0 the SP box.
    void Draw(TDuvizaBoard& board) override;
    // The three owned windows and the window itself.
    void Hide() override;

    TLcfWindow InfoWindow;
    std::vector<int32_t> SubsetSkills;
    bool SubsetMode = false;
    TLcfWindow SPWindow;

private:
    int ShownCount() const;
    void DrawInfoLine();
};

class TLcfMessageWindow;

// A queue of lines for the message window; an empty entry ends a page.
class TLcfMessagePool {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }
    void Add(std::string text) { entries_.push_back(std::move(text)); }
    // Removes and returns the first entry (empty when there is none).
    std::string Take();
    // Moves entries into the window while there are some and it has fewer than `maxLines` lines. An empty
    // entry ends the page when the window has a line already and is dropped otherwise.
    void MoveInto(TLcfMessageWindow& window, int maxLines);
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

// The message window: up to four lines typed out unit by unit with inline escapes, an optional face, the
// gold window, and at the end a wait for a key, up to four choices or a number input.
class TLcfMessageWindow : public TLcfWindow {
public:
    static constexpr int kMaxLines = 4;
    // Ten digits could hold a value beyond 32 bits; more are read as this many.
    static constexpr int kMaxDigits = 9;

    // Position := the game's message position.
    TLcfMessageWindow();

    // Prepares the window for an event message: place (and automatic place), animation, transparency.
    void OpenMessage();
    // The one-line form of the battle messages.
    void OpenBattleMessage();
    int LineCount() const { return static_cast<int>(Lines.size()); }
    // Expands the variables, half spaces and names of the text and appends it; nothing at 4 lines.
    void AddLine(std::string_view text);
    // A choice line; counted only when its line was added.
    void AddChoice(std::string_view text);
    void ShowGold();
    void Hide() override;
    void Close() override;
    void Update() override;
    void Draw(TDuvizaBoard& board) override;
    // The digit under the cursor moved by up and down.
    void UpdateNumber();

    // The number of an escape at `pos`: −1 and nothing consumed without "["; otherwise the last value that
    // converted while the characters up to "]" were collected (−1 if none), with `pos` after the "]".
    static int32_t ParseNumber(std::string_view text, size_t& pos);
    // The number input's digit count as used: 0 to 9.
    int Digits() const;
    // Typing is complete and the window waits for a key, a choice or a number.
    bool TypingDone() const { return TypeLine >= LineCount(); }
    // The state dump's "message" part: the window, its face and gold window, and the pool's entries (when
    // there is a pool). Texts are written as UTF-8 of the game's code page.
    void WriteDump(TJsonWriter& j, const TLcfMessagePool* pool, int codePage) const;

    TLcfGoldWindow GoldWindow;
    std::vector<std::string> Lines;
    int32_t TypeLine = 0;
    int32_t TypePos = 0;
    int32_t TypeX = 0;
    int32_t Position = 2;
    int32_t TextColor = 0;
    int32_t TextSpeed = 1;
    int32_t TypeWait = 0;
    bool WaitKey = false;
    bool NoEndWait = false;
    int32_t CancelValue = 0;
    TAnswerSlot ResultByte;
    int32_t NumberValue = 0;
    int32_t NumberDigits = 0;
    int32_t NumberVariable = 0;
    bool InnPending = false;
    int32_t InnPrice = 0;
    // The answer given to the inn's question (0 stay, 1 leave); -1 before one is given.
    int32_t InnAnswer = -1;
    bool KeepOpen = false;
    bool Instant = false;  // the rest is typed without waits

private:
    void ResetTyping();
    void TypeText();
    void FinishTyping();
    void AfterTyping();
    // Handles the escapes at TypePos; false when the frame's typing ends.
    bool HandleEscapes(const std::string& line, bool& literalBackslash);
    void WriteAnswer(uint8_t value);
    bool FaceShown() const;
    bool FaceLeft() const;
};

// The process's pool and message window (owned by the main form; null while there are none).
extern TLcfMessagePool* MessagePool;
extern TLcfMessageWindow* MessageWindow;

}  // namespace lumina
