// The main form: start-up, process-wide objects, the main loop, the reset sequence and shutdown.
#include "app/GameMain.h"

#include "app/GameCheck.h"
#include "app/GameWorld.h"
#include "app/LS_Field.h"
#include "app/LS_GameOver.h"
#include "app/LS_Title.h"
#include "battle/LS_BattleActions.h"
#include "menus/LS_SaveFile.h"
#include "menus/LS_Menu.h"

#include "data/LD_Battle.h"
#include "data/LD_Ground.h"
#include "data/LD_MonGroup.h"
#include "graphics/GR_System.h"
#include "interpreter/LGD_Scripter.h"
#include "platform/AtomicFile.h"
#include "platform/FileIndex.h"
#include "platform/IniFile.h"
#include "platform/Json.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PngWriter.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "platform/TextCodec.h"
#include "state/LGD_PartyInfo.h"
#include "windows/GameWindows.h"
#include "world/WorldState.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace lumina {

namespace {

// This is shown in an information box when the game is not a full package and no run-time package
// path is found.
const char kMissingPackage[] = "L' RTP di Lumina 3 non è presente o registrato.";

// The name of the running executable without folder and extension ("lumina").
std::string ExecutableBaseName()
{
    std::error_code ec;
    // Reads the /proc/self/exe link. On an error, or when the stem is empty, the name falls back
    // to "lumina". For example, "/usr/bin/mygame" gives "mygame", so "mygame.ini" is looked for.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string name = ec ? std::string("lumina") : exe.stem().string();
    return name.empty() ? std::string("lumina") : name;
}

// The application title: "GameTitle" of the game's ini file named after the executable ("lumina.ini").
std::string GameTitle()
{
    const TProcessValues& p = Process();
    std::string title = "NoTitolo";
    // The ini is searched for in the game folder through the file index with the process code
    // page. When it is absent, the title stays "NoTitolo".
    if (const auto iniPath =
            FileIndex().Find(p.GameDir, ExecutableBaseName() + ".ini", TFileIndex::TKind::Any, p.CodePage)) {
        TIniFile ini(*iniPath);
        // A load failure is only reported on stderr; ReadString still runs and falls back to the
        // default.
        if (!ini.Load()) std::cerr << "lumina: " << ini.Error() << "\n";
        title = ini.ReadString("LUMINA", "GameTitle", "NoTitolo");
    }
    return title;
}

// The first problem with the files the command line names, or nothing: the input script must read and
// parse, and every output must go into an existing folder.
std::optional<std::string> CommandLineFileProblem(const TLaunchOptions& o)
{
    if (!o.InputScript.empty()) {
        try {
            // The script is parsed here only to surface its error before any window opens; the
            // constructor reads it again.
            ReadInputScript(o.InputScript);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    }
    std::vector<std::pair<const char*, std::string>> outputs;
    if (!o.AudioOut.empty()) outputs.emplace_back("--audio-out", o.AudioOut);
    if (!o.DumpState.empty()) outputs.emplace_back("--dump-state", o.DumpState);
    for (const auto& r : o.StateDumps) outputs.emplace_back("--dump-state", r.Path);
    for (const auto& r : o.Screenshots) outputs.emplace_back("--screenshot", r.Path);
    for (const auto& r : o.OutputShots) outputs.emplace_back("--output-shot", r.Path);
    for (const auto& [option, path] : outputs) {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        // For example, "shots/a.png" checks the folder "shots", while a bare "a.png" has an empty
        // parent and checks ".", the current directory.
        if (!IsDirectory(folder.empty() ? std::string(".") : folder))
            return std::string(option) + " " + path + ": the folder " + folder + " does not exist";
    }
    return std::nullopt;
}

}  // namespace

TFormLcfGameMain::TFormLcfGameMain(const TLaunchOptions& options, std::unique_ptr<Clock> clock)
    : options_(options)
{
    TProcessValues& p = Process();
    const bool headless = options.Headless;

    const std::string title = GameTitle();

    // A headless run always gets a FakeClock and replaces any clock passed in. Otherwise a null
    // clock becomes a SteadyClock.
    if (headless || !clock) clock = headless ? std::unique_ptr<Clock>(std::make_unique<FakeClock>())
                                             : std::unique_ptr<Clock>(std::make_unique<SteadyClock>());
    auto backend = headless ? CreateHeadlessDisplay() : CreateSdlDisplay(ToUtf8(title, p.CodePage));
    draw_ = std::make_unique<TDuvizaDraw>(std::move(backend), std::move(clock), headless);
    // The global DuvizaDraw points at the owned draw object; the destructor clears it only while
    // it still points there.
    DuvizaDraw = draw_.get();
    draw_->OnMain = [this] { DuvizaDrawMain(); };
    draw_->OnCloseQuery = [this] { return FormCloseQuery(); };
    draw_->OnFrameWaited = [this](int64_t frame) { OnFrameWaited(frame); };
    draw_->OnPump = [this](int64_t frame) { OnPump(frame); };
    draw_->SetFrameRate(60);
    // DuvizaDrawMain draws only while the lag is below MaxLag()/2, which is 10 frames with this
    // value.
    draw_->SetMaxLag(20);
    draw_->SetZoomScale(options.Scale);
    draw_->SetScreenZoom(true);
    draw_->UseMovie = true;

    // Positional arguments: 1 chooses battle test or test play, 2 hides the title with
    // "HideTitle", 3 picks a window with "Window". A battle test is also test play, and test play
    // hides the logo. SetUpBattleTest reads arguments 4 to 7.
    p.BattleTestMode = Argument(1) == "BattleTest";
    p.TestPlayMode = p.BattleTestMode || Argument(1) == "DADIVEZI";
    p.ShowLogo = !p.TestPlayMode;
    p.ShowTitle = Argument(2) != "HideTitle";
    draw_->SetScreenMode(Argument(3) == "Window" ? TScreenMode::smWindow : TScreenMode::smFullScreen);
    p.ReadOnlyExe = !IsWritableDirectory(p.GameDir);

    // Reading can throw here; RunProgram checks the script through CommandLineFileProblem before
    // building the form.
    if (!options.InputScript.empty())
        script_ = std::make_unique<TInputScript>(ReadInputScript(options.InputScript));
    // WriteOutputs reads the presented pixels for screenshots and the backend's last output for
    // output shots, so both are kept only when requested.
    if (!options.Screenshots.empty()) draw_->KeepPresented(true);
    if (!options.OutputShots.empty()) draw_->Backend().KeepOutput();

    draw_->Initialize();
    std::string folder = p.GameDir;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    p.GameFolderName = std::filesystem::path(folder).filename().string();
    draw_->ApplicationTitle = title;
    draw_->Backend().SetTitle(ToUtf8(title, p.CodePage));

    // StateJson calls the parts in the order they are added, each writing its own keys into one
    // object. The globals are tested because a dump can be written when start-up stopped before
    // creating them.
    AddDumpPart([](TJsonWriter& j) {
        if (GameSystem) GameSystem->WriteDump(j);
    });
    AddDumpPart([](TJsonWriter& j) {
        if (GamePlayer) GamePlayer->WriteDump(j);
    });
    AddDumpPart([](TJsonWriter& j) {
        if (PartyInfo) PartyInfo->WriteDump(j);
    });
    AddDumpPart([](TJsonWriter& j) {
        if (TeleportList) TeleportList->WriteDump(j);
    });
    AddDumpPart([](TJsonWriter& j) {
        if (GameSystem) GameSystem->WriteSettingsDump(j, Process().CodePage);
    });
    // The map interpreter, once the owner has attached the interpreters to the game state.
    AddDumpPart([this](TJsonWriter& j) {
        // gameState_ is null until FormShow. An interpreter object of another type is skipped by
        // the cast.
        if (auto* scripts = gameState_ ? dynamic_cast<TLcfgScriptState*>(gameState_->Interpreters()) : nullptr)
            scripts->Map().WriteDump(j);
    });
    AddDumpPart([](TJsonWriter& j) {
        if (auto* world = GameState ? dynamic_cast<TLcfgWorldState*>(GameState->World()) : nullptr)
            world->WriteDump(j);
    });
    AddDumpPart([this](TJsonWriter& j) {
        if (auto* world = gameState_ ? dynamic_cast<TLcfgWorldState*>(gameState_->World()) : nullptr)
            world->Events().WriteDump(j);
    });
    AddDumpPart([](TJsonWriter& j) {
        if (GameState) GameState->WriteDump(j);
    });
    AddDumpPart([](TJsonWriter& j) {
        if (MessageWindow) MessageWindow->WriteDump(j, MessagePool, Process().CodePage);
    });
    AddDumpPart([this](TJsonWriter& j) { WriteInputDump(j); });
    AddDumpPart([this](TJsonWriter& j) { WriteDisplayDump(j); });
}

TFormLcfGameMain::~TFormLcfGameMain()
{
    // Teardown runs roughly in reverse of FormShow: world wiring first, then scenes from last to
    // first, then hooks, then owned objects. Each global is cleared only while it still points at
    // this form's object.
    worldLinks_.reset();
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) it->reset();
    WindowHooks.PlayCursorSound = nullptr;
    MessageHooks = TMessageHooks{};
    BattlerServices.AddMessage = nullptr;
    if (MessageWindow == messageWindow_.get()) MessageWindow = nullptr;
    messageWindow_.reset();
    if (MessagePool == messagePool_.get()) MessagePool = nullptr;
    messagePool_.reset();
    if (gameState_ && SystemGraphic == gameState_->System().SystemGraphic.get()) SystemGraphic = nullptr;
    // The services are unwired only when FormShow got as far as creating the battle rules.
    if (battleRules_) TLcfBattleActions::UnwireServices(BattlerServices);
    battleRules_.reset();
    gameState_.reset();
    database_.reset();
    if (CurrentMap == currentMap_.get()) CurrentMap = nullptr;
    currentMap_.reset();
    if (MapTree == mapTree_.get()) MapTree = nullptr;
    mapTree_.reset();
    // The input callback dereferences input_, so it is cleared before input_ is destroyed.
    // MovieSound is cleared before harmony_ for the same reason.
    if (draw_) draw_->OnInputEvent = nullptr;
    input_.reset();
    if (draw_) draw_->MovieSound = nullptr;
    harmony_.reset();
    if (DuvizaDraw == draw_.get()) DuvizaDraw = nullptr;
}

void TFormLcfGameMain::FormShow()
{
    // The board is presented once before any audio is set up.
    draw_->Present();
    // Audio: the façade, the MIDI player, the wave player. Headless runs have no device and mix
    // exactly one frame's sound per waited frame.
    harmony_ = std::make_unique<THarmony>(
        THarmonySettings{!options_.Headless, options_.AudioOut, options_.SoundFont});
    draw_->MovieSound = &harmony_->MovieSound();
    HarmonyInit();
    // Missing MIDI is not fatal; it is only reported on stderr.
    if (!HarmonyInitMidi()) std::cerr << "lumina: no MIDI music (sound font " << harmony_->SoundFont() << ")\n";
    HarmonyInitWave();
    // A seed from the options makes runs repeat. Otherwise the clock's tick count is used,
    // truncated to 32 bits.
    SeedRandom(options_.Seed ? *options_.Seed
                             : static_cast<uint32_t>(
                                   std::chrono::system_clock::now().time_since_epoch().count()));
    {
        TIniFile settings(Process().SettingsFile);
        settings.Load();
        // A headless run has no pad source. The same settings file also supplies the key mapping
        // on the next line.
        input_ = std::make_unique<TMultiInput>(options_.Headless ? nullptr : CreateSdlPadSource(&settings));
        input_->LoadKeyMapping(settings);
        MultiInput = input_.get();
        // Each platform event is handed the draw object's current key state.
        draw_->OnInputEvent = [this](const TPlatformEvent& e) { input_->HandleEvent(e, draw_->Keys()); };
    }
    mapTree_ = std::make_unique<TDADIVEZIVT>();
    MapTree = mapTree_.get();
    currentMap_ = std::make_unique<TLcfMap>();
    CurrentMap = currentMap_.get();
    // A map's tile set is looked up strictly, then its sheet and the character sheets are loaded.
    currentMap_->PrepareGraphics = [](TLcfMap& map) {
        // A map cannot be prepared before a chip set table exists; the lookup by ID is strict.
        if (!LcfChipSet) throw std::runtime_error(kInvalidObject);
        map.ChipSetGraphic.SetChipSet(static_cast<const TLcfChipSetItem&>(LcfChipSet->ByID(map.ChipSetID)));
        map.PrepareCharSets();
    };
    mapTree_->LoadMapTree();
    database_ = std::make_unique<TDADIVEZIVTE>();
    database_->LoadDatabase();
    gameState_ = std::make_unique<TLcfgSaveData>();
    // Battlers ask the battle rules for damage, skill values and their action choice.
    battleRules_ = std::make_unique<TLcfBattleActions>();
    battleRules_->WireServices(BattlerServices);
    auto world = std::make_unique<TLcfgWorldState>();
    // The party's timers refresh the map events' pages.
    gameState_->Party().RefreshMapEvents = [events = &world->Events()] { events->RefreshAll(); };
    TLcfgWorldState* worldState = world.get();
    gameState_->AttachWorld(std::move(world));
    AddDumpPart([worldState](TJsonWriter& j) {
        worldState->Screen().WriteDump(j);
        worldState->Pictures().WriteDump(j);
        worldState->Panorama().WriteDump(j);
    });
    // Headless runs save with a time from the virtual clock, so that their files repeat.
    if (options_.Headless) gameState_->Now = [this] { return VirtualDayTime(draw_->GetClock().ElapsedMs()); };
    // This first reset comes before the system graphic is read below. A second reset follows once
    // the interpreters are attached.
    gameState_->ResetGameState();
    // Windows draw with the game's system graphic and sound the game's cursor sound.
    SystemGraphic = gameState_->System().SystemGraphic.get();
    WindowHooks.PlayCursorSound = [] {
        if (GameSystem) GameSystem->PlaySound(ssCursor);
    };
    // The message pool and window of the whole run; the window reads the party's leader and gold.
    messagePool_ = std::make_unique<TLcfMessagePool>();
    MessagePool = messagePool_.get();
    messageWindow_ = std::make_unique<TLcfMessageWindow>();
    MessageWindow = messageWindow_.get();
    // The leader is 0 when there is no party information or the party is empty.
    MessageHooks.PartyLeader = [] { return PartyInfo && PartyInfo->PartySize() > 0 ? PartyInfo->PartyMembers.front() : 0; };
    MessageHooks.PartyGold = [] { return PartyInfo ? PartyInfo->Gold : 0; };
    // Battlers' lines (level-ups, learned skills) go into the pool, from which the interpreters show them.
    BattlerServices.AddMessage = [](const std::string& line) {
        if (MessagePool) MessagePool->Add(line);
    };

    // worldLinks_ does not exist yet, so SetScene attaches nothing; the links receive the field
    // through their constructor instead.
    SetScene(kSceneField, std::make_unique<TLcfFieldScene>());
    // The field and the event interpreters reach the world through one wiring object; the game state
    // owns the interpreters.
    worldLinks_ = std::make_unique<TGameWorldLinks>(*worldState, FieldScene());
    worldLinks_->SceneByNumber = [this](int number) { return Scene(number); };
    auto interpreters = worldLinks_->MakeInterpreters();
    // The links keep a raw pointer while ownership passes to gameState_; the object itself stays
    // where it is.
    worldLinks_->SetInterpreters(interpreters.get());
    gameState_->AttachInterpreters(std::move(interpreters));
    AddDumpPart([this](TJsonWriter& j) {
        if (worldLinks_) worldLinks_->WriteCommonEventsDump(j);
    });
    gameState_->ResetGameState();
    // A new game moves the party to its start through the field's teleport.
    gameState_->TransferToStart = [this](int32_t mapId, int32_t x, int32_t y) {
        if (TLcfFieldScene* field = FieldScene()) {
            field->ScheduleTeleport(mapId, x, y, 0);
            field->PerformTeleport();
        }
    };
    // Scenes and services that change switches or the party make the map events choose their pages.
    const auto refreshMapEvents = [worldState] { worldState->Events().RefreshAll(); };
    // The scenes that hand back to the map fade the field in with their own step.
    const auto fadeInField = [this](double step) {
        if (TLcfScene* field = Scene(kSceneField)) field->FadeIn(step);
    };
    auto title = std::make_unique<TLcfTitleScene>();
    title->Hooks.FadeInField = fadeInField;
    // Continue is enabled by a slot that holds a game, and opens the save/load scene to load.
    title->Hooks.SlotHoldsGame = [](int slot) { return GameState->LoadSlotHeader(slot) && SaveHeader->HoldsGame(); };
    title->Hooks.PrepareLoad = [this] {
        if (TLcfSaveFileScene* saveFile = SaveFileScene()) {
            // SaveMode false opens the scene to load; FromMenu false means it returns to the game
            // rather than the menu.
            saveFile->SaveMode = false;
            saveFile->FromMenu = false;
        }
    };
    SetScene(kSceneTitle, std::move(title));
    SetScene(kSceneGameOver, std::make_unique<TLcfGameOverScene>());
    // The save/load scene; after a load the map events choose their pages and the field fades in.
    auto saveFile = std::make_unique<TLcfSaveFileScene>();
    saveFile->Hooks.RefreshMapEvents = refreshMapEvents;
    saveFile->Hooks.FadeInField = fadeInField;
    SetScene(kSceneSaveFile, std::move(saveFile));
    // The save command of event scripts opens the scene to save, not from the main menu.
    worldLinks_->OpenSaveScene = [this] {
        if (TLcfSaveFileScene* saveFile = SaveFileScene()) {
            saveFile->SaveMode = true;
            saveFile->FromMenu = false;
        }
    };
    AddDumpPart([this](TJsonWriter& j) {
        if (TLcfSaveFileScene* saveFile = SaveFileScene()) saveFile->WriteDump(j);
    });
    // The main menu. Its teleports and escapes move the party through the field's own teleport, facing
    // down, on the black screen the menu leaves; the field then fades in slowly.
    TLcfgTeleport& teleports = gameState_->Teleports();
    teleports.Services.LeaveVehicleNow = [worldState] { worldState->Hero().LeaveVehicleNow(); };
    teleports.Services.MoveHero = [this](int32_t mapId, int32_t x, int32_t y) {
        if (TLcfFieldScene* field = FieldScene()) {
            field->ScheduleTeleport(mapId, x, y, 3);
            field->PerformTeleport();
        }
    };
    teleports.Services.RefreshMapEvents = refreshMapEvents;
    auto menu = std::make_unique<TLcfMenuScene>();
    menu->Hooks.PrepareField = [worldState] {
        // Pending event starts are dropped before the menu hands back to the field.
        for (TLcfgEventItem& event : worldState->Events()) event.StartPending = false;
    };
    menu->Hooks.FadeInField = fadeInField;
    // Saving from the menu: the save scene returns to the menu, which then takes its flag back.
    menu->Hooks.OpenSaveScene = [this] {
        if (TLcfSaveFileScene* saveFile = SaveFileScene()) {
            saveFile->SaveMode = true;
            saveFile->FromMenu = true;
        }
    };
    // Returns true once after a save opened from the menu. Clearing FromMenu keeps a later return
    // from being taken as another one.
    menu->Hooks.TakeReturnFromSave = [this] {
        TLcfSaveFileScene* saveFile = SaveFileScene();
        if (!saveFile || !saveFile->FromMenu) return false;
        saveFile->FromMenu = false;
        return true;
    };
    SetScene(kSceneMenu, std::move(menu));
    AddDumpPart([this](TJsonWriter& j) {
        if (auto* menu = dynamic_cast<TLcfMenuScene*>(Scene(kSceneMenu))) menu->WriteDump(j);
        if (GameSystem) j.Key("battle_wait").Value(GameSystem->BattleWait);
    });
    AddDumpPart([this](TJsonWriter& j) {
        if (auto* title = dynamic_cast<TLcfTitleScene*>(Scene(kSceneTitle))) title->WriteDump(j);
    });
    auto debug = std::make_unique<TLcfDebugScene>(debugPositions_);
    debug->RefreshMapEvents = refreshMapEvents;
    SetScene(kSceneDebug, std::move(debug));
    AddDumpPart([this](TJsonWriter& j) {
        if (auto* debug = dynamic_cast<TLcfDebugScene*>(Scene(kSceneDebug))) debug->WriteDump(j);
    });
}

TLcfScene* TFormLcfGameMain::Scene(int number)
{
    // An out-of-range number gives null, so every caller tests the result.
    if (number < 0 || number >= static_cast<int>(scenes_.size())) return nullptr;
    return scenes_[static_cast<size_t>(number)].get();
}

void TFormLcfGameMain::SetScene(int number, std::unique_ptr<TLcfScene> scene)
{
    if (number < 0 || number >= static_cast<int>(scenes_.size()))
        throw std::out_of_range("scene number out of range");
    // The world's wiring lets go of a field scene before it is replaced and takes the new one.
    if (number == kSceneField && worldLinks_) worldLinks_->AttachField(nullptr);
    scenes_[static_cast<size_t>(number)] = std::move(scene);
    if (number == kSceneField && worldLinks_) worldLinks_->AttachField(FieldScene());
}

int TFormLcfGameMain::Run()
{
    // With Frames 0, termination is requested before the first Idle, so no frame runs.
    if (options_.Frames == 0) draw_->Terminate();
    OnPump(1);  // keys held from the first frame on
    while (!draw_->Terminated()) {
        try {
            draw_->Idle();
        } catch (const EDuvizaDrawAbort&) {
            break;
        } catch (...) {
            exitCode_ = draw_->HandleError(std::current_exception());
            break;
        }
    }
    return exitCode_;
}

void TFormLcfGameMain::DuvizaDrawMain()
{
    ResetGame();
    TDuvizaDraw& draw = *draw_;
    for (;;) {
        // In a battle test, the window closes as soon as the scene leaves battle.
        if (Process().BattleTestMode && GameSystem->Scene != kSceneBattle) {
            draw.Close();
            return;
        }
        const int scene = GameSystem->Scene;
        GameSystem->AdvanceFrameCount();
        input_->Update();
        if (TLcfScene* s = Scene(scene)) s->Update();
        // When Update switched scenes, the loop starts over without drawing or waiting, so the new
        // scene updates in the same waited frame, and the frame count advances again.
        if (GameSystem->Scene != scene) continue;
        // With MaxLag 20, drawing is skipped while the lag is 10 or more, unless the field forces
        // drawing.
        if (draw.GetLag() < draw.MaxLag() / 2 || ForcesDraw(scene)) {
            if (TLcfScene* s = Scene(scene)) s->Draw();
            draw.Present();
        }
        // OnFrameWaited runs inside WaitFrame and may throw EDuvizaDrawAbort out of this loop to
        // Run.
        draw.WaitFrame();
    }
}

TLcfFieldScene* TFormLcfGameMain::FieldScene() { return dynamic_cast<TLcfFieldScene*>(Scene(kSceneField)); }

TLcfSaveFileScene* TFormLcfGameMain::SaveFileScene()
{
    return dynamic_cast<TLcfSaveFileScene*>(Scene(kSceneSaveFile));
}

bool TFormLcfGameMain::ForcesDraw(int scene)
{
    const TLcfFieldScene* field = scene == kSceneField ? FieldScene() : nullptr;
    return field && field->ForceDraw;
}

void TFormLcfGameMain::ResetGame()
{
    TDuvizaDraw& draw = *draw_;
    HarmonyStopMusic();
    HarmonyStopSounds();
    TDuvizaBoard& board = *draw.Board();
    // The board is cleared and its brightness set to 0, then presented, so a reset shows black
    // while state is rebuilt.
    board.Clear();
    board.Brightness = 0;
    draw.Present();
    gameState_->ResetGameState();
    if (MessagePool) MessagePool->Clear();
    if (MessageWindow) MessageWindow->Hide();
    // Slots 0 to 7 that hold a scene are reset; empty slots give null and are skipped.
    for (int n = 0; n <= 7; ++n)
        if (TLcfScene* s = Scene(n)) s->Reset();
    // The debug scene is not reset, but its rows show the new game's values.
    if (auto* debug = dynamic_cast<TLcfDebugScene*>(Scene(kSceneDebug))) debug->RedrawRows();
    while (draw.Keys().IsDown(SDL_SCANCODE_F12)) draw.WaitFrame();
    for (int i = 0; i < 20; ++i) draw.WaitFrame();
    if (Process().BattleTestMode) SetUpBattleTest();
    else GameSystem->Scene = kSceneTitle;
}

void TFormLcfGameMain::SetUpBattleTest()
{
    GameSystem->Scene = kSceneBattle;
    int numbers[4] = {};
    // Arguments 4 to 7 fill the setup's first four fields in order. Any argument that does not
    // parse as an integer throws kInvalidTroop.
    for (int i = 0; i < 4; ++i) {
        const auto v = ParseIniInteger(Argument(4 + i));
        if (!v) throw std::runtime_error(kInvalidTroop);
        numbers[i] = *v;
    }
    TBattleTestSetup setup{numbers[0], numbers[1], numbers[2], numbers[3], {}};
    // The troop must exist; the terrain only when its backdrop is taken. Either failure is the troop's message.
    try {
        if (!LcfMonGroup || !LcfGround || !LcfSystem || !Database) throw std::runtime_error(kInvalidTroop);
        LcfMonGroup->ByID(setup.TroopID);
        // The terrain's backdrop is used only when the switch is 0, auto placement is 1 and the
        // terrain ID is at least 1; otherwise the system's test backdrop is used.
        if (setup.BackdropSwitch != 0 || Database->Battle().AutoPlacement != 1 || setup.TerrainID < 1)
            setup.Backdrop = LcfSystem->TestBackdrop;
        else
            setup.Backdrop = LcfGround->ByID(setup.TerrainID).BackdropName;
    } catch (const std::exception&) {
        // Missing tables and failed lookups all end as the same troop message.
        throw std::runtime_error(kInvalidTroop);
    }
    battleTest_ = std::move(setup);
}

bool TFormLcfGameMain::FormCloseQuery()
{
    if (TDuvizaBoard* board = draw_->Board()) {
        // Clears and presents the board twice, then shuts audio down. Closing is always allowed.
        for (int i = 0; i < 2; ++i) {
            board->Clear();
            draw_->Present();
        }
    }
    HarmonyTerm();
    return true;
}

// True when there is no audio façade; otherwise the result of closing its output.
bool TFormLcfGameMain::CloseAudioOutput() { return !harmony_ || harmony_->CloseOutput(); }

void TFormLcfGameMain::OnPump(int64_t upcomingFrame)
{
    if (!script_) return;
    for (const auto& e : script_->EventsUpTo(upcomingFrame)) draw_->PushEvent(e);
}

void TFormLcfGameMain::OnFrameWaited(int64_t frame)
{
    if (harmony_) harmony_->FrameWaited();
    WriteOutputs(frame);
    // After this frame's audio and outputs, a non-negative Frames limit ends the run. For example,
    // Frames 100 stops right after frame 100's outputs are written.
    if (options_.Frames >= 0 && frame >= options_.Frames) {
        draw_->Terminate();
        throw EDuvizaDrawAbort();
    }
}

void TFormLcfGameMain::WriteOutputs(int64_t frame)
{
    for (const auto& shot : options_.Screenshots) {
        if (shot.Frame != frame) continue;
        const auto& pixels = draw_->PresentedPixels();
        // A screenshot whose presented pixels are not 320×240 is skipped without a message.
        if (pixels.size() != 320u * 240u) continue;
        WritePng565(shot.Path, pixels, 320, 240, 320);
    }
    for (const auto& dump : options_.StateDumps)
        if (dump.Frame == frame) WriteFileAtomically(dump.Path, std::string_view(StateJson()));
    for (const auto& shot : options_.OutputShots) {
        if (shot.Frame != frame) continue;
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        if (draw_->Backend().LastOutput(rgb, w, h)) WriteFileAtomically(shot.Path, EncodePngRgb(rgb, w, h));
        else std::cerr << "lumina: no picture of the output for frame " << frame << "\n";
    }
}

void TFormLcfGameMain::ReportMissedOutputs(std::ostream& out) const
{
    // A request can match only frames 1 to last. For example, with last 50, a request for frame 60
    // or frame 0 is reported here.
    const int64_t last = draw_->WaitedFrames();
    // Holds references into options_, so this list must not outlive the form.
    const struct {
        const char* Option;
        const std::vector<TScreenshotRequest>& Requests;
    } kinds[] = {{"--screenshot", options_.Screenshots},
                 {"--output-shot", options_.OutputShots},
                 {"--dump-state", options_.StateDumps}};
    for (const auto& kind : kinds)
        for (const auto& r : kind.Requests)
            if (r.Frame < 1 || r.Frame > last)
                out << "lumina: " << kind.Option << " " << r.Frame << ":" << r.Path
                    << " was not written: the run ended at frame " << last << "\n";
}

void TFormLcfGameMain::AddDumpPart(TStateDumpPart part) { dumpParts_.push_back(std::move(part)); }

void TFormLcfGameMain::WriteInputDump(TJsonWriter& j) const
{
    if (!input_) return;
    j.Key("input").BeginObject();
    j.Key("pressed").Value(int64_t{input_->Pressed});
    j.Key("dir4").Value(input_->Dir4);
    j.Key("triggered_counts").BeginArray();
    for (const int64_t n : input_->TriggerCounts) j.Value(n);
    j.EndArray();
    j.EndObject();
}

void TFormLcfGameMain::WriteDisplayDump(TJsonWriter& j) const
{
    j.Key("display").BeginObject();
    j.Key("mode").Value(draw_->ScreenMode() == TScreenMode::smWindow ? "window" : "fullscreen");
    j.Key("zoom").Value(draw_->ScreenZoom());
    const TRect d = draw_->DestRect();
    j.Key("dest_rect").BeginArray().Value(d.Left).Value(d.Top).Value(d.Right).Value(d.Bottom).EndArray();
    const TPoint out = draw_->Backend().OutputSize();
    j.Key("output").BeginArray().Value(out.X).Value(out.Y).EndArray();
    j.EndObject();
    j.Key("audio").BeginObject();
    j.Key("music_playing").Value(HarmonyIsMusicPlaying());
    j.Key("music_ended").Value(HarmonyMusicEnded());
    j.Key("music_position").Value(HarmonyMusicPosition());
    j.EndObject();
}

std::string TFormLcfGameMain::StateJson()
{
    TJsonWriter j;
    j.BeginObject();
    j.Key("frame").Value(draw_->WaitedFrames());
    j.Key("frame_count").Value(GameSystem ? int64_t{GameSystem->FrameCount} : 0);
    j.Key("scene").Value(GameSystem ? int{GameSystem->Scene} : 0);
    for (const auto& part : dumpParts_) part(j);
    j.EndObject();
    // The dump starts with the waited frame, frame count and scene, then each part's keys, and
    // ends with a newline.
    return j.Text() + "\n";
}

int RunProgram(const std::vector<std::string>& args)
{
    const TCommandLineResult parsed = ParseCommandLine(args);
    if (!parsed.Run) {
        (parsed.ExitCode == 0 ? std::cout : std::cerr) << parsed.Message;
        return parsed.ExitCode;
    }
    const TLaunchOptions& o = parsed.Options;

    TProcessValues& p = Process();
    // The process values are reset so that each run starts from defaults.
    p = TProcessValues{};
    std::error_code ec;
    // An empty directory means the current one. The error_code overload does not throw, and the
    // path is normalised before the delimiter is added.
    const auto dir = std::filesystem::absolute(o.GameDir.empty() ? "." : o.GameDir, ec);
    p.GameDir = AddPathDelimiter(dir.lexically_normal().string());
    p.Arguments = o.Keywords;
    p.RuntimePackageOverride = o.RuntimePackage;
    p.SettingsFile = DefaultSettingsFile();
    {
        TIniFile settings(p.SettingsFile);
        settings.Load();
        // The option wins. Otherwise the setting gives 1252 only when it is exactly 1252; any
        // other value, such as 1251, gives 932.
        p.CodePage = o.CodePage.value_or(settings.ReadInteger("Lumina3", "Encoding", 932) == 1252 ? 1252 : 932);
    }
    EnableMessageBoxes(!o.Headless && !o.Check);

    if (!IsDirectory(p.GameDir)) {
        std::cerr << "lumina: game directory not found: " << p.GameDir << "\n";
        return 2;
    }
    // A check run ends here, before the command-line files and the package are examined, with
    // RunGameCheck's 0 or 1.
    if (o.Check) return RunGameCheck(p.GameDir, std::cout);
    // Problems of the command line end the run before any window opens.
    if (const auto problem = CommandLineFileProblem(o)) {
        std::cerr << "lumina: " << *problem << "\n";
        return 2;
    }
    // Without the run-time package, only a game that carries all its assets can run.
    if (!IsFullPackage() && GetRuntimePackagePath().empty()) {
        ShowMessageBox("Lumina 3", kMissingPackage, TMessageIcon::Information);
        return 1;
    }

    std::unique_ptr<TFormLcfGameMain> form;
    int status = 0;
    try {
        // A constructor failure is shown in a box titled with the game title, and the run ends
        // with 1.
        form = std::make_unique<TFormLcfGameMain>(o);
    } catch (const std::exception& e) {
        ShowMessageBox(GameTitle(), e.what(), TMessageIcon::Error);
        return 1;
    }
    try {
        form->FormShow();
        status = form->Run();
    } catch (...) {
        // form is set here, because a constructor failure already returned.
        status = form->Draw().HandleError(std::current_exception());
    }
    // Failing to close the audio output turns a success into 1 but keeps any other status.
    if (!form->CloseAudioOutput() && status == 0) status = 1;
    form->ReportMissedOutputs(std::cerr);
    // The final dump is written even after an error. A write failure sets the status to 1 only
    // when it was 0.
    if (!o.DumpState.empty()) {
        try {
            WriteFileAtomically(o.DumpState, std::string_view(form->StateJson()));
        } catch (const std::exception& e) {
            std::cerr << "lumina: " << e.what() << "\n";
            if (status == 0) status = 1;
        }
    }
    return status;
}

}  // namespace lumina
