// The game-system state: the scene the main loop runs and the frame counter.
#pragma once

#include <cstdint>

namespace lumina {

class TLcfgSystem {
public:
    void Clear();

    // 0 field, 1 menu, 2 battle, 3 shop, 4 name entry, 5 save/load, 6 title, 7 game over, 8 debug.
    uint8_t Scene = 0;
    // Advanced once per main-loop iteration; wraps like the 32-bit counter it is.
    int32_t FrameCount = 0;

    void AdvanceFrameCount() { FrameCount = static_cast<int32_t>(static_cast<uint32_t>(FrameCount) + 1u); }
};

// The game-system state of the running game (owned by GameState).
extern TLcfgSystem* GameSystem;

}  // namespace lumina
