// The window's keyboard as a PC keyboard: each physical key (SDL scan code) is a key of the PC
// keyboard's table or one of its character keys, and the PC's codes then come from that table
// under the modifiers held. Typed text arrives separately (SDL's text input), as code page 437.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace platform {

// The PC key event of a key pressed with the modifiers SDL reports (KMOD_*). Nothing for keys
// the PC has no code for, and for character keys without Ctrl or Alt: those arrive as text.
std::optional<console::KeyEvent> pcKeyForSdl(SDL_Scancode scancode, unsigned sdlMods);
// Whether the key may also type text (a character or keypad key), which then follows its press
// as a text event.
bool typesText(SDL_Scancode scancode);
// The key events of typed text (UTF-8): printable ASCII with its key's scan code, other
// characters that code page 437 has as their code; the rest is dropped.
std::vector<console::KeyEvent> pcKeysForText(std::string_view utf8);

}  // namespace platform
