// The data behind the key decoder: the sequences terminals send, each folded to one key of the
// PC keyboard, and the PC keyboard's codes for every key under Shift, Ctrl and Alt. A terminal
// sequence is first reduced to a canonical press (a key or a character, plus modifier bits);
// the PC tables then give the key event, so each modifier variant needs no row of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/key_event.h"

namespace platform::keys {

// Modifier bits as terminals number them: xterm's modifier parameter minus one, with kitty's
// lock bits on top.
namespace mod {
constexpr unsigned Shift = 1, Alt = 2, Ctrl = 4, CapsLock = 64, NumLock = 128;
}

// The non-character keys of the PC keyboard, keypad included.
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

// How a sequence starts: ESC [ (CSI), ESC O (SS3), or the Linux console's ESC [ [.
enum class Intro : std::uint8_t { Csi, Ss3, LinuxFn };

// The key of a canonical sequence: intro, leading number (0 when it has none) and final byte.
// Modifiers the sequence itself stands for (CSI Z is Shift+Tab) are or-ed into mods.
std::optional<Key> keyForSequence(Intro intro, std::uint32_t number, char final, unsigned& mods);

// The PC key event of a key under the given modifiers; nothing where the PC keyboard has none.
std::optional<console::KeyEvent> pcKey(Key key, unsigned mods);
// The PC key event of a printable ASCII character typed with the given modifiers (the
// character as typed; Shift is already in it). Alt+1 ... Alt+0 give F1 ... F10, since terminals
// often keep the function keys for themselves.
std::optional<console::KeyEvent> pcCharKey(char32_t ch, unsigned mods);
// The character the key gives with Shift (or Caps Lock, for letters) on a US layout.
char32_t shiftedChar(char32_t ch, bool shift, bool capsLock);

// A readable name for a key event, looked up in the same tables: "Shift+F1", "KP8", "'a'".
std::string keyName(const console::KeyEvent& event);

}  // namespace platform::keys
