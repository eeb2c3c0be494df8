// The database object and its file LUMINA.ldb, the system record with its music, sound and
// battle-test records, and the database globals.
#pragma once

#include "data/Catalog.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Vocabulary.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumina {

inline constexpr char kDatabaseFileName[] = "LUMINA.ldb";
inline constexpr char kDatabaseSignature[] = "DADIVEZIVTE";
// The file name of a music or sound slot that plays nothing.
inline constexpr char kNoAudioFile[] = "(OFF)";

// What music and sound-effect records share: the file (without extension; kNoAudioFile plays
// nothing), volume and tempo in percent, balance 0 left … 100 right.
class TLcfAudioFile : public TCatalogBaseItem {
public:
    void Clear() override;

    std::string FileName;
    int32_t Volume = 100;
    int32_t Tempo = 100;
    int32_t Balance = 50;

protected:
    bool SameFile(const TLcfAudioFile& other) const;
    void CopyFile(const TLcfAudioFile& other);
};

// A piece of music (folder "Music") with its fade-in time in milliseconds.
class TLcfMusic : public TLcfAudioFile {
public:
    TLcfMusic() { Clear(); }
    const TCatalogLayout& Layout() const override;
    void Assign(const TCatalogBaseItem& source) override;
    bool SameAs(const TLcfMusic& other) const { return SameFile(other) && FadeInTime == other.FadeInTime; }

    int32_t FadeInTime = 0;
};

// A sound effect (folder "Sound").
class TLcfSound : public TLcfAudioFile {
public:
    TLcfSound() { Clear(); }
    const TCatalogLayout& Layout() const override;
    void Assign(const TCatalogBaseItem& source) override;
    bool SameAs(const TLcfSound& other) const { return SameFile(other); }
};

// One member of the battle-test party.
class TLcfTestPlayerItem : public TCatalogItem {
public:
    static constexpr int kSlotCount = 5;
    explicit TLcfTestPlayerItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    const TCatalogLayout& Layout() const override;
    // The item ID in equipment slot 0..4, or 0 outside that range.
    uint16_t EquipmentAt(int slot) const;

    int32_t ActorID = 1;
    int32_t Level = 1;
    std::array<uint16_t, kSlotCount> Equipment{};
};

// The battle-test party, in party order.
class TLcfTestPlayer : public TCatalogOf<TLcfTestPlayerItem> {};

// Main-menu command codes (entries of TLcfSystem::MenuCommands).
enum TMenuCommand : uint16_t {
    mcItem = 1,
    mcSkill = 2,
    mcEquipment = 3,
    mcSave = 4,
    mcStatus = 5,
    mcRow = 6,
    mcOrder = 7,
    mcBattleWait = 8,
};

// The system record: vehicles, title and system graphics, the starting party, the menu, music,
// sound effects, transitions, fonts, the battle test and a few settings.
class TLcfSystem : public TCatalogBaseItem {
public:
    TLcfSystem() { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    int InitialPartySize() const { return static_cast<int>(InitialParty.size()); }
    // The actor ID at a 0-based index, or 0 outside the party.
    uint16_t InitialPartyMember(int index) const;
    int MenuCommandCount() const { return static_cast<int>(MenuCommands.size()); }
    // The command code at a 0-based index, or 0 outside the list.
    uint16_t MenuCommand(int index) const;

    int32_t Reserved10 = 2000;
    std::string Vehicle1CharSet;
    std::string Vehicle2CharSet;
    std::string Vehicle3CharSet;
    int32_t Vehicle1CharIndex = 0;
    int32_t Vehicle2CharIndex = 0;
    int32_t Vehicle3CharIndex = 0;
    std::string TitleName;     // folder "Title"
    std::string GameOverName;  // folder "GameOver"
    std::string SystemName;    // folder "System"
    std::string System2Name;   // folder "System2"
    // Their lengths are the count chunks 21 and 26; a file whose count and block differ keeps the
    // shorter of the two.
    std::vector<uint16_t> InitialParty;
    std::vector<uint16_t> MenuCommands;
    TLcfMusic TitleMusic;
    TLcfMusic BattleMusic;
    TLcfMusic VictoryMusic;
    TLcfMusic InnMusic;
    TLcfMusic Vehicle1Music;
    TLcfMusic Vehicle2Music;
    TLcfMusic Vehicle3Music;
    TLcfMusic GameOverMusic;
    TLcfSound CursorSound;
    TLcfSound DecisionSound;
    TLcfSound CancelSound;
    TLcfSound BuzzerSound;
    TLcfSound BattleStartSound;
    TLcfSound EscapeSound;
    TLcfSound EnemyAttackSound;
    TLcfSound EnemyDamageSound;
    TLcfSound ActorDamageSound;
    TLcfSound EvasionSound;
    TLcfSound EnemyDeathSound;
    TLcfSound ItemSound;
    uint8_t TeleportEraseTransition = 0;
    uint8_t TeleportShowTransition = 0;
    uint8_t BattleStartEraseTransition = 0;
    uint8_t BattleStartShowTransition = 0;
    uint8_t BattleEndEraseTransition = 0;
    uint8_t BattleEndShowTransition = 0;
    int32_t WallpaperTiled = 0;
    int32_t FontIndex = 0;
    int32_t Reserved81 = 1;
    uint8_t Reserved82 = 1;
    std::string TestBackdrop;
    TLcfTestPlayer TestParty;
    int32_t SaveCount = 0;
    int32_t Reserved94 = 1;
    int32_t Reserved95 = 0;
    int32_t Reserved96 = 0;
    int32_t RestrictByClass = 0;
    int32_t Reserved98 = 0;
    int32_t ShowFrame = 0;
    std::string FrameName;  // folder "Frame"
    bool FlipBattleAnimations = false;
};

class TLcfPlayer;
class TLcfJob;
class TLcfSkill;
class TLcfItem;
class TLcfMonster;
class TLcfMonGroup;
class TLcfGround;
class TLcfAttrib;
class TLcfStatus;
class TLcfAnimation;
class TLcfCommonEvent;
class TLcfAnimation2;
class TLcfBattle;

// The database: one global list or record per kind of data, loaded once from LUMINA.ldb.
class TDADIVEZIVTE {
public:
    // Creates the globals and resets them. With `setGlobals` false (tools, fixture builders) the
    // objects stay private and the globals are left as they are.
    explicit TDADIVEZIVTE(bool setGlobals = true);
    ~TDADIVEZIVTE();
    TDADIVEZIVTE(const TDADIVEZIVTE&) = delete;
    TDADIVEZIVTE& operator=(const TDADIVEZIVTE&) = delete;

    // Every list to one item with ID 1 in its initial state, every record to its initial state.
    void ResetDatabase();
    // LUMINA.ldb of the game directory (its name matched ignoring letter case).
    void LoadDatabase();
    void LoadFromFile(const std::string& path);
    // ResetDatabase, the signature ("Dati invalidi." when wrong), then the sections up to the end.
    // A section cut short raises EReadError; what was read before stays.
    void LoadFromStream(TStream& stream);
    // The signature and every section in ascending id order.
    void SaveToStream(TStream& stream) const;
    // Counts the write in the system record's SaveCount, then writes the file.
    void SaveToFile(const std::string& path);

    TLcfPlayer& Actors() { return *actors_; }
    const TLcfPlayer& Actors() const { return *actors_; }
    TLcfJob& Classes() { return *classes_; }
    TLcfSkill& Skills() { return *skills_; }
    TLcfItem& Items() { return *items_; }
    TLcfMonster& Enemies() { return *enemies_; }
    const TLcfMonster& Enemies() const { return *enemies_; }
    TLcfMonGroup& Troops() { return *troops_; }
    TLcfGround& Terrains() { return *terrains_; }
    const TLcfGround& Terrains() const { return *terrains_; }
    TLcfAttrib& Attributes() { return *attributes_; }
    TLcfStatus& States() { return *states_; }
    TLcfAnimation& Animations() { return *animations_; }
    const TLcfAnimation& Animations() const { return *animations_; }
    TLcfChipSet& ChipSets() { return *chipSets_; }
    const TLcfChipSet& ChipSets() const { return *chipSets_; }
    TLcfVocabulary& Vocabulary() { return *vocabulary_; }
    TLcfSystem& System() { return *system_; }
    const TLcfSystem& System() const { return *system_; }
    TLcfSwitch& Switches() { return *switches_; }
    TLcfVariable& Variables() { return *variables_; }
    TLcfCommonEvent& CommonEvents() { return *commonEvents_; }
    TLcfAnimation2& BattlerAnimations() { return *battlerAnimations_; }
    const TLcfAnimation2& BattlerAnimations() const { return *battlerAnimations_; }
    TLcfBattle& Battle() { return *battle_; }

private:
    // A file section and the object that holds it (null: not read yet, skipped by its length).
    struct TSection {
        int32_t Id;
        TCatalog* List;
        TCatalogBaseItem* Record;
    };

    bool setGlobals_;
    // The globals, declared in creation order so that they are destroyed in reverse.
    std::unique_ptr<TLcfPlayer> actors_;
    std::unique_ptr<TLcfJob> classes_;
    std::unique_ptr<TLcfSkill> skills_;
    std::unique_ptr<TLcfItem> items_;
    std::unique_ptr<TLcfMonster> enemies_;
    std::unique_ptr<TLcfMonGroup> troops_;
    std::unique_ptr<TLcfGround> terrains_;
    std::unique_ptr<TLcfAttrib> attributes_;
    std::unique_ptr<TLcfStatus> states_;
    std::unique_ptr<TLcfAnimation> animations_;
    std::unique_ptr<TLcfChipSet> chipSets_;
    std::unique_ptr<TLcfVocabulary> vocabulary_;
    std::unique_ptr<TLcfSystem> system_;
    std::unique_ptr<TLcfSwitch> switches_;
    std::unique_ptr<TLcfVariable> variables_;
    std::unique_ptr<TLcfCommonEvent> commonEvents_;
    std::unique_ptr<TLcfAnimation2> battlerAnimations_;
    std::unique_ptr<TLcfBattle> battle_;
    std::vector<TSection> sections_;  // in creation order
};

// The database of the running game and its system record (set by the database object).
extern TDADIVEZIVTE* Database;
extern TLcfSystem* LcfSystem;

}  // namespace lumina
