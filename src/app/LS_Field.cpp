// The field scene: the frame order of the map world, teleports, battles, the inn, game over and drawing.
#include "app/LS_Field.h"

#include "audio/Harmony.h"
#include "data/DataBaseObj.h"
#include "data/GR_ChipSet.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "graphics/DuvizaDraw.h"
#include "graphics/GR_System.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "windows/GameWindows.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lumina {

namespace {

// Brightness moves 10 units a frame, so 100 reaches 0 in 10 frames.
constexpr double kFieldFadeStep = 10.0;
// Slower fades of 3 units a frame, about 34 frames from 100 to 0.
constexpr double kInnFadeStep = 3.0;
constexpr double kGameOverFadeStep = 3.0;
constexpr int kInnMusicFadeMs = 800;
// Bounds the inn wait to 600 frames if the inn music never reports its end.
constexpr int kInnMaxFrames = 600;
// Tile flag bit that puts a tile in the pass drawn after the characters.
constexpr int kAboveCharacters = 0x10;
// Lower tile values above this are neither drawn nor given a panorama behind them.
constexpr int kLastLowerChip = 5143;
// The message window's closing animation at this step is drawn even when the loop is late.
constexpr int kForcedClosingStep = 7;
// A closing window is gone after 8 steps; the bound only guards against a window that never closes.
constexpr int kMaxClosingFrames = 60;
// The grid reaches one tile beyond each side, so cells partly scrolled in at an edge are drawn.
constexpr int kFirstRow = -1, kLastRow = 15;
constexpr int kFirstColumn = -1, kLastColumn = 20;

TDuvizaBoard& Screen() { return *DuvizaDraw->Board(); }

// Tile animation is driven by this count, which is 0 without a game system.
int FrameCounter() { return GameSystem ? GameSystem->FrameCount : 0; }

// The system graphic the windows draw with, else the game-system state's own.
TLcfSystemGraphic* SystemPicture()
{
    if (SystemGraphic) return SystemGraphic;
    return GameSystem ? GameSystem->SystemGraphic.get() : nullptr;
}

// One drawn character with its sort keys.
struct TDrawn {
    TLcfgCharacter* Character;
    int Y;
    bool Hero;
    int X;
};

void SortForDrawing(std::vector<TDrawn>& list)
{
    // A lower screen Y is drawn first. At equal Y a non-hero comes before the hero, because the
    // comparator returns true only when b is the hero, so the hero is drawn over it. Ties go by X,
    // and stable_sort keeps list order for full ties.
    std::stable_sort(list.begin(), list.end(), [](const TDrawn& a, const TDrawn& b) {
        if (a.Y != b.Y) return a.Y < b.Y;
        if (a.Hero != b.Hero) return b.Hero;
        return a.X < b.X;
    });
}

}  // namespace

// The position counts sixteenths of a pixel: 256 units make a 16-pixel tile and 16 make a pixel.
// 4136 gives tile 16 with offset 258 % 16 = 2. -40 gives tile 0 with offset -2.
TTileScroll FieldTileScroll(int64_t position)
{
    // Both divisions truncate toward zero and the remainder keeps the sign, as the tile grid expects.
    return TTileScroll{static_cast<int>(position / 256), static_cast<int>((position / 16) % 16)};
}

// The kinds are tried in the order initiative, back attack, surround, pincer, and the first
// flagged kind whose RandomInt(100) roll falls below its rate wins, returning 1 to 4. For example,
// flags for back attack and pincer with the back-attack roll failing and the pincer roll passing
// give 4. If every roll fails the result is 0.
int32_t RollBattleCondition(int32_t flags, int32_t initiative, int32_t backAttack, int32_t surround, int32_t pincer)
{
    const struct {
        int32_t Bit, Rate;
    } tests[] = {{sbInitiative, initiative}, {sbBackAttack, backAttack}, {sbSurround, surround}, {sbPincer, pincer}};
    int32_t condition = 1;
    for (const auto& t : tests) {
        if ((flags & t.Bit) != 0 && RandomInt(100) < t.Rate) return condition;
        ++condition;
    }
    return 0;
}

TLcfFieldScene::TLcfFieldScene()
{
    // The destructor clears this hook, so it never calls a destroyed scene.
    HeroScreenFocusHook = [this] { return HeroFocus(); };
}

TLcfFieldScene::~TLcfFieldScene() { HeroScreenFocusHook = nullptr; }

void TLcfFieldScene::Reset()
{
    TLcfScene::Reset();
    // With Started false the next Update fades in again.
    Started = false;
    TeleportPending = false;
    TeleportMap = TeleportX = TeleportY = 0;
    ForceDraw = false;
    TeleportFacing = 0;
}

TPoint TLcfFieldScene::HeroFocus() const
{
    // The linked hero is preferred, then the map's hero, and without either the screen centre is
    // used.
    const TLcfgCharacter* found = Links.Hero          ? &Links.Hero->Character()
                                  : GameMap && GameMap->Hero() ? &GameMap->Hero()->Character()
                                                               : nullptr;
    if (!found) return TPoint{kScreenWidth / 2, kScreenHeight / 2};
    const TLcfgCharacter& hero = *found;
    return TPoint{hero.ScreenX(), hero.ScreenY()};
}

void TLcfFieldScene::UpdateEvents()
{
    // Every Updated flag is cleared before the parallel common events and character updates run,
    // so each character starts the frame not yet updated.
    if (GameMap)
        for (int i = 0; i < GameMap->CharacterCount(); ++i)
            if (TLcfgCharacter* c = GameMap->CharacterAt(i)) c->Updated = false;
    if (Links.Events) Links.Events->RunParallelCommonEvents();
    // The count is asked again each time: an update may not add characters, but it costs nothing.
    if (GameMap)
        for (int i = 0; i < GameMap->CharacterCount(); ++i)
            if (TLcfgCharacter* c = GameMap->CharacterAt(i)) c->Update();
}

void TLcfFieldScene::Update()
{
    // The first frame after construction or Reset fades the field in.
    if (!Started) {
        FadeIn(kFieldFadeStep);
        Started = true;
    }
    if (MessageWindow && MessageWindow->Closing > 0) MessageWindow->KeepOpen = false;
    UpdateEvents();
    if (MessageWindow) MessageWindow->Update();
    if (PartyInfo) PartyInfo->UpdateTimers();
    if (Links.Screen) Links.Screen->Update();
    if (Links.Interpreter) Links.Interpreter->RunFrame();
    if (Links.Screen) Links.Screen->UpdatePanorama();
    // Runs after the interpreter, so a teleport that this frame's commands schedule happens in the
    // same frame.
    PerformTeleport();
    if (MessageWindow && MessageWindow->Closing == kForcedClosingStep) ForceDraw = true;
    // When a command changed the scene, the field fades out. Clearing Started makes the return
    // fade in again. F9 opens the debug scene only in test play and only when the scene is still
    // the field.
    if (GameSystem->Scene != kSceneField) {
        FadeOut(kFieldFadeStep);
        Started = false;
    } else if (Process().TestPlayMode && DuvizaDraw->Keys().IsDown(SDL_SCANCODE_F9)) {
        GameSystem->Scene = kSceneDebug;
    }
}

void TLcfFieldScene::ScheduleTeleport(int32_t mapId, int32_t x, int32_t y, int32_t facing)
{
    // Only records the teleport; PerformTeleport carries it out during a later Update. A facing of
    // 1–4 becomes direction 0–3, and any other value keeps the hero's facing.
    TeleportPending = true;
    TeleportMap = mapId;
    TeleportX = x;
    TeleportY = y;
    TeleportFacing = facing;
}

void TLcfFieldScene::CloseMessage()
{
    if (MessageWindow) MessageWindow->Close();
}

void TLcfFieldScene::StandingPose()
{
    if (Links.Hero) Links.Hero->ResetPose();
}

void TLcfFieldScene::PerformTeleport()
{
    // While the hero is leaving, nothing happens, and TeleportPending stays set so a later frame
    // tries again.
    if (!TeleportPending || (Links.Hero && Links.Hero->Leaving())) return;
    CloseMessage();
    // Read once: a black screen skips both the erase and the show transition.
    const bool blackScreen = Screen().Brightness <= 0;
    const int erase = GameSystem->GetTransition(tsTeleportErase);
    if (!blackScreen && erase != kTransitionNone) {
        StandingPose();
        EraseScreen(erase);
    }
    // UpdateEvents may schedule another teleport, so the loop repeats until a pass leaves nothing
    // pending.
    while (TeleportPending) {
        TeleportPending = false;
        if (Links.Hero) {
            TFieldHero& hero = *Links.Hero;
            const int32_t oldMap = hero.Character().MapID;
            hero.MoveTo(TeleportMap, TeleportX, TeleportY);
            if (hero.Character().MapID != oldMap && Links.Screen) Links.Screen->ResetForNewMap();
            if (Screen().Brightness == 0) hero.ResetPose();
            if (TeleportFacing >= 1 && TeleportFacing <= 4) hero.SetFacing(TeleportFacing - 1);
            hero.Refresh();
        }
        UpdateEvents();
        DuvizaDraw->PumpMessages();
    }
    if (blackScreen) return;
    ShowScreen(GameSystem->GetTransition(tsTeleportShow));
}

void TLcfFieldScene::StartBattle()
{
    CloseMessage();
    if (GameSystem->GetTransition(tsTeleportErase) != kTransitionNone) StandingPose();
    // Shows the closed message and the standing pose before the battle music starts.
    RefreshFrame();
    // Keeps the current music so it can be played again after the battle.
    GameSystem->BattleReturnMusic.Assign(GameSystem->CurrentMusic);
    HarmonyStopSounds();
    GameSystem->PlaySound(ssBattleStart);
    GameSystem->PlayMusic(GameSystem->GetMusic(msBattle));
    GameSystem->FaceName.clear();
    GameSystem->RefreshFace();
    // From a black screen there is no flash, and the battle is told that it starts from black.
    const bool fromBlack = Screen().Brightness <= 0;
    if (Links.Battle) Links.Battle->SetStartsFromBlack(fromBlack);
    if (!fromBlack) Flash();
    EraseScreen(GameSystem->GetTransition(tsBattleStartErase));
    GameSystem->Scene = kSceneBattle;
    // A condition is rolled only when the battle has none yet, has a terrain ID of at least 1, and
    // the terrain table exists.
    if (!Links.Battle || Links.Battle->Condition() != 0 || Links.Battle->TerrainID() < 1 || !LcfGround) return;
    // A terrain missing from the database rolls nothing, like a terrain without special battles.
    if (const TLcfGroundItem* ground = LcfGround->Find(Links.Battle->TerrainID()))
        Links.Battle->SetCondition(RollBattleCondition(ground->SpecialBattles, ground->InitiativeRate,
                                                       ground->BackAttackRate, ground->SurroundRate,
                                                       ground->PincerRate));
}

void TLcfFieldScene::RestAtInn()
{
    TLcfMusic remembered;
    // Copied before the fade so the field music can be restored afterwards.
    remembered.Assign(GameSystem->CurrentMusic);
    GameSystem->FadeOutMusic(kInnMusicFadeMs);
    CloseMessage();
    StandingPose();
    FadeOut(kInnFadeStep);
    GameSystem->PlayMusic(GameSystem->GetMusic(msInn));
    if (PartyInfo && GamePlayer)
        for (const uint16_t id : PartyInfo->PartyMembers) GamePlayer->ByID(id).FullRecover();
    // Presents frames until the inn music stops or ends, for at most 600 frames.
    for (int i = 0; i < kInnMaxFrames && HarmonyIsMusicPlaying() && !HarmonyMusicEnded(); ++i) {
        DuvizaDraw->Present();
        DuvizaDraw->WaitFrame();
    }
    GameSystem->PlayMusic(remembered);
    FadeIn(kInnFadeStep);
}

void TLcfFieldScene::CheckGameOver()
{
    // Returns with no party, and below on the first member that can still act.
    if (!PartyInfo || !GamePlayer || PartyInfo->PartySize() == 0) return;
    for (const uint16_t id : PartyInfo->PartyMembers)
        if (GamePlayer->ByID(id).CanAct()) return;
    if (GameSystem->Scene == kSceneField && MessageWindow) {
        // Only the message window advances here: the interpreter that called this is not entered again.
        MessageWindow->Close();
        // Each pass updates and shows the closing message window, until it is gone or 60 frames
        // pass.
        for (int i = 0; i < kMaxClosingFrames && MessageWindow->IsShowing(); ++i) {
            MessageWindow->Update();
            RefreshFrame();
        }
    }
    GameSystem->PlayMusic(GameSystem->GetMusic(msGameOver));
    GameSystem->Scene = kSceneGameOver;
    FadeOut(kGameOverFadeStep);
}

void TLcfFieldScene::DrawTiles(TDuvizaBoard& board, bool aboveCharacters)
{
    TLcfChipSetGraphic* tiles = GameMap ? GameMap->TileSetGraphic() : nullptr;
    // Before the first map is entered there is no tile set and nothing to draw.
    if (!tiles || !tiles->ChipSet()) return;
    const TLcfChipSetItem& flags = GameMap->ChipSetRecord();
    const TPoint shake = Links.Screen ? Links.Screen->Shake() : TPoint{};
    // The shake is in pixels, so it is multiplied by 16 to match the camera's sixteenth-pixel
    // units before splitting into tile and offset.
    const TTileScroll sx = FieldTileScroll(int64_t{GameMap->CameraX()} - 16 * int64_t{shake.X});
    const TTileScroll sy = FieldTileScroll(int64_t{GameMap->CameraY()} - 16 * int64_t{shake.Y});
    const int counter = FrameCounter();
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        const int y = 16 * row - sy.Offset;
        for (int column = kFirstColumn; column <= kLastColumn; ++column) {
            const int x = 16 * column - sx.Offset;
            const int lower = GameMap->LowerTileAt(sx.First + column, sy.First + row);
            // Off a map that does not wrap there is no tile: the cell stays black.
            if (lower < 0) continue;
            const int upper = GameMap->UpperTileAt(sx.First + column, sy.First + row);
            const bool lowerValid = lower <= kLastLowerChip;
            const bool lowerAbove = (flags.TileLowerFlags(lower) & kAboveCharacters) != 0;
            const bool upperAbove = (flags.TileUpperFlags(upper) & kAboveCharacters) != 0;
            // The panorama goes behind a lower tile that is not opaque, and only in the pass below
            // the characters.
            if (!aboveCharacters && Links.Screen && lowerValid && !tiles->IsOpaqueTile(lower))
                Links.Screen->DrawPanoramaTile(board, x, y, shake.X, shake.Y);
            // Each tile is drawn in exactly one of the two passes, the one matching its flag bit.
            if (lowerValid && lowerAbove == aboveCharacters) tiles->DrawTile(board, x, y, lower, counter);
            if (upper >= 0 && upperAbove == aboveCharacters) tiles->DrawTile(board, x, y, upper, counter);
        }
    }
}

void TLcfFieldScene::DrawTimers(TDuvizaBoard& board)
{
    TLcfSystemGraphic* system = SystemPicture();
    if (!PartyInfo || !system) return;
    const bool messageAtTop = MessageWindow && MessageWindow->IsShowing() && MessageWindow->Position == 0;
    // The timers move to y 220 while a message shows at position 0, else they sit at y 4. Timer 0
    // is at x 4 and timer 1 at x 276.
    const int y = messageAtTop ? 220 : 4;
    const int xs[] = {4, 276};
    for (int which = 0; which < 2; ++which)
        if (PartyInfo->TimerShown(which))
            system->DrawTimer(board, xs[which], y, PartyInfo->TimerFrames(which));
}

void TLcfFieldScene::Draw()
{
    // Cleared here because the draw it asked for is happening.
    ForceDraw = false;
    TDuvizaBoard& board = Screen();

    // The characters by layer; the hero and the vehicles join the middle list, a flying airship comes last.
    std::array<std::vector<TDrawn>, 3> layers;
    std::vector<TLcfgCharacter*> flying;
    if (GameMap) {
        const int events = GameMap->EventList() ? GameMap->EventList()->Count() : 0;
        const TLcfgCharacter* hero = GameMap->Hero() ? &GameMap->Hero()->Character() : nullptr;
        for (int i = 0; i < GameMap->CharacterCount(); ++i) {
            TLcfgCharacter* c = GameMap->CharacterAt(i);
            if (!c || !c->Active) continue;
            const bool isHero = c == hero;
            // Characters at indexes past the map events are the hero and the vehicles. A flying
            // one other than the hero is set aside and drawn after everything else.
            if (i >= events && !isHero && c->Flying) {
                flying.push_back(c);
                continue;
            }
            // An event's layer is capped at 2, and non-event characters always go in the middle
            // layer.
            const size_t layer = i < events ? std::min<size_t>(c->Layer, 2) : 1;
            layers[layer].push_back(TDrawn{c, c->ScreenY(), isHero, c->ScreenX()});
        }
    }
    for (auto& list : layers) SortForDrawing(list);

    board.Clear();
    const TScreenTone tone = Links.Screen ? Links.Screen->Tone() : TScreenTone{};
    const auto applyTone = [&tone](TDuvizaSheet& sheet) {
        sheet.ToneB.SetAll(tone.Red, tone.Green, tone.Blue, tone.Saturation, tone.FlashRed, tone.FlashGreen,
                           tone.FlashBlue, tone.FlashLevel, true);
    };
    // The screen tone is applied to the tile and panorama sheets before any drawing.
    if (TLcfChipSetGraphic* tiles = GameMap ? GameMap->TileSetGraphic() : nullptr) {
        tiles->SetTransparentDraw(true);
        applyTone(tiles->Sheet());
    }
    if (Links.Screen)
        if (TDuvizaSheet* panorama = Links.Screen->PanoramaSheet()) applyTone(*panorama);

    DrawTiles(board, false);
    for (const TDrawn& d : layers[0]) d.Character->Draw(board);
    if (GameMap) {
        const TPoint shake = Links.Screen ? Links.Screen->Shake() : TPoint{};
        const int offsetY = FieldTileScroll(int64_t{GameMap->CameraY()} - 16 * int64_t{shake.Y}).Offset;
        // The middle layer is drawn in 16-pixel bands, each after the rows above it. A character
        // is drawn in the band whose bottom range holds its screen Y. Characters whose Y lies
        // outside (-16 - offset, 272 - offset] are not drawn.
        for (int row = kFirstRow; row <= kLastRow + 1; ++row) {
            const int bottom = 16 * row - offsetY;
            for (const TDrawn& d : layers[1])
                if (d.Y > bottom && d.Y <= bottom + 16) d.Character->Draw(board);
        }
    }
    DrawTiles(board, true);
    for (const TDrawn& d : layers[2]) d.Character->Draw(board);
    for (TLcfgCharacter* c : flying) c->Draw(board);

    if (Links.Screen) {
        Links.Screen->DrawWeather(board);
        Links.Screen->DrawPictures(board);
        Links.Screen->DrawMapAnimation(board);
    }
    if (MessageWindow) MessageWindow->Draw(board);
    DrawTimers(board);
    // The frame is drawn only when ShowFrame is 1.
    if (LcfSystem && LcfSystem->ShowFrame == 1)
        if (TLcfSystemGraphic* system = SystemPicture()) system->DrawFrame(board);
}

}  // namespace lumina
