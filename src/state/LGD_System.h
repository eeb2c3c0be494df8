// The game-system state: the scene the main loop runs, the frame counter, switches and variables, the
// message options and face, the music that plays, the system music, sound and transition overrides,
// the four permissions and the system graphic in use.
#pragma once

#include "data/Catalog.h"
#include "data/DataBaseObj.h"
#include "graphics/DuvizaSheet.h"
#include "graphics/GR_System.h"
#include "platform/Json.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumina {

// The system music an event may override, in the order of their chunks.
enum TMusicSlot : int { msTitle, msBattle, msVictory, msInn, msVehicle1, msVehicle2, msVehicle3, msGameOver };
inline constexpr int kMusicSlots = 8;

// The system sounds an event may override, in the order of the database's sound records.
enum TSoundSlot : int {
    ssCursor,
    ssDecision,
    ssCancel,
    ssBuzzer,
    ssBattleStart,
    ssEscape,
    ssEnemyAttack,
    ssEnemyDamage,
    ssActorDamage,
    ssEvasion,
    ssEnemyDeath,
    ssItem,
};
inline constexpr int kSoundSlots = 12;
// The first four are the interface sounds, kept loaded ahead of use.
inline constexpr int kInterfaceSounds = 4;

// The screen transitions an event may override, in the order of the database's transition fields.
enum TTransitionSlot : int {
    tsTeleportErase,
    tsTeleportShow,
    tsBattleStartErase,
    tsBattleStartShow,
    tsBattleEndErase,
    tsBattleEndShow,
};
inline constexpr int kTransitionSlots = 6;
inline constexpr uint8_t kDatabaseTransition = 255;

// The scene numbers of `TLcfgSystem::Scene`.
inline constexpr uint8_t kSceneField = 0;
inline constexpr uint8_t kSceneMenu = 1;
inline constexpr uint8_t kSceneBattle = 2;
inline constexpr uint8_t kSceneShop = 3;
inline constexpr uint8_t kSceneName = 4;
inline constexpr uint8_t kSceneSaveFile = 5;
inline constexpr uint8_t kSceneTitle = 6;
inline constexpr uint8_t kSceneGameOver = 7;
inline constexpr uint8_t kSceneDebug = 8;

class TLcfgSystem : public TCatalogBaseItem {
public:
    // Writes to switches or variables beyond these numbers are ignored, so that a script naming
    // switch 2,000,000,000 cannot claim gigabytes. Games use a few thousand.
    static constexpr int kMaxSwitches = 1'000'000;
    static constexpr int kMaxVariables = 1'000'000;

    // Creates the system graphic (its extra glyphs from the program's pictures) and the face sheet.
    TLcfgSystem();
    const TCatalogLayout& Layout() const override;
    // The initial state of every chunk (also the start of reading a save).
    void Clear() override;
    // A new game: Clear, then the system graphic is prepared, the interface sounds are loaded ahead and
    // the face is refreshed. A system graphic that cannot be loaded raises its error.
    // The dump's `switches` and `variables` (arrays, index 0 = number 1).
    void WriteDump(TJsonWriter& j) const;
    // The dump's `system`: the four permissions, the overrides (null where the database's setting applies),
    // the current and memorised music and whether the music plays; texts converted from `codePage`.
    void WriteSettingsDump(TJsonWriter& j, int codePage) const;
    void NewGameState();
    // After a save's chunks were read: the system graphic prepared again and the face refreshed.
    void RestoreGraphics();

    // 0 field, 1 menu, 2 battle, 3 shop, 4 name entry, 5 save/load, 6 title, 7 game over, 8 debug.
    uint8_t Scene = 0;
    // Advanced once per main-loop iteration; wraps like the 32-bit counter it is.
    int32_t FrameCount = 0;
    void AdvanceFrameCount() { FrameCount = static_cast<int32_t>(static_cast<uint32_t>(FrameCount) + 1u); }

    bool GetSwitch(int n) const;
    void SetSwitch(int n, bool on);
    int SwitchCount() const { return static_cast<int>(Switches.size()); }
    int32_t GetVariable(int n) const;
    void SetVariable(int n, int32_t value);
    int VariableCount() const { return static_cast<int>(Variables.size()); }

    // The override when its file name is set, else the database's record.
    const TLcfMusic& GetMusic(TMusicSlot slot) const;
    // A music equal to the database's clears the override; anything else is copied into it.
    void SetMusic(TMusicSlot slot, const TLcfMusic& music);
    const TLcfSound& GetSound(TSoundSlot slot) const;
    // As SetMusic; for the interface sounds the old file is released and the new one held ahead.
    void SetSound(TSoundSlot slot, const TLcfSound& sound);
    uint8_t GetTransition(TTransitionSlot slot) const;
    // The database's value is stored as 255.
    void SetTransition(TTransitionSlot slot, uint8_t value);

    // Starts the music unless it is already the one playing (then only volume, tempo and balance).
    void PlayMusic(const TLcfMusic& music, bool force = false);
    void FadeOutMusic(int milliseconds);
    void StopMusic();
    void PlaySound(const TLcfSound& sound);
    void PlaySound(TSoundSlot slot) { PlaySound(GetSound(slot)); }

    // The system graphic of the game's choice: equal to the database's in all three values clears the
    // override. Then the system graphic is prepared.
    void SetSystemGraphic(const std::string& name, int32_t wallpaper, int32_t font);
    // Loads the effective system graphic, the database's second system graphic and (when the database
    // shows a frame) its frame picture, and sets the effective wallpaper mode and font.
    void PrepareSystemGraphic();
    // FaceSheet := the 48 × 48 cell FaceIndex of face set FaceName (mirrored when FaceFlipped), or blank
    // without a face name. A face picture that cannot be loaded leaves the sheet blank.
    void RefreshFace();

    // Loads the four interface sounds ahead anew, whatever was held before (after the wave player was
    // created again, as around a movie).
    void HoldInterfaceSoundsAgain();

    // The face shown in messages: a face name and the message opened by an event command.
    bool FaceVisible() const { return !FaceName.empty() && FaceInMessage; }

    // Not saved: the system graphic in use and the face drawn in messages (index 0 transparent).
    static constexpr int kFaceSize = 48;
    std::unique_ptr<TLcfSystemGraphic> SystemGraphic;
    TDuvizaSheet FaceSheet{kFaceSize, kFaceSize};

    std::string SystemOverrideName;
    int32_t WallpaperOverride = 0;
    int32_t FontOverride = 0;
    std::vector<uint8_t> Switches;    // 0 off, 1 on; switch 1 first
    std::vector<int32_t> Variables;   // variable 1 first
    int32_t MessageTransparent = 0;
    int32_t MessagePosition = 2;      // 0 top, 1 middle, 2 bottom
    bool MessageAutoPosition = true;
    bool MessageEventsMove = false;
    std::string FaceName;
    int32_t FaceIndex = 0;
    int32_t FaceRight = 0;
    bool FaceFlipped = false;
    bool FaceInMessage = false;
    bool MusicStopped = false;
    std::array<TLcfMusic, kMusicSlots> MusicOverrides;
    TLcfMusic CurrentMusic;
    TLcfMusic VehicleReturnMusic;
    TLcfMusic BattleReturnMusic;
    TLcfMusic MemorizedMusic;
    std::array<TLcfSound, kSoundSlots> SoundOverrides;
    std::array<uint8_t, kTransitionSlots> TransitionOverrides{};
    bool TeleportAllowed = true;
    bool EscapeAllowed = true;
    bool SaveAllowed = true;
    bool MenuAllowed = true;
    std::string BattleBackdrop;
    int32_t BattleBackdropTerrain = 0;  // not saved
    int32_t GameSaveCount = 0;
    int32_t LastSaveSlot = 1;
    bool BattleWait = false;

private:
    const TLcfMusic& DatabaseMusic(TMusicSlot slot) const;
    const TLcfSound& DatabaseSound(TSoundSlot slot) const;
    uint8_t DatabaseTransition(TTransitionSlot slot) const;
    void HoldInterfaceSounds();

    std::array<std::string, kInterfaceSounds> heldSounds_;  // the files loaded ahead, by slot
    uint64_t heldIn_ = 0;  // the wave player that holds them (HarmonyWaveSerial)
};

// The path of a music or sound file as the game names it ("Music" or "Sound" folder).
std::string MusicFilePath(const std::string& name);
std::string SoundFilePath(const std::string& name);

// Loads the 48 × 48 cell `faceIndex` of face set `faceName` (four faces a row) into `sheet`; blank
// without a name, for an index outside the picture or when the picture cannot be loaded.
void LoadFaceCell(TDuvizaSheet& sheet, const std::string& faceName, int32_t faceIndex);

// The game-system state of the running game (owned by GameState).
extern TLcfgSystem* GameSystem;

}  // namespace lumina
