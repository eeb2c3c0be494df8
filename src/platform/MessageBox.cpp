// Message boxes through SDL, mirrored on standard error.
#include "platform/MessageBox.h"

#include "platform/Process.h"
#include "platform/TextCodec.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

namespace lumina {

namespace {
// Converts caption and text from the process code page to UTF-8 and writes "caption: text" to
// standard error on every call. It then shows an SDL box only while boxesEnabled is set and
// DISPLAY or WAYLAND_DISPLAY is non-empty.
bool boxesEnabled = true;
}

void EnableMessageBoxes(bool enable) { boxesEnabled = enable; }

void ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon)
{
    const std::string cap = ToUtf8(caption, Process().CodePage);
    const std::string body = ToUtf8(text, Process().CodePage);
    std::cerr << cap << ": " << body << std::endl;
    if (!boxesEnabled) return;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return;
    const Uint32 flags = icon == TMessageIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(flags, cap.c_str(), body.c_str(), nullptr);
}

}  // namespace lumina
