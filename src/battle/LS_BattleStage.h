// What the battle rules ask of the battle scene: its settings, message lines, animations, actor poses and motions, pop-ups, flashes, battle events and escape.
#pragma once

#include <cstdint>
#include <string>

namespace lumina {

class TLcfgUnitItem;
class TLcfgPlayerItem;

// The two animation players of a battle.
enum class TBattleSide : uint8_t { Actors, Enemies };

// Animation targets besides a party or troop index.
inline constexpr int kWholeSide = -1;
inline constexpr int kNoBattler = -2;

// Actor poses the rules set.
enum TActorPose : uint8_t {
    apItem = 6,
    apHit = 8,
    apDefend = 10,
    apChangeRow = 11,
    apEscape = 16,
    apRest = 17,
};

// The battle scene as the rules see it. The scene implements it; the rules own no frames, windows or
// pictures, and every wait runs the scene's frames.
class TBattleStage {
public:
    virtual ~TBattleStage() = default;

    // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer attack.
    virtual int32_t Condition() const = 0;
    virtual bool FirstStrike() const = 0;
    virtual void SetFirstStrike(bool on) = 0;
    // The battle events are examined when the current action animations end.
    virtual void SetEventCheckPending() = 0;

    // The first line that ClearMessageLines empties (0 or 1).
    virtual void SetMessageLine(int line) = 0;
    virtual void ClearMessageLines() = 0;
    // Text on line 0 of the battle message window (the window opens).
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void WaitMessage(int minFrames, int maxFrames) = 0;
    virtual void CloseMessage() = 0;

    // Whether either side's animation player is busy.
    virtual bool AnimationPlaying() const = 0;
    // A battle animation on a battler of a side (its index), the whole side or no battler, mirrored
    // when `facing` is 1.
    virtual void PlayAnimation(int32_t animationId, TBattleSide side, int target, int32_t facing) = 0;
    // Runs frames until that side's animation player is idle.
    virtual void WaitAnimation(TBattleSide side) = 0;

    // An actor's attack or skill motion; its hit frames call back into the rules.
    virtual void StartMotion(TLcfgPlayerItem& actor) = 0;
    virtual void SetPose(TLcfgPlayerItem& actor, uint8_t pose) = 0;
    virtual void RefreshPose(TLcfgPlayerItem& actor) = 0;
    virtual void ShowTextPopup(TLcfgUnitItem& battler, const std::string& text) = 0;
    virtual void FlashBattler(TLcfgUnitItem& battler, int red, int green, int blue, int strength, int frames) = 0;
    virtual void FlashScreen(int red, int green, int blue, int strength, int frames) = 0;

    // The battle events of a timing (1 before, 2 after an action) for a battler.
    virtual void RunBattleEvents(TLcfgUnitItem* battler, int timing) = 0;
    // An actor's escape attempt; on success the scene runs the escape sequence.
    virtual bool TryEscape() = 0;
};

}  // namespace lumina
