// The main form: start-up, the process-wide objects in their order, the main loop, the reset sequence
// and shutdown.
#pragma once

#include "app/LS_Base.h"
#include "app/LS_Debug.h"
#include "audio/Harmony.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/DuvizaDraw.h"
#include "input/MultiInput.h"
#include "platform/CommandLine.h"
#include "platform/Harness.h"
#include "platform/Json.h"
#include "state/SaveData.h"
#include "windows/GameWindows.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace lumina {

class TLcfFieldScene;
class TLcfSaveFileScene;
class TGameWorldLinks;
class TLcfBattleActions;

// The numbers of a battle test, converted from keywords 4 to 7.
struct TBattleTestSetup {
    int TroopID = 0;
    int BackdropSwitch = 0;
    int Condition = 0;
    int TerrainID = 0;
    std::string Backdrop;  // the battle backdrop's picture name
};

class TFormLcfGameMain {
public:
    // FormCreate: the display and the values of the command line. `clock` replaces the real clock
    // (tests); headless runs always use a virtual one.
    explicit TFormLcfGameMain(const TLaunchOptions& options, std::unique_ptr<Clock> clock = nullptr);
    // FormDestroy: the process-wide objects in reverse order of creation.
    ~TFormLcfGameMain();
    TFormLcfGameMain(const TFormLcfGameMain&) = delete;
    TFormLcfGameMain& operator=(const TFormLcfGameMain&) = delete;

    // Creates the process-wide objects in their order (loading the game's files).
    void FormShow();
    // The message loop: runs the idle driver until the application terminates; the exit status.
    int Run();

    void DuvizaDrawMain();
    void ResetGame();
    void SetUpBattleTest();
    bool FormCloseQuery();
    // Completes the audio output file; false when it could not be written.
    bool CloseAudioOutput();

    TDuvizaDraw& Draw() { return *draw_; }
    TLcfScene* Scene(int number);
    // The battle rules that answer the battlers' damage, skill value and action choice services.
    TLcfBattleActions& BattleRules() { return *battleRules_; }
    // Scenes join as they are built; a missing scene's number runs no update and no drawing.
    void SetScene(int number, std::unique_ptr<TLcfScene> scene);
    const TBattleTestSetup& BattleTest() const { return battleTest_; }
    // The field scene (scene 0), where its collaborators are wired; null when another scene took its place.
    TLcfFieldScene* FieldScene();
    // The save/load scene (scene 5), whose inputs its openers set; null when another scene took its place.
    TLcfSaveFileScene* SaveFileScene();

    // The run-time state as JSON: frame, frame counter and scene, then every registered part in order.
    std::string StateJson();
    // One line for each screenshot or frame dump whose frame the run did not reach.
    void ReportMissedOutputs(std::ostream& out) const;
    // Adds a part to the state dump; parts are written in the order they were added.
    void AddDumpPart(TStateDumpPart part);

private:
    // The field asks for this frame to be drawn even when the loop is late.
    bool ForcesDraw(int scene);
    void OnFrameWaited(int64_t frame);
    void OnPump(int64_t upcomingFrame);
    void WriteOutputs(int64_t frame);
    void WriteInputDump(TJsonWriter& j) const;
    void WriteDisplayDump(TJsonWriter& j) const;

    TLaunchOptions options_;
    std::unique_ptr<TDuvizaDraw> draw_;
    std::unique_ptr<TInputScript> script_;
    TBattleTestSetup battleTest_;
    int exitCode_ = 0;

    // Process-wide objects, declared in creation order so that they are destroyed in reverse.
    std::unique_ptr<THarmony> harmony_;
    std::unique_ptr<TMultiInput> input_;
    std::unique_ptr<TDADIVEZIVT> mapTree_;
    std::unique_ptr<TLcfMap> currentMap_;
    std::unique_ptr<TDADIVEZIVTE> database_;
    std::unique_ptr<TLcfgSaveData> gameState_;
    std::unique_ptr<TLcfBattleActions> battleRules_;
    std::unique_ptr<TLcfMessagePool> messagePool_;
    std::unique_ptr<TLcfMessageWindow> messageWindow_;
    std::array<std::unique_ptr<TLcfScene>, 9> scenes_;
    // Where the debug scene stands, kept through every reset of the game.
    TLcfDebugPositions debugPositions_;
    // The field's and the interpreters' wiring to the world; goes first, before what it links.
    std::unique_ptr<TGameWorldLinks> worldLinks_;
    std::vector<TStateDumpPart> dumpParts_;
};

// The whole program: command line, configuration checks, the form, the loop. Returns the exit status.
int RunProgram(const std::vector<std::string>& args);

}  // namespace lumina
