// What every menu shares: the answer read from two keys and its numeric value, the answer
// protocol, the bar drawn from a table of items, the row-25 messages, the notes save and the
// cell under the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "designer/designer.h"
#include "designer/layout.h"

namespace designer {

// The numeric value of a menu answer, read from the left as BASIC reads a number: blanks, tabs
// and line feeds skipped anywhere, letters upper-cased, a sign, digits with one decimal point,
// an "E"/"D" exponent, a closing "%", "#" or "!", "&H" hexadecimal and "&"/"&O" octal. No
// digit read gives 0.
double menuChoiceValue(std::string_view answer);

// Reads two characters (function keys give their soft-key text) and gives their value.
double readMenuChoice(Designer& d);

// The answer protocol: 0 aborts (returns 0); a value outside 1..highest gives two beeps, then
// beforeReadAgain (if any), and is read again; otherwise returns the choice. A click on an item
// of the bar last drawn answers as its function key.
int readChoice(Designer& d, int highest, const std::function<void()>& beforeReadAgain = {});

// The refusal sounds: two beeps for an answer not offered, three for invisible colours, one
// for a row with a single spare blank.
void beeps(Designer& d, int count);

// Switches key traps 1 to 14 off: the function keys then type their numbers.
void disarmAllTraps(Designer& d);

// One piece of a menu bar: its text and its character colour, on the bar's black background.
struct BarItem {
  std::string_view text;
  int colour;
};
constexpr int barLength(std::span<const BarItem> items) {
  int n = 0;
  for (const BarItem& item : items) n += static_cast<int>(item.text.size());
  return n;
}
// Writes the items one after another on row 25 from column 1, cursor hidden, and notes which
// function key a click on each column answers.
void drawBar(Designer& d, std::span<const BarItem> items);
// The function key each column 1-80 of a bar answers (index 0 unused; 0: none). An item's key
// is the "F" and digits in its text; its columns run from that "F" to the next key's.
std::array<std::uint8_t, 81> barKeysOf(std::span<const BarItem> items);

// text followed by blanks to width characters.
std::string padded(std::string_view text, int width = kBarLength);

// Cursor to (25,1), hidden, colours yellow on black; writes nothing.
void beginRow25Message(Designer& d);
void showTempSaveMessage(Designer& d);
// Row 25 says so, and rows 1 to 24 of the page that shows the open notes pad go to its file,
// whichever slot is current.
void saveNotesPad(Designer& d, FailurePlace place = {});
void showRestoreMessage(Designer& d);
// The cell at the current slot's cursor: its two bytes and the colours its attribute stands
// for. The record's cellChar, cellAttr, cellFg and cellBg keep it too.
struct Cell {
  int ch = 0;
  int attr = 0;
  int fg = 0;  // 0-31
  int bg = 0;  // 0-7
};
Cell readCellUnderCursor(Designer& d);

}  // namespace designer
