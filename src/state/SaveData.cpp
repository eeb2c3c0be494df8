// The save-data object and the run-time state it owns.
#include "state/SaveData.h"

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace lumina {

// Set by the constructor and cleared by the destructor only while it still points at that object,
// so the newest TLcfgSaveData keeps these globals when an older one is destroyed.
TLcfgSaveData* GameState = nullptr;
TLcfgSaveHeader* SaveHeader = nullptr;

// Every owned state object is created before any global is pointed at it, so the globals never see
// a half-built set.
TLcfgSaveData::TLcfgSaveData()
    : header_(std::make_unique<TLcfgSaveHeader>()),
      system_(std::make_unique<TLcfgSystem>()),
      players_(std::make_unique<TLcfgPlayer>()),
      party_(std::make_unique<TLcfgPartyInfo>()),
      teleports_(std::make_unique<TLcfgTeleport>()),
      monsters_(std::make_unique<TLcfgMonster>())
{
    // Publishing overwrites whatever an earlier instance put here; the destructor's equality
    // checks then leave the newer pointers alone.
    GameState = this;
    SaveHeader = header_.get();
    GameSystem = system_.get();
    GamePlayer = players_.get();
    GameMonster = monsters_.get();
    PartyInfo = party_.get();
    TeleportList = teleports_.get();
    // The battlers reach the inventory and the teleport list through their services.
    BattlerServices.Inventory = party_.get();
    // Both lambdas capture this, so they are valid only while this object lives; the destructor
    // clears them together with Inventory.
    BattlerServices.TeleportCount = [this] { return teleports_->Count(); };
    BattlerServices.EscapeMapId = [this] { return teleports_->EscapeEntry().MapId; };
}

TLcfgSaveData::~TLcfgSaveData()
{
    // The battler services are cleared only when Inventory still names this party, which keeps
    // services installed by another instance intact.
    if (BattlerServices.Inventory == party_.get()) {
        BattlerServices.Inventory = nullptr;
        BattlerServices.TeleportCount = nullptr;
        BattlerServices.EscapeMapId = nullptr;
    }
    if (TeleportList == teleports_.get()) TeleportList = nullptr;
    if (PartyInfo == party_.get()) PartyInfo = nullptr;
    if (GameMonster == monsters_.get()) GameMonster = nullptr;
    if (GamePlayer == players_.get()) GamePlayer = nullptr;
    if (GameSystem == system_.get()) GameSystem = nullptr;
    if (SaveHeader == header_.get()) SaveHeader = nullptr;
    if (GameState == this) GameState = nullptr;
}

// The order is fixed: the objects owned here first, then the attached world, then the
// interpreters, which matches what AttachWorld and AttachInterpreters promise; either attachment
// may be absent.
void TLcfgSaveData::ResetGameState()
{
    header_->Clear();
    system_->NewGameState();
    // CurrentMap is null when no map is loaded, and then there is no charset graphic to clear.
    if (CurrentMap) CurrentMap->CharSetGraphic.Clear();
    players_->ResetAll();
    party_->Clear();
    teleports_->Clear();
    monsters_->Clear();
    if (world_) world_->Reset();
    if (interpreters_) interpreters_->Reset();
}

// The reset comes first, so a missing start position still leaves a fresh game behind when the
// exception passes on.
void TLcfgSaveData::StartNewGame()
{
    ResetGameState();
    const TLcfMapStartPosition* start = MapTree ? &MapTree->StartPositions : nullptr;
    // A start map id of 0 counts as no start position, the same as a missing map tree; only party
    // entry 0 is consulted.
    if (!start || start->StartMapID(0) == 0) throw std::runtime_error(kNoPartyStart);
    // Without TransferToStart the game is reset but the party stays where the reset put it.
    if (TransferToStart) TransferToStart(start->StartMapID(0), start->StartX(0), start->StartY(0));
}

// ---- Save header ----

const TCatalogLayout& TLcfgSaveHeader::Layout() const
{
    using T = TLcfgSaveHeader;
    // Built once on the first call and shared by every header; each face slot uses a pair of chunk
    // ids with Element choosing the array index, e.g. chunk 25 fills FaceName[2] and chunk 26
    // fills FaceIndex[2].
    static const TCatalogLayout layout{
        Chunk<&T::SaveTime>(1).SetFloat(0.0),
        Chunk<&T::LeaderName>(11).SetString(true),
        Chunk<&T::LeaderLevel>(12).SetInteger(0),
        Chunk<&T::LeaderHP>(13).SetInteger(0),
        Chunk<&T::FaceName>(21).Element(0).SetString(true),
        Chunk<&T::FaceIndex>(22).Element(0).SetInteger(0),
        Chunk<&T::FaceName>(23).Element(1).SetString(true),
        Chunk<&T::FaceIndex>(24).Element(1).SetInteger(0),
        Chunk<&T::FaceName>(25).Element(2).SetString(true),
        Chunk<&T::FaceIndex>(26).Element(2).SetInteger(0),
        Chunk<&T::FaceName>(27).Element(3).SetString(true),
        Chunk<&T::FaceIndex>(28).Element(3).SetInteger(0),
    };
    return layout;
}

// Clearing first keeps faces of an earlier, larger party from surviving: a party of two fills
// faces 0 and 1 and leaves 2 and 3 empty.
void TLcfgSaveHeader::Fill(double saveTime, const TLcfgPartyInfo& party)
{
    Clear();
    SaveTime = saveTime;
    // The bound is the smaller of the party size and kFaces, so members past the fourth get no
    // face.
    for (int i = 0; i < std::min(party.PartySize(), kFaces); ++i) {
        const TLcfgPlayerItem* member = party.MemberAt(i);
        // A missing member leaves its face slot cleared; when it is member 0 the leader fields
        // stay cleared too.
        if (!member) continue;
        if (i == 0) {
            LeaderName = member->GetName();
            LeaderLevel = member->Level;
            LeaderHP = member->HP;
        }
        FaceName[static_cast<size_t>(i)] = member->GetFace();
        FaceIndex[static_cast<size_t>(i)] = member->FaceIndexOf();
    }
}

// localtime_r supplies tm_gmtoff, the local offset from UTC in seconds, which is added to the UTC
// seconds so the fraction follows the local clock: now = 0 with tm_gmtoff = 3600 gives 25569 +
// 3600 / 86400 = 25569.0417.
double LocalDayTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Day 25569 is 1 January 1970.
    return 25569.0 + static_cast<double>(now + local.tm_gmtoff) / 86400.0;
}

double VirtualDayTime(int64_t elapsedMs)
{
    // 86,400,000 is the number of milliseconds in a day, so 43,200,000 ms gives 36526.5, noon of
    // the first virtual day.
    return 36526.0 + static_cast<double>(elapsedMs) / 86400000.0;
}

// ---- Save files ----

namespace {

// Save files larger than this are not ours.
constexpr uint64_t kMaxSaveBytes = uint64_t{1} << 28;

// Each byte is cast to unsigned char before tolower, since a negative char other than EOF is
// undefined input for tolower; the comparison is per byte.
bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The error_code overload turns a missing file or an unreadable folder into false instead of an
// exception.
bool IsFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// The slot is padded to two digits (slot 3 gives "Save03.lsd", slot 15 "Save15.lsd"); the folder
// string is prepended as it stands, so the result is a bare name when SaveFolder is empty.
std::string TLcfgSaveData::SaveFileName(int slot)
{
    const std::string folder = SaveFolder();
    char name[32];
    std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
    std::error_code ec;
    // An empty folder scans the current directory; an error opening or advancing the iterator ends
    // the scan, and the plain name is returned.
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string found = it->path().filename().string();
        // An exact match is not returned here, but it falls through to the same name below; only a
        // case variant such as "SAVE03.LSD" replaces the plain name.
        if (found != name && SameNameIgnoringCase(found, name)) return folder + found;
    }
    return folder + name;
}

// Sections 100, 101 and 108-110 map to objects owned here; the rest of 101-114 go to the attached
// world first and then to the interpreters.
TCatalogObject* TLcfgSaveData::SectionObject(int section)
{
    switch (section) {
    case 100: return header_.get();
    case 101: return system_.get();
    case 108: return players_.get();
    case 109: return party_.get();
    case 110: return teleports_.get();
    default: break;
    }
    // Any id outside 101-114 that the switch did not take has no object.
    if (section <= 100 || section > 114) return nullptr;
    if (world_)
        if (TCatalogObject* object = world_->Section(section)) return object;
    return interpreters_ ? interpreters_->Section(section) : nullptr;
}

// Filling the header changes header_ itself, so SaveHeader shows the summary just written;
// sections go out in ascending order, which puts the header first as ForEachSection requires.
std::vector<uint8_t> TLcfgSaveData::SaveImage()
{
    header_->Fill(Now ? Now() : LocalDayTime(), *party_);
    TMemoryStream out;
    WriteBerString(out, kSaveSignature);
    for (int id = 100; id <= 114; ++id) {
        if (const TCatalogObject* object = SectionObject(id)) {
            WriteSection(out, id, *object);
        } else {
            // Nobody keeps this state yet: the empty stream (a record's end, a list's zero count).
            WriteBerInteger(out, id);
            // The length 1 counts the single zero byte written next.
            WriteBerInteger(out, 1);
            out.WriteByte(0);
        }
    }
    return out.TakeBytes();
}

// The image is built before any file is touched, so a failure while building it leaves the slot's
// files untouched; a failure while writing the backup stops before the slot's file is written.
void TLcfgSaveData::SaveSlot(int slot)
{
    const std::vector<uint8_t> image = SaveImage();
    const std::string path = SaveFileName(slot);
    try {
        auto write = WriteFile ? WriteFile : [](const std::string& p, std::span<const uint8_t> b) {
            WriteFileAtomically(p, b);
        };
        // The replaced save stays behind as the backup; the slot's file itself is only ever renamed over.
        if (IsFile(path)) write(path + ".bak", ReadFileBytes(path, kMaxSaveBytes));
        write(path, image);
    } catch (const EFOpenError& e) {
        // An EFOpenError passes on with its own text; any other exception gets the path in front
        // of its reason.
        throw ESaveError(e.what());
    } catch (const std::exception& e) {
        throw ESaveError(path + ": " + e.what());
    }
}

// The slot and count are changed before SaveSlot because SaveImage serializes system_, so the file
// records this very save; the count stops at INT32_MAX instead of wrapping.
void TLcfgSaveData::SaveIntoSlot(int slot)
{
    const int32_t lastSlot = system_->LastSaveSlot;
    const int32_t count = system_->GameSaveCount;
    system_->LastSaveSlot = slot;
    if (system_->GameSaveCount < std::numeric_limits<int32_t>::max()) ++system_->GameSaveCount;
    try {
        SaveSlot(slot);
    } catch (...) {
        system_->LastSaveSlot = lastSlot;
        system_->GameSaveCount = count;
        throw;
    }
}

// A missing file returns false before anything is reset, so the running game stays as it was.
bool TLcfgSaveData::LoadSlot(int slot)
{
    const std::string path = SaveFileName(slot);
    if (!IsFile(path)) return false;
    try {
        const std::vector<uint8_t> image = ReadFileBytes(path, kMaxSaveBytes);
        LoadImage(image);
    } catch (const EFOpenError& e) {
        // LoadImage leaves whatever it had read, so both failure paths reset again to avoid a
        // half-loaded game.
        ResetGameState();
        throw ESaveError(e.what());
    } catch (const std::exception& e) {
        ResetGameState();
        throw ESaveError(path + ": " + e.what());
    }
    return true;
}

// The strict comparison keeps the earlier slot on ties, and an empty slot (SaveTime 0) never beats
// the starting 0, so all-empty slots give 1.
int TLcfgSaveData::NewestSlot()
{
    int newest = 1;
    double newestTime = 0;
    for (int slot = 1; slot <= kSaveSlots; ++slot) {
        if (LoadSlotHeader(slot) && header_->SaveTime > newestTime) {
            newest = slot;
            newestTime = header_->SaveTime;
        }
    }
    // LoadSlotHeader leaves the last slot's header in header_; clearing it keeps that slot's
    // summary from showing through SaveHeader.
    header_->Clear();
    return newest;
}

int TLcfgSaveData::SaveListSlot() const
{
    const int32_t slot = system_->LastSaveSlot;
    return slot >= 1 && slot <= kSaveSlots ? slot : 1;
}

void TLcfgSaveData::WriteDump(TJsonWriter& j) const
{
    j.Key("save").BeginObject();
    j.Key("game_save_count").Value(system_->GameSaveCount);
    j.Key("last_save_slot").Value(system_->LastSaveSlot);
    j.EndObject();
}

// The header is cleared before reading, so a missing or unreadable file leaves it empty; an empty
// result from ReadWholeFile gives false.
bool TLcfgSaveData::LoadSlotHeader(int slot)
{
    header_->Clear();
    const std::string path = SaveFileName(slot);
    const auto image = ReadWholeFile(path, kMaxSaveBytes);
    return image && LoadImageHeader(*image);
}

namespace {

// Sections one by one: `read` gets each id with the stream bounded by the section's body and returns
// false to stop. The first section must be the header.
template <class F>
void ForEachSection(std::span<const uint8_t> image, F read)
{
    // ReadSignature checks the signature before any section is read.
    TMemoryStream stream(image);
    ReadSignature(stream, kSaveSignature);
    bool first = true;
    while (stream.Position() < stream.ReadEnd()) {
        const int32_t id = ReadBerInteger(stream);
        const int32_t length = ReadBerInteger(stream);
        // The length is checked against what remains, so the bound set below never reaches past
        // the image.
        if (length < 0 || length > stream.Remaining()) throw EReadError();
        if (first && id != 100) throw EReadError(kInvalidData);
        first = false;
        // end is taken before the reader runs, so Seek(end) skips whatever the reader left unread
        // and the next id is read at the right place.
        const int64_t end = stream.Position() + length;
        bool more = true;
        {
            // The bound is released at the end of this block, before the Seek below moves the
            // stream.
            TStreamBound bound(stream, end);
            more = read(id, stream);
        }
        if (!more) return;
        stream.Seek(end);
    }
}

}  // namespace

// Only the first section is read, since the callback always returns false; any exception,
// including a bad signature, becomes false with a cleared header.
bool TLcfgSaveData::LoadImageHeader(std::span<const uint8_t> image)
{
    header_->Clear();
    bool found = false;
    try {
        ForEachSection(image, [&](int32_t id, TStream& stream) {
            if (id != 100) return false;
            header_->LoadFromStream(stream);
            found = true;
            return false;
        });
    } catch (const std::exception&) {
        found = false;
    }
    if (!found) header_->Clear();
    return found;
}

// Reading starts from a reset game; sections with ids outside 100-114 are skipped but still reach
// AfterSection, and a failure passes on leaving the sections already read in place.
void TLcfgSaveData::LoadImage(std::span<const uint8_t> image)
{
    ResetGameState();
    bool hero = false;
    ForEachSection(image, [&](int32_t id, TStream& stream) {
        TCatalogObject* object = id >= 100 && id <= 114 ? SectionObject(id) : nullptr;
        // Sections up to 104 are always read; after the hero was seen, the world may refuse one,
        // e.g. 113 when the map's save count changed, and that object keeps its reset state.
        const bool current = !hero || id <= 104 || !world_ || world_->SectionCurrent(id);
        if (object && current) object->LoadFromStream(stream);
        // The system section is followed by RestoreGraphics even when it was skipped, so its
        // graphics match what it now holds.
        if (id == 101) system_->RestoreGraphics();
        if (id == 104) hero = true;
        if (world_) world_->AfterSection(id);
        return true;
    });
    // Without the hero the game would run on no map.
    if (!hero) throw std::runtime_error(kInvalidMap);
    // AfterLoad runs only after a load that found the hero; the exception above skips it.
    if (world_) world_->AfterLoad();
}

}  // namespace lumina
