// Fuzz target: the database reader, then the loaded data through its accessors and a write-read cycle.
#include "data/DataBaseObj.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

using namespace lumina;

void Exercise(const TDADIVEZIVTE& database)
{
    const TLcfSystem& s = *LcfSystem;
    unsigned sum = 0;
    for (int i = -1; i <= s.InitialPartySize(); ++i) sum += s.InitialPartyMember(i);
    for (int i = -1; i <= s.MenuCommandCount(); ++i) sum += s.MenuCommand(i);
    for (const TLcfTestPlayerItem& member : s.TestParty)
        for (int slot = -1; slot <= TLcfTestPlayerItem::kSlotCount; ++slot) sum += member.EquipmentAt(slot);
    for (int style = -1; style <= 3; ++style) {
        if (const TLcfVocabularyShop* shop = LcfVocabulary->ShopSet(style))
            for (int k = -1; k <= TLcfVocabularyShop::kTermCount; ++k) sum += static_cast<unsigned>(shop->Term(k).size());
        if (const TLcfVocabularyInn* inn = LcfVocabulary->InnSet(style))
            for (int k = -1; k <= TLcfVocabularyInn::kTermCount; ++k) sum += static_cast<unsigned>(inn->Term(k).size());
    }
    for (const TLcfSwitchItem& item : *LcfSwitch)
        if (&LcfSwitch->ByID(item.ID) != &item) __builtin_trap();
    for (const TLcfVariableItem& item : *LcfVariable)
        if (&LcfVariable->ByID(item.ID) != &item) __builtin_trap();
    for (const TLcfChipSetItem& item : *LcfChipSet)
        for (int tile : {-1, 0, 2999, 3149, 4599, 5143, 5144, 10000, 10143, 65535})
            sum += static_cast<unsigned>(item.TileTerrain(tile) + item.TileLowerFlags(tile) + item.TileUpperFlags(tile));
    volatile unsigned sink = sum;
    (void)sink;
    (void)database;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDADIVEZIVTE database;
    TMemoryStream stream(std::span<const uint8_t>(data, size));
    try {
        database.LoadFromStream(stream);
    } catch (const EReadError&) {
        return 0;
    }
    Exercise(database);

    // What was read is written, read back and written again: the two writes agree.
    TMemoryStream first;
    database.SaveToStream(first);
    first.Seek(0);
    TDADIVEZIVTE again(false);
    again.LoadFromStream(first);
    TMemoryStream second;
    again.SaveToStream(second);
    if (first.Bytes().size() != second.Bytes().size() ||
        !std::equal(first.Bytes().begin(), first.Bytes().end(), second.Bytes().begin()))
        __builtin_trap();
    return 0;
}
