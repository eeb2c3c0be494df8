// Message boxes with no parent window; the text always goes to standard error as well.
#pragma once

#include <string>

namespace lumina {

enum class TMessageIcon { Information, Error };

// Shows the box only when a display is available and boxes are enabled; always writes
// "caption: text" to standard error. Texts in the game's code page are shown converted to UTF-8.
void ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon);

// Headless runs and tests turn the boxes off.
void EnableMessageBoxes(bool enable);

}  // namespace lumina
