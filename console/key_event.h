// A key press as the PC keyboard reports it: character code and scan code, plus which of the
// fourteen trap keys it is (whatever Shift, Ctrl, Alt or Num Lock were doing) and whether it is
// the break key. Platforms turn their own input into these; the console never sees raw bytes.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace console {

// Trap numbers: 1-10 are F1-F10, 11 Up, 12 Left, 13 Right, 14 Down; 0 means not a trap key.
enum class TrapKey : std::uint8_t {
  None = 0,
  F1 = 1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  Up = 11,
  Left = 12,
  Right = 13,
  Down = 14,
};

constexpr int kTrapCount = 14;

// The mouse is one more kind of key event: what a button did, at a cell.
enum class MouseAction : std::uint8_t {
  None,
  Press,       // the left button went down
  Drag,        // moved to another cell with the left button down
  Release,     // the left button came up
  RightPress,  // the right button went down
};

struct KeyEvent {
  std::uint8_t charCode = 0;  // 0 for an extended key
  std::uint8_t scanCode = 0;
  TrapKey trapKey = TrapKey::None;
  bool breakKey = false;  // Ctrl+Break: sets the pending break instead of being typed
  // A character that came as text, the look-alike glyph of a control code (← for 27): the
  // program stores it as that glyph rather than acting on the code.
  bool glyph = false;
  // A mouse event: its cell, 1-based. Platforms give the page's cell (row 1-25, column 1-80);
  // a terminal's decoder gives the terminal's own, which its platform then places on the page.
  MouseAction mouse = MouseAction::None;
  std::uint16_t row = 0;
  std::uint16_t col = 0;

  bool isExtended() const { return charCode == 0; }
  bool isMouse() const { return mouse != MouseAction::None; }
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Scan codes of the extended keys the programs use.
namespace scan {
constexpr std::uint8_t ShiftTab = 15, AltQ = 16, AltE = 18, AltY = 21, AltI = 23, AltD = 32,
                       AltG = 34, AltH = 35, AltZ = 44, AltC = 46, AltV = 47, F1 = 59, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75,
                       Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83,
                       ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104, CtrlLeft = 115, CtrlRight = 116,
                       CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119, AltEquals = 131,
                       CtrlPgUp = 132;
// The block keys.
constexpr std::uint8_t AltW = 17, AltR = 19, AltP = 25, AltF = 33, AltK = 37, AltB = 48;
// The scan code a polled mouse event gives, after its code 0; no key of the PC has it.
constexpr std::uint8_t Mouse = 0xF0;
}  // namespace scan

// Convenience constructors.
constexpr KeyEvent ordinaryKey(std::uint8_t ch, std::uint8_t scanCode = 0) {
  return KeyEvent{ch, scanCode, TrapKey::None, false};
}
constexpr KeyEvent extendedKey(std::uint8_t scanCode, TrapKey trap = TrapKey::None) {
  return KeyEvent{0, scanCode, trap, false};
}
constexpr KeyEvent breakKeyEvent() { return KeyEvent{0, 0, TrapKey::None, true}; }
constexpr KeyEvent glyphKey(std::uint8_t ch) { return KeyEvent{ch, 0, TrapKey::None, false, true}; }
constexpr KeyEvent mouseEvent(MouseAction action, int row, int col) {
  return KeyEvent{0, scan::Mouse, TrapKey::None, false, false, action, static_cast<std::uint16_t>(row),
                  static_cast<std::uint16_t>(col)};
}

// Writes the key's name from the PC keyboard table ("F2", "S-Tab", "M-d"), so that a failing
// comparison of keys reads as keys (key_event_print.cpp).
std::ostream& operator<<(std::ostream& os, const KeyEvent& event);

}  // namespace console
