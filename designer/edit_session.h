// The designer's one state record. The drawings themselves are not here: they live in the four
// text pages of the console, one page per slot.
#pragma once

#include <array>
#include <string>

#include "console/colours.h"
#include "console/text_console.h"

namespace designer {

constexpr int kSlotCount = 4;
constexpr int kNotesClosed = -1;

struct Cursor {
  int row;  // 1-24
  int col;  // 1-80
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// Colour chosen by menu answers 1-9 (index 0 unused), in the order of the colour bars.
constexpr std::array<int, 10> kColourForChoice{
    0,
    console::colour::Red,
    console::colour::Green,
    console::colour::Blue,
    console::colour::Cyan,
    console::colour::Magenta,
    console::colour::Brown,
    console::colour::White,
    console::colour::DarkGrey,
    console::colour::Black,
};

struct EditSession {
  int currentSlot = 0;
  // Slot k's drawing is text page k.
  std::array<int, kSlotCount> pageOffset{0, console::kPageStride, 2 * console::kPageStride,
                                         3 * console::kPageStride};
  // The letter naming each slot's file; while another file loads into a slot's page, that
  // file's tag ("TMP1", "OTES", "HLP1", ...), so that error messages name the right file.
  std::array<std::string, kSlotCount> slotLetter{"A", "B", "C", "D"};
  std::array<int, kSlotCount> cursorRow{1, 1, 1, 1};  // 1-24
  std::array<int, kSlotCount> cursorCol{1, 1, 1, 1};  // 1-80
  int drawFg = console::colour::BrightWhite;          // 0-31; 16 and up blink
  int drawBg = console::colour::Blue;                 // 0-7
  int notesPageOffset = kNotesClosed;
  std::string savedLetter = "D";
  std::array<int, 10> colourForChoice = kColourForChoice;
  // Scratch values, each kept where it is read: the key the edit loop last polled, and the cell
  // under the cursor as the keys that take it read it.
  std::string lastKey;
  int cellChar = 0;
  int cellAttr = 0;
  int cellFg = 0;
  int cellBg = 0;

  int& row() { return cursorRow[static_cast<std::size_t>(currentSlot)]; }
  int& col() { return cursorCol[static_cast<std::size_t>(currentSlot)]; }
  int page() const { return pageOffset[static_cast<std::size_t>(currentSlot)]; }
  Cursor cursor() const {
    const auto k = static_cast<std::size_t>(currentSlot);
    return {cursorRow[k], cursorCol[k]};
  }
  void moveCursor(Cursor at) {
    row() = at.row;
    col() = at.col;
  }
  std::string& letter() { return slotLetter[static_cast<std::size_t>(currentSlot)]; }
};

}  // namespace designer
