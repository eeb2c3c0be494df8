// The database object and its file, the system record and its music, sound and battle-test records.
#include "data/DataBaseObj.h"

#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"

#include "platform/AtomicFile.h"
#include "platform/FileIndex.h"
#include "platform/Process.h"

#include <algorithm>
#include <limits>

namespace lumina {

// Set by a TDADIVEZIVTE constructed with setGlobals true. Its destructor clears it only while it
// still points at that same object.
TDADIVEZIVTE* Database = nullptr;
// Published and withdrawn together with Database. It points at the system record of the database
// that published itself.
TLcfSystem* LcfSystem = nullptr;

namespace {

// Assigns only when set is true, so a database built with setGlobals false leaves every global
// exactly as another database left it.
template <class T>
void Publish(T*& global, T* value, bool set)
{
    if (set) global = value;
}

// Clears the global only if it still holds this value. A global that a later database has taken
// over keeps pointing at that later object, and a private database's destructor changes nothing,
// because no global ever held its members.
template <class T>
void Withdraw(T*& global, T* value)
{
    if (global == value) global = nullptr;
}

// A bounds-checked read that yields 0 for a negative index or one at or past the end. For example,
// a one-entry vector asked for index 1 returns 0. The cast to size_t comes only after the >= 0
// test, so -1 never wraps to a huge unsigned value.
uint16_t EntryAt(const std::vector<uint16_t>& entries, int index)
{
    return index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)] : 0;
}

}  // namespace

// ---- TLcfMusic, TLcfSound ----

void TLcfAudioFile::Clear()
{
    // The base Clear runs first and FileName is set afterwards, so a cleared music or sound slot
    // always names kNoAudioFile.
    TCatalogBaseItem::Clear();
    FileName = kNoAudioFile;
}

// Compares the four fields that music and sound share. TLcfMusic::SameAs also compares FadeInTime
// on top of this.
bool TLcfAudioFile::SameFile(const TLcfAudioFile& other) const
{
    return FileName == other.FileName && Volume == other.Volume && Tempo == other.Tempo && Balance == other.Balance;
}

// Copies only the shared audio fields. Each subclass Assign calls it and then copies its own extra
// fields.
void TLcfAudioFile::CopyFile(const TLcfAudioFile& other)
{
    FileName = other.FileName;
    Volume = other.Volume;
    Tempo = other.Tempo;
    Balance = other.Balance;
}

const TCatalogLayout& TLcfMusic::Layout() const
{
    using T = TLcfMusic;
    // The layout is built once as a function-local static and shared by every music record. Its
    // defaults (fade-in 0, volume and tempo 100, balance 50) match the member initializers.
    static const TCatalogLayout layout{
        Chunk<&T::FileName>(1).SetString(false),
        Chunk<&T::FadeInTime>(2).SetInteger(0),
        Chunk<&T::Volume>(3).SetInteger(100),
        Chunk<&T::Tempo>(4).SetInteger(100),
        Chunk<&T::Balance>(5).SetInteger(50),
    };
    return layout;
}

void TLcfMusic::Assign(const TCatalogBaseItem& source)
{
    // The cast also succeeds for a subclass of TLcfMusic. A source of any other type goes to the
    // base Assign.
    if (const auto* music = dynamic_cast<const TLcfMusic*>(&source)) {
        CopyFile(*music);
        FadeInTime = music->FadeInTime;
        return;
    }
    TCatalogBaseItem::Assign(source);
}

const TCatalogLayout& TLcfSound::Layout() const
{
    using T = TLcfSound;
    // This layout uses the same chunk ids as music minus chunk 2, since a sound has no fade-in, so
    // both kinds share ids 1, 3, 4 and 5.
    static const TCatalogLayout layout{
        Chunk<&T::FileName>(1).SetString(false),
        Chunk<&T::Volume>(3).SetInteger(100),
        Chunk<&T::Tempo>(4).SetInteger(100),
        Chunk<&T::Balance>(5).SetInteger(50),
    };
    return layout;
}

void TLcfSound::Assign(const TCatalogBaseItem& source)
{
    // A TLcfSound source copies only the shared file fields, because a sound adds nothing of its
    // own. Any other type falls back to the base Assign.
    if (const auto* sound = dynamic_cast<const TLcfSound*>(&source)) {
        CopyFile(*sound);
        return;
    }
    TCatalogBaseItem::Assign(source);
}

// ---- TLcfTestPlayerItem ----

const TCatalogLayout& TLcfTestPlayerItem::Layout() const
{
    using T = TLcfTestPlayerItem;
    // The five equipment chunks 11–15 map one to one onto Equipment elements 0–4, each defaulting
    // to 0. Actor and level default to 1.
    static const TCatalogLayout layout{
        Chunk<&T::ActorID>(1).SetInteger(1),
        Chunk<&T::Level>(2).SetInteger(1),
        Chunk<&T::Equipment>(11).Element(0).SetInteger(0),
        Chunk<&T::Equipment>(12).Element(1).SetInteger(0),
        Chunk<&T::Equipment>(13).Element(2).SetInteger(0),
        Chunk<&T::Equipment>(14).Element(3).SetInteger(0),
        Chunk<&T::Equipment>(15).Element(4).SetInteger(0),
    };
    return layout;
}

uint16_t TLcfTestPlayerItem::EquipmentAt(int slot) const
{
    // Slots outside 0..kSlotCount-1 return 0; for example, slot 5 and slot -1 both give 0, the
    // same as an empty slot.
    return slot >= 0 && slot < kSlotCount ? Equipment[static_cast<size_t>(slot)] : 0;
}

// ---- TLcfSystem ----

void TLcfSystem::Clear()
{
    TCatalogBaseItem::Clear();
    // A fresh system record has a one-member starting party whose actor ID is 1.
    InitialParty.assign(1, 1);
    // The single menu entry has no value of its own; 0 shows nothing.
    MenuCommands.assign(1, 0);
    // Chunk 82 is declared as a block with no default in the layout, so its starting value of 1 is
    // set here.
    Reserved82 = 1;
}

const TCatalogLayout& TLcfSystem::Layout() const
{
    using T = TLcfSystem;
    // Each vector is stored as a count chunk plus a block chunk: 21/22 for InitialParty and 26/27
    // for MenuCommands. The music, sound and test-party records are nested as blocks.
    static const TCatalogLayout layout{
        Chunk<&T::Reserved10>(10).SetInteger(2000),
        Chunk<&T::Vehicle1CharSet>(11).SetString(true),
        Chunk<&T::Vehicle2CharSet>(12).SetString(true),
        Chunk<&T::Vehicle3CharSet>(13).SetString(true),
        Chunk<&T::Vehicle1CharIndex>(14).SetInteger(0),
        Chunk<&T::Vehicle2CharIndex>(15).SetInteger(0),
        Chunk<&T::Vehicle3CharIndex>(16).SetInteger(0),
        Chunk<&T::TitleName>(17).SetString(true),
        Chunk<&T::GameOverName>(18).SetString(true),
        Chunk<&T::SystemName>(19).SetString(true),
        Chunk<&T::System2Name>(20).SetString(true),
        Chunk<&T::InitialParty>(21).SetCount(1),
        Chunk<&T::InitialParty>(22).SetBlock(),
        Chunk<&T::MenuCommands>(26).SetCount(1),
        Chunk<&T::MenuCommands>(27).SetBlock(),
        Chunk<&T::TitleMusic>(31).SetBlock(),
        Chunk<&T::BattleMusic>(32).SetBlock(),
        Chunk<&T::VictoryMusic>(33).SetBlock(),
        Chunk<&T::InnMusic>(34).SetBlock(),
        Chunk<&T::Vehicle1Music>(35).SetBlock(),
        Chunk<&T::Vehicle2Music>(36).SetBlock(),
        Chunk<&T::Vehicle3Music>(37).SetBlock(),
        Chunk<&T::GameOverMusic>(38).SetBlock(),
        Chunk<&T::CursorSound>(41).SetBlock(),
        Chunk<&T::DecisionSound>(42).SetBlock(),
        Chunk<&T::CancelSound>(43).SetBlock(),
        Chunk<&T::BuzzerSound>(44).SetBlock(),
        Chunk<&T::BattleStartSound>(45).SetBlock(),
        Chunk<&T::EscapeSound>(46).SetBlock(),
        Chunk<&T::EnemyAttackSound>(47).SetBlock(),
        Chunk<&T::EnemyDamageSound>(48).SetBlock(),
        Chunk<&T::ActorDamageSound>(49).SetBlock(),
        Chunk<&T::EvasionSound>(50).SetBlock(),
        Chunk<&T::EnemyDeathSound>(51).SetBlock(),
        Chunk<&T::ItemSound>(52).SetBlock(),
        Chunk<&T::TeleportEraseTransition>(61).SetBlock(),
        Chunk<&T::TeleportShowTransition>(62).SetBlock(),
        Chunk<&T::BattleStartEraseTransition>(63).SetBlock(),
        Chunk<&T::BattleStartShowTransition>(64).SetBlock(),
        Chunk<&T::BattleEndEraseTransition>(65).SetBlock(),
        Chunk<&T::BattleEndShowTransition>(66).SetBlock(),
        Chunk<&T::WallpaperTiled>(71).SetInteger(0),
        Chunk<&T::FontIndex>(72).SetInteger(0),
        Chunk<&T::Reserved81>(81).SetInteger(1),
        Chunk<&T::Reserved82>(82).SetBlock(),
        Chunk<&T::TestBackdrop>(84).SetString(true),
        Chunk<&T::TestParty>(85).SetBlock(),
        Chunk<&T::SaveCount>(91).SetInteger(0),
        Chunk<&T::Reserved94>(94).SetInteger(1),
        Chunk<&T::Reserved95>(95).SetInteger(0),
        Chunk<&T::Reserved96>(96).SetInteger(0),
        Chunk<&T::RestrictByClass>(97).SetInteger(0),
        Chunk<&T::Reserved98>(98).SetInteger(0),
        Chunk<&T::ShowFrame>(99).SetInteger(0),
        Chunk<&T::FrameName>(100).SetString(true),
        Chunk<&T::FlipBattleAnimations>(101).SetBoolean(false),
    };
    return layout;
}

// Goes through EntryAt. After Clear, index 0 returns 1 and index 1 returns 0.
uint16_t TLcfSystem::InitialPartyMember(int index) const { return EntryAt(InitialParty, index); }

// After Clear the list is {0}, so index 0 and any out-of-range index both return 0.
uint16_t TLcfSystem::MenuCommand(int index) const { return EntryAt(MenuCommands, index); }

// ---- TDADIVEZIVTE ----

TDADIVEZIVTE::TDADIVEZIVTE(bool setGlobals)
    : setGlobals_(setGlobals),
      actors_(std::make_unique<TLcfPlayer>()),
      classes_(std::make_unique<TLcfJob>()),
      skills_(std::make_unique<TLcfSkill>()),
      items_(std::make_unique<TLcfItem>()),
      enemies_(std::make_unique<TLcfMonster>()),
      troops_(std::make_unique<TLcfMonGroup>()),
      terrains_(std::make_unique<TLcfGround>()),
      attributes_(std::make_unique<TLcfAttrib>()),
      states_(std::make_unique<TLcfStatus>()),
      animations_(std::make_unique<TLcfAnimation>()),
      chipSets_(std::make_unique<TLcfChipSet>()),
      vocabulary_(std::make_unique<TLcfVocabulary>()),
      system_(std::make_unique<TLcfSystem>()),
      switches_(std::make_unique<TLcfSwitch>()),
      variables_(std::make_unique<TLcfVariable>()),
      commonEvents_(std::make_unique<TLcfCommonEvent>()),
      battlerAnimations_(std::make_unique<TLcfAnimation2>()),
      battle_(std::make_unique<TLcfBattle>())
{
    // The sections in the order their globals are created.
    sections_ = {
        {11, actors_.get(), nullptr},             // LcfPlayer
        {30, classes_.get(), nullptr},            // LcfJob
        {12, skills_.get(), nullptr},             // LcfSkill
        {13, items_.get(), nullptr},              // LcfItem
        {14, enemies_.get(), nullptr},            // LcfMonster
        {15, troops_.get(), nullptr},             // LcfMonGroup
        {16, terrains_.get(), nullptr},           // LcfGround
        {17, attributes_.get(), nullptr},         // LcfAttrib
        {18, states_.get(), nullptr},             // LcfStatus
        {19, animations_.get(), nullptr},         // LcfAnimation
        {20, chipSets_.get(), nullptr},           // LcfChipSet
        {21, nullptr, vocabulary_.get()},         // LcfVocabulary
        {22, nullptr, system_.get()},             // LcfSystem
        {23, switches_.get(), nullptr},           // LcfSwitch
        {24, variables_.get(), nullptr},          // LcfVariable
        {25, commonEvents_.get(), nullptr},       // LcfCommonEvent
        {32, battlerAnimations_.get(), nullptr},  // LcfAnimation2
        {29, nullptr, battle_.get()},             // LcfBattle
    };
    // Every global is published only when setGlobals_ is true, with Database first and then each
    // section object in creation order.
    Publish(Database, this, setGlobals_);
    Publish(LcfPlayer, actors_.get(), setGlobals_);
    Publish(LcfJob, classes_.get(), setGlobals_);
    Publish(LcfSkill, skills_.get(), setGlobals_);
    Publish(LcfItem, items_.get(), setGlobals_);
    Publish(LcfMonster, enemies_.get(), setGlobals_);
    Publish(LcfMonGroup, troops_.get(), setGlobals_);
    Publish(LcfGround, terrains_.get(), setGlobals_);
    Publish(LcfAttrib, attributes_.get(), setGlobals_);
    Publish(LcfStatus, states_.get(), setGlobals_);
    Publish(LcfAnimation, animations_.get(), setGlobals_);
    Publish(LcfChipSet, chipSets_.get(), setGlobals_);
    Publish(LcfVocabulary, vocabulary_.get(), setGlobals_);
    Publish(LcfSystem, system_.get(), setGlobals_);
    Publish(LcfSwitch, switches_.get(), setGlobals_);
    Publish(LcfVariable, variables_.get(), setGlobals_);
    Publish(LcfCommonEvent, commonEvents_.get(), setGlobals_);
    Publish(LcfAnimation2, battlerAnimations_.get(), setGlobals_);
    Publish(LcfBattle, battle_.get(), setGlobals_);
    // Runs last so that every list and record starts in its initial state, whether or not the
    // globals were published.
    ResetDatabase();
}

TDADIVEZIVTE::~TDADIVEZIVTE()
{
    // Withdraws in the reverse of the publishing order, with Database last. The unique_ptr members
    // are destroyed only after this body, in reverse declaration order.
    Withdraw(LcfBattle, battle_.get());
    Withdraw(LcfAnimation2, battlerAnimations_.get());
    Withdraw(LcfCommonEvent, commonEvents_.get());
    Withdraw(LcfVariable, variables_.get());
    Withdraw(LcfSwitch, switches_.get());
    Withdraw(LcfSystem, system_.get());
    Withdraw(LcfVocabulary, vocabulary_.get());
    Withdraw(LcfChipSet, chipSets_.get());
    Withdraw(LcfAnimation, animations_.get());
    Withdraw(LcfStatus, states_.get());
    Withdraw(LcfAttrib, attributes_.get());
    Withdraw(LcfGround, terrains_.get());
    Withdraw(LcfMonGroup, troops_.get());
    Withdraw(LcfMonster, enemies_.get());
    Withdraw(LcfItem, items_.get());
    Withdraw(LcfSkill, skills_.get());
    Withdraw(LcfJob, classes_.get());
    Withdraw(LcfPlayer, actors_.get());
    Withdraw(Database, this);
}

void TDADIVEZIVTE::ResetDatabase()
{
    // Each table entry built by the constructor has exactly one of List or Record set. A list is
    // cut back to one item and a record is cleared.
    for (const TSection& section : sections_) {
        if (section.List) section.List->SetCount(1);
        if (section.Record) section.Record->Clear();
    }
}

void TDADIVEZIVTE::LoadDatabase()
{
    // Reads the process-wide game directory and code page, so the process values must be in place
    // before the database is loaded.
    const TProcessValues& p = Process();
    LoadFromFile(GameFilePath(p.GameDir, kDatabaseFileName, p.CodePage));
}

void TDADIVEZIVTE::LoadFromFile(const std::string& path)
{
    // The whole file goes into memory before parsing. If stream.LoadFromFile throws,
    // LoadFromStream is never reached and the current contents stay untouched.
    TMemoryStream stream;
    stream.LoadFromFile(path);
    LoadFromStream(stream);
}

void TDADIVEZIVTE::LoadFromStream(TStream& stream)
{
    // The reset comes before the signature check, so a stream with a wrong signature leaves a
    // reset database rather than the previous contents.
    ResetDatabase();
    ReadSignature(stream, kDatabaseSignature);
    // Builds one reader per section in creation order. Each reader pairs the section id with its
    // list, or with its record when there is no list, both viewed as TCatalogObject.
    std::vector<TCatalogSection> readers;
    readers.reserve(sections_.size());
    for (const TSection& section : sections_)
        readers.push_back({section.Id, section.List ? static_cast<TCatalogObject*>(section.List) : section.Record});
    ReadSections(stream, readers);
}

void TDADIVEZIVTE::SaveToStream(TStream& stream) const
{
    // The signature is written as a BER string, the form that ReadSignature checks on load.
    WriteBerString(stream, kDatabaseSignature);
    // Works on a sorted copy because sections_ is in creation order, where 30 follows 11 and 32
    // precedes 29. The file therefore gets 11–25, 29, 30, 32, and sections_ keeps its order.
    std::vector<TSection> ordered = sections_;
    std::sort(ordered.begin(), ordered.end(), [](const TSection& a, const TSection& b) { return a.Id < b.Id; });
    for (const TSection& section : ordered) {
        if (section.List) WriteSection(stream, section.Id, *section.List);
        if (section.Record) WriteSection(stream, section.Id, *section.Record);
    }
}

void TDADIVEZIVTE::SaveToFile(const std::string& path)
{
    // The count rises before serializing, so the written file carries the new value. It stops at
    // the int32 maximum instead of overflowing. The in-memory count stays raised even if the write
    // fails afterwards.
    if (system_->SaveCount < std::numeric_limits<int32_t>::max()) ++system_->SaveCount;
    TMemoryStream stream;
    SaveToStream(stream);
    // Nothing reaches path until SaveToStream has finished. An exception during serialization
    // therefore writes no file.
    WriteFileAtomically(path, stream.Bytes());
}

}  // namespace lumina
