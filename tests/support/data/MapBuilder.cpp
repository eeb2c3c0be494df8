// Fixture map trees, maps and games written through the record classes' own writers.
#include "support/data/MapBuilder.h"

#include "platform/AtomicFile.h"

#include <fmt/format.h>

#include <array>

namespace lumina {

namespace {

// Lower-layer tiles of every kind: water A, B and deep, the three animated tiles, autotiles, chips.
constexpr std::array<uint16_t, 12> kLowerTiles = {0, 49, 1234, 2999, 3000, 3050, 3100, 4000, 4321, 4599, 5000, 5143};

}  // namespace

std::unique_ptr<TDADIVEZIVT> SampleMapTree(int maps)
{
    // Builds root 0 and maps 1..maps. When there is at least one map, an area entry with id maps +
    // 1 is added under map 1.
    auto tree = std::make_unique<TDADIVEZIVT>();
    TDADIVEZIVTItem& root = tree->Add(0);
    root.Name = "Sample game";
    root.EntryKind = mkRoot;
    for (int id = 1; id <= maps; ++id) {
        TDADIVEZIVTItem& map = tree->Add(id);
        map.Name = fmt::format("Map {}", id);
        map.EntryKind = mkMap;
        // Map 1 hangs under the root, odd maps under map 1 and even maps under the map before
        // them, so 5 maps get parents 0, 1, 1, 3, 1.
        map.ParentID = id == 1 ? 0 : (id % 2 ? 1 : id - 1);
        map.Reserved3 = id;
        map.EncounterSteps = 20 + id;
        // Every map has two encounters, troop 1 and troop 1 + id % 3; map 2, for example, gets
        // troops 1 and 3.
        map.Encounters.Add(1).TroopID = 1;
        map.Encounters.Add(2).TroopID = 1 + id % 3;
        // Map 1 sets its music, backdrop, teleport, escape and save modes. Other maps whose id is
        // a multiple of 3 set only save and music modes.
        if (id == 1) {
            map.MusicMode = imSecond;
            map.MapMusic.FileName = "Field1";
            map.MapMusic.Volume = 80;
            map.BackdropMode = imSecond;
            map.BackdropName = "Grass";
            map.TeleportMode = imFirst;
            map.EscapeMode = imFirst;
            map.SaveMode = imFirst;
        } else if (id % 3 == 0) {
            map.SaveMode = imSecond;
            map.MusicMode = imFirst;
        }
    }
    if (maps >= 1) {
        TDADIVEZIVTItem& area = tree->Add(maps + 1);
        area.Name = "Forest area";
        area.EntryKind = mkArea;
        area.ParentID = 1;
        area.AreaRect = {2, 3, 5, 6};
        area.Reserved7 = true;
        area.Encounters.Add(1).TroopID = 2;
    }
    // The display order follows the tree's iteration order, so it also lists the area entry.
    for (const TDADIVEZIVTItem& entry : *tree) tree->DisplayOrder.push_back(entry.ID);
    tree->KeptInteger = 3;
    // Start positions 0, 1 and 3 are set; the last one uses the highest map id.
    tree->StartPositions.Positions[0] = {1, 4, 5};
    tree->StartPositions.Positions[1] = {1, 2, 2};
    tree->StartPositions.Positions[3] = {maps, 9, 9};
    return tree;
}

std::unique_ptr<TLcfMap> FilledMap(int32_t width, int32_t height, uint16_t lower, uint16_t upper)
{
    auto map = std::make_unique<TLcfMap>();
    map->ChipSetID = 1;
    map->Width = width;
    map->Height = height;
    // Both layers are resized before SetTile, so every cell of width × height exists when it is
    // filled.
    map->LowerLayer.ResizeLayer(width, height);
    map->UpperLayer.ResizeLayer(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            map->LowerLayer.SetTile(x, y, lower);
            map->UpperLayer.SetTile(x, y, upper);
        }
    return map;
}

std::unique_ptr<TLcfMap> SampleMap(int32_t width, int32_t height, int events, int lines)
{
    auto map = std::make_unique<TLcfMap>();
    map->ChipSetID = 1;
    map->Width = width;
    map->Height = height;
    map->ScrollType = stHorizontal;
    map->PanoramaEnabled = true;
    map->PanoramaName = "Sky";
    map->PanoramaHLoop = true;
    map->PanoramaHAuto = true;
    map->PanoramaHSpeed = -3;
    map->GeneratorMode = 2;
    map->GeneratorRoomHeight = 2;
    map->GeneratorHighWalls = false;
    map->Reserved43 = {1, 0, 0, 0, 5};
    map->Reserved60[0] = 7;
    // Generator tiles below kGeneratorFirstUpperTile come from kLowerTiles in order; the rest are
    // 10000 plus the index.
    for (int i = 0; i < kGeneratorTileCount; ++i)
        map->GeneratorTiles[static_cast<size_t>(i)] =
            i < kGeneratorFirstUpperTile ? kLowerTiles[static_cast<size_t>(i)] : static_cast<uint16_t>(10000 + i);
    map->LowerLayer.ResizeLayer(width, height);
    map->UpperLayer.ResizeLayer(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // k = x + 7y shifts the pattern on each row. At x 3, y 2, k is 17, which gives lower
            // tile kLowerTiles[5] = 3050 and upper tile 10017.
            const size_t k = static_cast<size_t>(x + y * 7);
            map->LowerLayer.SetTile(x, y, kLowerTiles[k % kLowerTiles.size()]);
            map->UpperLayer.SetTile(x, y, static_cast<uint16_t>(10000 + k % 144));
        }
    map->MapSaveCount = 12;
    for (int id = 1; id <= events; ++id) {
        TLcfEventItem& event = map->MapEvents.Add(id);
        event.Name = fmt::format("EV{:04d}", id);
        // Events are laid out row by row: with width 21, event 23 sits at (2, 1). The row wraps
        // with % height.
        event.X = id % width;
        event.Y = (id / width) % height;
        TLcfEventPageItem& first = event.Pages.Add(1);
        first.CharSetName = "People1";
        first.CharSetIndex = id % 8;
        first.Trigger = 0;
        // The script is cleared first, so page 1 holds exactly the two lines added below.
        first.Script.Clear();
        first.Script.Add(10110, 0, fmt::format("I am event {}.", id));
        first.Script.Add(0, 0, "");
        TLcfEventPageItem& second = event.Pages.Add(2);
        // Page 2 depends on switch A, which is the event's own id, and on variable 2, compared
        // against -5.
        second.Condition.ConditionFlags = ecSwitchA | ecVariable;
        second.Condition.SwitchAID = id;
        second.Condition.VariableID = 2;
        second.Condition.VariableValue = -5;
        second.Condition.VariableCompare = 5;
        second.Condition.ActorID = 3;
        second.Direction = 3;
        second.MoveType = 6;
        second.MoveSpeed = 5;
        second.Layer = 1;
        second.AnimationType = 4;
        SampleRoute(second.MoveRoute);
        BulkScript(second.Script, lines, id);
    }
    return map;
}

std::vector<uint8_t> MapTreeBytes(const TDADIVEZIVT& tree)
{
    TMemoryStream stream;
    tree.SaveTree(stream);
    // The bytes are taken out of the stream, which is dropped afterwards.
    return stream.TakeBytes();
}

std::vector<uint8_t> MapBytes(const TLcfMap& map)
{
    TMemoryStream stream;
    map.SaveFileToStream(stream);
    return stream.TakeBytes();
}

std::unique_ptr<TDADIVEZIVT> OneMapTree(int32_t x, int32_t y)
{
    // The smallest usable tree: root 0 and map 1, with start position 0 at (x, y) on map 1.
    auto tree = std::make_unique<TDADIVEZIVT>();
    tree->Add(0).Name = "Game";
    tree->Add(1).EntryKind = mkMap;
    tree->DisplayOrder = {0, 1};
    tree->StartPositions.Positions[0] = {1, x, y};
    return tree;
}

std::string WriteMapTree(const std::string& dir, const TDADIVEZIVT& tree)
{
    const std::string path = dir + kMapTreeFileName;
    WriteFileAtomically(path, MapTreeBytes(tree));
    return path;
}

std::string WriteMap(const std::string& dir, int32_t id, const TLcfMap& map)
{
    const std::string path = dir + MapFileName(id);
    WriteFileAtomically(path, MapBytes(map));
    return path;
}

void WriteSampleGame(const std::string& dir, const TDatabaseBuilder& database, int maps)
{
    // WriteMinimalGame already writes a one-map tree and map 1. The sample tree and maps use the
    // same file names and are written afterwards.
    WriteMinimalGame(dir, database);
    const auto tree = SampleMapTree(maps);
    WriteMapTree(dir, *tree);
    // Map id gets a size of (20 + id) × (15 + id) and 2 + id events of 12 script lines each, so
    // map 1 is 21 × 16 with 3 events.
    for (int id = 1; id <= maps; ++id) WriteMap(dir, id, *SampleMap(20 + id, 15 + id, 2 + id, 12));
}

}  // namespace lumina
