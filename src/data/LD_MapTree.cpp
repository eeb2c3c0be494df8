// The map tree: entries, display order, start positions and the inherited settings.
#include "data/LD_MapTree.h"

#include "platform/FileIndex.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <stdexcept>

namespace lumina {

TDADIVEZIVT* MapTree = nullptr;

// ---- TLcfEncountItem ----

const TCatalogLayout& TLcfEncountItem::Layout() const
{
    static const TCatalogLayout layout{
        Chunk<&TLcfEncountItem::TroopID>(1).SetInteger(1),
    };
    return layout;
}

// ---- TDADIVEZIVTItem ----

const TCatalogLayout& TDADIVEZIVTItem::Layout() const
{
    using T = TDADIVEZIVTItem;
    // Chunk numbers are the keys in the file, so the gaps (8-10, 13-20, 23-30, 34-40, 42-43,
    // 45-50) are numbers this entry never reads or writes. Each value given to SetInteger or
    // SetBoolean matches the field's initializer in the header, e.g. 25 for EncounterSteps.
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::ParentID>(2).SetInteger(0),
        Chunk<&T::Reserved3>(3).SetInteger(0),
        Chunk<&T::EntryKind>(4).SetBlock(),
        Chunk<&T::Reserved5>(5).SetInteger(0),
        Chunk<&T::Reserved6>(6).SetInteger(0),
        Chunk<&T::Reserved7>(7).SetBoolean(false),
        Chunk<&T::MusicMode>(11).SetBlock(),
        Chunk<&T::MapMusic>(12).SetBlock(),
        Chunk<&T::BackdropMode>(21).SetBlock(),
        Chunk<&T::BackdropName>(22).SetString(true),
        Chunk<&T::TeleportMode>(31).SetBlock(),
        Chunk<&T::EscapeMode>(32).SetBlock(),
        Chunk<&T::SaveMode>(33).SetBlock(),
        Chunk<&T::Encounters>(41).SetBlock(),
        Chunk<&T::EncounterSteps>(44).SetInteger(25),
        Chunk<&T::AreaRect>(51).SetBlock(),
    };
    return layout;
}

bool TDADIVEZIVTItem::AreaContains(int32_t x, int32_t y) const
{
    // The rectangle is half-open. With AreaRect {2, 3, 5, 6}, tile (4, 5) is inside, but (5, 5) is
    // outside because x must stay below 5. A rectangle whose right is not above its left contains
    // no tile.
    return AreaRect[0] <= x && x < AreaRect[2] && AreaRect[1] <= y && y < AreaRect[3];
}

// ---- TLcfMapStartPosition ----

const TCatalogLayout& TLcfMapStartPosition::Layout() const
{
    using T = TLcfMapStartPosition;
    // The chunk list is generated, so a lambda builds it once. Kind k's map, x and y go to chunks
    // k*10+1 to k*10+3. The party uses 1-3 and the vehicles use 11-13, 21-23 and 31-33; kind 2's
    // y, for example, is 2*10+2+1 = 23.
    static const TCatalogLayout layout = [] {
        std::vector<TCatalogVarData> chunks;
        for (size_t kind = 0; kind < kKinds; ++kind)
            for (size_t field = 0; field < 3; ++field)
                chunks.push_back(Chunk<&T::Positions>(static_cast<int32_t>(kind * 10 + field + 1))
                                     .Element(kind)
                                     .Element(field)
                                     .SetInteger(0));
        return TCatalogLayout(std::move(chunks));
    }();
    return layout;
}

int32_t TLcfMapStartPosition::StartMapID(int kind) const
{
    // A kind outside 0..3 returns 0 instead of indexing past Positions. StartX and StartY make the
    // same check.
    return kind >= 0 && kind < kKinds ? Positions[static_cast<size_t>(kind)][0] : 0;
}

int32_t TLcfMapStartPosition::StartX(int kind) const
{
    return kind >= 0 && kind < kKinds ? Positions[static_cast<size_t>(kind)][1] : 0;
}

int32_t TLcfMapStartPosition::StartY(int kind) const
{
    return kind >= 0 && kind < kKinds ? Positions[static_cast<size_t>(kind)][2] : 0;
}

// ---- TDADIVEZIVT ----

void TDADIVEZIVT::LoadMapTree()
{
    LoadFromFile(GameFilePath(Process().GameDir, kMapTreeFileName, Process().CodePage));
}

void TDADIVEZIVT::LoadFromFile(const std::string& path)
{
    TMemoryStream stream;
    stream.LoadFromFile(path);
    LoadTree(stream);
}

void TDADIVEZIVT::LoadTree(TStream& stream)
{
    ReadSignature(stream, kMapSignature);
    LoadFromStream(stream);
    // Clearing first keeps a second load from appending to the order of the first.
    DisplayOrder.clear();
    const int32_t count = ReadBerInteger(stream);
    // Every ID takes at least one byte.
    if (count < 0 || count > stream.Remaining()) throw EReadError();
    // Because of the bound just above, a corrupt count such as 2^30 is rejected here before it can
    // make reserve allocate gigabytes.
    DisplayOrder.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = ReadBerInteger(stream);
        // The result is not used. The call is there only for its lookup, which the header says
        // raises "Mappa invalida." for an ID naming no entry.
        ByID(id);
        DisplayOrder.push_back(id);
    }
    // The value is read only to be written back unchanged by SaveTree.
    KeptInteger = ReadBerInteger(stream);
    StartPositions.LoadFromStream(stream);
}

void TDADIVEZIVT::SaveTree(TStream& stream) const
{
    // The order must match LoadTree exactly: signature, entries, display order, kept integer,
    // start positions.
    WriteBerString(stream, kMapSignature);
    SaveToStream(stream);
    WriteBerInteger(stream, static_cast<int32_t>(DisplayOrder.size()));
    for (const int32_t id : DisplayOrder) WriteBerInteger(stream, id);
    WriteBerInteger(stream, KeptInteger);
    StartPositions.SaveToStream(stream);
}

const TDADIVEZIVTItem* TDADIVEZIVT::FindInherited(int32_t mapId, uint8_t TDADIVEZIVTItem::*mode) const
{
    // A walk longer than the list has entries has met a cycle.
    int steps = Count();
    // The walk stops at ID 0 or below, so the root is never consulted. If maps 1 and 2 are each
    // other's parents, both with mode 0, and Count() is 2, the walk visits 1 and then 2, runs out
    // of steps and returns null.
    for (int32_t id = mapId; id > 0 && steps-- > 0;) {
        const TDADIVEZIVTItem* entry = Find(id);
        if (!entry) return nullptr;
        // mode is a member pointer such as &TDADIVEZIVTItem::MusicMode, so this one walk serves
        // every inherited setting.
        if (entry->*mode != imParent) return entry;
        id = entry->ParentID;
    }
    return nullptr;
}

}  // namespace lumina
