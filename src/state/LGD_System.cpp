// The game-system state: its chunks, switches and variables, the override slots, music and sounds.
#include "state/LGD_System.h"

#include "audio/Harmony.h"
#include "graphics/DuvizaAssets.h"
#include "graphics/DuvizaDraw.h"
#include "graphics/DuvizaResources.h"
#include "platform/TextCodec.h"

#include <limits>

namespace lumina {

TLcfgSystem* GameSystem = nullptr;

std::string MusicFilePath(const std::string& name) { return FindAssetFile(name, "Music", MusicExtensions); }
std::string SoundFilePath(const std::string& name) { return FindAssetFile(name, "Sound", SoundExtensions); }

const TCatalogLayout& TLcfgSystem::Layout() const
{
    using T = TLcfgSystem;
    // Built once, on the first call, and shared by every instance. Switches and variables each
    // take two chunks, a count (31, 33) and the block (32, 34). The music chunks do not follow
    // slot order: 71–74 fill the title to inn overrides, 75–78 are other music fields, and 79–82
    // go on with the vehicles and game over. This is why each chunk names its array element
    // explicitly.
    static const TCatalogLayout layout{
        Chunk<&T::Scene>(1).SetBlock(),
        Chunk<&T::FrameCount>(11).SetInteger(0),
        Chunk<&T::SystemOverrideName>(21).SetString(true),
        Chunk<&T::WallpaperOverride>(22).SetInteger(0),
        Chunk<&T::FontOverride>(23).SetInteger(0),
        Chunk<&T::Switches>(31).SetCount(0),
        Chunk<&T::Switches>(32).SetBlock(),
        Chunk<&T::Variables>(33).SetCount(0),
        Chunk<&T::Variables>(34).SetBlock(),
        Chunk<&T::MessageTransparent>(41).SetInteger(0),
        Chunk<&T::MessagePosition>(42).SetInteger(2),
        Chunk<&T::MessageAutoPosition>(43).SetBoolean(true),
        Chunk<&T::MessageEventsMove>(44).SetBoolean(false),
        Chunk<&T::FaceName>(51).SetString(true),
        Chunk<&T::FaceIndex>(52).SetInteger(0),
        Chunk<&T::FaceRight>(53).SetInteger(0),
        Chunk<&T::FaceFlipped>(54).SetBoolean(false),
        Chunk<&T::FaceInMessage>(55).SetBoolean(false),
        Chunk<&T::MusicStopped>(61).SetBoolean(false),
        Chunk<&T::MusicOverrides>(71).Element(msTitle).SetBlock(),
        Chunk<&T::MusicOverrides>(72).Element(msBattle).SetBlock(),
        Chunk<&T::MusicOverrides>(73).Element(msVictory).SetBlock(),
        Chunk<&T::MusicOverrides>(74).Element(msInn).SetBlock(),
        Chunk<&T::CurrentMusic>(75).SetBlock(),
        Chunk<&T::VehicleReturnMusic>(76).SetBlock(),
        Chunk<&T::BattleReturnMusic>(77).SetBlock(),
        Chunk<&T::MemorizedMusic>(78).SetBlock(),
        Chunk<&T::MusicOverrides>(79).Element(msVehicle1).SetBlock(),
        Chunk<&T::MusicOverrides>(80).Element(msVehicle2).SetBlock(),
        Chunk<&T::MusicOverrides>(81).Element(msVehicle3).SetBlock(),
        Chunk<&T::MusicOverrides>(82).Element(msGameOver).SetBlock(),
        Chunk<&T::SoundOverrides>(91).Element(ssCursor).SetBlock(),
        Chunk<&T::SoundOverrides>(92).Element(ssDecision).SetBlock(),
        Chunk<&T::SoundOverrides>(93).Element(ssCancel).SetBlock(),
        Chunk<&T::SoundOverrides>(94).Element(ssBuzzer).SetBlock(),
        Chunk<&T::SoundOverrides>(95).Element(ssBattleStart).SetBlock(),
        Chunk<&T::SoundOverrides>(96).Element(ssEscape).SetBlock(),
        Chunk<&T::SoundOverrides>(97).Element(ssEnemyAttack).SetBlock(),
        Chunk<&T::SoundOverrides>(98).Element(ssEnemyDamage).SetBlock(),
        Chunk<&T::SoundOverrides>(99).Element(ssActorDamage).SetBlock(),
        Chunk<&T::SoundOverrides>(100).Element(ssEvasion).SetBlock(),
        Chunk<&T::SoundOverrides>(101).Element(ssEnemyDeath).SetBlock(),
        Chunk<&T::SoundOverrides>(102).Element(ssItem).SetBlock(),
        Chunk<&T::TransitionOverrides>(111).Element(tsTeleportErase).SetBlock(),
        Chunk<&T::TransitionOverrides>(112).Element(tsTeleportShow).SetBlock(),
        Chunk<&T::TransitionOverrides>(113).Element(tsBattleStartErase).SetBlock(),
        Chunk<&T::TransitionOverrides>(114).Element(tsBattleStartShow).SetBlock(),
        Chunk<&T::TransitionOverrides>(115).Element(tsBattleEndErase).SetBlock(),
        Chunk<&T::TransitionOverrides>(116).Element(tsBattleEndShow).SetBlock(),
        Chunk<&T::TeleportAllowed>(121).SetBoolean(true),
        Chunk<&T::EscapeAllowed>(122).SetBoolean(true),
        Chunk<&T::SaveAllowed>(123).SetBoolean(true),
        Chunk<&T::MenuAllowed>(124).SetBoolean(true),
        Chunk<&T::BattleBackdrop>(125).SetString(true),
        Chunk<&T::GameSaveCount>(131).SetInteger(0),
        Chunk<&T::LastSaveSlot>(132).SetInteger(1),
        Chunk<&T::BattleWait>(140).SetBoolean(false),
    };
    return layout;
}

// The base Clear resets the layout's chunks. Each override's FileName is then emptied on its own,
// because GetMusic and GetSound treat an empty name as "use the database". Filling with
// kDatabaseTransition makes every transition read from the database. BattleBackdropTerrain is not
// in the layout, so it is reset here by hand.
void TLcfgSystem::Clear()
{
    TCatalogBaseItem::Clear();
    for (auto& m : MusicOverrides) {
        m.Clear();
        m.FileName.clear();
    }
    for (auto& s : SoundOverrides) {
        s.Clear();
        s.FileName.clear();
    }
    TransitionOverrides.fill(kDatabaseTransition);
    BattleBackdropTerrain = 0;
}

// The system graphic must exist before any Prepare call. Clear here only resets fields: no graphic
// is loaded and no sound is held until NewGameState or RestoreGraphics runs.
TLcfgSystem::TLcfgSystem() : SystemGraphic(std::make_unique<TLcfSystemGraphic>(nullptr, &MainModule()))
{
    FaceSheet.Transparent = true;
    Clear();
}

// Clear must come first, because the three later steps read the fields it resets: the system
// override name, the sound overrides and the face.
void TLcfgSystem::NewGameState()
{
    Clear();
    PrepareSystemGraphic();
    HoldInterfaceSounds();
    RefreshFace();
}

// Unlike NewGameState, this keeps the chunks as read from the save and does not call
// HoldInterfaceSounds.
void TLcfgSystem::RestoreGraphics()
{
    PrepareSystemGraphic();
    RefreshFace();
}

// ---- Switches and variables ----

bool TLcfgSystem::GetSwitch(int n) const
{
    // A read past the stored switches is false and does not grow the vector. For example, with 10
    // switches stored, GetSwitch(500) is false.
    return n >= 1 && n <= SwitchCount() && Switches[static_cast<size_t>(n - 1)] != 0;
}

void TLcfgSystem::SetSwitch(int n, bool on)
{
    // Grows on demand: with 10 stored, SetSwitch(500, true) resizes to 500, so 11–499 become off.
    // Numbers below 1 or above kMaxSwitches are dropped.
    if (n < 1 || n > kMaxSwitches) return;
    if (n > SwitchCount()) Switches.resize(static_cast<size_t>(n), 0);
    Switches[static_cast<size_t>(n - 1)] = on ? 1 : 0;
}

int32_t TLcfgSystem::GetVariable(int n) const
{
    // Unset or out-of-range variables read as 0, without growing the vector.
    return n >= 1 && n <= VariableCount() ? Variables[static_cast<size_t>(n - 1)] : 0;
}

void TLcfgSystem::SetVariable(int n, int32_t value)
{
    if (n < 1 || n > kMaxVariables) return;
    // Growth works as for switches; the new entries between the old end and n are 0.
    if (n > VariableCount()) Variables.resize(static_cast<size_t>(n), 0);
    Variables[static_cast<size_t>(n - 1)] = value;
}

// ---- Override slots ----

namespace {

const TLcfSystem& DatabaseSystem()
{
    // LcfSystem is a global pointer; while it is null, every Database* lookup reads from this
    // default-constructed record.
    static const TLcfSystem defaults;  // while no database is loaded (tools and tests)
    return LcfSystem ? *LcfSystem : defaults;
}

}  // namespace

const TLcfMusic& TLcfgSystem::DatabaseMusic(TMusicSlot slot) const
{
    const TLcfSystem& db = DatabaseSystem();
    // Every enum value has a case, so the final return is reached only for an int cast outside the
    // enum.
    switch (slot) {
    case msTitle: return db.TitleMusic;
    case msBattle: return db.BattleMusic;
    case msVictory: return db.VictoryMusic;
    case msInn: return db.InnMusic;
    case msVehicle1: return db.Vehicle1Music;
    case msVehicle2: return db.Vehicle2Music;
    case msVehicle3: return db.Vehicle3Music;
    case msGameOver: return db.GameOverMusic;
    }
    return db.TitleMusic;
}

const TLcfSound& TLcfgSystem::DatabaseSound(TSoundSlot slot) const
{
    const TLcfSystem& db = DatabaseSystem();
    // The array is in TSoundSlot order and is indexed without a check, so slot must be 0..11.
    const TLcfSound* sounds[kSoundSlots] = {
        &db.CursorSound,      &db.DecisionSound,    &db.CancelSound,    &db.BuzzerSound,
        &db.BattleStartSound, &db.EscapeSound,      &db.EnemyAttackSound, &db.EnemyDamageSound,
        &db.ActorDamageSound, &db.EvasionSound,     &db.EnemyDeathSound,  &db.ItemSound,
    };
    return *sounds[slot];
}

uint8_t TLcfgSystem::DatabaseTransition(TTransitionSlot slot) const
{
    const TLcfSystem& db = DatabaseSystem();
    // The values are copied on each call, in TTransitionSlot order; slot must be 0..5, since there
    // is no check.
    const uint8_t values[kTransitionSlots] = {
        db.TeleportEraseTransition,    db.TeleportShowTransition, db.BattleStartEraseTransition,
        db.BattleStartShowTransition,  db.BattleEndEraseTransition, db.BattleEndShowTransition,
    };
    return values[slot];
}

const TLcfMusic& TLcfgSystem::GetMusic(TMusicSlot slot) const
{
    const TLcfMusic& o = MusicOverrides[static_cast<size_t>(slot)];
    // An override counts only when its file name is set; its other fields are ignored while the
    // name is empty.
    return o.FileName.empty() ? DatabaseMusic(slot) : o;
}

void TLcfgSystem::SetMusic(TMusicSlot slot, const TLcfMusic& music)
{
    TLcfMusic& o = MusicOverrides[static_cast<size_t>(slot)];
    // A music equal to the database's is stored as an empty override, not as a copy, so GetMusic
    // falls back to the database and the dump shows null.
    if (music.SameAs(DatabaseMusic(slot))) {
        o.Clear();
        o.FileName.clear();
    } else {
        o.Assign(music);
    }
}

const TLcfSound& TLcfgSystem::GetSound(TSoundSlot slot) const
{
    const TLcfSound& o = SoundOverrides[static_cast<size_t>(slot)];
    return o.FileName.empty() ? DatabaseSound(slot) : o;
}

void TLcfgSystem::SetSound(TSoundSlot slot, const TLcfSound& sound)
{
    TLcfSound& o = SoundOverrides[static_cast<size_t>(slot)];
    if (sound.SameAs(DatabaseSound(slot))) {
        o.Clear();
        o.FileName.clear();
    } else {
        o.Assign(sound);
    }
    // Only slots below kInterfaceSounds (cursor, decision, cancel, buzzer) are kept loaded ahead,
    // so only they need holding again.
    if (slot < kInterfaceSounds) HoldInterfaceSounds();
}

uint8_t TLcfgSystem::GetTransition(TTransitionSlot slot) const
{
    const uint8_t o = TransitionOverrides[static_cast<size_t>(slot)];
    return o == kDatabaseTransition ? DatabaseTransition(slot) : o;
}

void TLcfgSystem::SetTransition(TTransitionSlot slot, uint8_t value)
{
    // Storing 255 for the database's value lets GetTransition follow the database and lets the
    // dump write null.
    TransitionOverrides[static_cast<size_t>(slot)] = value == DatabaseTransition(slot) ? kDatabaseTransition : value;
}

// The interface sounds start without delay when their files are loaded ahead; a file no longer in
// use is let go.
void TLcfgSystem::HoldInterfaceSounds()
{
    // A wave player that went took what it held with it: nothing to release, everything to load.
    const uint64_t player = HarmonyWaveSerial();
    // heldIn_ starts at 0, so the first call takes this branch and clears the held list.
    if (player != heldIn_) {
        heldSounds_.fill({});
        heldIn_ = player;
    }
    // Only a slot whose resolved path changed is released and held again, so repeated calls are
    // cheap. For example, after SetSound(ssCursor, X), only the cursor's old file is released and
    // X's path is held. An empty name or kNoAudioFile resolves to an empty path and holds nothing.
    for (int slot = 0; slot < kInterfaceSounds; ++slot) {
        const std::string& name = GetSound(static_cast<TSoundSlot>(slot)).FileName;
        const std::string path = name.empty() || name == kNoAudioFile ? std::string() : SoundFilePath(name);
        std::string& held = heldSounds_[static_cast<size_t>(slot)];
        if (path == held) continue;
        if (!held.empty()) HarmonyReleaseSound(held);
        held = path;
        if (!held.empty()) HarmonyHoldSound(held);
    }
}

void TLcfgSystem::HoldInterfaceSoundsAgain()
{
    // Files are released only through the player that holds them; under a new player the old holds
    // are already gone. The list is cleared before HoldInterfaceSounds, because otherwise it would
    // skip every slot whose path did not change.
    if (HarmonyWaveSerial() == heldIn_)
        for (const std::string& held : heldSounds_)
            if (!held.empty()) HarmonyReleaseSound(held);
    heldSounds_.fill({});
    HoldInterfaceSounds();
}

// ---- System graphic and face ----

void TLcfgSystem::SetSystemGraphic(const std::string& name, int32_t wallpaper, int32_t font)
{
    const TLcfSystem& db = DatabaseSystem();
    // All three values must match the database to clear the override. The empty name is the
    // marker, so PrepareSystemGraphic ignores wallpaper and font whenever the name is empty.
    if (name == db.SystemName && wallpaper == db.WallpaperTiled && font == db.FontIndex) {
        SystemOverrideName.clear();
        WallpaperOverride = 0;
        FontOverride = 0;
    } else {
        SystemOverrideName = name;
        WallpaperOverride = wallpaper;
        FontOverride = font;
    }
    PrepareSystemGraphic();
}

void TLcfgSystem::PrepareSystemGraphic()
{
    const TLcfSystem& db = DatabaseSystem();
    const bool overridden = !SystemOverrideName.empty();
    // The second system graphic and the frame always come from the database; the frame name is
    // passed empty when the database does not show a frame.
    SystemGraphic->LoadGraphics(overridden ? SystemOverrideName : db.SystemName, db.System2Name,
                                db.ShowFrame ? std::string_view(db.FrameName) : std::string_view());
    SystemGraphic->TiledBackground = (overridden ? WallpaperOverride : db.WallpaperTiled) != 0;
    SystemGraphic->SetFont((overridden ? FontOverride : db.FontIndex) != 0);
}

void LoadFaceCell(TDuvizaSheet& sheet, const std::string& faceName, int32_t faceIndex)
{
    if (faceName.empty()) {
        sheet.Clear();
        return;
    }
    // Face sets hold four faces a row; an index outside the picture leaves the sheet blank.
    const int64_t x = int64_t{faceIndex % 4} * TLcfgSystem::kFaceSize, y = int64_t{faceIndex / 4} * TLcfgSystem::kFaceSize;
    if (x < 0 || y < 0 || y > std::numeric_limits<int>::max()) {
        sheet.Clear();
        return;
    }
    sheet.LoadFromFile(FindAssetFile(faceName, "FaceSet", ImageExtensions), static_cast<int>(x), static_cast<int>(y),
                       false);
}

void TLcfgSystem::RefreshFace()
{
    LoadFaceCell(FaceSheet, FaceName, FaceIndex);
    // The sheet is flipped only when a face was loaded; a blank sheet is left as it is.
    if (!FaceName.empty() && FaceFlipped) FaceSheet.FlipHorizontal();
}

// ---- Music and sounds ----

void TLcfgSystem::PlayMusic(const TLcfMusic& music, bool force)
{
    // The file is restarted when forced, after a stop or fade-out, or when the file name differs.
    // The same file already playing only gets its volume, tempo and balance applied, with no
    // restart and no fade-in.
    if (force || MusicStopped || music.FileName != CurrentMusic.FileName) {
        if (music.FileName == kNoAudioFile) {
            HarmonyStopMusic();
        } else {
            HarmonyPlayMusic(MusicFilePath(music.FileName));
            HarmonyFadeInMusic(music.FadeInTime);
        }
    }
    HarmonySetMusicVolume(music.Volume);
    HarmonySetMusicTempo(music.Tempo);
    HarmonySetMusicBalance(music.Balance);
    // This guard skips assigning CurrentMusic to itself when the current music is replayed.
    // MusicStopped is cleared even when the no-audio name stopped the player.
    if (&music != &CurrentMusic) CurrentMusic.Assign(music);
    MusicStopped = false;
    // Starting a file may take long: the frame schedule starts afresh.
    if (DuvizaDraw) DuvizaDraw->ResetTiming();
}

void TLcfgSystem::FadeOutMusic(int milliseconds)
{
    // A fade is skipped once MusicStopped is set; StopMusic, by contrast, always calls the player.
    if (MusicStopped) return;
    HarmonyFadeOutMusic(milliseconds);
    MusicStopped = true;
}

void TLcfgSystem::StopMusic()
{
    HarmonyStopMusic();
    MusicStopped = true;
}

void TLcfgSystem::PlaySound(const TLcfSound& sound)
{
    // An empty name or the no-audio name plays nothing and raises no error.
    if (sound.FileName == kNoAudioFile || sound.FileName.empty()) return;
    HarmonyPlaySound(SoundFilePath(sound.FileName), sound.Volume, sound.Tempo, sound.Balance);
}

void TLcfgSystem::WriteDump(TJsonWriter& j) const
{
    j.Key("switches").BeginArray();
    // Only the stored entries are written: array index 0 is switch 1, and its length is
    // SwitchCount.
    for (int n = 1; n <= SwitchCount(); ++n) j.Value(GetSwitch(n));
    j.EndArray();
    j.Key("variables").BeginArray();
    for (int n = 1; n <= VariableCount(); ++n) j.Value(int64_t{GetVariable(n)});
    j.EndArray();
}

namespace {

void WriteAudioFile(TJsonWriter& j, const TLcfAudioFile& file, int codePage)
{
    j.BeginObject();
    j.Key("name").Value(ToUtf8(file.FileName, codePage));
    // Only music records carry a fade-in time; sound records omit the key.
    if (const auto* music = dynamic_cast<const TLcfMusic*>(&file)) j.Key("fade_in").Value(int64_t{music->FadeInTime});
    j.Key("volume").Value(int64_t{file.Volume});
    j.Key("tempo").Value(int64_t{file.Tempo});
    j.Key("balance").Value(int64_t{file.Balance});
    j.EndObject();
}

// An override slot: null while empty.
void WriteOverride(TJsonWriter& j, const TLcfAudioFile& file, int codePage)
{
    // Empty means no override, the same rule GetMusic and GetSound use.
    if (file.FileName.empty())
        j.Null();
    else
        WriteAudioFile(j, file, codePage);
}

}  // namespace

void TLcfgSystem::WriteSettingsDump(TJsonWriter& j, int codePage) const
{
    j.Key("system").BeginObject();
    j.Key("teleport_allowed").Value(TeleportAllowed);
    j.Key("escape_allowed").Value(EscapeAllowed);
    j.Key("save_allowed").Value(SaveAllowed);
    j.Key("menu_allowed").Value(MenuAllowed);
    j.Key("music_overrides").BeginArray();
    for (const TLcfMusic& music : MusicOverrides) WriteOverride(j, music, codePage);
    j.EndArray();
    j.Key("sound_overrides").BeginArray();
    for (const TLcfSound& sound : SoundOverrides) WriteOverride(j, sound, codePage);
    j.EndArray();
    j.Key("transition_overrides").BeginArray();
    for (uint8_t transition : TransitionOverrides) {
        // 255 marks the database's transition and is written as null.
        if (transition == kDatabaseTransition)
            j.Null();
        else
            j.Value(int64_t{transition});
    }
    j.EndArray();
    j.Key("system_graphic");
    // This follows PrepareSystemGraphic: with an empty name the override is null, even if the
    // wallpaper or font fields are nonzero.
    if (SystemOverrideName.empty()) {
        j.Null();
    } else {
        j.BeginObject();
        j.Key("name").Value(ToUtf8(SystemOverrideName, codePage));
        j.Key("wallpaper").Value(int64_t{WallpaperOverride});
        j.Key("font").Value(int64_t{FontOverride});
        j.EndObject();
    }
    j.Key("current_music");
    WriteAudioFile(j, CurrentMusic, codePage);
    j.Key("memorized_music");
    WriteAudioFile(j, MemorizedMusic, codePage);
    j.Key("music_stopped").Value(MusicStopped);
    // These two values come from the player at the time of the dump, not from saved state, so
    // dumps of the same state can differ here.
    j.Key("music_playing").Value(HarmonyIsMusicPlaying());
    j.Key("music_position").Value(int64_t{HarmonyMusicPosition()});
    j.EndObject();
}

}  // namespace lumina
