#include "platform/web/dom_keys.h"

#include <optional>

#include "platform/charset/utf8.h"
#include "platform/terminal/key_table.h"

namespace platform::web {
namespace {

using keys::Key;
namespace mod = keys::mod;

// What a physical key is on the PC keyboard (as the window's table has it for SDL's codes).
struct DomKeyRow {
  enum class Kind : std::uint8_t {
    PcKey,   // a key of the PC table
    Char,    // a character key: the character it types without Shift
    Keypad,  // a keypad key that Num Lock turns into a digit; numLockOff is its other key
    Break,   // Ctrl with it is the break key
  };
  std::string_view code;
  Kind kind;
  Key key;
  char base;
  Key numLockOff;
};

using Kind = DomKeyRow::Kind;
constexpr DomKeyRow key(std::string_view c, Key k) { return {c, Kind::PcKey, k, 0, k}; }
constexpr DomKeyRow chr(std::string_view c, char ch) {
  return {c, Kind::Char, Key::Count, ch, Key::Count};
}
constexpr DomKeyRow pad(std::string_view c, Key on, Key off) {
  return {c, Kind::Keypad, on, 0, off};
}

// F11 and F12 have no row: the designer does nothing with them, and the browser's full screen
// and developer tools are worth more.
constexpr DomKeyRow kDomKeys[] = {
    // DOM code           kind and PC key
    key("Escape",         Key::Esc),
    key("Enter",          Key::Enter),
    key("Tab",            Key::Tab),
    key("Backspace",      Key::Backspace),
    key("F1",             Key::F1),
    key("F2",             Key::F2),
    key("F3",             Key::F3),
    key("F4",             Key::F4),
    key("F5",             Key::F5),
    key("F6",             Key::F6),
    key("F7",             Key::F7),
    key("F8",             Key::F8),
    key("F9",             Key::F9),
    key("F10",            Key::F10),
    key("Home",           Key::Home),
    key("ArrowUp",        Key::Up),
    key("PageUp",         Key::PgUp),
    key("ArrowLeft",      Key::Left),
    key("ArrowRight",     Key::Right),
    key("End",            Key::End),
    key("ArrowDown",      Key::Down),
    key("PageDown",       Key::PgDn),
    key("Insert",         Key::Ins),
    key("Delete",         Key::Del),
    key("Pause",          Key::Pause),
    key("NumpadMultiply", Key::KpStar),
    key("NumpadSubtract", Key::KpMinus),
    key("NumpadAdd",      Key::KpPlus),
    key("NumpadDivide",   Key::KpSlash),
    key("NumpadEnter",    Key::KpEnter),
    pad("Numpad0",        Key::Kp0,   Key::Ins),
    pad("Numpad1",        Key::Kp1,   Key::End),
    pad("Numpad2",        Key::Kp2,   Key::Down),
    pad("Numpad3",        Key::Kp3,   Key::PgDn),
    pad("Numpad4",        Key::Kp4,   Key::Left),
    pad("Numpad5",        Key::Kp5,   Key::Center),
    pad("Numpad6",        Key::Kp6,   Key::Right),
    pad("Numpad7",        Key::Kp7,   Key::Home),
    pad("Numpad8",        Key::Kp8,   Key::Up),
    pad("Numpad9",        Key::Kp9,   Key::PgUp),
    pad("NumpadDecimal",  Key::KpDot, Key::Del),
    {"ScrollLock", Kind::Break, Key::Count, 0, Key::Count},
    chr("Backquote",      '`'),
    chr("Digit1",         '1'),
    chr("Digit2",         '2'),
    chr("Digit3",         '3'),
    chr("Digit4",         '4'),
    chr("Digit5",         '5'),
    chr("Digit6",         '6'),
    chr("Digit7",         '7'),
    chr("Digit8",         '8'),
    chr("Digit9",         '9'),
    chr("Digit0",         '0'),
    chr("Minus",          '-'),
    chr("Equal",          '='),
    chr("BracketLeft",    '['),
    chr("BracketRight",   ']'),
    chr("Backslash",      '\\'),
    chr("Semicolon",      ';'),
    chr("Quote",          '\''),
    chr("Comma",          ','),
    chr("Period",         '.'),
    chr("Slash",          '/'),
    chr("Space",          ' '),
};

constexpr bool codesUnique() {
  for (std::size_t i = 0; i < std::size(kDomKeys); ++i)
    for (std::size_t j = i + 1; j < std::size(kDomKeys); ++j)
      if (kDomKeys[i].code == kDomKeys[j].code) return false;
  return true;
}
static_assert(codesUnique(), "a physical key may have one row only");

const DomKeyRow* rowOf(std::string_view code) {
  for (const DomKeyRow& row : kDomKeys)
    if (row.code == code) return &row;
  return nullptr;
}

// "KeyA" ... "KeyZ": the letter, lower case.
std::optional<char> letterOf(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  return std::nullopt;
}

// The one character a DOM key types ("a", "ä", "╬"), or nothing for named keys ("Shift").
std::optional<char32_t> typedChar(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const Utf8Char c = readUtf8(key, 0);
  if (!c.ok() || c.length != key.size()) return std::nullopt;
  return c.cp;
}

DomKeyResult one(std::optional<console::KeyEvent> event) {
  DomKeyResult result;
  if (event) result.keys.push_back(*event);
  result.taken = true;
  return result;
}

}  // namespace

DomKeyResult pcKeysForDom(std::string_view code, std::string_view key, unsigned mods) {
  const unsigned m = mods & (mod::Shift | mod::Alt | mod::Ctrl | mod::NumLock);
  const bool command = (m & (mod::Ctrl | mod::Alt)) != 0 && (mods & dom_mod::AltGraph) == 0;
  const DomKeyRow* row = rowOf(code);
  const std::optional<char> letter = letterOf(code);
  // Ctrl+Shift+V pastes, as in a terminal: the browser's paste then types the text.
  if (letter == 'v' && m == (mod::Ctrl | mod::Shift)) return {};
  if (command && (letter || (row && row->kind == Kind::Char))) {
    const char32_t base = letter ? static_cast<char32_t>(*letter)
                                 : static_cast<char32_t>(static_cast<unsigned char>(row->base));
    auto event = keys::charKey(base, m);
    if (!event) return {};  // no PC code: the browser may have it
    return one(event);
  }
  if (row && !command) {
    switch (row->kind) {
      case Kind::PcKey: return one(keys::pcKey(row->key, m));
      case Kind::Keypad: return one(keys::keypadKey(row->key, row->numLockOff, m));
      case Kind::Break: return {};
      case Kind::Char: break;  // typed text, below
    }
  } else if (row) {
    switch (row->kind) {
      case Kind::PcKey:
      case Kind::Keypad: return one(keys::pcKey(row->key, m));
      case Kind::Break:
        if (m & mod::Ctrl) return one(console::breakKeyEvent());
        return {};
      case Kind::Char: break;
    }
  }
  if (command) return {};
  // A character key, or one the table does not know (a key of another country's layout):
  // the character it types.
  if (const auto ch = typedChar(key)) {
    DomKeyResult result;
    if (auto event = keys::textKey(*ch)) result.keys.push_back(*event);
    result.taken = true;  // a character the PC lacks types nothing, and scrolls no page either
    return result;
  }
  return {};
}

std::vector<console::KeyEvent> pcKeysForPaste(std::string_view utf8) {
  std::vector<console::KeyEvent> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Char c = readUtf8(utf8, i);
    i += c.length;
    if (!c.ok()) continue;
    if (c.cp == '\r' || c.cp == '\n') {
      if (c.cp == '\n' && i >= 2 && utf8[i - 2] == '\r') continue;  // CR LF is one line end
      out.push_back(*keys::pcKey(Key::Enter, 0));
    } else if (c.cp == '\t') {
      out.push_back(*keys::pcKey(Key::Tab, 0));
    } else if (auto event = keys::textKey(c.cp)) {
      out.push_back(*event);
    }
  }
  return out;
}

}  // namespace platform::web
