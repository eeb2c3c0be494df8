// Map events at run time: page choice, starts, touches, autonomous movement, the parallel page's
// interpreter, the saved chunks and the event list.
#include "world/LGD_Event.h"

#include "data/LD_Map.h"
#include "platform/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_System.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace lumina {

namespace {

// Tile offsets of the eight directions.
constexpr int kDx[8]{0, 1, 0, -1, 1, 1, -1, -1};
constexpr int kDy[8]{-1, 0, 1, 0, -1, 1, 1, -1};

bool SwitchOn(int32_t id) { return GameSystem && GameSystem->GetSwitch(id); }

bool VariableMatches(int32_t id, int32_t compare, int32_t value)
{
    // Without a system state every variable reads as 0, so a condition such as "equals 0" then
    // holds.
    const int32_t v = GameSystem ? GameSystem->GetVariable(id) : 0;
    switch (compare) {
    case 0: return v == value;
    case 1: return v >= value;
    case 2: return v <= value;
    case 3: return v > value;
    case 4: return v < value;
    case 5: return v != value;
    default: return true;  // an unknown operator passes
    }
}

// Whole seconds left on the timer (0: timer 1) are at most `seconds`.
bool TimerWithin(int which, int32_t seconds)
{
    const int32_t frames = PartyInfo ? PartyInfo->TimerFrames(which) : 0;
    // Integer division rounds down: 119 frames count as 1 second, so a 1-second condition already
    // holds at 119 frames.
    return frames / 60 <= seconds;
}

// The wait before a random mover's next step: (r + 3) × wait / 5 with r in 0..3.
int32_t RandomStopLimit(int frequency) { return (RandomInt(4) + 3) * FrequencyWait(frequency) / 5; }

}  // namespace

bool ScriptHasCommands(const TLcfEventScriptList& script)
{
    // A single line with code 0 is only the end marker; two or more lines count as commands
    // whatever their codes.
    return script.Count() > 1 || (script.Count() == 1 && script.Line(0).Code() != 0);
}

bool PageConditionsHold(const TLcfEventCondition& c)
{
    const uint8_t f = c.ConditionFlags;
    // Each set flag adds one requirement and all must pass; a page with no flags always holds.
    if ((f & ecSwitchA) && !SwitchOn(c.SwitchAID)) return false;
    if ((f & ecSwitchB) && !SwitchOn(c.SwitchBID)) return false;
    if ((f & ecVariable) && !VariableMatches(c.VariableID, c.VariableCompare, c.VariableValue)) return false;
    // Without party state, item and actor conditions fail while timer conditions pass, since the
    // timer then reads 0 frames.
    if ((f & ecItem) && !(PartyInfo && PartyInfo->HasItem(c.ItemID))) return false;
    if ((f & ecActor) && !(PartyInfo && PartyInfo->IsMember(c.ActorID))) return false;
    if ((f & ecTimer1) && !TimerWithin(0, c.Timer1Seconds)) return false;
    if ((f & ecTimer2) && !TimerWithin(1, c.Timer2Seconds)) return false;
    return true;
}

// ---- Record ----

TLcfgEventItem::TLcfgEventItem(int32_t id) : TLcfgCharacter(id) { Clear(); }

const TCatalogLayout& TLcfgEventItem::Layout() const
{
    using T = TLcfgEventItem;
    // Built once, on the first call; the character's chunks come first so their numbers stay
    // unchanged, and the event adds 101, 102, 103 and 108.
    static const TCatalogLayout layout = [this] {
        const auto base = TLcfgCharacter::Layout().Chunks();
        std::vector<TCatalogVarData> chunks(base.begin(), base.end());
        chunks.push_back(Chunk<&T::StartPending>(101).SetBoolean(false));
        chunks.push_back(Chunk<&T::PageRouteIndex>(102).SetInteger(0));
        chunks.push_back(Chunk<&T::StartedByAction>(103).SetBoolean(false));
        chunks.push_back(CustomChunk<&T::LoadInterpreter, &T::SaveInterpreter>(108));
        return TCatalogLayout(std::move(chunks));
    }();
    return layout;
}

void TLcfgEventItem::Clear()
{
    TLcfgCharacter::Clear();
    Interpreter.Clear();
    // The constructor calls Clear, so creating an event with no current map throws.
    if (!CurrentMap) throw std::runtime_error(kInvalidEvent);
    MapEvent = &CurrentMap->MapEvents.ByID(ID);
    Page = nullptr;
    MapID = CurrentMap->ID;
    // The start position comes from the map event's placement; RefreshPage then chooses the page.
    X = MapEvent->X;
    Y = MapEvent->Y;
    StartPending = false;
    PageRouteIndex = 0;
    StartedByAction = false;
    RefreshPage();
}

void TLcfgEventItem::LoadFresh(TStream& stream)
{
    TLcfgCharacter::LoadFresh(stream);
    if (!CurrentMap) throw std::runtime_error(kInvalidEvent);
    // The map event is not among the saved chunks, so it is bound again and the page is chosen
    // from the current conditions.
    MapEvent = &CurrentMap->MapEvents.ByID(ID);
    RefreshPage();
}

// ---- Pages ----

void TLcfgEventItem::RefreshPage()
{
    const TLcfEventPageItem* chosen = nullptr;
    if (MapEvent) {
        // Pages are scanned from last to first, so the highest page whose conditions hold wins:
        // with pages 1 and 3 both holding, page 3 is chosen.
        for (int i = MapEvent->Pages.Count() - 1; i >= 0 && !chosen; --i) {
            const TLcfEventPageItem* page = MapEvent->Pages.Items(i);
            if (PageConditionsHold(page->Condition)) chosen = page;
        }
    }
    if (!chosen) {
        // An event without a page is never an obstacle.
        StartPending = false;
        Executing = false;
        Page = nullptr;
        Through = true;
        return;
    }
    // Choosing the current page again changes nothing, so its route index, direction and
    // interpreter survive a refresh.
    if (Page && Page->ID == chosen->ID) return;
    ApplyPage(*chosen);
}

void TLcfgEventItem::ApplyPage(const TLcfEventPageItem& page)
{
    const TLcfEventPageItem* old = Page;
    Page = &page;
    StartPending = false;
    Executing = false;
    CharSetName = page.CharSetName;
    CharSetIndex = page.CharSetIndex;
    // The page's direction is taken only while standing, and only with no old page or one whose
    // direction or pattern differs, so a step in progress keeps its heading.
    if (MoveRemain == 0 && (!old || old->Direction != page.Direction || old->Pattern != page.Pattern)) {
        Direction = page.Direction;
        Facing = page.Direction;
    }
    // Only fixed-graphic and spinning pages set the pattern; other types keep the frame they are
    // on.
    if (page.AnimationType == atFixedGraphic || page.AnimationType == atSpin) Pattern = page.Pattern;
    Transparency = page.SemiTransparent ? 3 : 0;
    MoveFrequency = page.MoveFrequency;
    Layer = page.Layer;
    OverlapForbidden = page.OverlapForbidden != 0;
    AnimationType = page.AnimationType;
    MoveSpeed = page.MoveSpeed;
    DirectionFixed = AnimationType == atFixedDirection || AnimationType == atFixedDirectionStepping ||
                     AnimationType == atFixedGraphic;
    if (DirectionFixed) Facing = page.Direction;
    // Random movers get a random wait between 3/5 and 6/5 of the frequency wait (rounded down),
    // route movers half the wait, all others the full wait.
    if (page.MoveType == mtRandom) StopLimit = RandomStopLimit(MoveFrequency);
    else if (page.MoveType == mtRoute) StopLimit = FrequencyWait(MoveFrequency) / 2;
    else StopLimit = FrequencyWait(MoveFrequency);
    // The route index restarts only when the new page's route has different codes, so swapping to
    // a page with the same route resumes it.
    if (!old || !old->MoveRoute.SameCodes(page.MoveRoute)) PageRouteIndex = 0;
    // This undoes the Through set for a pageless event.
    Through = RouteThrough;
    // Clearing the interpreter makes a new parallel page start its script from the top.
    Interpreter.Clear();
}

// ---- Starts and touches ----

bool TLcfgEventItem::MapScriptRunning() const { return World() && World()->ScriptRunning(); }

void TLcfgEventItem::Start()
{
    // An inactive, pageless or already pending event is not started again, so several triggers in
    // one frame count once.
    if (!Active || StartPending || !Page) return;
    // A script without a command (only its end line, or no line at all) never starts.
    if (!ScriptHasCommands(Page->Script)) return;
    StartPending = true;
    Executing = true;
    const int trigger = Page->Trigger;
    // Automatic and parallel starts, fixed-direction events and spinning events keep their facing;
    // the rest turn toward the hero.
    if (trigger == etAutoStart || trigger == etParallel || DirectionFixed || AnimationType == atSpin) return;
    if (!World()) return;
    const uint8_t direction = Direction;
    FaceHero();
    Facing = Direction;
    // FaceHero turns Direction; restoring it leaves only Facing toward the hero, so the event's
    // movement heading is unchanged.
    Direction = direction;
}

bool TLcfgEventItem::TouchHere()
{
    if (MapScriptRunning() || !World()) return false;
    const TPoint hero = World()->HeroTile();
    const bool heroRouteForced = GameMap && GameMap->Hero() && GameMap->Hero()->Character().RouteForced;
    // Touching here needs the hero on the event's own tile, a layer other than 1, the touch
    // trigger, and no forced route on the hero.
    if (hero.X != X || hero.Y != Y || Layer == 1 || Trigger() != etEventTouch || heroRouteForced) return false;
    StopCount = 0;
    Start();
    // Cleared after Start so a touch start is never reported as a start by action.
    StartedByAction = false;
    return true;
}

bool TLcfgEventItem::TouchAhead()
{
    if (MapScriptRunning() || !World()) return false;
    // A Direction above 7 is read as down, keeping the offset tables in range.
    const int d = Direction <= 7 ? int{Direction} : int{dirDown};
    // The sum is formed in 64 bits before wrapping, so a coordinate at the int32 limit cannot
    // overflow.
    const int32_t x = World()->WrapX(int64_t{X} + kDx[d]);
    const int32_t y = World()->WrapY(int64_t{Y} + kDy[d]);
    const TPoint hero = World()->HeroTile();
    // Touching ahead is the layer-1 case: the hero must stand on the tile the event faces.
    if (hero.X != x || hero.Y != y || Layer != 1 || Trigger() != etEventTouch) return false;
    StopCount = 0;
    Start();
    StartedByAction = false;
    return true;
}

// ---- Per frame ----

void TLcfgEventItem::DecideMove()
{
    if (!Page) return;
    // The forced route runs first on every standing frame, before any start or autonomous move.
    RunMoveRoute(ForcedRoute, RouteIndex, true);
    if (!Page) return;  // the route may have turned a switch that took the page away
    // An automatic page asks to start on every frame; Start ignores the request while one is
    // pending.
    if (Page->Trigger == etAutoStart) {
        Start();
        StartedByAction = false;
    }
    if (MoveRemain > 0) return;
    TouchHere();
    // Autonomous movement waits until StopCount reaches StopLimit and is skipped while the event
    // executes, a route is forced or the page is fixed.
    if (!Page || Executing || RouteForced || Page->MoveType == mtFixed || StopCount < StopLimit) return;
    const bool eventsMove = GameSystem && GameSystem->MessageEventsMove;
    if (MapScriptRunning() && !eventsMove) return;
    const uint8_t d = Direction;
    const int moveType = Page->MoveType;
    switch (moveType) {
    case mtRandom: {
        // Of r in 0..9: 0–1 turn left, 2–3 turn right, 4 turn around, 5–7 keep the direction, 8–9
        // pause; every case but the pause then steps.
        const int r = RandomInt(10);
        if (r <= 1) TurnLeft();
        else if (r <= 3) TurnRight();
        else if (r == 4) TurnAround();
        else if (r >= 8) {
            // A pause instead of a step; with no wait at all it is no pause.
            StopCount = RandomInt(StopLimit);
            return;
        }
        Move(Direction);
        break;
    }
    case mtVertical:
    case mtHorizontal:
        // A vertical mover facing sideways is set to down, a horizontal one facing up or down is
        // set to right, before stepping.
        if (moveType == mtVertical && Direction != dirUp && Direction != dirDown) Direction = dirDown;
        if (moveType == mtHorizontal && Direction != dirRight && Direction != dirLeft) Direction = dirRight;
        Move(Direction);
        // After standing blocked for 20 frames beyond the wait, the mover turns around and tries
        // the opposite way in the same frame.
        if (MoveRemain == 0 && StopCount >= FrequencyWait(MoveFrequency) + 20) {
            TurnAround();
            Move(Direction);
        }
        break;
    case mtTowardHero:
    case mtAwayFromHero:
        // Off screen these movers wander; on screen r = 0 faces randomly, r = 1 keeps the
        // direction and 2–9 face toward or away from the hero.
        if (!IsNearScreen()) {
            FaceRandom();
        } else {
            const int r = RandomInt(10);
            if (r == 0) FaceRandom();
            else if (r >= 2) {
                if (moveType == mtTowardHero) FaceHero();
                else FaceAwayFromHero();
            }
        }
        Move(Direction);
        break;
    case mtRoute:
        // Route movers return here, skipping the retry and new-wait handling below; the route
        // runner keeps its own counters.
        RunMoveRoute(Page->MoveRoute, PageRouteIndex, false);
        return;
    default:
        return;
    }
    if (MoveRemain == 0) {
        // A failed attempt leaves no trace and is tried again next frame, until the wait runs out.
        if (!StartPending && StopCount < FrequencyWait(MoveFrequency) + 60) {
            Direction = d;
            if (!DirectionFixed) Facing = d;
        } else {
            StopCount = 0;
        }
        return;
    }
    // A step began, so a fresh wait is chosen: random again for random movers, the full frequency
    // wait otherwise.
    StopLimit = moveType == mtRandom ? RandomStopLimit(MoveFrequency) : FrequencyWait(MoveFrequency);
}

void TLcfgEventItem::Update()
{
    if (!Active || !Page) return;
    if (Page->Trigger == etParallel) {
        if (TScriptRunner* runner = Interpreter.Runner()) {
            // A finished runner restarts the page's script with this event's ID, so a parallel
            // page loops while it stays chosen.
            if (!runner->IsRunning()) runner->Start(Page->Script, ID);
            // A command of the script may change this event's page, which clears the runner: it
            // stays alive, and the page is read again below.
            runner->RunFrame();
        }
        // The script may have deactivated the event or left it without a page, which ends this
        // frame for it.
        if (!Active || !Page) return;
    }
    TLcfgCharacter::Update();
}

void TLcfgEventItem::Move(int direction)
{
    TLcfgCharacter::Move(direction);
    // A step that did not start still tests the tile ahead, so walking into the hero triggers a
    // touch start.
    if (MoveRemain == 0) TouchAhead();
}

void TLcfgEventItem::UpdateFacing()
{
    // Spinning pages keep the facing their spin gives; pageless events never turn.
    if (!Page || Page->AnimationType == atSpin) return;
    TLcfgCharacter::UpdateFacing();
}

void TLcfgEventItem::Draw(TDuvizaBoard& board)
{
    if (!Page) return;
    TLcfgCharacter::Draw(board);
}

void TLcfgEventItem::WriteDump(TJsonWriter& j) const
{
    j.BeginObject();
    j.Key("id").Value(int64_t{ID});
    j.Key("x").Value(int64_t{X});
    j.Key("y").Value(int64_t{Y});
    j.Key("direction").Value(int64_t{Direction});
    j.Key("facing").Value(int64_t{Facing});
    j.Key("page").Value(int64_t{ActivePageID()});
    j.Key("pending").Value(StartPending);
    // Reported as running while a start is pending execution or the event's own interpreter runs.
    j.Key("running").Value(Executing || Interpreter.IsRunning());
    j.Key("route_forced").Value(RouteForced);
    j.Key("route_done").Value(RouteDone);
    // The own interpreter of a parallel page, or one still holding a script after its page changed.
    if (const TScriptRunner* runner = Interpreter.Runner(); runner && (Trigger() == etParallel || runner->IsRunning())) {
        j.Key("interpreter").BeginObject();
        j.Key("running").Value(runner->IsRunning());
        j.Key("line").Value(int64_t{runner->Line()});
        j.EndObject();
    }
    j.EndObject();
}

// ---- The list ----

void TLcfgEvent::Attach(TLcfgEventItem& item) const
{
    // Items cannot reach the map or the runner factory otherwise, so every added or loaded item is
    // attached.
    item.SetWorld(world_);
    item.AttachRunner(factory_);
}

void TLcfgEvent::SetRunnerFactory(TScriptRunnerFactory factory)
{
    factory_ = std::move(factory);
    for (TLcfgEventItem& item : *this) item.AttachRunner(factory_);
}

void TLcfgEvent::Clear()
{
    // Items are moved into retired_ instead of destroyed, inactive and with cleared interpreters,
    // so their objects stay alive after the list empties.
    for (std::unique_ptr<TCatalogItem>& item : ItemList()) {
        auto& event = static_cast<TLcfgEventItem&>(*item);
        event.Active = false;
        event.Interpreter.Clear();
        retired_.push_back(std::move(item));
    }
    TCatalogOf::Clear();
}

TLcfgEventItem& TLcfgEvent::Add(int32_t id)
{
    TLcfgEventItem& item = TCatalogOf::Add(id);
    Attach(item);
    return item;
}

void TLcfgEvent::RefreshAll()
{
    // By index: a refresh changes pages, never the list.
    for (int i = 0; i < Count(); ++i) Items(i)->RefreshPage();
}

void TLcfgEvent::LoadFromStream(TStream& stream)
{
    // The saved events are taken only when the saved map count equals the current map's; otherwise
    // the entered events stay.
    if (!SavedMapCount || !CurrentMap || SavedMapCount() != CurrentMap->MapSaveCount) return;
    // Read aside first: a list naming an event the map lacks leaves the entered events as they are.
    TLcfgEvent saved;
    // Reading into a separate list means a failed read throws before this list changes.
    saved.TCatalog::LoadFromStream(stream);
    // After the swap the previous items belong to the local list and are destroyed with it on
    // return.
    std::swap(ItemList(), saved.ItemList());
    // Loaded items have no map or runner factory until attached here.
    for (TLcfgEventItem& item : *this) Attach(item);
}

void TLcfgEvent::WriteDump(TJsonWriter& j) const
{
    j.Key("events").BeginArray();
    for (const TLcfgEventItem& item : *this) item.WriteDump(j);
    j.EndArray();
}

// ---- The map state's view ----

void TLcfgMapEvents::Start(int index, bool byAction)
{
    TLcfgEventItem& item = events_.ByIndex(index);
    item.Start();
    // Set after Start so the caller's kind of start is recorded, overwriting the false that other
    // start paths leave.
    item.StartedByAction = byAction;
}

bool TLcfgMapEvents::AnyStartPending() const
{
    for (const TLcfgEventItem& item : events_)
        if (item.StartPending) return true;
    return false;
}

}  // namespace lumina
