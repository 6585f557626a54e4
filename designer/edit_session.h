// The designer's one state record. The drawings themselves are not here: they live in the four
// text pages of the console, one page per slot.
#pragma once

#include <array>
#include <string>

namespace designer {

constexpr int kSlotCount = 4;
constexpr int kNotesClosed = -1;

struct EditSession {
  int currentSlot = 0;
  std::array<int, kSlotCount> pageOffset{0, 4096, 8192, 12288};
  // The letter naming each slot's file; while another file loads into a slot's page, that
  // file's tag ("TMP1", "OTES", "HLP1", ...), so that error messages name the right file.
  std::array<std::string, kSlotCount> slotLetter{"A", "B", "C", "D"};
  std::array<int, kSlotCount> cursorRow{1, 1, 1, 1};  // 1-24
  std::array<int, kSlotCount> cursorCol{1, 1, 1, 1};  // 1-80
  int drawFg = 15;                                    // 0-31; 16 and up blink
  int drawBg = 1;                                     // 0-7
  int notesPageOffset = kNotesClosed;
  std::string savedLetter = "D";
  // Colour chosen by menu answers 1-9 (index 0 unused).
  std::array<int, 10> colourForChoice{0, 4, 2, 1, 3, 5, 6, 7, 8, 0};
  // Scratch values of the edit loop.
  std::string lastKey;
  int cellChar = 0;
  int cellAttr = 0;
  int cellFg = 0;
  int cellBg = 0;

  int& row() { return cursorRow[static_cast<std::size_t>(currentSlot)]; }
  int& col() { return cursorCol[static_cast<std::size_t>(currentSlot)]; }
  int page() const { return pageOffset[static_cast<std::size_t>(currentSlot)]; }
  std::string& letter() { return slotLetter[static_cast<std::size_t>(currentSlot)]; }
};

}  // namespace designer
