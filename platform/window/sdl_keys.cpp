/*
 * Translates SDL key presses and typed text into PC key events. A press is looked up by its
 * physical key, letters by arithmetic and the others in a table, and the key table's functions
 * then choose the code under the modifiers. Character keys pressed without Ctrl or Alt give
 * nothing here, because their characters arrive through pcKeysForText; reporting both would enter
 * them twice. typesText tells a caller which presses may be followed by such text.
 */
#include "platform/window/sdl_keys.h"

#include <array>

#include "platform/charset/utf8.h"
#include "platform/terminal/key_table.h"

namespace platform {
namespace {

using keys::Key;
namespace mod = keys::mod;

// What a physical key is on the PC keyboard.
struct SdlKeyRow {
  enum class Kind : std::uint8_t {
    PcKey,   // a key of the PC table
    Char,    // a character key: the character it types without Shift
    Keypad,  // a keypad key that Num Lock turns into a digit; numLockOff is its other key
    Break,   // Ctrl with it is the break key (the PC/XT's Scroll Lock carried "Break")
  };
  SDL_Scancode scancode;
  Kind kind;
  // Key::Count stands for no key, in the rows of character keys and of the break key.
  Key key;
  // Set in Char rows only, 0 in the others.
  char base;
  // Read for Keypad rows only; a PcKey row just repeats its key here.
  Key numLockOff;
};

using Kind = SdlKeyRow::Kind;
constexpr SdlKeyRow key(SDL_Scancode s, Key k) { return {s, Kind::PcKey, k, 0, k}; }
constexpr SdlKeyRow chr(SDL_Scancode s, char c) {
  return {s, Kind::Char, Key::Count, c, Key::Count};
}
constexpr SdlKeyRow pad(SDL_Scancode s, Key on, Key off) { return {s, Kind::Keypad, on, 0, off}; }

// Letters have no rows, since pcKeyForSdl handles their range before it looks here. A key missing
// from both gives no event and types no text.
constexpr SdlKeyRow kSdlKeys[] = {
    // scancode                    kind and PC key
    key(SDL_SCANCODE_ESCAPE,       Key::Esc),
    key(SDL_SCANCODE_RETURN,       Key::Enter),
    key(SDL_SCANCODE_TAB,          Key::Tab),
    key(SDL_SCANCODE_BACKSPACE,    Key::Backspace),
    key(SDL_SCANCODE_F1,           Key::F1),
    key(SDL_SCANCODE_F2,           Key::F2),
    key(SDL_SCANCODE_F3,           Key::F3),
    key(SDL_SCANCODE_F4,           Key::F4),
    key(SDL_SCANCODE_F5,           Key::F5),
    key(SDL_SCANCODE_F6,           Key::F6),
    key(SDL_SCANCODE_F7,           Key::F7),
    key(SDL_SCANCODE_F8,           Key::F8),
    key(SDL_SCANCODE_F9,           Key::F9),
    key(SDL_SCANCODE_F10,          Key::F10),
    key(SDL_SCANCODE_F11,          Key::F11),
    key(SDL_SCANCODE_F12,          Key::F12),
    key(SDL_SCANCODE_HOME,         Key::Home),
    key(SDL_SCANCODE_UP,           Key::Up),
    key(SDL_SCANCODE_PAGEUP,       Key::PgUp),
    key(SDL_SCANCODE_LEFT,         Key::Left),
    key(SDL_SCANCODE_RIGHT,        Key::Right),
    key(SDL_SCANCODE_END,          Key::End),
    key(SDL_SCANCODE_DOWN,         Key::Down),
    key(SDL_SCANCODE_PAGEDOWN,     Key::PgDn),
    key(SDL_SCANCODE_INSERT,       Key::Ins),
    key(SDL_SCANCODE_DELETE,       Key::Del),
    key(SDL_SCANCODE_PAUSE,        Key::Pause),
    key(SDL_SCANCODE_KP_MULTIPLY,  Key::KpStar),
    key(SDL_SCANCODE_KP_MINUS,     Key::KpMinus),
    key(SDL_SCANCODE_KP_PLUS,      Key::KpPlus),
    key(SDL_SCANCODE_KP_DIVIDE,    Key::KpSlash),
    key(SDL_SCANCODE_KP_ENTER,     Key::KpEnter),
    pad(SDL_SCANCODE_KP_0,         Key::Kp0,   Key::Ins),
    pad(SDL_SCANCODE_KP_1,         Key::Kp1,   Key::End),
    pad(SDL_SCANCODE_KP_2,         Key::Kp2,   Key::Down),
    pad(SDL_SCANCODE_KP_3,         Key::Kp3,   Key::PgDn),
    pad(SDL_SCANCODE_KP_4,         Key::Kp4,   Key::Left),
    pad(SDL_SCANCODE_KP_5,         Key::Kp5,   Key::Center),
    pad(SDL_SCANCODE_KP_6,         Key::Kp6,   Key::Right),
    pad(SDL_SCANCODE_KP_7,         Key::Kp7,   Key::Home),
    pad(SDL_SCANCODE_KP_8,         Key::Kp8,   Key::Up),
    pad(SDL_SCANCODE_KP_9,         Key::Kp9,   Key::PgUp),
    pad(SDL_SCANCODE_KP_PERIOD,    Key::KpDot, Key::Del),
    {SDL_SCANCODE_SCROLLLOCK, Kind::Break, Key::Count, 0, Key::Count},
    chr(SDL_SCANCODE_GRAVE,        '`'),
    chr(SDL_SCANCODE_1,            '1'),
    chr(SDL_SCANCODE_2,            '2'),
    chr(SDL_SCANCODE_3,            '3'),
    chr(SDL_SCANCODE_4,            '4'),
    chr(SDL_SCANCODE_5,            '5'),
    chr(SDL_SCANCODE_6,            '6'),
    chr(SDL_SCANCODE_7,            '7'),
    chr(SDL_SCANCODE_8,            '8'),
    chr(SDL_SCANCODE_9,            '9'),
    chr(SDL_SCANCODE_0,            '0'),
    chr(SDL_SCANCODE_MINUS,        '-'),
    chr(SDL_SCANCODE_EQUALS,       '='),
    chr(SDL_SCANCODE_LEFTBRACKET,  '['),
    chr(SDL_SCANCODE_RIGHTBRACKET, ']'),
    chr(SDL_SCANCODE_BACKSLASH,    '\\'),
    chr(SDL_SCANCODE_SEMICOLON,    ';'),
    chr(SDL_SCANCODE_APOSTROPHE,   '\''),
    chr(SDL_SCANCODE_COMMA,        ','),
    chr(SDL_SCANCODE_PERIOD,       '.'),
    chr(SDL_SCANCODE_SLASH,        '/'),
    chr(SDL_SCANCODE_SPACE,        ' '),
};

// The letters follow their scan codes in SDL's numbering, A to Z.
static_assert(SDL_SCANCODE_Z - SDL_SCANCODE_A == 25);

// Compares each pair of rows at compile time. rowOf stops at the first match, so a second row for
// the same key would never be used.
constexpr bool scancodesUnique() {
  for (std::size_t i = 0; i < std::size(kSdlKeys); ++i)
    for (std::size_t j = i + 1; j < std::size(kSdlKeys); ++j)
      if (kSdlKeys[i].scancode == kSdlKeys[j].scancode) return false;
  return true;
}
static_assert(scancodesUnique(), "a physical key may have one row only");

// Null when the key has no row, which is also the answer for letters: callers must test for those
// first.
const SdlKeyRow* rowOf(SDL_Scancode scancode) {
  for (const SdlKeyRow& row : kSdlKeys)
    if (row.scancode == scancode) return &row;
  return nullptr;
}

// The KMOD masks for Shift, Ctrl and Alt cover the left and right keys alike. Other modifiers,
// Caps Lock among them, are dropped.
unsigned pcMods(unsigned sdlMods) {
  unsigned m = 0;
  if (sdlMods & KMOD_SHIFT) m |= mod::Shift;
  if (sdlMods & KMOD_CTRL) m |= mod::Ctrl;
  if (sdlMods & KMOD_ALT) m |= mod::Alt;
  if (sdlMods & KMOD_NUM) m |= mod::NumLock;
  return m;
}

}  // namespace

// Ctrl+C arrives as the scan code of C, two after A, and becomes charKey('c') with the Ctrl bit.
// The same key alone or with Shift returns nothing and is left to the text event. The AltGr test
// comes first and holds for all keys, those of the PC table included.
std::optional<console::KeyEvent> pcKeyForSdl(SDL_Scancode scancode, unsigned sdlMods) {
  // AltGr types characters of its own: they come as text.
  if (sdlMods & KMOD_MODE) return std::nullopt;
  const unsigned m = pcMods(sdlMods);
  const bool command = (m & (mod::Ctrl | mod::Alt)) != 0;
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    if (!command) return std::nullopt;
    return keys::charKey(static_cast<char32_t>('a' + (scancode - SDL_SCANCODE_A)), m);
  }
  const SdlKeyRow* row = rowOf(scancode);
  if (row == nullptr) return std::nullopt;
  switch (row->kind) {
    case Kind::PcKey: return keys::pcKey(row->key, m);
    // Both meanings are passed on along with the Num Lock and Shift bits, so the choice between
    // digit and movement is left to keypadKey.
    case Kind::Keypad: return keys::keypadKey(row->key, row->numLockOff, m);
    case Kind::Char:
      if (!command) return std::nullopt;
      return keys::charKey(static_cast<unsigned char>(row->base), m);
    case Kind::Break:
      // Without Ctrl the key has no event of its own.
      if (m & mod::Ctrl) return console::breakKeyEvent();
      return std::nullopt;
  }
  return std::nullopt;
}

// Judges by the key alone, without modifiers, so true means that text may follow, not that it
// will.
bool typesText(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return true;
  const SdlKeyRow* row = rowOf(scancode);
  if (row == nullptr) return false;
  // These four keypad keys are PcKey rows, yet they type a character, so the kind alone would miss
  // them. Keypad Enter is a PcKey row too and rightly falls to the default, which gives false for
  // it.
  switch (row->key) {
    case Key::KpStar:
    case Key::KpMinus:
    case Key::KpPlus:
    case Key::KpSlash: return true;
    default: return row->kind == Kind::Char || row->kind == Kind::Keypad;
  }
}

std::vector<console::KeyEvent> pcKeysForText(std::string_view utf8) {
  std::vector<console::KeyEvent> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Char c = readUtf8(utf8, i);
    // Moves on before the check, so that a malformed sequence is passed over and not read again.
    // The loop ends only if each read has a length of at least 1.
    i += c.length;
    if (!c.ok()) continue;  // SDL sends well-formed text; skip the rest
    // One event per character at most, in the order typed; a character with no PC key is left out
    // without a sign to the caller.
    if (auto key = keys::textKey(c.cp)) out.push_back(*key);
  }
  return out;
}

}  // namespace platform
