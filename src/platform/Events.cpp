// The held-key table, fed from window-system events.
#include "platform/Events.h"

namespace lumina {

void TKeyState::Apply(const TPlatformEvent& e)
{
    // Dropping every held key on focus loss keeps no key stuck down.
    if (e.Kind == TEventKind::FocusLost) {
        ReleaseAll();
        return;
    }
    const auto code = static_cast<int>(e.Scancode);
    // Code 0 and codes past the table are ignored, which keeps every index inside down_.
    if (code <= 0 || code >= SDL_NUM_SCANCODES) return;
    if (e.Kind == TEventKind::KeyDown) down_[code] = true;
    else if (e.Kind == TEventKind::KeyUp) down_[code] = false;
}

bool TKeyState::IsDown(SDL_Scancode code) const
{
    const auto i = static_cast<int>(code);
    return i > 0 && i < SDL_NUM_SCANCODES && down_[i];
}

}  // namespace lumina
