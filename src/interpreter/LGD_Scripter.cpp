// Event interpreters: frames and their chunks, the interpreter's chunks and load rule, the step, the three
// per-frame runners, frame ends, key codes, result handles, the state object and the dump.
#include "interpreter/LGD_Scripter.h"

#include "graphics/DuvizaDraw.h"

#include "data/StreamUtils.h"
#include "state/LGD_System.h"
#include "windows/GameWindows.h"
#include "world/LGD_Character.h"

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

namespace lumina {

// ---- TLcfgScriptData ----

TLcfgScriptData::TLcfgScriptData(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfgScriptData::Clear()
{
    TCatalogItem::Clear();
    Script.Clear();
    ScriptData.clear();
    BranchResults.clear();
    // The source fields are not in the layout, so a frame loaded from a save names only its owner
    // in error messages.
    Source = TScriptSource::Unknown;
    SourceID = 0;
    SourcePage = 0;
    // Handles given out for the frame's former life no longer reach it.
    life_ = std::make_shared<TLcfgScriptData*>(this);
}

const TCatalogLayout& TLcfgScriptData::Layout() const
{
    using T = TLcfgScriptData;
    // Chunks 1 and 2 carry the encoded script through custom handlers; 21 and 22 store
    // BranchResults as a count and a block.
    static const TCatalogLayout layout{
        CustomChunk<&T::LoadScriptCount, &T::SaveScriptCount>(1),
        CustomChunk<&T::LoadScriptBlock, &T::SaveScriptBlock>(2),
        Chunk<&T::LineIndex>(11).SetInteger(0),
        Chunk<&T::OwnerEventID>(12).SetInteger(0),
        Chunk<&T::StartedByAction>(13).SetBoolean(false),
        Chunk<&T::BranchResults>(21).SetCount(0),
        Chunk<&T::BranchResults>(22).SetBlock(),
    };
    return layout;
}

void TLcfgScriptData::LoadFresh(TStream& stream)
{
    TCatalogItem::LoadFresh(stream);
    // Validation runs after every chunk is read, so LineIndex is checked against the decoded
    // script.
    CheckLoaded();
}

void TLcfgScriptData::LoadFromStream(TStream& stream)
{
    Clear();
    LoadFresh(stream);
}

void TLcfgScriptData::CheckLoaded() const
{
    // A script with no lines fails here too: with LineIndex 0 and Count 0, `0 >= 0` throws. Up to
    // 4097 branch bytes are accepted, one for each indent from 0 to kMaxIndent.
    if (LineIndex < 0 || LineIndex >= Script.Count() || BranchResults.size() > size_t{kMaxIndent} + 1)
        throw EReadError(kInvalidData);
}

void TLcfgScriptData::SaveToStream(TStream& stream) const
{
    // The script is encoded into the mutable ScriptData before the base writes the chunks, because
    // both script savers read ScriptData; an empty encoding drops chunks 1 and 2.
    Script.Encode(ScriptData);
    TCatalogItem::SaveToStream(stream);
}

// The count repeats the block's length; the block is read to its chunk's end.
void TLcfgScriptData::LoadScriptCount(TStream&, int32_t) {}

bool TLcfgScriptData::SaveScriptCount(TStream& body) const
{
    if (ScriptData.empty()) return false;
    // The count is the byte length of the block written by SaveScriptBlock.
    WriteBerInteger(body, static_cast<int32_t>(ScriptData.size()));
    return true;
}

void TLcfgScriptData::LoadScriptBlock(TStream& stream, int32_t length)
{
    std::vector<uint8_t> scratch;
    // The block takes the chunk's whole `length` in bytes and decodes it as the frame's script.
    Script.Decode(stream.ReadView(static_cast<size_t>(length), scratch));
}

bool TLcfgScriptData::SaveScriptBlock(TStream& body) const
{
    if (ScriptData.empty()) return false;
    body.WriteBuffer(ScriptData);
    return true;
}

void TLcfgScriptData::EnsureBranchResults(int32_t n)
{
    // It never shrinks, and n of 0 or less does nothing; new bytes are 255, meaning no outcome
    // yet.
    if (n > 0 && BranchResults.size() < static_cast<size_t>(n)) BranchResults.resize(static_cast<size_t>(n), 255);
}

uint8_t& TLcfgScriptData::BranchSlot(int32_t indent)
{
    // Indent 4096 is accepted and 4097 throws, which caps BranchResults at 4097 bytes.
    if (indent < 0 || indent > kMaxIndent)
        throw std::runtime_error(fmt::format("Script line indent {} outside 0..{}", indent, kMaxIndent));
    // Indent 3, for example, grows the vector to 4 bytes if it is shorter.
    EnsureBranchResults(indent + 1);
    return BranchResults[static_cast<size_t>(indent)];
}

// ---- TLcfgBaseScripter ----

TLcfgBaseScripter::TLcfgBaseScripter(TScripterWorld& world) : world_(world) { TLcfgBaseScripter::Clear(); }

TLcfgBaseScripter::~TLcfgBaseScripter() = default;

const TCatalogLayout& TLcfgBaseScripter::Layout() const
{
    using T = TLcfgBaseScripter;
    // Chunk 22 goes through custom handlers because the key variable's width depends on its value.
    static const TCatalogLayout layout{
        Chunk<&T::Frames>(1).SetBlock(),
        Chunk<&T::WaitingForMessage>(4).SetBoolean(false),
        Chunk<&T::BattleResultCheck>(11).SetBoolean(false),
        Chunk<&T::WaitingForRoutes>(13).SetBoolean(false),
        Chunk<&T::WaitingForKey>(21).SetBoolean(false),
        CustomChunk<&T::LoadKeyVariable, &T::SaveKeyVariable>(22),
        Chunk<&T::KeyDirections>(23).SetBoolean(false),
        Chunk<&T::KeyDecision>(24).SetBoolean(false),
        Chunk<&T::KeyCancel>(25).SetBoolean(false),
        Chunk<&T::KeyNumbers>(26).SetBoolean(false),
        Chunk<&T::KeyOperators>(27).SetBoolean(false),
        Chunk<&T::KeyShift>(28).SetBoolean(false),
        Chunk<&T::WaitFrames>(31).SetInteger(0),
        Chunk<&T::TimingVariable>(32).SetInteger(0),
        Chunk<&T::KeyDown>(35).SetBoolean(false),
        Chunk<&T::KeyLeft>(36).SetBoolean(false),
        Chunk<&T::KeyRight>(37).SetBoolean(false),
        Chunk<&T::KeyUp>(38).SetBoolean(false),
        Chunk<&T::KeyTiming>(41).SetBoolean(false),
        Chunk<&T::WaitingForDecision>(42).SetBoolean(false),
    };
    return layout;
}

void TLcfgBaseScripter::Clear()
{
    TCatalogBaseItem::Clear();
    // These two are reset by hand: KeyVariable's chunk is custom and KeyCounter has no chunk.
    // Steps is kept across clears.
    KeyVariable = 0;
    KeyCounter = 0;
    // StepWaits compares this before and after a refresh to notice that the refresh cleared the
    // interpreter.
    ++generation_;
}

void TLcfgBaseScripter::LoadFresh(TStream& stream)
{
    // Read in any case, so that the stream moves past the record; kept only for the same map revision.
    const bool sameMap = world_.HeroSavedMapCount() == world_.MapSaveCount();
    TCatalogBaseItem::LoadFresh(stream);
    // A record from another map revision is still consumed, then wiped, frames included.
    if (!sameMap) {
        Clear();
        return;
    }
    // Positions from the bottom, whatever IDs the save gave the frames, so that a push lands on top.
    int32_t position = 0;
    // Saved IDs 5 and 9, for example, become 1 and 2, so the next PushFrame takes ID 3 without a
    // clash.
    for (TLcfgScriptData& frame : Frames) frame.SetID(++position);
}

void TLcfgBaseScripter::LoadFromStream(TStream& stream)
{
    Clear();
    LoadFresh(stream);
}

// Variables 1 to 255 take one byte, as the chunk always held; larger numbers a BER integer (two bytes or
// more), so that a wait on variable 300 resumes on variable 300.
void TLcfgBaseScripter::LoadKeyVariable(TStream& stream, int32_t length)
{
    // Any other length is read as a BER integer bounded by `length`; if that read fails,
    // KeyVariable keeps its value.
    if (length == 1) {
        KeyVariable = stream.ReadByte();
        return;
    }
    int32_t value = 0;
    if (ReadBerIntegerWithin(stream, length, value)) KeyVariable = value;
}

bool TLcfgBaseScripter::SaveKeyVariable(TStream& body) const
{
    // 0 is never written, and an absent chunk leaves the 0 that Clear set.
    if (KeyVariable == 0) return false;
    // 0 and negative values never take the one-byte form: 0 is skipped above and negatives are
    // written as BER.
    if (KeyVariable > 0 && KeyVariable <= 255)
        body.WriteByte(static_cast<uint8_t>(KeyVariable));
    else
        WriteBerInteger(body, KeyVariable);
    return true;
}

TLcfgScriptData& TLcfgBaseScripter::PushFrame(const TLcfEventScriptList& script, int32_t ownerEventId,
                                              TScriptSource source, int32_t sourceId, int32_t sourcePage)
{
    // The new ID, Count()+1, assumes IDs run 1..n from the bottom, as LoadFresh renumbers them.
    TLcfgScriptData& frame = Frames.Add(Frames.Count() + 1);
    frame.Script = script;
    frame.OwnerEventID = ownerEventId;
    frame.Source = source;
    frame.SourceID = sourceId;
    frame.SourcePage = sourcePage;
    return frame;
}

void TLcfgBaseScripter::CallCommonEvent(int32_t id)
{
    // The check comes before the push, so a stack of exactly 1000 frames may still grow to 1001.
    if (Frames.Count() > kMaxFrames) throw std::runtime_error(kCallLimit);
    PushFrame(world_.CommonEventScript(id), 0, TScriptSource::CommonEvent, id, 0);
}

void TLcfgBaseScripter::ForgetOwners()
{
    for (TLcfgScriptData& frame : Frames) frame.OwnerEventID = 0;
}

TAnswerSlot TLcfgBaseScripter::ResultSlot(int32_t indent)
{
    TLcfgScriptData& frame = TopFrame();
    // The slot is made now, so a bad indent throws at once and not later inside the handle.
    frame.BranchSlot(indent);
    return [life = frame.LifeToken(), indent](uint8_t value) {
        // The write happens only while the frame's present life holds; after the frame is cleared
        // or destroyed, the value is dropped.
        if (const std::shared_ptr<TLcfgScriptData*> frame = life.lock()) (*frame)->BranchSlot(indent) = value;
    };
}

TLcfgCharacter& TLcfgBaseScripter::CharacterByCode(int32_t code, const TLcfgScriptData& frame)
{
    // Code 10005 is replaced by the frame's owner ID before the world lookup.
    if (code == 10005) {
        // A frame without an owner (a common event, or after a map change) names no event.
        if (frame.OwnerEventID == 0) throw std::runtime_error(kInvalidEvent);
        code = frame.OwnerEventID;
    }
    return world_.CharacterByCode(code);
}

int TLcfgBaseScripter::KeyCode(bool newPresses) const
{
    const TInputSet keys = newPresses ? world_.InputTriggered() : world_.InputPressed();
    auto down = [keys](int button) { return (keys & InputBit(button)) != 0; };
    // Later tests overwrite earlier ones, so the last enabled match wins. With decision and cancel
    // both enabled and pressed, the code is 6; an enabled single direction (KeyDown to KeyUp)
    // overrides everything.
    int code = 0;
    if (KeyDirections) {
        if (newPresses) {
            if (down(ibDown)) code = 1;
            if (down(ibLeft)) code = 2;
            if (down(ibRight)) code = 3;
            if (down(ibUp)) code = 4;
        } else if (const int dir = world_.InputDir4() / 2; dir >= 1 && dir <= 4) {
            code = dir;
        }
    }
    if (KeyDecision && down(ibDecision)) code = 5;
    if (KeyCancel && down(ibCancel)) code = 6;
    if (KeyNumbers)
        for (int d = 0; d <= 9; ++d)
            if (down(ibDigit0 + d)) code = 10 + d;
    if (KeyOperators)
        for (int b = ibPlus; b <= ibDecimal; ++b)
            if (down(b)) code = 20 + (b - ibPlus);
    if (KeyShift && down(ibShift)) code = 7;
    if (KeyDown && down(ibDown)) code = 1;
    if (KeyLeft && down(ibLeft)) code = 2;
    if (KeyRight && down(ibRight)) code = 3;
    if (KeyUp && down(ibUp)) code = 4;
    return code;
}

void TLcfgBaseScripter::SetVariableRefresh(int32_t variable, int32_t value)
{
    GameSystem->SetVariable(variable, value);
    // The refresh runs after every assignment, and it may clear this interpreter (see StepWaits).
    world_.RefreshAll();
}

void TLcfgBaseScripter::SkipToSameIndent(int32_t indent)
{
    TLcfgScriptData& frame = TopFrame();
    for (;;) {
        // A block that is never closed runs into the end of the script: the list's index error.
        const TLcfEventScriptLine line = frame.Script.Line(frame.LineIndex);
        // The scan starts at the current line, so a line already at `indent` stays put, and
        // LineIndex is left on the matching line, not past it.
        if (line.Indent() == indent) return;
        ++frame.LineIndex;
    }
}

void TLcfgBaseScripter::CountKeyPass()
{
    // The counter saturates at INT32_MAX instead of wrapping.
    if (KeyTiming && KeyCounter < std::numeric_limits<int32_t>::max()) ++KeyCounter;
}

void TLcfgBaseScripter::ShowPooledMessage(bool battleForm)
{
    GameSystem->FaceInMessage = false;
    // The message wait is set only when the window actually received lines.
    if (world_.OpenPooledMessage(battleForm)) WaitingForMessage = true;
}

std::string TLcfgBaseScripter::Where() const
{
    const TStepPlace& p = place_;
    std::string where;
    switch (p.Source) {
    case TScriptSource::MapEvent:
        where = p.SourcePage > 0 ? fmt::format("map event {}, page {}", p.SourceID, p.SourcePage)
                                 : fmt::format("map event {}", p.SourceID);
        break;
    case TScriptSource::CommonEvent:
        where = p.SourceID > 0 ? fmt::format("common event {}", p.SourceID) : std::string("a common event");
        break;
    case TScriptSource::BattlePage:
        where = fmt::format("battle event page {}", p.SourceID);
        break;
    case TScriptSource::Unknown:
        where = p.Owner > 0 ? fmt::format("the script of map event {}", p.Owner) : std::string("a script");
        break;
    }
    // Line stays -1 when the stack was empty; StepChecked fills it in before running a command.
    if (p.Line >= 0) where += fmt::format(", line index {}", p.Line);
    return "in " + where;
}

bool TLcfgBaseScripter::Step()
{
    // The snapshot is reset each step, so an error with an empty stack reads "in a script".
    place_ = {};
    if (Frames.Count() > 0) {
        const TLcfgScriptData& top = TopFrame();
        // The place is copied before the step, because the handler may pop the very frame it
        // describes.
        place_ = {top.Source, top.SourceID, top.SourcePage, top.OwnerEventID, top.LineIndex};
    }
    try {
        return StepChecked();
    } catch (const EDuvizaDrawReset&) {
        throw;  // a reset request or the end of the run inside a command's own frames is no error of the script
    } catch (const EDuvizaDrawAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Every other exception is rethrown as std::runtime_error with the place appended, so its
        // original type (EReadError, for instance) is lost to callers.
        throw std::runtime_error(std::string(e.what()) + "\n" + Where());
    }
}

bool TLcfgBaseScripter::StepWaits()
{
    // The waits are checked in a fixed order (inn, routes, key, decision), and any one of them
    // blocks the step.
    if (world_.InnPending()) {
        if (world_.MessageShowing()) return false;
        world_.SettleInn();
    }
    if (WaitingForRoutes) {
        if (world_.ForcedRoutesPending()) return false;
        WaitingForRoutes = false;
    }
    if (WaitingForKey) {
        if (world_.MessageShowing()) return false;
        const int key = KeyCode(true);
        const uint64_t generation = generation_;
        // The variable is written on every pass, so it reads 0 while no enabled key is pressed.
        SetVariableRefresh(KeyVariable, key);
        // The refresh may have reset this interpreter (a parallel event whose page changed).
        if (generation != generation_ || key == 0) return false;
        WaitingForKey = false;
        // Passes are divided by 6: 90 counted passes store 15.
        if (KeyTiming) GameSystem->SetVariable(TimingVariable, KeyCounter / 6);
    }
    if (WaitingForDecision) {
        if (world_.MessageShowing()) return false;
        // The Decision button or any key code allowed by the key flags ends the wait.
        if ((world_.InputTriggered() & InputBit(ibDecision)) == 0 && KeyCode(true) == 0) return false;
        WaitingForDecision = false;
    }
    return true;
}

bool TLcfgBaseScripter::StepChecked()
{
    if (BattleResultCheck) {
        // The check is consumed once. An escape ends the top frame and counts as progress, so the
        // runner keeps going.
        BattleResultCheck = false;
        if (world_.BattleEscaped()) {
            if (IsRunning()) EndFrame();
            return true;
        }
    }
    if (!StepWaits()) return false;
    if (Frames.Count() == 0) return false;
    TLcfgScriptData& frame = TopFrame();
    place_.Line = frame.LineIndex;
    const TLcfEventScriptLine line = frame.Script.Line(frame.LineIndex);
    const TScriptCommand command{line.Code(), line.Indent(), line.Text(), line.Args(), frame.LineIndex};
    // A closed gate leaves LineIndex unchanged, so the same command is tried again next time.
    if (!GatePasses(command.Code)) return false;
    // The line is advanced before Execute, so handlers that jump set LineIndex themselves and
    // nothing advances it again.
    ++frame.LineIndex;
    ++Steps;
    // The handler may pop or reset frames; nothing here touches `frame` afterwards.
    Execute(command);
    return true;
}

TScriptWait TLcfgBaseScripter::Wait() const
{
    // One wait is reported in this order even when several flags are set.
    if (WaitFrames > 0) return TScriptWait::Frames;
    if (WaitingForKey) return TScriptWait::Key;
    if (WaitingForDecision) return TScriptWait::Decision;
    if (WaitingForRoutes) return TScriptWait::Routes;
    // The map interpreter keeps the flag until its frame ends; it waits only while the window shows.
    if (WaitingForMessage && world_.MessageShowing()) return TScriptWait::Message;
    return TScriptWait::None;
}

void TLcfgBaseScripter::EndFrame()
{
    // The owner's script ends with the last frame that has an owner: also when an automatic common
    // event's frame lies below it, which would otherwise leave the event executing for ever.
    if (const int count = Frames.Count(); count > 0 && TopFrame().OwnerEventID != 0) {
        bool ownedBelow = false;
        // Only the frames below the top are scanned, bottom first, stopping at the first one with
        // an owner.
        for (int i = 0; i < count - 1 && !ownedBelow; ++i) ownedBelow = Frames.ByIndex(i).OwnerEventID != 0;
        if (!ownedBelow) {
            world_.EventScriptEnded(TopFrame().OwnerEventID);
            GameSystem->FaceName.clear();
            GameSystem->RefreshFace();
        }
    }
    // Every wait is dropped with the popped frame, whichever frame set it.
    if (Frames.Count() > 0) Frames.Delete(TopFrame().ID);
    WaitingForMessage = false;
    WaitingForRoutes = false;
    WaitingForKey = false;
    WaitingForDecision = false;
    KeyTiming = false;
    KeyCounter = 0;
    WaitFrames = 0;
}

void TLcfgBaseScripter::WriteDump(TJsonWriter& j) const
{
    // The names follow TScriptWait's enumerator order, because the array is indexed by the enum's
    // value.
    static constexpr const char* kWaitNames[] = {"none", "frames", "message", "routes", "key", "decision"};
    j.Key("interpreter").BeginObject();
    j.Key("running").Value(IsRunning());
    j.Key("frames").BeginArray();
    for (const TLcfgScriptData& frame : Frames) {
        j.BeginObject();
        j.Key("event").Value(int64_t{frame.OwnerEventID});
        j.Key("line").Value(int64_t{frame.LineIndex});
        j.Key("action").Value(frame.StartedByAction);
        j.EndObject();
    }
    j.EndArray();
    j.Key("wait").Value(kWaitNames[static_cast<size_t>(Wait())]);
    j.Key("wait_frames").Value(int64_t{WaitFrames});
    j.Key("key_counter").Value(int64_t{KeyCounter});
    j.Key("steps").Value(Steps);
    j.EndObject();
}

// ---- TLcfgScripter ----

void TLcfgScripter::LookForWork()
{
    // The automatic common event is pushed first, so a pending map event pushed in the same call
    // lies above it and runs first.
    if (const int32_t id = world_.AutoStartCommonEvent(); id != 0) {
        PushFrame(world_.CommonEventScript(id), 0, TScriptSource::CommonEvent, id, 0);
        GameSystem->FaceName.clear();
        GameSystem->RefreshFace();
    }
    TPendingScript pending;
    // A pending start without a script is taken and dropped.
    if (world_.TakePendingStart(pending) && pending.Script) {
        TLcfgScriptData& frame =
            PushFrame(*pending.Script, pending.EventID, TScriptSource::MapEvent, pending.EventID, pending.PageID);
        frame.StartedByAction = pending.StartedByAction;
        GameSystem->FaceName.clear();
        GameSystem->RefreshFace();
    }
}

void TLcfgScripter::RunFrame()
{
    // At most kBudget commands run per frame; each return below ends this frame's work.
    for (int budget = kBudget; budget > 0; --budget) {
        if (WaitFrames > 0) {
            --WaitFrames;
            return;
        }
        // In test play F10 ends only the top frame, after closing the message and the hero's
        // forced route.
        if (world_.TestPlay() && world_.F10Down()) {
            if (IsRunning()) {
                world_.CloseMessage();
                world_.EndHeroForcedRoute();
                EndFrame();
            }
            return;
        }
        if (!world_.MessagePoolEmpty()) {
            // Pooled lines wait while the window shows, unless MessageClosing reports 1; opening
            // them uses up this frame.
            if (world_.MessageShowing() && world_.MessageClosing() != 1) return;
            ShowPooledMessage(false);
            return;
        }
        if (!IsRunning()) {
            LookForWork();
            if (!IsRunning()) return;
        }
        // The step is held while the window shows and MessageClosing is 0.
        if (world_.MessageShowing() && world_.MessageClosing() == 0) return;
        if (world_.HeroVehicleBusy()) return;
        CountKeyPass();
        // The loop stops when a step makes no progress or the scene is no longer the field.
        if (!Step() || GameSystem->Scene != kSceneField) return;
    }
}

// ---- TLcfgRegularScripter ----

void TLcfgRegularScripter::Start(const TLcfEventScriptList& script, int32_t ownerEventId)
{
    // Clear bumps the generation, so a step that refreshes into this Start sees the reset.
    Clear();
    // Owner 0 marks a common event with SourceID 0, which Where names "a common event".
    PushFrame(script, ownerEventId, ownerEventId != 0 ? TScriptSource::MapEvent : TScriptSource::CommonEvent,
              ownerEventId, 0);
}

void TLcfgRegularScripter::EndFrame()
{
    if (Frames.Count() > 1)
        TLcfgBaseScripter::EndFrame();
    else if (Frames.Count() == 1)
        TopFrame().LineIndex = 0;
}

void TLcfgRegularScripter::RunFrame()
{
    for (int budget = kBudget; budget > 0; --budget) {
        if (!IsRunning()) return;
        if (WaitFrames > 0) {
            --WaitFrames;
            return;
        }
        if (WaitingForMessage && world_.MessageShowing()) return;
        WaitingForMessage = false;
        CountKeyPass();
        if (!Step() || !IsRunning()) return;
        const TLcfgScriptData& top = TopFrame();
        // An owner that is gone counts as inactive.
        if (top.OwnerEventID != 0 && !world_.EventActive(top.OwnerEventID)) return;
        if (GameSystem->Scene != kSceneField) return;
        if (Frames.Count() == 1 && top.LineIndex == 0) return;
    }
}

TScriptRunnerFactory MakeRegularScripterFactory(TScripterWorld& world)
{
    // `world` is captured by reference and must outlive the factory and every runner it makes.
    return [&world]() -> std::unique_ptr<TScriptRunner> { return std::make_unique<TLcfgRegularScripter>(world); };
}

// ---- TLcfgBattleScripter ----

void TLcfgBattleScripter::Clear()
{
    TLcfgBaseScripter::Clear();
    // The executed-page flags are cleared with the rest of the interpreter.
    ClearExecutedPages();
}

void TLcfgBattleScripter::EndFrame()
{
    TLcfgBaseScripter::EndFrame();
    // Input is cleared after every battle frame end, once the base has popped the frame.
    world_.ClearInput();
}

void TLcfgBattleScripter::RunFrame()
{
    for (int budget = kBudget; budget > 0; --budget) {
        if (!IsRunning()) return;
        if (WaitFrames > 0) {
            --WaitFrames;
            return;
        }
        if (!world_.MessagePoolEmpty()) {
            if (world_.MessageShowing() && world_.MessageClosing() != 1) return;
            ShowPooledMessage(true);
            return;
        }
        if (WaitingForMessage && world_.MessageShowing()) return;
        WaitingForMessage = false;
        CountKeyPass();
        // With no living enemy nothing is executed: the frame's work ends here.
        if (!world_.AnyEnemyAlive()) return;
        // A step without progress triggers the world's end-event check before the frame's work
        // ends.
        if (!Step()) {
            world_.EndEventCheck();
            return;
        }
    }
}

// ---- TLcfgScriptState ----

void TLcfgScriptState::Reset()
{
    map_.Clear();
    battle_.Clear();
}

// ---- Message pool ----

bool OpenPooledMessage(TLcfMessageWindow& window, TLcfMessagePool& pool, bool battleForm)
{
    if (battleForm)
        window.OpenBattleMessage();
    else
        window.OpenMessage();
    // The battle form takes at most 1 line, the field form kMaxLines.
    pool.MoveInto(window, battleForm ? 1 : TLcfMessageWindow::kMaxLines);
    if (window.LineCount() > 0) return true;
    // A window that received no lines is closed again, so the pool's emptiness does not leave it
    // open.
    window.Close();
    return false;
}

void WriteCommonEventsDump(TJsonWriter& j, std::span<const std::pair<int32_t, const TLcfgBaseScripter*>> events)
{
    j.Key("common_events").BeginArray();
    for (const auto& [id, scripter] : events) {
        // Null entries and idle interpreters are left out of the dump.
        if (!scripter || !scripter->IsRunning()) continue;
        const TLcfgScriptData& top = scripter->Frames.ByIndex(scripter->Frames.Count() - 1);
        j.BeginObject();
        j.Key("id").Value(int64_t{id});
        j.Key("line").Value(int64_t{top.LineIndex});
        j.Key("wait_frames").Value(int64_t{scripter->WaitFrames});
        j.EndObject();
    }
    j.EndArray();
}

}  // namespace lumina
