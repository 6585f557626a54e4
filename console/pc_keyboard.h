// The PC keyboard: every key with its character and scan codes alone and under Shift, Ctrl and
// Alt, the trap key it is, and its name. One table serves every platform (each maps what it
// receives onto a key and modifiers, then asks here for the event) and both directions: from a
// name to an event for key scripts, and from an event back to its name for test output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_event.h"

namespace console::keyboard {

// Modifier bits. The values are xterm's modifier parameter minus one, with kitty's lock bits on
// top, so that a terminal decoder can pass what it reads straight through.
namespace mod {
constexpr unsigned Shift = 1, Alt = 2, Ctrl = 4, CapsLock = 64, NumLock = 128;
}

// The non-character keys of the PC keyboard, keypad included. Center is keypad 5 with Num Lock
// off; Kp0 ... Kp9 are the keypad digits with Num Lock on.
enum class Key : std::uint8_t {
  Esc, Enter, Tab, Backspace,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PgUp, Left, Center, Right, End, Down, PgDn, Ins, Del,
  Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9, KpDot,
  KpStar, KpMinus, KpPlus, KpSlash, KpEnter,
  Pause,
  Count
};

constexpr Key fKey(int n) { return static_cast<Key>(static_cast<int>(Key::F1) + n - 1); }

// The event of a key under the given modifiers; nothing where the PC keyboard has none. The PC
// reports one modifier per key: Alt before Ctrl before Shift.
std::optional<KeyEvent> pcKey(Key key, unsigned mods);
// The event of a printable ASCII character typed with the given modifiers (the character as
// typed; Shift is already in it).
std::optional<KeyEvent> pcCharKey(char32_t ch, unsigned mods);
// The character a key gives with Shift (or Caps Lock, for letters) on a US layout.
char32_t shiftedChar(char32_t ch, bool shift, bool capsLock);

// The name of an event: "F2", "S-F1", "C-Home", "M-d", "M-=", "KP8", "Break", "'a'", "C-a".
// Modifiers are written as prefixes S-, C-, M- (Shift, Ctrl, Alt), as tmux names keys.
std::string keyName(const KeyEvent& event);
// The event of a name as keyName writes it. Prefixes may be combined and A- stands for M- too;
// a printable character may stand bare after a prefix ("M-a") or quoted ("'a'").
std::optional<KeyEvent> keyByName(std::string_view name);

}  // namespace console::keyboard
