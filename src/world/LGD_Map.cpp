// The map state: chunks, effective values, camera, substitutions, queries, character order, entering.
#include "world/LGD_Map.h"
#include "platform/IntMath.h"

#include "data/GR_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"
#include "world/LGD_Screen.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace lumina {

// The running game's map state; null until its owner sets it.
TLcfgMap* GameMap = nullptr;

namespace {

constexpr char kInvalidMapMessage[] = "Mappa invalida.";
// The view in the camera's unit of 1/256 tile, 20 by 15 tiles: on a fixed axis the camera goes at
// most size * 256 minus this.
constexpr int64_t kViewWidth = 20 * 256;
constexpr int64_t kViewHeight = 15 * 256;

// A wrapping axis takes the value modulo the map's size; a fixed one clamps to 0..max, where a map
// narrower than the view has a negative max that every value ≥ 0 takes.
int32_t CameraValue(int64_t v, int size, bool wraps, int64_t view)
{
    // Example for a fixed axis: width 30 gives span 7680 and max 2560, so 3000 becomes 2560 and
    // -10 becomes 0. Width 10 gives max -2560, which any value ≥ 0 takes.
    const int64_t span = int64_t{size} * 256;
    // The span test keeps a map of size 0 (no map loaded) from dividing by zero; such an axis is
    // clamped instead.
    if (wraps && span > 0) {
        v %= span;
        // The remainder keeps the sign of v, so a negative one is moved into 0..span-1: with span
        // 7680, -256 becomes 7424.
        if (v < 0) v += span;
        return ClampToInt32(v);
    }
    const int64_t max = span - view;
    int64_t result = v > max ? max : v;
    // Checked after the max clamp, so on a map narrower than the view a negative value still ends
    // at 0.
    if (v < 0) result = 0;
    return ClampToInt32(result);
}

// A substitution entry above 143 names no chip: the chip keeps its own index.
int Substituted(int base, int id, const std::array<uint8_t, TLcfgMap::kChips>& table)
{
    // Only IDs from base to base + 143 are looked up. Example: base 5000, id 5003, table[3] = 7
    // gives 5007; table[3] = 200 gives 5003.
    const int index = id - base;
    if (index < 0 || index >= TLcfgMap::kChips) return id;
    const int entry = table[static_cast<size_t>(index)];
    return base + (entry < TLcfgMap::kChips ? entry : index);
}

TLcfMap& Map()
{
    // Throws instead of returning null, so callers can use the reference directly.
    if (!CurrentMap) throw std::runtime_error(kInvalidMapMessage);
    return *CurrentMap;
}

}  // namespace

// Clear fills the substitution tables, so a new map state draws every chip as itself.
TLcfgMap::TLcfgMap() { Clear(); }

const TCatalogLayout& TLcfgMap::Layout() const
{
    using T = TLcfgMap;
    // Built once and shared. Each entry binds a field to a chunk number with the default Clear
    // also gives it; chunk 11 is read and written through LoadEvents and SaveEvents, not a field.
    static const TCatalogLayout layout{
        Chunk<&T::cameraX_>(1).SetInteger(0),
        Chunk<&T::cameraY_>(2).SetInteger(0),
        Chunk<&T::EncounterStepsOverride>(3).SetInteger(-1),
        Chunk<&T::ChipSetOverride>(5).SetInteger(0),
        CustomChunk<&T::LoadEvents, &T::SaveEvents>(11),
        Chunk<&T::LowerSubstitution>(21).SetBlock(),
        Chunk<&T::UpperSubstitution>(22).SetBlock(),
        Chunk<&T::PanoramaNameOverride>(32).SetString(true),
        Chunk<&T::PanoramaHLoopOverride>(33).SetBoolean(false),
        Chunk<&T::PanoramaVLoopOverride>(34).SetBoolean(false),
        Chunk<&T::PanoramaHAutoOverride>(35).SetBoolean(false),
        Chunk<&T::PanoramaHSpeedOverride>(36).SetInteger(0),
        Chunk<&T::PanoramaVAutoOverride>(37).SetBoolean(false),
        Chunk<&T::PanoramaVSpeedOverride>(38).SetInteger(0),
    };
    return layout;
}

void TLcfgMap::Clear()
{
    cameraX_ = 0;
    cameraY_ = 0;
    EncounterStepsOverride = -1;
    ChipSetOverride = 0;
    // Entry i holding i is the identity: the chip keeps its index until ReplaceTile changes the
    // entry.
    for (int i = 0; i < kChips; ++i) {
        LowerSubstitution[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        UpperSubstitution[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    PanoramaNameOverride.clear();
    PanoramaHLoopOverride = false;
    PanoramaVLoopOverride = false;
    PanoramaHAutoOverride = false;
    PanoramaHSpeedOverride = 0;
    PanoramaVAutoOverride = false;
    PanoramaVSpeedOverride = 0;
}

void TLcfgMap::LoadFromStream(TStream& stream)
{
    // Bytes from an earlier load are dropped, so a stream without the event chunk is not saved
    // with a stale list.
    eventBytes_.clear();
    TCatalogBaseItem::LoadFromStream(stream);
    // Panorama and tile set need a loaded map; without one the loaded values stay in the fields
    // only.
    if (CurrentMap) {
        ConfigurePanorama();
        // The saved tile set stays in use after a load.
        if (ChipSetOverride != 0) ChangeChipSet(ChipSetOverride);
    }
}

void TLcfgMap::LoadEvents(TStream& stream, int32_t length)
{
    // With a list wired, the chunk is read into the events; otherwise its bytes are kept as they
    // are for SaveEvents.
    if (events_) {
        events_->LoadFromStream(stream);
        return;
    }
    // A negative length reads nothing.
    eventBytes_.resize(static_cast<size_t>(std::max(length, 0)));
    stream.ReadBuffer(eventBytes_.data(), eventBytes_.size());
}

bool TLcfgMap::SaveEvents(TStream& body) const
{
    if (events_) {
        events_->SaveToStream(body);
        return true;
    }
    // False when there is neither a list nor kept bytes.
    if (eventBytes_.empty()) return false;
    body.WriteBuffer(eventBytes_);
    return true;
}

// ---- Effective values ----

int32_t TLcfgMap::HeroMapID() const { return hero_ ? hero_->Character().MapID : 0; }

// An override of 0 means none: the map file's tile set counts.
int32_t TLcfgMap::EffectiveChipSetID() const { return ChipSetOverride != 0 ? ChipSetOverride : Map().ChipSetID; }

int32_t TLcfgMap::EncounterSteps() const
{
    // -1 means no override; the hero's map entry in the map tree then gives the steps.
    if (EncounterStepsOverride != -1) return EncounterStepsOverride;
    if (!MapTree) throw std::runtime_error(kInvalidMapMessage);
    return static_cast<const TDADIVEZIVTItem&>(MapTree->ByID(HeroMapID())).EncounterSteps;
}

TPanoramaSettings TLcfgMap::Panorama() const
{
    // A non-empty name override replaces every panorama setting, and the panorama counts as
    // enabled; the map's own values count only while the name is empty.
    if (!PanoramaNameOverride.empty())
        return {PanoramaNameOverride,  true,
                PanoramaHLoopOverride, PanoramaVLoopOverride,
                PanoramaHAutoOverride, PanoramaHSpeedOverride,
                PanoramaVAutoOverride, PanoramaVSpeedOverride};
    const TLcfMap& map = Map();
    return {map.PanoramaName,  map.PanoramaEnabled, map.PanoramaHLoop, map.PanoramaVLoop,
            map.PanoramaHAuto, map.PanoramaHSpeed,  map.PanoramaVAuto, map.PanoramaVSpeed};
}

int TLcfgMap::Width() const { return CurrentMap ? CurrentMap->Width : 0; }
int TLcfgMap::Height() const { return CurrentMap ? CurrentMap->Height : 0; }
bool TLcfgMap::WrapsH() const { return CurrentMap && (CurrentMap->ScrollType & stHorizontal); }
bool TLcfgMap::WrapsV() const { return CurrentMap && (CurrentMap->ScrollType & stVertical); }

// ---- Entering ----

void TLcfgMap::EnterMap(bool clear)
{
    // Another map's characters: the tile index of this frame no longer holds.
    indexing_ = false;
    // With clear false, overrides and substitutions survive entering.
    if (clear) Clear();
    const int32_t mapId = HeroMapID();
    // A hero map of 0 (also what an unwired hero gives) is an error before any file is read.
    if (mapId == 0) throw std::runtime_error(kInvalidMapMessage);
    LoadMapFile(mapId);
    TLcfMap& map = Map();
    TLcfgCharacter& hero = hero_->Character();
    // Generation runs before the camera is set and uses the hero's tile.
    if (map.GeneratorEnabled && GenerateLayers) GenerateLayers(map, hero.X, hero.Y);
    map.CharSetGraphic.Transparent = 1;
    map.ChipSetGraphic.SetTransparentDraw(true);
    hero_->TakeLeaderGraphic();
    hero_->ResetPan();
    // ResetPan runs first, so the camera starts at the hero's tile minus the default pan offsets.
    SetCameraX(int64_t{hero.X} * 256 - hero_->PanOffsetX());
    SetCameraY(int64_t{hero.Y} * 256 - hero_->PanOffsetY());
    ConfigurePanorama();
    if (view_) view_->LoadPanoramaPicture();
    PlacePanorama();
    if (!LcfChipSet) throw std::runtime_error(kInvalidObject);
    chipSetRecord_ = &static_cast<const TLcfChipSetItem&>(LcfChipSet->ByID(EffectiveChipSetID()));
    if (events_) {
        // The old events leave the list before the new map's events are added in map order; the
        // view is then told to drop pointers to the old ones.
        events_->Clear();
        for (int i = 0; i < map.MapEvents.Count(); ++i) events_->Add(map.MapEvents.Items(i)->ID);
        if (view_) view_->EventsRebuilt();
    }
}

void TLcfgMap::PlacePanorama()
{
    if (view_) view_->PlacePanorama(cameraX_, cameraY_);
}

void TLcfgMap::ClearUpdatedFlags()
{
    for (int i = 0, n = CharacterCount(); i < n; ++i)
        if (TLcfgCharacter* c = CharacterAt(i)) c->Updated = false;
}

void TLcfgMap::UpdateCharacters()
{
    // The occupied tiles are marked first, so that a step's collision test scans the characters only
    // where some may stand.
    const size_t tiles = static_cast<size_t>(std::max(Width(), 0)) * static_cast<size_t>(std::max(Height(), 0));
    // The index is rebuilt only when the map size changes; otherwise only the tiles marked last
    // frame are reset, e.g. 20 tiles on a 500 × 500 map.
    if (occupied_.size() != tiles) {
        occupied_.assign(tiles, 0);
        marked_.clear();
    }
    for (int i : marked_) occupied_[static_cast<size_t>(i)] = 0;
    marked_.clear();
    for (int i = 0, n = CharacterCount(); i < n; ++i)
        if (const TLcfgCharacter* c = CharacterAt(i)) MarkTile(*c);
    // Bit 1 now matches every character's current layer and sheet, until RefreshEvents clears
    // spritesMarked_.
    indexing_ = true;
    spritesMarked_ = true;
    // The destructor clears indexing_ even when an update throws, so no query outside the update
    // uses the index.
    struct TEnd {
        bool& Flag;
        ~TEnd() { Flag = false; }
    } end{indexing_};
    // The count is read every round: an update may move a vehicle onto or off the hero's map.
    for (int i = 0; i < CharacterCount(); ++i)
        if (TLcfgCharacter* c = CharacterAt(i)) c->Update();
}

int TLcfgMap::TileIndex(int x, int y) const
{
    const int w = Width();
    const int h = Height();
    // -1 for off-map tiles, and for any tile while occupied_ is not yet sized for the current map.
    if (x < 0 || y < 0 || x >= w || y >= h) return -1;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    return index < occupied_.size() ? static_cast<int>(index) : -1;
}

void TLcfgMap::MarkTile(const TLcfgCharacter& character)
{
    const int i = TileIndex(character.X, character.Y);
    if (i < 0) return;
    uint8_t& mark = occupied_[static_cast<size_t>(i)];
    // A tile enters marked_ only on its first mark, so each tile is reset once.
    if (mark == 0) marked_.push_back(i);
    mark |= 1;
    // Bit 1 marks the characters TileEventAt looks for: layer 0 with no sheet name.
    if (character.Layer == 0 && character.CharSetName.empty()) mark |= 2;
}

bool TLcfgMap::MayHaveCharacterAt(int x, int y) const
{
    // Outside the update nothing is indexed, so every tile may hold a character.
    if (!indexing_) return true;
    const int i = TileIndex(x, y);
    // A tile outside the index cannot be ruled out.
    return i < 0 || occupied_[static_cast<size_t>(i)] != 0;
}

void TLcfgMap::CharacterMoved(const TLcfgCharacter& character)
{
    // The new tile is marked; the old one stays marked, so the index may over-report but never
    // misses a character.
    if (indexing_) MarkTile(character);
}

void TLcfgMap::ConfigurePanorama()
{
    if (view_) view_->ConfigurePanorama(Panorama(), WrapsH(), WrapsV(), Width(), Height());
}

// ---- Camera ----

void TLcfgMap::SetCameraX(int64_t value) { cameraX_ = CameraValue(value, Width(), WrapsH(), kViewWidth); }
void TLcfgMap::SetCameraY(int64_t value) { cameraY_ = CameraValue(value, Height(), WrapsV(), kViewHeight); }

bool TLcfgMap::Scroll(int64_t dx, int64_t dy)
{
    const int32_t oldX = cameraX_;
    const int32_t oldY = cameraY_;
    if (dx != 0) SetCameraX(int64_t{cameraX_} + dx);
    if (dy != 0) SetCameraY(int64_t{cameraY_} + dy);
    if (cameraX_ == oldX && cameraY_ == oldY) return false;
    if (view_) view_->Scrolled(ClampToInt32(dx), ClampToInt32(dy));
    return true;
}

bool TLcfgMap::ScrollRight(int amount) { return Scroll(amount, 0); }
bool TLcfgMap::ScrollLeft(int amount) { return Scroll(-int64_t{amount}, 0); }
bool TLcfgMap::ScrollDown(int amount) { return Scroll(0, amount); }
bool TLcfgMap::ScrollUp(int amount) { return Scroll(0, -int64_t{amount}); }

// ---- Tiles ----

int TLcfgMap::LowerTileAt(int x, int y) const
{
    if (!CurrentMap) return -1;
    const int id = CurrentMap->LowerLayer.GetTile(x, y);
    return id >= 5000 ? Substituted(5000, id, LowerSubstitution) : id;
}

int TLcfgMap::UpperTileAt(int x, int y) const
{
    if (!CurrentMap) return -1;
    const int id = CurrentMap->UpperLayer.GetTile(x, y);
    return id >= 10000 ? Substituted(10000, id, UpperSubstitution) : id;
}

int TLcfgMap::TileEventAt(int x, int y, int excludedId) const
{
    if (!events_) return 0;
    int found = 0;
    if (indexing_) {
        const int i = TileIndex(x, y);
        // Bit 1 is trusted only while no page was refreshed this frame; afterwards any marked tile
        // is scanned.
        const uint8_t need = spritesMarked_ ? 2 : 1;
        if (i >= 0 && !(occupied_[static_cast<size_t>(i)] & need)) return 0;
    }
    // Every event is checked, and a later one in list order overrides an earlier match.
    for (int i = 0, n = events_->Count(); i < n; ++i) {
        const TLcfgCharacter& e = events_->At(i);
        // An erased event is no obstacle.
        if (e.Active && !e.Through && e.X == x && e.Y == y && e.Layer == 0 && e.CharSetName.empty() &&
            e.ID != excludedId)
            found = e.TileSpriteId();
    }
    return found;
}

int TLcfgMap::EventAt(int x, int y) const
{
    if (!events_) return 0;
    // Walks backwards, so the last event in list order wins.
    for (int i = events_->Count() - 1; i >= 0; --i) {
        const TLcfgCharacter& e = events_->At(i);
        if (e.X == x && e.Y == y) return e.ID;
    }
    return 0;
}

bool TLcfgMap::TilePassable(int x, int y, int characterId, int bit)
{
    return TileRulePassable(ChipSetRecord(), LowerTileAt(x, y), UpperTileAt(x, y), TileEventAt(x, y, characterId),
                            bit);
}

int TLcfgMap::TerrainAt(int x, int y) const
{
    if (!IsInside(x, y)) return 0;
    return ChipSetRecord().TileTerrain(LowerTileAt(x, y));
}

// Before a tile set is chosen, an empty record answers the queries.
const TLcfChipSetItem& TLcfgMap::ChipSetRecord() const { return chipSetRecord_ ? *chipSetRecord_ : noChipSet_; }

void TLcfgMap::ChangeChipSet(int32_t id)
{
    ChipSetOverride = id;
    if (!LcfChipSet) throw std::runtime_error(kInvalidObject);
    chipSetRecord_ = &static_cast<const TLcfChipSetItem&>(LcfChipSet->ByID(EffectiveChipSetID()));
    // The graphic follows only while a map is loaded; the override is kept either way.
    if (CurrentMap) CurrentMap->ChipSetGraphic.SetChipSet(*chipSetRecord_);
}

void TLcfgMap::ReplaceTile(int layer, int oldIndex, int newIndex)
{
    // Indexes outside 0..143 and layers other than 0 and 1 change nothing.
    if (oldIndex < 0 || oldIndex >= kChips || newIndex < 0 || newIndex >= kChips) return;
    std::array<uint8_t, kChips>* table = layer == 0 ? &LowerSubstitution : layer == 1 ? &UpperSubstitution : nullptr;
    if (!table) return;
    // Every entry currently pointing at oldIndex moves: after chip 3 was sent to 7, ReplaceTile(0,
    // 7, 9) sends both 3 and 7 to 9.
    for (uint8_t& entry : *table)
        if (entry == oldIndex) entry = static_cast<uint8_t>(newIndex);
}

void TLcfgMap::SetPanoramaOverride(const std::string& name)
{
    // The old name is copied first; the picture is reloaded only when the name changed, the
    // settings every time.
    const std::string old = PanoramaNameOverride;
    PanoramaNameOverride = name;
    ConfigurePanorama();
    if (name != old && view_) view_->LoadPanoramaPicture();
}

// ---- Characters ----

int TLcfgMap::CharacterCount() const
{
    // The order is the events, then the hero, then the vehicles standing on the hero's map.
    int count = events_ ? events_->Count() : 0;
    if (!hero_) return count;
    ++count;
    const int32_t heroMap = HeroMapID();
    for (TLcfgCharacter* v : vehicles_)
        if (v && v->MapID == heroMap) ++count;
    return count;
}

TLcfgCharacter* TLcfgMap::CharacterAt(int index)
{
    if (index < 0) return nullptr;
    const int events = events_ ? events_->Count() : 0;
    if (index < events) return &events_->At(index);
    if (!hero_) return nullptr;
    index -= events;
    TLcfgCharacter& hero = hero_->Character();
    if (index == 0) return &hero;
    // Vehicles on other maps are skipped without using up an index: with vehicles on maps 5, 2, 2
    // and the hero on map 2, index events + 1 is the second vehicle.
    for (TLcfgCharacter* v : vehicles_)
        if (v && v->MapID == hero.MapID && --index == 0) return v;
    return nullptr;
}

TPoint TLcfgMap::ShakeOffset() const { return screen_ ? screen_->Shake() : TPoint{}; }
TScreenTone TLcfgMap::ScreenTone() const { return screen_ ? screen_->Tone() : TScreenTone{}; }

TLcfChipSetGraphic* TLcfgMap::TileSetGraphic() { return CurrentMap ? &CurrentMap->ChipSetGraphic : nullptr; }
TLcfCharSetGraphic* TLcfgMap::CharSetGraphic() { return CurrentMap ? &CurrentMap->CharSetGraphic : nullptr; }

// Tile (0, 0) while no hero is wired.
TPoint TLcfgMap::HeroTile() const
{
    if (!hero_) return {};
    TLcfgCharacter& h = hero_->Character();
    return {h.X, h.Y};
}

}  // namespace lumina
