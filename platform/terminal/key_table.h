// The terminal half of the key decoder's data: the sequences terminals send, each folded to one
// key of the PC keyboard and modifier bits. The PC keyboard itself (the codes of every key under
// Shift, Ctrl and Alt, traps and names) is console/pc_keyboard, so each modifier variant needs
// no row of its own here.
#pragma once

#include <cstdint>
#include <optional>

#include "console/key_event.h"
#include "console/pc_keyboard.h"

namespace platform::keys {

using console::keyboard::fKey;
using console::keyboard::Key;
using console::keyboard::pcCharKey;
using console::keyboard::pcKey;
using console::keyboard::shiftedChar;
// Terminals number modifiers as the PC keyboard table does: xterm's parameter minus one.
namespace mod = console::keyboard::mod;
static_assert(mod::Shift == 1 && mod::Alt == 2 && mod::Ctrl == 4 && mod::CapsLock == 64 &&
              mod::NumLock == 128);

// How a sequence starts: ESC [ (CSI), ESC O (SS3), or the Linux console's ESC [ [.
enum class Intro : std::uint8_t { Csi, Ss3, LinuxFn };

// The key of a canonical sequence: intro, leading number (0 when it has none) and final byte.
// Modifiers the sequence itself stands for (CSI Z is Shift+Tab) are or-ed into mods.
std::optional<Key> keyForSequence(Intro intro, std::uint32_t number, char final, unsigned& mods);

// The PC key event of a printable character typed with modifiers, as pcCharKey gives it, except
// that Alt+1 ... Alt+0 give F1 ... F10: terminals often keep the function keys for themselves.
std::optional<console::KeyEvent> charKey(char32_t ch, unsigned mods);

// The key of a character that arrives as text (typed, pasted, or written in a key script):
// printable ASCII as its key, another character of the PC character set as its code (so drawing
// characters can be typed and pasted; a control code's look-alike glyph is marked as a glyph),
// anything else (controls, characters the set lacks) none.
std::optional<console::KeyEvent> textKey(char32_t ch);

// A keypad key as the PC reports it, for a window or a page that knows the physical key: Alt and
// Ctrl forms first, then the digit key when Num Lock and Shift disagree, numLockOff (the cursor or
// editing key) otherwise.
std::optional<console::KeyEvent> keypadKey(Key digit, Key numLockOff, unsigned mods);

}  // namespace platform::keys
