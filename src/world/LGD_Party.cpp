// The hero: input, camera and pan, triggers, encounters, vehicles, map changes and saved chunks.
#include "world/LGD_Party.h"

#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "graphics/GR_CharSet.h"
#include "input/MultiInput.h"
#include "platform/IntMath.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace lumina {

namespace {

// Per-direction step tables, indexed by Direction. TriggerAhead and VehicleAction read them.
constexpr const std::array<int, 8>& kDx = kDirectionDx;
constexpr const std::array<int, 8>& kDy = kDirectionDy;
// Pan speeds per frame in 1/256 tile, for script speeds 1 to 6.
constexpr std::array<int32_t, 6> kScrollSpeed{4, 8, 16, 32, 64, 128};
constexpr int kNoPage = 5;
constexpr int kCountersAhead = 4;
constexpr int kAirshipPhase = 256;
constexpr int kAirshipRate = 8;

// The speed is clamped first, so 0 maps to 4 and 9 maps to 128.
int32_t ScrollSpeed(int speed) { return kScrollSpeed[static_cast<size_t>(std::clamp(speed, 1, 6) - 1)]; }

// When there is no input device, no button counts as held or triggered.
bool Held(int button) { return MultiInput && (MultiInput->Pressed & InputBit(button)); }
bool Triggered(int button) { return MultiInput && (MultiInput->Triggered & InputBit(button)); }

// A difference of camera positions brought into −size/2 .. size/2 − 1 on a wrapping axis.
int64_t WrappedDelta(int64_t d, int size, bool wraps)
{
    // Camera units are 256 per tile. For a wrapping 20-tile axis, the span is 5120 and half is
    // 2560, so a d of 4000 becomes -1120, the shorter way round.
    if (!wraps || size <= 0) return d;
    const int64_t span = int64_t{size} * 256;
    const int64_t half = int64_t{size} * 128;
    while (d < -half) d += span;
    while (d >= half) d -= span;
    return d;
}

}  // namespace

TLcfgParty::TLcfgParty() : TLcfgCharacter(0) { Clear(); }

const TCatalogLayout& TLcfgParty::Layout() const
{
    using T = TLcfgParty;
    // Built once on the first call and shared by all instances. The base character chunks come
    // first, then the party chunks with their defaults.
    static const TCatalogLayout layout = [this] {
        const auto base = TLcfgCharacter::Layout().Chunks();
        std::vector<TCatalogVarData> chunks(base.begin(), base.end());
        for (const TCatalogVarData& d : {
                 Chunk<&T::Boarding>(101).SetBoolean(false),
                 Chunk<&T::InVehicle>(102).SetBoolean(false),
                 Chunk<&T::VehicleKind>(103).SetInteger(0),
                 Chunk<&T::Leaving>(104).SetBoolean(false),
                 Chunk<&T::WalkSpeed>(105).SetInteger(4),
                 Chunk<&T::MenuCalling>(108).SetBoolean(false),
                 Chunk<&T::CameraFollows>(111).SetBoolean(true),
                 Chunk<&T::PanX>(112).SetInteger(kPanX),
                 Chunk<&T::PanY>(113).SetInteger(kPanY),
                 Chunk<&T::PanTargetX>(114).SetInteger(kPanX),
                 Chunk<&T::PanTargetY>(115).SetInteger(kPanY),
                 Chunk<&T::PanSpeed>(121).SetInteger(16),
                 Chunk<&T::EncounterCounter>(124).SetInteger(0),
                 Chunk<&T::EncounterPending>(125).SetBoolean(false),
                 Chunk<&T::SavedMapCount>(131).SetInteger(0),
                 Chunk<&T::SavedDatabaseCount>(132).SetInteger(0),
             })
            chunks.push_back(d);
        return TCatalogLayout(std::move(chunks));
    }();
    return layout;
}

void TLcfgParty::Clear()
{
    TLcfgCharacter::Clear();
    // The base Clear runs first, and the hero's speed of 4 then overrides the base value.
    MoveSpeed = 4;
}

void TLcfgParty::SetMap(TLcfgMap* map)
{
    map_ = map;
    SetWorld(map);
}

TLcfgShip* TLcfgParty::Vehicle(int kind) const
{
    // Kinds 1 to kVehicleKinds map to slots kind-1. Every other kind, on foot included, gives
    // null.
    if (kind < 1 || kind > kVehicleKinds) return nullptr;
    return vehicles_[static_cast<size_t>(kind - 1)];
}

// ---- Saved chunks ----

void TLcfgParty::LoadFromStream(TStream& stream)
{
    TLcfgCharacter::LoadFromStream(stream);
    // A vehicle kind that names no vehicle: the hero is on foot.
    if (VehicleKind < vkOnFoot || VehicleKind > vkAirship || (InVehicle && VehicleKind == vkOnFoot)) {
        VehicleKind = vkOnFoot;
        InVehicle = false;
        Boarding = false;
        Flying = false;
    }
    // A PanSpeed of at least 1 keeps the ceiling division in ScrollFramesLeft defined and lets
    // Update's pan steps advance.
    PanSpeed = std::max(PanSpeed, 1);
    if (!map_) return;
    // The saved pan belongs with the saved camera: entering keeps it.
    loading_ = true;
    // The flag is cleared on both the normal path and the exception path before the exception is
    // rethrown.
    try {
        map_->EnterMap(true);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
}

void TLcfgParty::SaveToStream(TStream& stream) const
{
    // These counters are filled before the base writes the chunks, so chunks 131 and 132 hold the
    // current values.
    SavedMapCount = CurrentMap ? CurrentMap->MapSaveCount : 0;
    SavedDatabaseCount = LcfSystem ? LcfSystem->SaveCount : 0;
    TLcfgCharacter::SaveToStream(stream);
}

// ---- Pan ----

void TLcfgParty::ResetPan()
{
    if (loading_) return;
    PanX = PanTargetX = kPanX;
    PanY = PanTargetY = kPanY;
}

void TLcfgParty::ScrollCamera(int direction, int tiles, int speed)
{
    // Tiles are converted to 1/256 tile. The camera sits at the hero's position minus the pan, so
    // "up" raises PanTargetY. For example, 3 tiles gives 768.
    const int64_t d = int64_t{tiles} * 256;
    switch (direction) {
    case dirUp: PanTargetY = ClampToInt32(PanTargetY + d); break;
    case dirRight: PanTargetX = ClampToInt32(PanTargetX - d); break;
    case dirDown: PanTargetY = ClampToInt32(PanTargetY - d); break;
    case dirLeft: PanTargetX = ClampToInt32(PanTargetX + d); break;
    default: break;
    }
    PanSpeed = ScrollSpeed(speed);
}

void TLcfgParty::ReturnCamera(int speed)
{
    PanTargetX = kPanX;
    PanTargetY = kPanY;
    PanSpeed = ScrollSpeed(speed);
}

int TLcfgParty::ScrollFramesLeft() const
{
    // A ceiling division per axis, with the larger axis winning. A target of 768 from 0 at speed
    // 16 takes 48 frames.
    const int64_t speed = std::max(PanSpeed, 1);
    const auto frames = [speed](int64_t target, int64_t pan) { return (std::abs(target - pan) + speed - 1) / speed; };
    return ClampToInt32(std::max(frames(PanTargetX, PanX), frames(PanTargetY, PanY)));
}

// Setting the pan and its target together means Update performs no animated scroll.
void TLcfgParty::SetPanX(int32_t value) { PanX = PanTargetX = value; }
void TLcfgParty::SetPanY(int32_t value) { PanY = PanTargetY = value; }

// ---- Graphic ----

void TLcfgParty::ResetPose()
{
    Pattern = 1;
    AnimCount = 0;
}

void TLcfgParty::RefreshGraphic()
{
    if (!GamePlayer) return;
    // The leader is member 0. With no party, the graphic is emptied.
    TLcfgPlayerItem* leader = PartyInfo && PartyInfo->PartySize() > 0 ? PartyInfo->MemberAt(0) : nullptr;
    if (!leader) {
        CharSetName.clear();
        CharSetIndex = 0;
        Transparency = 0;
        return;
    }
    CharSetName = leader->GetCharSet();
    CharSetIndex = leader->CharSetIndexOf();
    Transparency = leader->CharSetOpacityOf();
    // The charset sheet is requested once the name is known, when a world exists.
    if (World() && !CharSetName.empty())
        if (TLcfCharSetGraphic* sheets = World()->CharSetGraphic()) sheets->AcquireSheet(CharSetName);
}

void TLcfgParty::SetGraphic(const std::string& sheetName, int32_t index)
{
    // While VehicleKind names a vehicle, the graphic change goes to that vehicle instead of the
    // hero.
    if (TLcfgShip* v = Vehicle(VehicleKind)) v->SetGraphic(sheetName, index);
    else TLcfgCharacter::SetGraphic(sheetName, index);
}

void TLcfgParty::Draw(TDuvizaBoard& board)
{
    // While in a vehicle, only the vehicle is drawn.
    if (InVehicle || Hidden) return;
    TLcfgCharacter::Draw(board);
}

// ---- Movement ----

bool TLcfgParty::CollidesWith(const TLcfgCharacter& other, bool edgeBlocked) const
{
    // The airship never blocks the hero.
    if (&other == Vehicle(vkAirship)) return false;
    return TLcfgCharacter::CollidesWith(other, edgeBlocked);
}

bool TLcfgParty::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    // Inside a vehicle, passability is the vehicle's. A missing vehicle cannot move.
    if (InVehicle) {
        TLcfgShip* v = Vehicle(VehicleKind);
        return v != nullptr && v->CanMove(fromX, fromY, toX, toY);
    }
    return TLcfgCharacter::CanMove(fromX, fromY, toX, toY);
}

void TLcfgParty::Move(int direction)
{
    // A new step cannot start until the current one ends.
    if (MoveRemain > 0) return;
    TLcfgCharacter::Move(direction);
    // Terrain effects apply only when a step actually began, and not by airship.
    if (MoveRemain > 0 && VehicleKind < vkAirship) TerrainStep();
}

void TLcfgParty::TerrainStep()
{
    const TLcfGroundItem& terrain = TerrainRecord(TerrainID());
    bool hurt = false;
    // Positive damage hurts every member without the ignore flag and flashes once per hurt member.
    // Negative damage heals, negated in 64 bits, so INT32_MIN does not overflow.
    if (terrain.Damage != 0 && PartyInfo) {
        for (int i = 0; i < PartyInfo->PartySize(); ++i) {
            TLcfgPlayerItem* member = PartyInfo->MemberAt(i);
            if (!member) continue;
            if (terrain.Damage > 0 && !member->IgnoresTerrainDamage()) {
                hurt = true;
                member->DamageHP(terrain.Damage, false);
                if (Hooks.FlashScreen) Hooks.FlashScreen(31, 10, 10, 20, 6);
            } else if (terrain.Damage < 0) {
                member->HealHP(ClampToInt32(-int64_t{terrain.Damage}));
            }
        }
    }
    // The step sound plays when the terrain has a file, and, if it is marked damage-only, only
    // when someone was hurt.
    if (terrain.StepSound.FileName != kNoAudioFile && (!terrain.SoundOnDamageOnly || hurt) && GameSystem)
        GameSystem->PlaySound(terrain.StepSound);
}

void TLcfgParty::AdvanceStep(int amount)
{
    // Recorded before the base advance, which can end the jump this frame.
    const bool wasJumping = Jumping;
    TLcfgCharacter::AdvanceStep(amount);
    if (CameraFollows && map_) {
        TLcfgMap& map = *map_;
        // This is the hero's distance from the spot where the pan wants the camera, wrapped on
        // looping maps. A positive dx means the hero is right of that spot.
        const int64_t dx =
            WrappedDelta(int64_t{X} * 256 - map.CameraX() - PanX, map.Width(), map.WrapsH());
        const int64_t dy =
            WrappedDelta(int64_t{Y} * 256 - map.CameraY() - PanY, map.Height(), map.WrapsV());
        if (wasJumping) {
            // A jump covers several tiles in one step's time, so each scroll is amount × tiles. A
            // 2-tile jump right with amount 16 scrolls 32.
            const auto scaled = [amount](int64_t tiles) { return ClampToInt32(int64_t{amount} * tiles); };
            if (dy > 0 && JumpFromY < Y) map.ScrollDown(scaled(int64_t{Y} - JumpFromY));
            if (dx < 0 && JumpFromX > X) map.ScrollLeft(scaled(int64_t{JumpFromX} - X));
            if (dx > 0 && JumpFromX < X) map.ScrollRight(scaled(int64_t{X} - JumpFromX));
            if (dy < 0 && JumpFromY > Y) map.ScrollUp(scaled(int64_t{JumpFromY} - Y));
            if (!Jumping) {
                // The camera lands on a whole tile.
                map.SetCameraX(static_cast<int64_t>(std::nearbyint(map.CameraX() / 256.0)) * 256);
                map.SetCameraY(static_cast<int64_t>(std::nearbyint(map.CameraY() / 256.0)) * 256);
            }
        } else {
            // A diagonal direction counts for both of its axes.
            const bool right = Direction == dirRight || Direction == dirUpRight || Direction == dirDownRight;
            const bool left = Direction == dirLeft || Direction == dirUpLeft || Direction == dirDownLeft;
            const bool down = Direction == dirDown || Direction == dirDownRight || Direction == dirDownLeft;
            const bool up = Direction == dirUp || Direction == dirUpRight || Direction == dirUpLeft;
            // The camera scrolls only toward the hero, so it never overshoots the pan spot.
            if (right && dx > 0) map.ScrollRight(amount);
            if (left && dx < 0) map.ScrollLeft(amount);
            if (down && dy > 0) map.ScrollDown(amount);
            if (up && dy < 0) map.ScrollUp(amount);
        }
    }
    // Once a free step ends, trigger kinds 1 and 2 on the hero's tile fire.
    if (!RouteForced && MoveRemain == 0) {
        TriggerHere(1, false);
        TriggerHere(2, false);
    }
}

bool TLcfgParty::ControlWalkThrough() const { return Process().TestPlayMode && Held(ibControl); }

void TLcfgParty::DecideMove()
{
    // A frame of airship ascent or descent replaces all input.
    if (AirshipStep()) return;
    RunMoveRoute(ForcedRoute, RouteIndex, true);
    // A running script cancels a pending menu call.
    if (ScriptRunning()) {
        MenuCalling = false;
        return;
    }
    if (Executing || RouteForced || MessageShowing()) return;
    // A pending encounter is started before the menu. If the scene became a battle, this frame
    // ends.
    if (EncounterPending) {
        MenuCalling = false;
        StartEncounter();
        if (GameSystem && GameSystem->Scene == kSceneBattle) return;
    }
    if (MenuCalling) {
        MenuCalling = false;
        if (GameSystem) {
            GameSystem->Scene = kSceneMenu;
            ResetPose();
            GameSystem->PlaySound(ssDecision);
        }
        return;
    }
    // Kind-2 triggers on the hero's tile are checked every idle frame before input.
    TriggerHere(2, false);
    if (Hooks.CommonEventWouldStart && Hooks.CommonEventWouldStart()) return;
    if (map_ && map_->EventList() && map_->EventList()->AnyStartPending()) return;
    // Through is raised only for this input step and restored right after.
    Through = RouteThrough || ControlWalkThrough();
    const int dir4 = MultiInput ? MultiInput->Dir4 : 0;
    // Dir4 uses 2, 4, 6 and 8 for down, left, right and up. Any other value means no move.
    switch (dir4) {
    case 2: Move(dirDown); break;
    case 4: Move(dirLeft); break;
    case 6: Move(dirRight); break;
    case 8: Move(dirUp); break;
    default: break;
    }
    Through = RouteThrough;
    // A step began, so steps are counted, field state effects are applied, and the encounter
    // chance is rolled.
    if (MoveRemain > 0) {
        if (PartyInfo) {
            PartyInfo->CountStep();
            for (int i = 0; i < PartyInfo->PartySize(); ++i)
                if (TLcfgPlayerItem* member = PartyInfo->MemberAt(i)) member->ApplyFieldStateEffects(PartyInfo->StepCount);
        }
        EncounterCheck();
        return;
    }
    // A direction was held but no step began (blocked), so touch triggers fire on the tiles ahead.
    if (dir4 != 0) {
        TriggerAhead(1, false);
        TriggerAhead(2, false);
    }
    // The decision key first tries a vehicle action. Only when none happens do the action triggers
    // fire.
    if (Triggered(ibDecision) && !VehicleAction()) {
        TriggerAhead(1, true);
        TriggerAhead(2, true);
        TriggerHere(0, true);
        TriggerAhead(0, true);
    }
}

void TLcfgParty::SetPosition(int32_t mapId, int32_t x, int32_t y)
{
    // Taken before the base call, which updates MapID.
    const bool mapChanged = mapId != MapID;
    TLcfgCharacter::SetPosition(mapId, x, y);
    EncounterCounter = 0;
    MenuCalling = false;
    if (TLcfgShip* v = Vehicle(VehicleKind)) v->SetPosition(mapId, x, y);
    if (map_) {
        // On the same map, the camera is re-placed at the hero's position times 256 minus the pan.
        if (!mapChanged) {
            map_->SetCameraX(int64_t{X} * 256 - PanX);
            map_->SetCameraY(int64_t{Y} * 256 - PanY);
            map_->PlacePanorama();
        } else {
            // On a new map, the pose is reset, the map is entered, and then the inherited map
            // settings are applied.
            ResetPose();
            map_->EnterMap(true);
            EnterMapSettings();
        }
    }
    RefreshGraphic();
}

void TLcfgParty::EnterMapSettings()
{
    if (!MapTree || !GameSystem) return;
    TLcfgSystem& system = *GameSystem;
    // Only an inherited mode of imSecond changes music. In a vehicle, the music is stored to play
    // on leaving instead.
    if (const TDADIVEZIVTItem* e = MapTree->FindInherited(MapID, &TDADIVEZIVTItem::MusicMode);
        e && e->MusicMode == imSecond) {
        if (InVehicle) system.VehicleReturnMusic.Assign(e->MapMusic);
        else system.PlayMusic(e->MapMusic);
    }
    const auto permission = [this](uint8_t TDADIVEZIVTItem::*mode, bool& flag) {
        // Each flag becomes true exactly when its inherited mode is imFirst. It is left unchanged
        // when no entry is found.
        if (const TDADIVEZIVTItem* e = MapTree->FindInherited(MapID, mode)) flag = e->*mode == imFirst;
    };
    permission(&TDADIVEZIVTItem::TeleportMode, system.TeleportAllowed);
    permission(&TDADIVEZIVTItem::EscapeMode, system.EscapeAllowed);
    permission(&TDADIVEZIVTItem::SaveMode, system.SaveAllowed);
    if (const TDADIVEZIVTItem* e = MapTree->FindInherited(MapID, &TDADIVEZIVTItem::BackdropMode)) {
        // The backdrop is cleared whenever an entry is found, and set only for imSecond.
        system.BattleBackdrop.clear();
        system.BattleBackdropTerrain = 0;
        if (e->BackdropMode == imSecond) system.BattleBackdrop = e->BackdropName;
    }
}

void TLcfgParty::Update()
{
    TLcfgCharacter::Update();
    // Boarding completes when the step onto the vehicle ends. A boat or ship then lends its speed.
    if (Boarding && MoveRemain == 0) {
        Boarding = false;
        InVehicle = true;
        Facing = dirLeft;
        if (VehicleKind == vkBoat || VehicleKind == vkShip)
            if (TLcfgShip* v = Vehicle(VehicleKind)) MoveSpeed = v->MoveSpeed;
    }
    if (Leaving && MoveRemain == 0) Leaving = false;
    // The vehicle keeps to the hero's position every frame.
    if (InVehicle)
        if (TLcfgShip* v = Vehicle(VehicleKind)) v->FollowHero();
    if (map_) {
        // The pan moves toward its target by at most PanSpeed, scrolling the map by the change.
        // When the map refuses, the pan reverts. For example, 0 toward -768 at speed 16 gives -16
        // and ScrollRight(16).
        const int32_t oldX = PanX;
        if (PanTargetX < oldX) {
            PanX = std::max(ClampToInt32(int64_t{oldX} - PanSpeed), PanTargetX);
            if (!map_->ScrollRight(ClampToInt32(int64_t{oldX} - PanX))) PanX = oldX;
        }
        // After the first branch, PanX is no lower than the target, so this branch can run only
        // when the target is above the old value.
        if (PanTargetX > PanX) {
            PanX = std::min(ClampToInt32(int64_t{PanX} + PanSpeed), PanTargetX);
            if (!map_->ScrollLeft(ClampToInt32(int64_t{PanX} - oldX))) PanX = oldX;
        }
        const int32_t oldY = PanY;
        if (PanTargetY < oldY) {
            PanY = std::max(ClampToInt32(int64_t{oldY} - PanSpeed), PanTargetY);
            if (!map_->ScrollDown(ClampToInt32(int64_t{oldY} - PanY))) PanY = oldY;
        }
        if (PanTargetY > PanY) {
            PanY = std::min(ClampToInt32(int64_t{PanY} + PanSpeed), PanTargetY);
            if (!map_->ScrollUp(ClampToInt32(int64_t{PanY} - oldY))) PanY = oldY;
        }
    }
    // The cancel key only sets the flag. DecideMove opens the menu on the next idle frame.
    if (Triggered(ibCancel) && GameSystem && GameSystem->MenuAllowed && !MessageShowing() && !ScriptRunning())
        MenuCalling = true;
}

// ---- Triggers ----

bool TLcfgParty::StartEventsAt(int x, int y, bool sameLayer, int trigger, bool byAction)
{
    TMapEventList* events = map_ ? map_->EventList() : nullptr;
    if (!events) return false;
    bool started = false;
    for (int i = 0; i < events->Count(); ++i) {
        const TLcfgCharacter& e = events->At(i);
        // Only active events on the tile are considered. sameLayer selects those with Layer 1,
        // otherwise the others. kNoPage means the event has no active page.
        if (!e.Active || e.X != x || e.Y != y || (e.Layer == 1) != sameLayer) continue;
        const int t = events->Trigger(i);
        if (t == kNoPage || t != trigger) continue;
        // Starting any event cancels a pending encounter. Every matching event is started, not
        // just the first.
        EncounterPending = false;
        events->Start(i, byAction);
        started = true;
    }
    return started;
}

bool TLcfgParty::TriggerHere(int trigger, bool byAction)
{
    // No triggers fire while the hero is in the airship.
    if (VehicleKind == vkAirship) return false;
    return StartEventsAt(X, Y, false, trigger, byAction);
}

bool TLcfgParty::TriggerAhead(int trigger, bool byAction)
{
    // Directions past dirUpLeft would index beyond the direction tables.
    if (VehicleKind == vkAirship || !map_ || Direction > dirUpLeft) return false;
    int64_t px = X;
    int64_t py = Y;
    // The scan looks up to 4 tiles ahead, wrapping on looping maps.
    for (int i = 0; i < kCountersAhead; ++i) {
        px = map_->WrapX(px + kDx[Direction]);
        py = map_->WrapY(py + kDy[Direction]);
        const int x = ClampToInt32(px);
        const int y = ClampToInt32(py);
        if (StartEventsAt(x, y, true, trigger, byAction)) return true;
        // Only the action key reaches across counters.
        if (trigger != 0) break;
        if (!(map_->ChipSetRecord().TileUpperFlags(map_->UpperTileAt(x, y)) & tfCounter)) break;
    }
    return false;
}

// ---- Vehicles ----

bool TLcfgParty::ActiveEventOn(int x, int y, bool sameLayerOnly) const
{
    TMapEventList* events = map_ ? map_->EventList() : nullptr;
    if (!events) return false;
    for (int i = 0; i < events->Count(); ++i) {
        const TLcfgCharacter& e = events->At(i);
        if (e.Active && e.X == x && e.Y == y && (!sameLayerOnly || e.Layer == 1) && events->Trigger(i) != kNoPage)
            return true;
    }
    return false;
}

void TLcfgParty::PlayReturnMusic()
{
    if (!GameSystem) return;
    GameSystem->VehicleReturnMusic.FadeInTime = 0;
    GameSystem->PlayMusic(GameSystem->VehicleReturnMusic);
}

bool TLcfgParty::VehicleAction()
{
    if (!map_) return false;
    // A diagonal falls back to Facing. A result that is still not one of the four main directions
    // gives no action.
    if (Direction > dirLeft) Direction = Facing;
    if (Direction > dirLeft) return false;
    const int64_t ux = int64_t{X} + kDx[Direction];
    const int64_t uy = int64_t{Y} + kDy[Direction];
    const int tx = map_->WrapX(ux);
    const int ty = map_->WrapY(uy);
    // In flight, descent starts only when neither an ascent nor a descent is under way.
    if (InVehicle && VehicleKind == vkAirship) {
        TLcfgShip* airship = Vehicle(vkAirship);
        if (!airship || airship->AscentCounter != 0 || airship->DescentCounter != 0) return false;
        Facing = dirLeft;
        airship->DescentCounter = kAirshipPhase;
        return true;
    }
    if (InVehicle) {
        // A step off the boat must land inside the map.
        if (!map_->IsInside(ux, uy)) return false;
        // The edge of the target tile that faces the hero.
        const int entry = Direction == dirRight ? pbLeft : Direction == dirDown ? pbUp
                                                       : Direction == dirLeft   ? pbRight
                                                                                : pbDown;
        if (!map_->TilePassable(tx, ty, ID, entry)) return false;
        if (ActiveEventOn(tx, ty, true)) return false;
        if (TLcfgShip* v = Vehicle(VehicleKind)) v->ResetDirection();
        InVehicle = false;
        Leaving = true;
        MoveSpeed = WalkSpeed;
        // Through is set just for the step onto land, then restored.
        Through = true;
        Move(Direction);
        Through = RouteThrough;
        VehicleKind = vkOnFoot;
        PlayReturnMusic();
        return true;
    }
    TLcfgShip* airship = Vehicle(vkAirship);
    // The airship is boarded in place when it stands on the hero's tile on this map.
    if (airship && airship->MapID == MapID && airship->SameTileAs(*this)) {
        VehicleKind = vkAirship;
        InVehicle = true;
        Facing = dirLeft;
        airship->AscentCounter = kAirshipPhase;
        Flying = true;
        airship->Flying = true;
        // The walking speed is saved so it can be restored when leaving.
        WalkSpeed = MoveSpeed;
        MoveSpeed = airship->MoveSpeed;
        if (GameSystem) {
            GameSystem->VehicleReturnMusic.Assign(GameSystem->CurrentMusic);
            GameSystem->PlayMusic(GameSystem->GetMusic(msVehicle3));
        }
        return true;
    }
    // The hero's own tile must allow leaving it in this direction.
    const int exit = Direction == dirUp ? pbUp : Direction == dirRight ? pbRight : Direction == dirDown ? pbDown : pbLeft;
    if (!map_->TilePassable(X, Y, ID, exit)) return false;
    int kind = vkOnFoot;
    // A boat is checked before a ship on the same tile.
    for (int k : {vkBoat, vkShip}) {
        const TLcfgShip* v = Vehicle(k);
        if (v && v->MapID == MapID && v->X == tx && v->Y == ty) {
            kind = k;
            break;
        }
    }
    if (kind == vkOnFoot) return false;
    VehicleKind = kind;
    Through = true;
    Move(Direction);
    // Through is restored, and it also stays on while the hero is Hidden.
    Through = Hidden || RouteThrough;
    // Update finishes boarding once this step ends.
    Boarding = true;
    WalkSpeed = MoveSpeed;
    if (GameSystem) {
        GameSystem->VehicleReturnMusic.Assign(GameSystem->CurrentMusic);
        GameSystem->PlayMusic(GameSystem->GetMusic(kind == vkBoat ? msVehicle1 : msVehicle2));
    }
    return true;
}

bool TLcfgParty::AirshipStep()
{
    if (!Flying) return false;
    TLcfgShip* airship = Vehicle(vkAirship);
    if (!airship) return false;
    if (airship->AscentCounter > 0) {
        // Each phase lasts 256 / 8 = 32 frames. The airship returns true so DecideMove skips
        // input.
        airship->AscentCounter -= kAirshipRate;
        return true;
    }
    if (airship->DescentCounter <= 0) return false;
    airship->DescentCounter -= kAirshipRate;
    // At the end of descent the party lands if it can; otherwise the airship ascends again.
    if (airship->DescentCounter <= 0) {
        airship->DescentCounter = 0;
        if (CanLandHere()) {
            InVehicle = false;
            Facing = dirDown;
            VehicleKind = vkOnFoot;
            MoveSpeed = WalkSpeed;
            Flying = false;
            airship->Flying = false;
            airship->ResetDirection();
            PlayReturnMusic();
        } else {
            airship->AscentCounter = kAirshipPhase;
        }
    }
    return true;
}

bool TLcfgParty::CanLandHere() const
{
    if (!map_) return false;
    if (!TerrainRecord(TerrainID()).AirshipLand) return false;
    if (ActiveEventOn(X, Y, false)) return false;
    for (int k : {vkBoat, vkShip}) {
        const TLcfgShip* v = Vehicle(k);
        if (v && v->MapID == MapID && v->X == X && v->Y == Y) return false;
    }
    // Landing needs some passable direction on both the upper and the lower tile.
    constexpr int kDirections = tfDown | tfLeft | tfRight | tfUp;
    const TLcfChipSetItem& chips = map_->ChipSetRecord();
    return (chips.TileUpperFlags(map_->UpperTileAt(X, Y)) & kDirections) != 0 &&
           (chips.TileLowerFlags(map_->LowerTileAt(X, Y)) & kDirections) != 0;
}

void TLcfgParty::LeaveVehicleNow()
{
    if (!InVehicle) return;
    // Any descent under way is cancelled.
    if (TLcfgShip* airship = Vehicle(vkAirship)) airship->DescentCounter = 0;
    InVehicle = false;
    if (TLcfgShip* v = Vehicle(VehicleKind)) v->ResetDirection();
    VehicleKind = vkOnFoot;
    MoveSpeed = WalkSpeed;
    Flying = false;
    if (TLcfgShip* airship = Vehicle(vkAirship)) airship->Flying = false;
    PlayReturnMusic();
}

// ---- Encounters ----

void TLcfgParty::EncounterCheck()
{
    if (ControlWalkThrough() || Flying || !map_) return;
    // A steps value of 0 turns encounters off on this map.
    const int64_t steps = map_->EncounterSteps();
    if (steps == 0) return;
    const int32_t rate = TerrainRecord(TerrainID()).EncounterRate;
    EncounterCounter = ClampToInt32(int64_t{EncounterCounter} + rate);
    const int64_t c = EncounterCounter;
    double factor = 16.0;
    // The factor grows with the counter. With 25 steps and a counter of 1000, the counter is not
    // below 1000, so the factor is 1/4. From 180 × steps upward it is 16.
    if (c < 20 * steps) factor = 1.0 / 16;
    else if (c < 40 * steps) factor = 1.0 / 8;
    else if (c < 60 * steps) factor = 1.0 / 4;
    else if (c < 100 * steps) factor = 1.0 / 2;
    else if (c < 140 * steps) factor = 2.0;
    else if (c < 160 * steps) factor = 4.0;
    else if (c < 180 * steps) factor = 8.0;
    // With rate 100, 25 steps and factor 1/4, p = 0.01, and 655.36 is compared with
    // RandomInt(65536).
    const double p = rate * (1.0 / static_cast<double>(steps)) * factor / 100.0;
    if (p * 65536.0 > RandomInt(65536)) {
        EncounterCounter = 0;
        EncounterPending = true;
    }
}

void TLcfgParty::StartEncounter()
{
    EncounterPending = false;
    if (!MapTree) return;
    const int32_t terrainId = TerrainID();
    std::vector<int32_t> candidates;
    for (const TDADIVEZIVTItem& entry : *MapTree) {
        // Troops come from the map's own entry and from area entries under it that contain the
        // hero.
        const bool here = entry.ID == MapID ||
                          (entry.EntryKind == mkArea && entry.ParentID == MapID && entry.AreaContains(X, Y));
        if (!here) continue;
        for (const TLcfEncountItem& troop : entry.Encounters) {
            const TLcfMonGroupItem* record = LcfMonGroup ? LcfMonGroup->Find(troop.TroopID) : nullptr;
            // Only troops whose record allows the hero's terrain are kept.
            if (record && record->TerrainAllowed(terrainId)) candidates.push_back(troop.TroopID);
        }
    }
    if (candidates.empty()) return;
    TEncounterBattle battle;
    battle.TroopId = candidates[static_cast<size_t>(RandomInt(static_cast<int>(candidates.size())))];
    // A backdrop set through the map settings overrides the terrain's own backdrop.
    if (GameSystem && !GameSystem->BattleBackdrop.empty()) {
        battle.BackdropName = GameSystem->BattleBackdrop;
        battle.TerrainId = GameSystem->BattleBackdropTerrain;
    } else {
        battle.BackdropName = TerrainRecord(terrainId).BackdropName;
        battle.TerrainId = terrainId;
    }
    // The first-strike flag is set when RandomInt(32) returns 0.
    battle.FirstStrike = RandomInt(32) == 0;
    if (Hooks.StartBattle) Hooks.StartBattle(battle);
}

// ---- Dump ----

void TLcfgParty::WriteDump(TJsonWriter& j) const
{
    j.Key("hero").BeginObject();
    WriteDumpFields(j);
    j.Key("vehicle").Value(VehicleKind);
    j.Key("in_vehicle").Value(InVehicle);
    j.Key("flying").Value(Flying);
    j.Key("speed").Value(MoveSpeed);
    j.Key("pan_x").Value(PanX);
    j.Key("pan_y").Value(PanY);
    j.Key("encounter_pending").Value(EncounterPending);
    j.EndObject();
}

}  // namespace lumina
