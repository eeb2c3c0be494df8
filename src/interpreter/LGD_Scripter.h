// Event interpreters: script frames and their stack, the shared machinery (waits, step, dispatch,
// handlers), the map, parallel and battle interpreters, and the state object that owns the map and
// battle interpreters.
#pragma once

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "interpreter/ScripterWorld.h"
#include "platform/Json.h"
#include "state/SaveData.h"
#include "windows/GameWindows.h"
#include "world/ScriptRunner.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

class TLcfgCharacter;
class TLcfgPlayerItem;

inline constexpr char kCallLimit[] = "La chiamata dell'azione eccede il limite.";

// Where a frame's script came from, for error messages (not saved).
enum class TScriptSource : uint8_t { Unknown, MapEvent, CommonEvent, BattlePage };

// One script frame: a private copy of a script, the next line, its owner and the branch results.
class TLcfgScriptData : public TCatalogItem {
public:
    // Indents above this are refused: a result slot per indent level is kept.
    static constexpr int32_t kMaxIndent = 4096;

    explicit TLcfgScriptData(int32_t id = 0);
    void Clear() override;
    const TCatalogLayout& Layout() const override;
    // The chunks, then the script decoded; a line index outside the script or a branch count above
    // the indent cap raise EReadError "Dati invalidi.".
    void LoadFromStream(TStream& stream) override;
    void LoadFresh(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;

    // BranchResults holds at least n bytes; new bytes are 255 (no outcome yet).
    void EnsureBranchResults(int32_t n);
    // The slot of an indent, grown as needed; an indent below 0 or above kMaxIndent raises.
    uint8_t& BranchSlot(int32_t indent);

    // Whether `token` still names this frame in its present life (a cleared frame starts a new one).
    std::weak_ptr<TLcfgScriptData*> LifeToken() const { return life_; }

    TLcfEventScriptList Script;
    mutable std::vector<uint8_t> ScriptData;
    int32_t LineIndex = 0;
    int32_t OwnerEventID = 0;
    bool StartedByAction = false;
    std::vector<uint8_t> BranchResults;

    // Not saved: where the script came from.
    TScriptSource Source = TScriptSource::Unknown;
    int32_t SourceID = 0;
    int32_t SourcePage = 0;

private:
    void LoadScriptCount(TStream& stream, int32_t length);
    bool SaveScriptCount(TStream& body) const;
    void LoadScriptBlock(TStream& stream, int32_t length);
    bool SaveScriptBlock(TStream& body) const;
    void CheckLoaded() const;

    std::shared_ptr<TLcfgScriptData*> life_;
};

// The frame stack, bottom first; strict lookups raise "Azione invalida.".
class TLcfgScriptDataList : public TCatalogOf<TLcfgScriptData> {
public:
    TLcfgScriptDataList() : TCatalogOf(kInvalidEvent) {}
};

// A command line as a handler sees it: a view into its frame's script, valid while the frame lives.
struct TScriptCommand {
    int32_t Code = 0;
    int32_t Indent = 0;
    std::string_view Text;
    std::span<const int32_t> Args;
    int32_t LineNumber = 0;  // the line's own index

    int Count() const { return static_cast<int>(Args.size()); }
    int32_t Arg(int i) const { return i >= 0 && i < Count() ? Args[static_cast<size_t>(i)] : 0; }
};

// What an interpreter is waiting for (the dump's names).
enum class TScriptWait : uint8_t { None, Frames, Message, Routes, Key, Decision };

class TLcfgBaseScripter : public TCatalogBaseItem {
public:
    static constexpr int kBudget = 10000;
    static constexpr int kMaxFrames = 1000;

    explicit TLcfgBaseScripter(TScripterWorld& world);
    ~TLcfgBaseScripter() override;
    const TCatalogLayout& Layout() const override;
    void Clear() override;
    // Cleared; then the chunks are read only when the hero's saved map count equals the current map
    // file's save count (otherwise the saved interpreter is skipped and stays cleared).
    void LoadFromStream(TStream& stream) override;
    void LoadFresh(TStream& stream) override;
    virtual void EndFrame();
    virtual void RunFrame() = 0;

    bool IsRunning() const { return Frames.Count() > 0; }
    bool IsWaitingFrames() const { return WaitFrames > 0; }
    TLcfgScriptData& TopFrame() { return Frames.ByIndex(Frames.Count() - 1); }
    TLcfgCharacter& CharacterByCode(int32_t code, const TLcfgScriptData& frame);
    int KeyCode(bool newPresses) const;
    bool Step();
    // Pushes a copy of common event `id`'s script; raises the limit message above 1000 frames.
    void CallCommonEvent(int32_t id);
    // Every frame forgets its owner event (the map changed).
    void ForgetOwners();
    // A handle that writes a result into the slot of `indent` of the top frame while that frame lives.
    TAnswerSlot ResultSlot(int32_t indent);
    TScriptWait Wait() const;
    // The dump's `interpreter` object.
    void WriteDump(TJsonWriter& j) const;

    TLcfgScriptDataList Frames;
    bool WaitingForMessage = false;
    bool BattleResultCheck = false;
    bool WaitingForRoutes = false;
    bool WaitingForKey = false;
    int32_t KeyVariable = 0;
    bool KeyDirections = false;
    bool KeyDecision = false;
    bool KeyCancel = false;
    int32_t WaitFrames = 0;
    bool WaitingForDecision = false;
    bool KeyTiming = false;
    int32_t TimingVariable = 0;
    int32_t KeyCounter = 0;
    bool KeyNumbers = false;
    bool KeyOperators = false;
    bool KeyShift = false;
    bool KeyDown = false;
    bool KeyLeft = false;
    bool KeyRight = false;
    bool KeyUp = false;

    // Commands run since creation (the dump's `steps`; not saved).
    int64_t Steps = 0;

protected:
    // Pushes a frame holding a copy of `script`.
    TLcfgScriptData& PushFrame(const TLcfEventScriptList& script, int32_t ownerEventId, TScriptSource source,
                               int32_t sourceId, int32_t sourcePage);
    void CountKeyPass();
    // Opens the message window for pooled lines; false when the window stays busy.
    void ShowPooledMessage(bool battleForm);
    // Bumped by every Clear, so that a step notices that a page refresh reset this interpreter.
    uint64_t Generation() const { return generation_; }

    TScripterWorld& world_;

private:
    friend struct TScripterTable;
    using THandler = void (TLcfgBaseScripter::*)(const TScriptCommand& command);

    // Where the current step is, for error messages.
    struct TStepPlace {
        TScriptSource Source = TScriptSource::Unknown;
        int32_t SourceID = 0;
        int32_t SourcePage = 0;
        int32_t Owner = 0;
        int32_t Line = -1;
    };

    bool StepChecked();
    // The message gates: false while the window keeps this command from starting.
    bool GatePasses(int32_t code);
    bool StepWaits();
    void Execute(const TScriptCommand& command);
    std::string Where() const;
    void LoadKeyVariable(TStream& stream, int32_t length);
    bool SaveKeyVariable(TStream& body) const;
    void SetVariableRefresh(int32_t variable, int32_t value);
    void SkipToSameIndent(int32_t indent);
    const TLcfEventScriptList& Script() { return TopFrame().Script; }

    // ---- Flow (branches, cases, labels, loops, calls, ends, waits, key input) ----
    void CmdEndScript(const TScriptCommand& c);
    void CmdCallCommonEvent(const TScriptCommand& c);
    void CmdBranch(const TScriptCommand& c);
    void CmdElse(const TScriptCommand& c);
    void CmdCase(const TScriptCommand& c);
    void CmdNothing(const TScriptCommand& c);
    void CmdJump(const TScriptCommand& c);
    void CmdLoopEnd(const TScriptCommand& c);
    void CmdBreak(const TScriptCommand& c);
    void CmdEraseEvent(const TScriptCommand& c);
    void CmdCallEvent(const TScriptCommand& c);
    void CmdComment(const TScriptCommand& c);
    void CmdWait(const TScriptCommand& c);
    void CmdKeyInput(const TScriptCommand& c);
    void EnterBranch(const TScriptCommand& c, uint8_t result);

    // ---- Game data (switches, variables, conditions) ----
    void CmdSwitches(const TScriptCommand& c);
    void CmdVariables(const TScriptCommand& c);
    bool Condition(const TScriptCommand& c);
    int32_t Operand(const TScriptCommand& c);

    // ---- Map ----
    void CmdTeleport(const TScriptCommand& c);
    void CmdTeleportToVariables(const TScriptCommand& c);
    void Teleport(int32_t mapId, int32_t x, int32_t y, int32_t facing);
    virtual bool TeleportsAtOnce() const { return false; }
    void CmdMemorizePlace(const TScriptCommand& c);
    void CmdVehicleAction(const TScriptCommand& c);
    void CmdVehiclePlace(const TScriptCommand& c);
    void CmdEventPlace(const TScriptCommand& c);
    void CmdSwapEvents(const TScriptCommand& c);
    void CmdTerrainAt(const TScriptCommand& c);
    void CmdEventAt(const TScriptCommand& c);
    void CmdScrollMap(const TScriptCommand& c);
    void CmdHideHero(const TScriptCommand& c);
    void CmdMoveRoute(const TScriptCommand& c);
    void CmdAwaitRoutes(const TScriptCommand& c);
    void CmdEndRoutes(const TScriptCommand& c);
    void CmdChangeChipSet(const TScriptCommand& c);
    void CmdChangePanorama(const TScriptCommand& c);
    void CmdEncounterSteps(const TScriptCommand& c);
    void CmdReplaceTile(const TScriptCommand& c);
    // The facing option 1-4 (up, right, down, left) turns the character; other values leave it.
    static void FaceOption(TLcfgCharacter& character, int32_t facing);

    // ---- Screen, pictures and character flashes ----
    void CmdEraseScreen(const TScriptCommand& c);
    void CmdShowScreen(const TScriptCommand& c);
    void CmdTintScreen(const TScriptCommand& c);
    void CmdFlashScreen(const TScriptCommand& c);
    void CmdShakeScreen(const TScriptCommand& c);
    void CmdWeather(const TScriptCommand& c);
    void CmdShowPicture(const TScriptCommand& c);
    void CmdMovePicture(const TScriptCommand& c);
    void CmdErasePicture(const TScriptCommand& c);
    void CmdMapAnimation(const TScriptCommand& c);
    void CmdFlashCharacter(const TScriptCommand& c);
    // WaitFrames := max(1, frames), at most what the field holds.
    void WaitAtLeastOneFrame(int64_t frames);

    // ---- Messages, timers, gold, items, party, inn ----
    void CmdMessage(const TScriptCommand& c);
    void CmdMessageOptions(const TScriptCommand& c);
    void CmdMessageFace(const TScriptCommand& c);
    void CmdChoices(const TScriptCommand& c);
    void CmdNumberInput(const TScriptCommand& c);
    void CmdTimer(const TScriptCommand& c);
    void CmdGold(const TScriptCommand& c);
    void CmdItems(const TScriptCommand& c);
    void CmdParty(const TScriptCommand& c);
    void CmdInn(const TScriptCommand& c);
    TLcfMessageWindow& EventWindow();
    // Opens the window for a choice or number input unless it shows and is not closing.
    void OpenForInput(TLcfMessageWindow& window);
    void SetUpChoices(TLcfMessageWindow& window, const TScriptCommand& c);
    void SetUpNumber(TLcfMessageWindow& window, const TScriptCommand& c);
    // Joins a choice or number input that follows a message into its window when it fits.
    void MergeFollowingInput(TLcfMessageWindow& window);
    // ---- Actors (class, battle commands, experience, levels, parameters, skills, equipment, HP, SP,
    // states, damage, names and graphics) ----
    void CmdChangeClass(const TScriptCommand& c);
    void CmdBattleCommands(const TScriptCommand& c);
    void CmdExp(const TScriptCommand& c);
    void CmdLevels(const TScriptCommand& c);
    void CmdParams(const TScriptCommand& c);
    void CmdSkills(const TScriptCommand& c);
    void CmdEquipment(const TScriptCommand& c);
    void CmdHP(const TScriptCommand& c);
    void CmdSP(const TScriptCommand& c);
    void CmdStates(const TScriptCommand& c);
    void CmdFullRecover(const TScriptCommand& c);
    void CmdDamage(const TScriptCommand& c);
    void CmdActorName(const TScriptCommand& c);
    void CmdActorTitle(const TScriptCommand& c);
    void CmdActorCharSet(const TScriptCommand& c);
    void CmdActorFace(const TScriptCommand& c);
    // Runs `op` on each actor the command selects (p0, p1), then the page refresh when asked and the
    // field's game-over check; nothing at all when no actor is selected.
    void ForSelectedActors(const TScriptCommand& c, const std::function<void(TLcfgPlayerItem& actor)>& op,
                           bool refreshPages = false);
    // ---- System settings and audio ----
    void CmdVehicleGraphic(const TScriptCommand& c);
    void CmdSystemMusic(const TScriptCommand& c);
    void CmdSystemSound(const TScriptCommand& c);
    void CmdSystemGraphic(const TScriptCommand& c);
    void CmdSystemTransition(const TScriptCommand& c);
    void CmdTeleportDestination(const TScriptCommand& c);
    void CmdEscapePoint(const TScriptCommand& c);
    // 11820 teleport, 11840 escape, 11930 save and 11960 menu allowed.
    void CmdPermission(const TScriptCommand& c);
    void CmdPlayMusic(const TScriptCommand& c);
    void CmdFadeOutMusic(const TScriptCommand& c);
    void CmdMemorizeMusic(const TScriptCommand& c);
    void CmdPlayMemorizedMusic(const TScriptCommand& c);
    void CmdPlaySound(const TScriptCommand& c);
    void CmdPlayMovie(const TScriptCommand& c);
    // ---- Scene calls ----
    void CmdGameOver(const TScriptCommand& c);
    void CmdReturnToTitle(const TScriptCommand& c);
    // ---- Scenes ----
    void CmdOpenSaveScene(const TScriptCommand& c);
    // ---- Main menu ----
    void CmdOpenMenu(const TScriptCommand& c);

    uint64_t generation_ = 0;
    TStepPlace place_;
};

// The map interpreter: map events started by the action key, by touch or automatically, automatic common
// events and what they call.
class TLcfgScripter : public TLcfgBaseScripter {
public:
    using TLcfgBaseScripter::TLcfgBaseScripter;
    void RunFrame() override;

private:
    bool TeleportsAtOnce() const override { return true; }
    void LookForWork();
};

// The interpreter of one parallel map event or common event; its script starts over when it ends.
class TLcfgRegularScripter : public TLcfgBaseScripter, public TScriptRunner {
public:
    using TLcfgBaseScripter::TLcfgBaseScripter;
    void EndFrame() override;
    void RunFrame() override;

    // The runner as the map world sees it.
    TCatalogObject& Record() override { return *this; }
    void Clear() override { TLcfgBaseScripter::Clear(); }
    void Start(const TLcfEventScriptList& script, int32_t ownerEventId) override;
    bool IsRunning() const override { return TLcfgBaseScripter::IsRunning(); }
    int32_t Line() const override { return IsRunning() ? Frames.ByIndex(Frames.Count() - 1).LineIndex : 0; }
};

// The battle interpreter: the troop's battle-event pages.
class TLcfgBattleScripter : public TLcfgBaseScripter {
public:
    static constexpr int kPages = 100;

    using TLcfgBaseScripter::TLcfgBaseScripter;
    void Clear() override;
    void EndFrame() override;
    void RunFrame() override;
    void ClearExecutedPages() { PageExecuted.fill(false); }

    std::array<bool, kPages> PageExecuted{};
};

// Makes the interpreters of parallel events, all reaching `world`.
TScriptRunnerFactory MakeRegularScripterFactory(TScripterWorld& world);

// The map and battle interpreters, attached to the game state so that a new game resets them and the
// save file reaches the map interpreter (section 113).
class TLcfgScriptState : public TWorldState {
public:
    static constexpr int kSection = 113;

    explicit TLcfgScriptState(TScripterWorld& world) : map_(world), battle_(world) {}
    void Reset() override;
    TCatalogBaseItem* Section(int section) override { return section == kSection ? &map_ : nullptr; }

    TLcfgScripter& Map() { return map_; }
    TLcfgBattleScripter& Battle() { return battle_; }

private:
    TLcfgScripter map_;
    TLcfgBattleScripter battle_;
};

// Opens `window` for an event message and moves pool entries into it (at most 4 lines, or 1 in the
// battle's form); closes it again when it got none. Returns whether it has lines.
class TLcfMessageWindow;
class TLcfMessagePool;
bool OpenPooledMessage(TLcfMessageWindow& window, TLcfMessagePool& pool, bool battleForm);

// Settles the inn once its window has gone: the flag is cleared and, when the stay was chosen, the price
// is taken from the party's gold. Returns whether the party rests.
bool SettleInnStay(TLcfMessageWindow& window);

// The dump's `common_events`: every common event whose interpreter holds a script.
void WriteCommonEventsDump(TJsonWriter& j, std::span<const std::pair<int32_t, const TLcfgBaseScripter*>> events);

}  // namespace lumina
