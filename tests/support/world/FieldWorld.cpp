// The in-process game world of the hero's tests and the field benchmark.
#include "support/world/FieldWorld.h"

namespace lumina::test {

TFieldWorld::TFieldWorld()
{
    // Points the globals at this object's members; the destructor sets them back to null.
    MultiInput = &Input;
    MapTree = &Tree;
    CurrentMap = &File;
    // Map 1 of the tree is an ordinary map, the one the file stands for.
    Tree.Add(1).EntryKind = mkMap;
    Events.World = &World.Map();
    // Links the event list and the map both ways; the destructor unlinks the map before clearing
    // the globals.
    World.Map().SetEventList(&Events);
}

TFieldWorld::~TFieldWorld()
{
    World.Map().SetEventList(nullptr);
    MultiInput = nullptr;
    MapTree = nullptr;
    CurrentMap = nullptr;
}

void TFieldWorld::Layout(int width, int height, uint8_t scroll)
{
    File.Width = width;
    File.Height = height;
    File.ScrollType = scroll;
    for (TLcfMapLayer* layer : {&File.LowerLayer, &File.UpperLayer}) {
        layer->ResizeLayer(width, height);
        layer->WrapH = (scroll & stHorizontal) != 0;
        layer->WrapV = (scroll & stVertical) != 0;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            File.LowerLayer.SetTile(x, y, kGround);
            File.UpperLayer.SetTile(x, y, kOpen);
        }
    // The tile set is changed only after both layers are sized and filled.
    World.Map().ChangeChipSet(0);
}

void TFieldWorld::Frame()
{
    // Flags are cleared before updating so each character starts the frame unprocessed.
    World.Map().ClearUpdatedFlags();
    World.Map().UpdateCharacters();
}

}  // namespace lumina::test
