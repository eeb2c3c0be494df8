// Fuzz target: a save image's header, then the whole game; a game that loads is saved, loaded and
// saved again, and both images must be equal.
#include "SaveGame.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace lumina;
    static fuzz::TSaveGame world;
    TLcfgSaveData& game = world.game;
    const std::span<const uint8_t> image(data, size);
    const bool header = game.LoadImageHeader(image);
    if (!header && game.Header().SaveTime != 0) __builtin_trap();  // an unreadable header leaves the slot empty
    try {
        game.LoadImage(image);
    } catch (const std::exception&) {
        return 0;
    }
    const std::vector<uint8_t> first = game.SaveImage();
    game.LoadImage(first);
    if (game.SaveImage() != first) __builtin_trap();
    return 0;
}
