/*
 * Turns a pressed key and its modifiers into the character, scan code and trap key a PC keyboard
 * would report, and converts such events to and from readable names. Two constant tables hold the
 * codes: one for named keys, with a cell per modifier, and one for character keys, whose Ctrl and
 * Alt codes are worked out by rule. Compile-time checks guard the table properties that the
 * unchecked lookups rely on. Naming an event searches the same tables by running the forward
 * conversion and comparing results, so a table change carries over to names in both directions.
 * The code keeps no mutable state, so calls may come in any order.
 */
#include "console/pc_keyboard.h"

#include <array>
#include <cstddef>

namespace console::keyboard {
namespace {

using enum Key;

// One cell of the PC keyboard table: a character and scan code, nothing, or the break key.
struct PcCode {
  // None comes first and is the default, so an empty cell yields no event at all, which differs
  // from a key with character 0.
  enum class Kind : std::uint8_t { None, Key, Break };
  Kind kind = Kind::None;
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
};
// A character key keeps its scan code as well, which is what tells Enter (13, scan 28) from Ctrl+M
// (13, scan 50).
constexpr PcCode chr(std::uint8_t ch, std::uint8_t scan) { return {PcCode::Kind::Key, ch, scan}; }
// Character 0 marks the key as extended; the scan code alone then identifies it.
constexpr PcCode ext(std::uint8_t scan) { return {PcCode::Kind::Key, 0, scan}; }
constexpr PcCode none{};
constexpr PcCode brk{PcCode::Kind::Break, 0, 0};

// One named key with its code under each modifier. The trap belongs to the key and not to the
// cell, so keypad 8 carries the Up trap even when it types the digit.
struct PcKeyRow {
  Key key;
  std::string_view name;
  PcCode normal, shift, ctrl, alt;
  TrapKey trap;  // the trap key it is, whatever the modifiers
};

// The PC keyboard's codes (enhanced keyboard, as the BIOS reports them; the grey keys' E0 lead
// is given as 0, which the programs read as "extended"). With Num Lock on, the keypad digits
// type their digit and keep the scan code of the key, as on the PC; Shift turns them back into
// cursor keys. Alt with a keypad digit builds a character code on the PC, so it gives nothing.
// clang-format off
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
    {Center,    "Center",    ext(76),      ext(76),      ext(143),     none,     TrapKey::None},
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
// clang-format on

constexpr bool rowsInKeyOrder() {
  // pcKey indexes the table by the value of Key without searching, so a row out of place would
  // give another key's codes. A row left out is caught too: the array has Key::Count entries, and
  // the unfilled last one would hold key value 0.
  for (std::size_t i = 0; i < kPcKeys.size(); ++i)
    if (static_cast<std::size_t>(kPcKeys[i].key) != i) return false;
  return true;
}
static_assert(rowsInKeyOrder(), "kPcKeys rows must follow the order of Key");

constexpr bool namesUnique() {
  // keyByName takes the first row whose name matches, so a second row with the same name could
  // never be reached.
  for (std::size_t i = 0; i < kPcKeys.size(); ++i)
    for (std::size_t j = i + 1; j < kPcKeys.size(); ++j)
      if (kPcKeys[i].name == kPcKeys[j].name) return false;
  return true;
}
static_assert(namesUnique(), "a name may stand for one key only");

// The character keys of a US keyboard: scan code, character alone, character with Shift.
struct CharKeyRow {
  std::uint8_t scan;
  char normal, shifted;
};
// clang-format off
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
// clang-format on

// Per printable character: the row of its key.
struct CharIndex {
  // Row numbers run from 0 to 47, which fits the signed byte and leaves -1 free for characters
  // that have no key.
  std::array<std::int8_t, 128> row{};
  constexpr CharIndex() {
    row.fill(-1);
    for (std::size_t i = 0; i < std::size(kCharKeys); ++i) {
      // Both characters of a key lead to the same row, so '3' and '#' find the key with scan code
      // 4. Space is listed twice in its row and simply sets the same entry again.
      row[static_cast<std::size_t>(kCharKeys[i].normal)] = static_cast<std::int8_t>(i);
      row[static_cast<std::size_t>(kCharKeys[i].shifted)] = static_cast<std::int8_t>(i);
    }
  }
  constexpr bool coversPrintable() const {
    // The range must match the one charKey accepts. A -1 left inside it would become a huge index
    // into kCharKeys.
    for (std::size_t c = 0x20; c < 0x7F; ++c)
      if (row[c] < 0) return false;
    return true;
  }
};
constexpr CharIndex kCharIndex;
static_assert(kCharIndex.coversPrintable(), "every printable character needs a key");

// The PC's codes for Alt with the keys of the top row: Alt+1 ... Alt+0, Alt+-, Alt+=.
constexpr std::uint8_t kAltOne = 120;
// The ten digits take 120 to 129, with Alt+0 last, and these two codes continue the run.
constexpr std::uint8_t kAltMinus = 130;
constexpr std::uint8_t kAltEquals = 131;
static_assert(kAltEquals == scan::AltEquals);

[[gnu::hot]] const CharKeyRow* charKey(char32_t ch) {
  // The range check comes before the lookup because the index has only 128 entries and holds -1
  // outside the printable range. Control codes, 127 and non-ASCII characters therefore have no
  // key.
  if (ch < 0x20 || ch >= 0x7F) return nullptr;
  return &kCharKeys[static_cast<std::size_t>(kCharIndex.row[ch])];
}

// Turns a table cell into an event. The trap is used for Key cells only: a None cell gives nothing
// even on a trap key, and a Break cell gives the break event.
std::optional<KeyEvent> toEvent(const PcCode& code, TrapKey trap) {
  switch (code.kind) {
    case PcCode::Kind::None: return std::nullopt;
    case PcCode::Kind::Break: return breakKeyEvent();
    case PcCode::Kind::Key: break;
  }
  return KeyEvent{code.ch, code.scan, trap, false};
}

// Arithmetic on bytes yields int, so results are narrowed back here. A plain char passes through
// unsigned, so bytes from 128 up do not turn negative.
template <typename T>
constexpr std::uint8_t u8(T c) {
  return static_cast<std::uint8_t>(c);
}

// The order must match the codes array in keyName, which uses one index for both.
constexpr std::string_view kPrefixes[] = {"", "S-", "C-", "M-"};

}  // namespace

// Only one modifier counts: Alt wins over Ctrl, and Ctrl over Shift. Ctrl+Alt+F1 thus gives scan
// code 104, the Alt cell. The key must be a real one below Key::Count, as the index is not
// checked.
[[gnu::hot]] std::optional<KeyEvent> pcKey(Key key, unsigned mods) {
  const PcKeyRow& row = kPcKeys[static_cast<std::size_t>(key)];
  const PcCode& code = (mods & mod::Alt)    ? row.alt
                       : (mods & mod::Ctrl)  ? row.ctrl
                       : (mods & mod::Shift) ? row.shift
                                             : row.normal;
  return toEvent(code, row.trap);
}

// Expects the character as already typed, with Shift and Caps Lock applied. Shift in mods is
// ignored, so a caller holding only the bare key calls shiftedChar first, as keyByName does.
[[gnu::hot]] std::optional<KeyEvent> pcCharKey(char32_t ch, unsigned mods) {
  const CharKeyRow* key = charKey(ch);
  if (key == nullptr) return std::nullopt;
  // Ctrl and Alt codes depend on the key and not on the character, so Alt with '#' is treated as
  // Alt+3.
  const char base = key->normal;
  const bool alt = (mods & mod::Alt) != 0, ctrl = (mods & mod::Ctrl) != 0;
  if (alt && ctrl) return std::nullopt;  // the PC keyboard gives no code for these
  if (alt) {
    // Alt+3 gives 120 + 2 = 122. The digit 0 is handled apart because it follows 9 on the keyboard
    // but precedes 1 in ASCII.
    if (base >= '1' && base <= '9') return extendedKey(u8(kAltOne + (base - '1')));
    switch (base) {
      case '0': return extendedKey(u8(kAltOne + 9));
      case '-': return extendedKey(kAltMinus);
      case '=': return extendedKey(kAltEquals);
      case ' ': return ordinaryKey(' ', key->scan);
      // Letters and the remaining signs report their own scan code as an extended key: Alt+A gives
      // 30.
      default: return extendedKey(key->scan);
    }
  }
  if (ctrl) {
    // Ctrl+C gives character 3 with scan code 46. Ctrl+2 below also carries a 3, but as the scan
    // code of an extended key.
    if (base >= 'a' && base <= 'z') return ordinaryKey(u8(base - 'a' + 1), key->scan);
    switch (base) {
      case '2': return extendedKey(3);  // Ctrl+2 / Ctrl+@: the NUL character
      // These follow the ASCII control rule, character minus 64, applied to the sign on the key:
      // '^' is 94 and gives 30, '_' is 95 and gives 31, '[' is 91 and gives 27.
      case '6': return ordinaryKey(30, key->scan);
      case '-': return ordinaryKey(31, key->scan);
      case '[': return ordinaryKey(27, key->scan);
      case '\\': return ordinaryKey(28, key->scan);
      case ']': return ordinaryKey(29, key->scan);
      case ' ': return ordinaryKey(' ', key->scan);
      // Other keys, such as Ctrl+1 or Ctrl+comma, produce no event.
      default: return std::nullopt;
    }
  }
  return ordinaryKey(u8(ch), key->scan);
}

// Gives the character a key types under Shift and Caps Lock. Either character of the key may be
// passed in: 'A' with neither set comes back as 'a'. A character without a key is returned
// unchanged.
char32_t shiftedChar(char32_t ch, bool shift, bool capsLock) {
  const CharKeyRow* key = charKey(ch);
  if (key == nullptr) return ch;
  // Caps Lock affects letters only and cancels against Shift: both together give 'a', either one
  // alone gives 'A'.
  if (key->normal >= 'a' && key->normal <= 'z')
    return static_cast<unsigned char>(shift != capsLock ? key->shifted : key->normal);
  return static_cast<unsigned char>(shift ? key->shifted : key->normal);
}

// The first match wins, so events that several keys share get the earliest name: Shift+Home is
// "Home", and keypad Enter is "Enter". Except for the numeric form at the end, keyByName turns
// each name back into an equal event.
std::string keyName(const KeyEvent& event) {
  if (event.breakKey) return "Break";
  for (const PcKeyRow& row : kPcKeys) {
    const PcCode* codes[] = {&row.normal, &row.shift, &row.ctrl, &row.alt};
    // An empty cell converts to no value, which never equals an event, so it cannot match.
    for (std::size_t i = 0; i < std::size(codes); ++i)
      if (toEvent(*codes[i], row.trap) == event) return std::string(kPrefixes[i]).append(row.name);
  }
  for (const CharKeyRow& key : kCharKeys)
    for (char ch : {key.normal, key.shifted})
      if (pcCharKey(u8(ch), 0) == event) return std::string("'") + ch + "'";
  // Ctrl+Space and Alt+Space equal a plain space and were already named above as the quoted
  // character.
  for (const CharKeyRow& key : kCharKeys) {
    if (pcCharKey(u8(key.normal), mod::Ctrl) == event) return std::string("C-") + key.normal;
    if (pcCharKey(u8(key.normal), mod::Alt) == event) return std::string("M-") + key.normal;
  }
  // An event that no table produces is described by its numbers; keyByName does not accept this
  // form.
  std::string name = "char " + std::to_string(event.charCode) + " scan " +
                     std::to_string(event.scanCode);
  if (event.trapKey != TrapKey::None)
    name += " trap " + std::to_string(static_cast<int>(event.trapKey));
  return name;
}

// Accepts "Break", a key name from the table, or one character with or without quotes, the last
// two after optional modifier prefixes. Anything else, or a combination without a code, gives
// nothing.
std::optional<KeyEvent> keyByName(std::string_view name) {
  if (name == "Break") return breakKeyEvent();
  unsigned mods = 0;
  // Prefixes add up, so "C-S-F1" sets both modifiers. Requiring more than two characters leaves
  // something after the prefix: "S--" is Shift with '-', which types '_'.
  for (bool prefix = true; prefix && name.size() > 2 && name[1] == '-';) {
    switch (name[0]) {
      case 'S': mods |= mod::Shift; break;
      case 'C': mods |= mod::Ctrl; break;
      case 'M':
      case 'A': mods |= mod::Alt; break;
      default: prefix = false; continue;  // "'-'" is a character, not a prefix
    }
    name.remove_prefix(2);
  }
  for (const PcKeyRow& row : kPcKeys)
    if (row.name == name) return pcKey(row.key, mods);
  // The middle character is taken whatever it is, so three quotes in a row name the quote key.
  if (name.size() == 3 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, 1);
  if (name.size() != 1) return std::nullopt;
  char32_t ch = u8(name[0]);
  // pcCharKey does not apply Shift itself, so "S-a" must become 'A' here. Caps Lock counts as off,
  // which makes a name mean the same whatever the keyboard's state.
  if (mods & mod::Shift) ch = shiftedChar(ch, true, false);
  return pcCharKey(ch, mods);
}

}  // namespace console::keyboard
