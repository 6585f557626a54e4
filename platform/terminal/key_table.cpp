#include "platform/terminal/key_table.h"

#include <cstddef>

#include "platform/charset/cp437.h"

namespace platform::keys {
namespace {

using console::KeyEvent;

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

[[gnu::hot]] std::optional<KeyEvent> charKey(char32_t ch, unsigned mods) {
  if ((mods & (mod::Alt | mod::Ctrl)) == mod::Alt && ch >= '0' && ch <= '9')
    return pcKey(fKey(ch == '0' ? 10 : static_cast<int>(ch - '0')), 0);
  return pcCharKey(ch, mods);
}

std::optional<KeyEvent> keypadKey(Key digit, Key numLockOff, unsigned mods) {
  if (mods & (mod::Alt | mod::Ctrl)) return pcKey(digit, mods);
  const bool isDigit = ((mods & mod::NumLock) != 0) != ((mods & mod::Shift) != 0);
  return isDigit ? pcKey(digit, 0) : pcKey(numLockOff, 0);
}

std::optional<KeyEvent> textKey(char32_t ch) {
  if (ch < 0x80) return ch >= 0x20 && ch < 0x7F ? pcCharKey(ch, 0) : std::nullopt;
  if (auto code = cp437FromUnicode(ch)) {
    // The look-alike of a control code (← for Esc, ♪ for Enter) is that glyph, not the key.
    if (*code < 0x20 || *code == 0x7F) return console::glyphKey(*code);
    return console::ordinaryKey(*code, 0);
  }
  return std::nullopt;
}

}  // namespace platform::keys
