#include "platform/terminal/key_table.h"

#include <array>
#include <cstddef>

namespace platform::keys {
namespace {

using console::KeyEvent;
using console::TrapKey;

using enum Key;

// One cell of the PC keyboard table: a character and scan code, nothing, or the break key.
struct PcCode {
  enum class Kind : std::uint8_t { None, Key, Break };
  Kind kind = Kind::None;
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
};
constexpr PcCode chr(std::uint8_t ch, std::uint8_t scan) { return {PcCode::Kind::Key, ch, scan}; }
constexpr PcCode ext(std::uint8_t scan) { return {PcCode::Kind::Key, 0, scan}; }
constexpr PcCode none{};
constexpr PcCode brk{PcCode::Kind::Break, 0, 0};

struct PcKeyRow {
  Key key;
  const char* name;
  PcCode normal, shift, ctrl, alt;
  TrapKey trap;  // the trap key it is, whatever the modifiers
};

// The PC keyboard's codes (enhanced keyboard, as the BIOS reports them; the grey keys' E0 lead
// is given as 0, which the programs read as "extended"). With Num Lock on, the keypad digits
// type their digit and keep the scan code of the key, as on the PC; Shift turns them back into
// cursor keys. Alt with a keypad digit builds a character code on the PC, so it gives nothing.
constexpr std::array<PcKeyRow, static_cast<std::size_t>(Key::Count)> kPcKeys{{
    // key      name         normal        shift         ctrl          alt       trap
    {Esc,       "Esc",       chr(27, 1),   chr(27, 1),   chr(27, 1),   ext(1),   TrapKey::None},
    {Enter,     "Enter",     chr(13, 28),  chr(13, 28),  chr(10, 28),  ext(28),  TrapKey::None},
    {Tab,       "Tab",       chr(9, 15),   ext(15),      ext(148),     ext(165), TrapKey::None},
    {Backspace, "Backspace", chr(8, 14),   chr(8, 14),   chr(127, 14), ext(14),  TrapKey::None},
    {F1,        "F1",        ext(59),      ext(84),      ext(94),      ext(104), TrapKey::F1},
    {F2,        "F2",        ext(60),      ext(85),      ext(95),      ext(105), TrapKey::F2},
    {F3,        "F3",        ext(61),      ext(86),      ext(96),      ext(106), TrapKey::F3},
    {F4,        "F4",        ext(62),      ext(87),      ext(97),      ext(107), TrapKey::F4},
    {F5,        "F5",        ext(63),      ext(88),      ext(98),      ext(108), TrapKey::F5},
    {F6,        "F6",        ext(64),      ext(89),      ext(99),      ext(109), TrapKey::F6},
    {F7,        "F7",        ext(65),      ext(90),      ext(100),     ext(110), TrapKey::F7},
    {F8,        "F8",        ext(66),      ext(91),      ext(101),     ext(111), TrapKey::F8},
    {F9,        "F9",        ext(67),      ext(92),      ext(102),     ext(112), TrapKey::F9},
    {F10,       "F10",       ext(68),      ext(93),      ext(103),     ext(113), TrapKey::F10},
    {F11,       "F11",       ext(133),     ext(135),     ext(137),     ext(139), TrapKey::None},
    {F12,       "F12",       ext(134),     ext(136),     ext(138),     ext(140), TrapKey::None},
    {Home,      "Home",      ext(71),      ext(71),      ext(119),     ext(151), TrapKey::None},
    {Up,        "Up",        ext(72),      ext(72),      ext(141),     ext(152), TrapKey::Up},
    {PgUp,      "PgUp",      ext(73),      ext(73),      ext(132),     ext(153), TrapKey::None},
    {Left,      "Left",      ext(75),      ext(75),      ext(115),     ext(155), TrapKey::Left},
    {Center,    "KP5",       ext(76),      ext(76),      ext(143),     none,     TrapKey::None},
    {Right,     "Right",     ext(77),      ext(77),      ext(116),     ext(157), TrapKey::Right},
    {End,       "End",       ext(79),      ext(79),      ext(117),     ext(159), TrapKey::None},
    {Down,      "Down",      ext(80),      ext(80),      ext(145),     ext(160), TrapKey::Down},
    {PgDn,      "PgDn",      ext(81),      ext(81),      ext(118),     ext(161), TrapKey::None},
    {Ins,       "Ins",       ext(82),      ext(82),      ext(146),     ext(162), TrapKey::None},
    {Del,       "Del",       ext(83),      ext(83),      ext(147),     ext(163), TrapKey::None},
    {Kp0,       "KP0",       chr('0', 82), ext(82),      ext(146),     none,     TrapKey::None},
    {Kp1,       "KP1",       chr('1', 79), ext(79),      ext(117),     none,     TrapKey::None},
    {Kp2,       "KP2",       chr('2', 80), ext(80),      ext(145),     none,     TrapKey::Down},
    {Kp3,       "KP3",       chr('3', 81), ext(81),      ext(118),     none,     TrapKey::None},
    {Kp4,       "KP4",       chr('4', 75), ext(75),      ext(115),     none,     TrapKey::Left},
    {Kp5,       "KP5",       chr('5', 76), ext(76),      ext(143),     none,     TrapKey::None},
    {Kp6,       "KP6",       chr('6', 77), ext(77),      ext(116),     none,     TrapKey::Right},
    {Kp7,       "KP7",       chr('7', 71), ext(71),      ext(119),     none,     TrapKey::None},
    {Kp8,       "KP8",       chr('8', 72), ext(72),      ext(141),     none,     TrapKey::Up},
    {Kp9,       "KP9",       chr('9', 73), ext(73),      ext(132),     none,     TrapKey::None},
    {KpDot,     "KP.",       chr('.', 83), ext(83),      ext(147),     none,     TrapKey::None},
    {KpStar,    "KP*",       chr('*', 55), chr('*', 55), ext(150),     ext(55),  TrapKey::None},
    {KpMinus,   "KP-",       chr('-', 74), chr('-', 74), ext(142),     ext(74),  TrapKey::None},
    {KpPlus,    "KP+",       chr('+', 78), chr('+', 78), ext(144),     ext(78),  TrapKey::None},
    {KpSlash,   "KP/",       chr('/', 53), chr('/', 53), ext(149),     ext(164), TrapKey::None},
    {KpEnter,   "KPEnter",   chr(13, 28),  chr(13, 28),  chr(10, 28),  ext(166), TrapKey::None},
    // Plain Pause only holds the PC's output; Ctrl+Pause is Break.
    {Pause,     "Pause",     none,         none,         brk,          none,     TrapKey::None},
}};

constexpr bool rowsInKeyOrder() {
  for (std::size_t i = 0; i < kPcKeys.size(); ++i)
    if (static_cast<std::size_t>(kPcKeys[i].key) != i) return false;
  return true;
}
static_assert(rowsInKeyOrder(), "kPcKeys rows must follow the order of Key");

struct SequenceRow {
  Intro intro;
  std::uint16_t number;  // 0: the sequence has no leading number
  char final;
  Key key;
  std::uint8_t mods;  // modifiers the sequence stands for itself
};

// Canonical sequences. Modifier parameters (ESC[1;5A, ESC[15;2~, ESC[57419;130u) are folded off
// before lookup. References: xterm's ctlseqs (PC-style function keys), the Linux console's
// console_codes(4), and kitty's keyboard protocol (its functional key code table).
constexpr SequenceRow kSequences[] = {
    // intro      number final  key           mods
    {Intro::Csi, 0, 'A', Key::Up, 0},
    {Intro::Csi, 0, 'B', Key::Down, 0},
    {Intro::Csi, 0, 'C', Key::Right, 0},
    {Intro::Csi, 0, 'D', Key::Left, 0},
    {Intro::Csi, 0, 'E', Key::Center, 0},
    {Intro::Csi, 0, 'F', Key::End, 0},
    {Intro::Csi, 0, 'G', Key::Center, 0},  // Linux console keypad 5
    {Intro::Csi, 0, 'H', Key::Home, 0},
    // The short forms of F1-F4 (kitty). The Linux console sends ESC[P for Pause as well, which
    // cannot be told apart: F1 wins.
    {Intro::Csi, 0, 'P', Key::F1, 0},
    {Intro::Csi, 0, 'Q', Key::F2, 0},
    {Intro::Csi, 0, 'R', Key::F3, 0},
    {Intro::Csi, 0, 'S', Key::F4, 0},
    {Intro::Csi, 0, 'Z', Key::Tab, mod::Shift},
    {Intro::Ss3, 0, 'A', Key::Up, 0},
    {Intro::Ss3, 0, 'B', Key::Down, 0},
    {Intro::Ss3, 0, 'C', Key::Right, 0},
    {Intro::Ss3, 0, 'D', Key::Left, 0},
    {Intro::Ss3, 0, 'E', Key::Center, 0},
    {Intro::Ss3, 0, 'F', Key::End, 0},
    {Intro::Ss3, 0, 'H', Key::Home, 0},
    {Intro::Ss3, 0, 'M', Key::KpEnter, 0},
    {Intro::Ss3, 0, 'P', Key::F1, 0},
    {Intro::Ss3, 0, 'Q', Key::F2, 0},
    {Intro::Ss3, 0, 'R', Key::F3, 0},
    {Intro::Ss3, 0, 'S', Key::F4, 0},
    // Application keypad. The VT keypad's comma (l) sits where the PC keypad has +.
    {Intro::Ss3, 0, 'j', Key::KpStar, 0},
    {Intro::Ss3, 0, 'k', Key::KpPlus, 0},
    {Intro::Ss3, 0, 'l', Key::KpPlus, 0},
    {Intro::Ss3, 0, 'm', Key::KpMinus, 0},
    {Intro::Ss3, 0, 'n', Key::KpDot, 0},
    {Intro::Ss3, 0, 'o', Key::KpSlash, 0},
    {Intro::Ss3, 0, 'p', Key::Kp0, 0},
    {Intro::Ss3, 0, 'q', Key::Kp1, 0},
    {Intro::Ss3, 0, 'r', Key::Kp2, 0},
    {Intro::Ss3, 0, 's', Key::Kp3, 0},
    {Intro::Ss3, 0, 't', Key::Kp4, 0},
    {Intro::Ss3, 0, 'u', Key::Kp5, 0},
    {Intro::Ss3, 0, 'v', Key::Kp6, 0},
    {Intro::Ss3, 0, 'w', Key::Kp7, 0},
    {Intro::Ss3, 0, 'x', Key::Kp8, 0},
    {Intro::Ss3, 0, 'y', Key::Kp9, 0},
    {Intro::LinuxFn, 0, 'A', Key::F1, 0},
    {Intro::LinuxFn, 0, 'B', Key::F2, 0},
    {Intro::LinuxFn, 0, 'C', Key::F3, 0},
    {Intro::LinuxFn, 0, 'D', Key::F4, 0},
    {Intro::LinuxFn, 0, 'E', Key::F5, 0},
    {Intro::Csi, 1, '~', Key::Home, 0},
    {Intro::Csi, 2, '~', Key::Ins, 0},
    {Intro::Csi, 3, '~', Key::Del, 0},
    {Intro::Csi, 4, '~', Key::End, 0},
    {Intro::Csi, 5, '~', Key::PgUp, 0},
    {Intro::Csi, 6, '~', Key::PgDn, 0},
    {Intro::Csi, 7, '~', Key::Home, 0},
    {Intro::Csi, 8, '~', Key::End, 0},
    {Intro::Csi, 11, '~', Key::F1, 0},
    {Intro::Csi, 12, '~', Key::F2, 0},
    {Intro::Csi, 13, '~', Key::F3, 0},
    {Intro::Csi, 14, '~', Key::F4, 0},
    {Intro::Csi, 15, '~', Key::F5, 0},
    {Intro::Csi, 17, '~', Key::F6, 0},
    {Intro::Csi, 18, '~', Key::F7, 0},
    {Intro::Csi, 19, '~', Key::F8, 0},
    {Intro::Csi, 20, '~', Key::F9, 0},
    {Intro::Csi, 21, '~', Key::F10, 0},
    {Intro::Csi, 23, '~', Key::F11, 0},
    {Intro::Csi, 24, '~', Key::F12, 0},
    // F13 and up stand for Shift+F1 and up (Debian's console keymap, xterm's F13-F20). The
    // kernel's own map numbers Shift+F1 as F11 instead; that one is not followed.
    {Intro::Csi, 25, '~', Key::F1, mod::Shift},
    {Intro::Csi, 26, '~', Key::F2, mod::Shift},
    {Intro::Csi, 28, '~', Key::F3, mod::Shift},
    {Intro::Csi, 29, '~', Key::F4, mod::Shift},
    {Intro::Csi, 31, '~', Key::F5, mod::Shift},
    {Intro::Csi, 32, '~', Key::F6, mod::Shift},
    {Intro::Csi, 33, '~', Key::F7, mod::Shift},
    {Intro::Csi, 34, '~', Key::F8, mod::Shift},
    // kitty: keys that have a code of their own.
    {Intro::Csi, 9, 'u', Key::Tab, 0},
    {Intro::Csi, 13, 'u', Key::Enter, 0},
    {Intro::Csi, 27, 'u', Key::Esc, 0},
    {Intro::Csi, 127, 'u', Key::Backspace, 0},
    {Intro::Csi, 57362, 'u', Key::Pause, 0},
    {Intro::Csi, 57399, 'u', Key::Kp0, 0},
    {Intro::Csi, 57400, 'u', Key::Kp1, 0},
    {Intro::Csi, 57401, 'u', Key::Kp2, 0},
    {Intro::Csi, 57402, 'u', Key::Kp3, 0},
    {Intro::Csi, 57403, 'u', Key::Kp4, 0},
    {Intro::Csi, 57404, 'u', Key::Kp5, 0},
    {Intro::Csi, 57405, 'u', Key::Kp6, 0},
    {Intro::Csi, 57406, 'u', Key::Kp7, 0},
    {Intro::Csi, 57407, 'u', Key::Kp8, 0},
    {Intro::Csi, 57408, 'u', Key::Kp9, 0},
    {Intro::Csi, 57409, 'u', Key::KpDot, 0},
    {Intro::Csi, 57410, 'u', Key::KpSlash, 0},
    {Intro::Csi, 57411, 'u', Key::KpStar, 0},
    {Intro::Csi, 57412, 'u', Key::KpMinus, 0},
    {Intro::Csi, 57413, 'u', Key::KpPlus, 0},
    {Intro::Csi, 57414, 'u', Key::KpEnter, 0},
    {Intro::Csi, 57416, 'u', Key::KpPlus, 0},  // keypad separator
    {Intro::Csi, 57417, 'u', Key::Left, 0},    // keypad keys with Num Lock off
    {Intro::Csi, 57418, 'u', Key::Right, 0},
    {Intro::Csi, 57419, 'u', Key::Up, 0},
    {Intro::Csi, 57420, 'u', Key::Down, 0},
    {Intro::Csi, 57421, 'u', Key::PgUp, 0},
    {Intro::Csi, 57422, 'u', Key::PgDn, 0},
    {Intro::Csi, 57423, 'u', Key::Home, 0},
    {Intro::Csi, 57424, 'u', Key::End, 0},
    {Intro::Csi, 57425, 'u', Key::Ins, 0},
    {Intro::Csi, 57426, 'u', Key::Del, 0},
    {Intro::Csi, 57427, 'u', Key::Center, 0},
};

constexpr bool sequencesUnique() {
  for (std::size_t i = 0; i < std::size(kSequences); ++i)
    for (std::size_t j = i + 1; j < std::size(kSequences); ++j)
      if (kSequences[i].intro == kSequences[j].intro &&
          kSequences[i].number == kSequences[j].number &&
          kSequences[i].final == kSequences[j].final)
        return false;
  return true;
}
static_assert(sequencesUnique(), "a sequence may have one key only");

// The character keys of a US keyboard: scan code, character alone, character with Shift.
struct CharKeyRow {
  std::uint8_t scan;
  char normal, shifted;
};
constexpr CharKeyRow kCharKeys[] = {
    // scan normal shifted
    {41, '`', '~'},  {2, '1', '!'},   {3, '2', '@'},  {4, '3', '#'},  {5, '4', '$'},
    {6, '5', '%'},   {7, '6', '^'},   {8, '7', '&'},  {9, '8', '*'},  {10, '9', '('},
    {11, '0', ')'},  {12, '-', '_'},  {13, '=', '+'}, {16, 'q', 'Q'}, {17, 'w', 'W'},
    {18, 'e', 'E'},  {19, 'r', 'R'},  {20, 't', 'T'}, {21, 'y', 'Y'}, {22, 'u', 'U'},
    {23, 'i', 'I'},  {24, 'o', 'O'},  {25, 'p', 'P'}, {26, '[', '{'}, {27, ']', '}'},
    {43, '\\', '|'}, {30, 'a', 'A'},  {31, 's', 'S'}, {32, 'd', 'D'}, {33, 'f', 'F'},
    {34, 'g', 'G'},  {35, 'h', 'H'},  {36, 'j', 'J'}, {37, 'k', 'K'}, {38, 'l', 'L'},
    {39, ';', ':'},  {40, '\'', '"'}, {44, 'z', 'Z'}, {45, 'x', 'X'}, {46, 'c', 'C'},
    {47, 'v', 'V'},  {48, 'b', 'B'},  {49, 'n', 'N'}, {50, 'm', 'M'}, {51, ',', '<'},
    {52, '.', '>'},  {53, '/', '?'},  {57, ' ', ' '},
};

// Per printable character: the row of its key.
struct CharIndex {
  std::array<std::int8_t, 128> row{};
  constexpr CharIndex() {
    row.fill(-1);
    for (std::size_t i = 0; i < std::size(kCharKeys); ++i) {
      row[static_cast<std::size_t>(kCharKeys[i].normal)] = static_cast<std::int8_t>(i);
      row[static_cast<std::size_t>(kCharKeys[i].shifted)] = static_cast<std::int8_t>(i);
    }
  }
  constexpr bool coversPrintable() const {
    for (std::size_t c = 0x20; c < 0x7F; ++c)
      if (row[c] < 0) return false;
    return true;
  }
};
constexpr CharIndex kCharIndex;
static_assert(kCharIndex.coversPrintable(), "every printable character needs a key");

const CharKeyRow* charKey(char32_t ch) {
  if (ch < 0x20 || ch >= 0x7F) return nullptr;
  return &kCharKeys[static_cast<std::size_t>(kCharIndex.row[ch])];
}

std::optional<KeyEvent> toEvent(const PcCode& code, TrapKey trap) {
  switch (code.kind) {
    case PcCode::Kind::None: return std::nullopt;
    case PcCode::Kind::Break: return console::breakKeyEvent();
    case PcCode::Kind::Key: break;
  }
  return KeyEvent{code.ch, code.scan, trap, false};
}

template <typename T>
constexpr std::uint8_t u8(T c) {
  return static_cast<std::uint8_t>(c);
}

}  // namespace

std::optional<Key> keyForSequence(Intro intro, std::uint32_t number, char final, unsigned& mods) {
  for (const SequenceRow& row : kSequences) {
    if (row.intro == intro && row.number == number && row.final == final) {
      mods |= row.mods;
      return row.key;
    }
  }
  return std::nullopt;
}

std::optional<KeyEvent> pcKey(Key key, unsigned mods) {
  const PcKeyRow& row = kPcKeys[static_cast<std::size_t>(key)];
  // The PC reports one modifier per key, in this order of precedence.
  const PcCode& code = (mods & mod::Alt)    ? row.alt
                       : (mods & mod::Ctrl)  ? row.ctrl
                       : (mods & mod::Shift) ? row.shift
                                             : row.normal;
  return toEvent(code, row.trap);
}

std::optional<KeyEvent> pcCharKey(char32_t ch, unsigned mods) {
  const CharKeyRow* key = charKey(ch);
  if (key == nullptr) return std::nullopt;
  const char base = key->normal;
  const bool alt = (mods & mod::Alt) != 0, ctrl = (mods & mod::Ctrl) != 0;
  if (alt && ctrl) return std::nullopt;  // the PC keyboard gives no code for these
  if (alt) {
    if (base >= '1' && base <= '9') return pcKey(fKey(base - '0'), 0);
    switch (base) {
      case '0': return pcKey(Key::F10, 0);
      case '-': return console::extendedKey(130);
      case '=': return console::extendedKey(131);
      case ' ': return console::ordinaryKey(' ', key->scan);
      default: return console::extendedKey(key->scan);
    }
  }
  if (ctrl) {
    if (base >= 'a' && base <= 'z') return console::ordinaryKey(u8(base - 'a' + 1), key->scan);
    switch (base) {
      case '2': return console::extendedKey(3);  // Ctrl+2 / Ctrl+@: the NUL character
      case '6': return console::ordinaryKey(30, key->scan);
      case '-': return console::ordinaryKey(31, key->scan);
      case '[': return console::ordinaryKey(27, key->scan);
      case '\\': return console::ordinaryKey(28, key->scan);
      case ']': return console::ordinaryKey(29, key->scan);
      case ' ': return console::ordinaryKey(' ', key->scan);
      default: return std::nullopt;
    }
  }
  return console::ordinaryKey(u8(ch), key->scan);
}

char32_t shiftedChar(char32_t ch, bool shift, bool capsLock) {
  const CharKeyRow* key = charKey(ch);
  if (key == nullptr) return ch;
  if (key->normal >= 'a' && key->normal <= 'z')
    return static_cast<unsigned char>(shift != capsLock ? key->shifted : key->normal);
  return static_cast<unsigned char>(shift ? key->shifted : key->normal);
}

std::string keyName(const KeyEvent& event) {
  if (event.breakKey) return "Break";
  static constexpr const char* kPrefixes[] = {"", "Shift+", "Ctrl+", "Alt+"};
  for (const PcKeyRow& row : kPcKeys) {
    const PcCode* codes[] = {&row.normal, &row.shift, &row.ctrl, &row.alt};
    for (std::size_t i = 0; i < 4; ++i)
      if (toEvent(*codes[i], row.trap) == event) return std::string(kPrefixes[i]) + row.name;
  }
  if (event == console::extendedKey(3)) return "Ctrl+2";
  if (event == console::extendedKey(130)) return "Alt+-";
  if (event == console::extendedKey(131)) return "Alt+=";
  if (event.trapKey == TrapKey::None) {
    for (const CharKeyRow& key : kCharKeys) {
      if (key.scan != event.scanCode) continue;
      if (event.charCode == 0) return std::string("Alt+") + key.shifted;
      if (event.charCode == u8(key.normal) || event.charCode == u8(key.shifted))
        return std::string("'") + static_cast<char>(event.charCode) + "'";
      if (event.charCode < 32) return std::string("Ctrl+") + key.shifted;
    }
  }
  return "char " + std::to_string(event.charCode) + " scan " + std::to_string(event.scanCode) +
         " trap " + std::to_string(static_cast<int>(event.trapKey));
}

}  // namespace platform::keys
