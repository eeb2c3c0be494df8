// Fuzz target: the database reader, then the loaded data through its accessors and a write-read cycle.
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "support/data/FuzzReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace lumina;

// Reads the loaded data through the published globals (LcfSystem, LcfVocabulary and the item
// lists) rather than through the parameter. Most index loops run from -1 to one past the count, so
// every accessor is hit just below and just above its valid range. All results go into an unsigned
// sum, which wraps instead of overflowing, and end in a volatile store so no call is optimised
// away.
void Exercise(const TDADIVEZIVTE& database)
{
    const TLcfSystem& s = *LcfSystem;
    unsigned sum = 0;
    // Indices -1 and InitialPartySize() are both outside the party, so the accessor's bounds
    // handling is reached on every input.
    for (int i = -1; i <= s.InitialPartySize(); ++i) sum += s.InitialPartyMember(i);
    for (int i = -1; i <= s.MenuCommandCount(); ++i) sum += s.MenuCommand(i);
    for (const TLcfTestPlayerItem& member : s.TestParty)
        for (int slot = -1; slot <= TLcfTestPlayerItem::kSlotCount; ++slot) sum += member.EquipmentAt(slot);
    for (int style = -1; style <= 3; ++style) {
        // ShopSet and InnSet can return null, for example for style -1 or 3. Their terms are read
        // only when a set exists.
        if (const TLcfVocabularyShop* shop = LcfVocabulary->ShopSet(style))
            for (int k = -1; k <= TLcfVocabularyShop::kTermCount; ++k) sum += static_cast<unsigned>(shop->Term(k).size());
        if (const TLcfVocabularyInn* inn = LcfVocabulary->InnSet(style))
            for (int k = -1; k <= TLcfVocabularyInn::kTermCount; ++k) sum += static_cast<unsigned>(inn->Term(k).size());
    }
    // Every switch must be found again by its own ID as the same object. A mismatch traps, which
    // the fuzzer reports as a crash.
    for (const TLcfSwitchItem& item : *LcfSwitch)
        if (&LcfSwitch->ByID(item.ID) != &item) __builtin_trap();
    for (const TLcfVariableItem& item : *LcfVariable)
        if (&LcfVariable->ByID(item.ID) != &item) __builtin_trap();
    for (const TLcfChipSetItem& item : *LcfChipSet)
        for (int tile : {-1, 0, 2999, 3149, 4599, 5143, 5144, 10000, 10143, 65535})
            sum += static_cast<unsigned>(item.TileTerrain(tile) + item.TileLowerFlags(tile) + item.TileUpperFlags(tile));
    for (const TLcfPlayerItem& actor : *LcfPlayer) {
        for (int k = -1; k <= TLcfGrowthItem::kCurves; ++k) sum += static_cast<unsigned>(actor.CurveValue(k, 50));
        for (int i = -1; i <= TLcfGrowthItem::kBattleCommands; ++i) sum += static_cast<unsigned>(actor.BattleCommandAt(i));
        // Ids run from -1 to two past the rank list's size, covering both missing and present
        // entries.
        for (int id = -1; id <= static_cast<int>(actor.StateRanks.size()) + 1; ++id) sum += actor.StateRankOf(id);
        for (int slot = -1; slot <= TLcfPlayerItem::kEquipSlots; ++slot) sum += actor.InitialEquipmentAt(slot);
    }
    for (const TLcfItemItem& item : *LcfItem) {
        sum += static_cast<unsigned>(item.EquipSlot());
        for (int id = -1; id <= static_cast<int>(item.ActorSet.size()) + 1; ++id) sum += item.ActorAllowed(id);
        for (int id = -1; id <= static_cast<int>(item.ClassSet.size()) + 1; ++id) sum += item.ClassAllowed(id);
    }
    for (const TLcfMonsterItem& enemy : *LcfMonster)
        for (int id = -1; id <= static_cast<int>(enemy.StateRanks.size()) + 1; ++id) sum += enemy.StateRankOf(id);
    for (const TLcfMonGroupItem& troop : *LcfMonGroup)
        for (const TLcfBattleEventPageItem& page : troop.Pages)
            for (int i = 0; i < page.Script.Count(); ++i) sum += static_cast<unsigned>(page.Script[i].Arg(i));
    for (const TLcfStatusItem& state : *LcfStatus)
        for (int rank = -1; rank <= 5; ++rank) sum += static_cast<unsigned>(state.RateOf(rank));
    for (const TLcfCommonEventItem& event : *LcfCommonEvent)
        for (int i = 0; i < event.Script.Count(); ++i) sum += static_cast<unsigned>(event.Script[i].Text().size());
    for (const TLcfAnimation2Item& set : *LcfAnimation2) sum += static_cast<unsigned>(set.Poses.Count());
    volatile unsigned sink = sum;
    (void)sink;
    (void)database;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The database publishes its globals, which the exercise reads.
    return FuzzReader(
        data, size, [] { return std::make_unique<TDADIVEZIVTE>(); },
        [](TDADIVEZIVTE& d, TStream& s) { d.LoadFromStream(s); }, [](const TDADIVEZIVTE& d, TStream& s) { d.SaveToStream(s); },
        [](const TDADIVEZIVTE& d) {
            // Called only after a successful load, when the globals point at the freshly read
            // database.
            Exercise(d);
            return true;
        });
}
