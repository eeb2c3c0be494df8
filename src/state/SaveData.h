// The save-data object: creates, owns and resets the run-time state of the game.
#pragma once

#include "data/LD_MapTree.h"
#include "platform/Json.h"
#include "state/LGD_Monster.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Teleport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumina {

// Raised by StartNewGame when the map tree sets no start position for the party.
inline constexpr char kNoPartyStart[] = "Devi creare la posizione iniziale del Party.";

// State objects that live above this layer (the map world's hero, vehicles and map state; the map and
// battle interpreters): the owner of the save data creates them and attaches them here, so that a new
// game resets them too and saves reach their sections.
class TWorldState {
public:
    virtual ~TWorldState() = default;
    // Back to a new game's state.
    virtual void Reset() = 0;
    // The state object saved in save section `section` (102 screen effects, 103 pictures, 104-107 hero and vehicles, 111 map state, 112 panorama, 113
    // map interpreter, 114 common-event states); null for any other section.
    virtual TCatalogObject* Section(int section) = 0;
    // Asked while loading, for each section after the hero's (104) was read: whether the saved section
    // still fits the game data. The hero carries the save counts of the database and of its map as
    // they were when saving; the owner answers false for the common events (114) when the database's
    // count changed and for the map's interpreter (113) when the map's changed. A refused section
    // keeps its reset state.
    virtual bool SectionCurrent(int /*section*/) { return true; }
    // Called after a section was read (after 103 the screen refreshes its weather colours).
    virtual void AfterSection(int /*section*/) {}
    // Called once every section was read (a running screen animation finds its target again).
    virtual void AfterLoad() {}
};

// The summary written first into every save file, listed by the save/load scene.
class TLcfgSaveHeader : public TCatalogBaseItem {
public:
    static constexpr int kFaces = 4;
    TLcfgSaveHeader() { Clear(); }
    const TCatalogLayout& Layout() const override;
    // Clear, then the time, the party's leader and one face per member (up to four).
    void Fill(double saveTime, const TLcfgPartyInfo& party);
    bool HoldsGame() const { return SaveTime > 0; }

    double SaveTime = 0;  // days since 30 December 1899 with fraction; 0: an empty slot
    std::string LeaderName;
    int32_t LeaderLevel = 0;
    int32_t LeaderHP = 0;
    std::array<std::string, kFaces> FaceName;
    std::array<int32_t, kFaces> FaceIndex{};
};

// The slots of save files.
inline constexpr int kSaveSlots = 15;
// The signature of a save file.
inline constexpr char kSaveSignature[] = "LcfSaveData";

// A save or load that failed; the text names the file and the reason.
class ESaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local time as a day count (day 0 = 30 December 1899) with the fraction of the day.
double LocalDayTime();
// Day 36526 (1 January 2000) plus the milliseconds of a virtual clock: the time of headless runs.
double VirtualDayTime(int64_t elapsedMs);

class TLcfgSaveData {
public:
    TLcfgSaveData();
    ~TLcfgSaveData();
    TLcfgSaveData(const TLcfgSaveData&) = delete;
    TLcfgSaveData& operator=(const TLcfgSaveData&) = delete;

    // Every state object back to a new game's state.
    void ResetGameState();
    // A new game: ResetGameState, then the party is taken to its start position through
    // TransferToStart. Raises kNoPartyStart when the map tree has no start map for the party.
    void StartNewGame();

    // Takes the party to a map and tile and enters that map: the field scene's teleport, wired by the
    // owner of the field. While it is unset there is no field to enter and nothing moves.
    std::function<void(int32_t mapId, int32_t x, int32_t y)> TransferToStart;

    // ---- Save files ----
    // The file of slot `slot` in the save folder: an existing file whose name matches "SaveNN.lsd" in
    // any letter case, else that name.
    static std::string SaveFileName(int slot);
    // The whole game as a save image: the signature, then sections 100-114 (the header filled anew).
    std::vector<uint8_t> SaveImage();
    // Writes the save image into the slot's file; the file it replaces is kept as "SaveNN.lsd.bak".
    // A failure raises ESaveError and leaves the old file as it was.
    void SaveSlot(int slot);
    // The save scene's step: the slot becomes LastSaveSlot, GameSaveCount counts the save, and the
    // game is written. When writing fails both values are put back and ESaveError passes on.
    void SaveIntoSlot(int slot);
    // False when the slot has no file. Otherwise the game is reset and the file read; a broken file
    // resets the game again and raises ESaveError naming the file and the reason.
    bool LoadSlot(int slot);
    // Reads only the signature and section 100 into the header: false when there is no file or it
    // cannot be read (the header then stays empty). The running game is not touched.
    bool LoadSlotHeader(int slot);
    // The game from a save image (reset first); EReadError or a runtime_error with the reason when
    // it is broken, leaving whatever was read.
    void LoadImage(std::span<const uint8_t> image);
    // The header from a save image; false when it is not readable.
    bool LoadImageHeader(std::span<const uint8_t> image);

    // The slot whose save is the newest (the first one on ties), 1 when every slot is empty: where
    // the load list opens. Reads every slot's header.
    int NewestSlot();
    // Where the save list opens: LastSaveSlot, or slot 1 when a loaded file holds one outside 1-15.
    int SaveListSlot() const;
    // The dump's `save`: {game_save_count, last_save_slot}.
    void WriteDump(TJsonWriter& j) const;

    TLcfgSaveHeader& Header() { return *header_; }
    // The time written into saves; the local time unless the owner sets a virtual one.
    std::function<double()> Now = LocalDayTime;
    // Writes a file so that a crash leaves the old or the new one; tests inject failures here.
    std::function<void(const std::string& path, std::span<const uint8_t> bytes)> WriteFile;

    TLcfgSystem& System() { return *system_; }
    TLcfgPlayer& Players() { return *players_; }
    TLcfgPartyInfo& Party() { return *party_; }
    TLcfgTeleport& Teleports() { return *teleports_; }
    TLcfgMonster& Monsters() { return *monsters_; }
    // Takes the world's state objects; ResetGameState resets them after the others.
    void AttachWorld(std::unique_ptr<TWorldState> world) { world_ = std::move(world); }
    TWorldState* World() { return world_.get(); }
    // Takes the map and battle interpreters; ResetGameState resets them after the world.
    void AttachInterpreters(std::unique_ptr<TWorldState> interpreters) { interpreters_ = std::move(interpreters); }
    TWorldState* Interpreters() { return interpreters_.get(); }

private:
    // The object saved in a section, or null when nobody answers it yet.
    TCatalogObject* SectionObject(int section);

    std::unique_ptr<TLcfgSaveHeader> header_;
    std::unique_ptr<TLcfgSystem> system_;
    std::unique_ptr<TLcfgPlayer> players_;
    std::unique_ptr<TLcfgPartyInfo> party_;
    std::unique_ptr<TLcfgTeleport> teleports_;
    std::unique_ptr<TLcfgMonster> monsters_;
    std::unique_ptr<TWorldState> world_;
    std::unique_ptr<TWorldState> interpreters_;
};

// The save data of the running game (owned by the main form).
extern TLcfgSaveData* GameState;
// The header of the slot read last (owned by GameState).
extern TLcfgSaveHeader* SaveHeader;

}  // namespace lumina
