// The browser's keyboard as a PC keyboard: each key the page is told of (its physical key, the
// DOM `code`, and the character it types, the DOM `key`) becomes a key of the PC keyboard's
// table, or typed text as code page 437, under the modifiers held. The page keeps a key from the
// browser only when it is one of ours, so that the browser's own keys (F11, F12, Ctrl+Shift+I)
// keep working.
#pragma once

#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace platform::web {

// Modifier bits as the page reports them: the PC keyboard table's (Shift 1, Alt 2, Ctrl 4,
// Num Lock 128), plus AltGr, with which a key types a character of its own.
namespace dom_mod {
constexpr unsigned Shift = 1, Alt = 2, Ctrl = 4, NumLock = 128, AltGraph = 256;
}

struct DomKeyResult {
  std::vector<console::KeyEvent> keys;
  bool taken = false;  // the page keeps the key from the browser (preventDefault)
};

// A key pressed. Alt+1 ... Alt+0 are F1 ... F10, as on a terminal: the browser or the desktop
// keeps some function keys for itself. Ctrl+Shift+V is left to the browser, which pastes.
DomKeyResult pcKeysForDom(std::string_view code, std::string_view key, unsigned mods);
// Pasted text (UTF-8): the characters code page 437 has, as if typed; line ends as Enter.
std::vector<console::KeyEvent> pcKeysForPaste(std::string_view utf8);

}  // namespace platform::web
