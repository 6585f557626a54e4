// The glyph picker (Alt-G), as plain functions: its state and what a key does to it, and the
// overlay it shows, a table of the 256 codes over the drawing with row 25 telling the code under
// its cursor and the keys. The overlay is drawn over the page, never into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/overlay.h"
#include "designer/page_edits.h"

namespace designer {

struct PickerState {
  int code = 1;        // under the picker's cursor
  std::string digits;  // a decimal code being typed
  int tableLeft = 0;   // the table's first column; 0: not placed yet
};

enum class PickerAction { None, Type, Leave };

// One key as the poll gives it (a character, or code 0 and a scan code): the arrows move by one
// code or one row, PgUp and PgDn by a row of 16, all round the table; digits jump to the code
// typed so far (a digit that would make it longer than three or above 255 starts anew); Enter
// types the code; Esc or Alt-G leaves. Any other key does nothing.
PickerAction pickerKey(PickerState& state, std::string_view key);

// The table's size and place: rows 3 to 21, on the half of the screen the designer's cursor
// is not in; it moves to the other half only when the cursor goes under it.
constexpr int kPickerTop = 3;
constexpr int kPickerWidth = 37;
constexpr int kPickerHeight = 19;
int pickerTableLeft(int currentLeft, Cursor designerCursor);

// Where a code's glyph stands in the table placed at left.
Cursor pickerCell(int left, int code);

// Row 25 while the picker is open (79 characters): the code in decimal and hexadecimal, its
// glyph and the Unicode character that stands for it, and the keys.
std::string pickerStatus(int code);

// The table at state.tableLeft and row 25, the cursor on the code.
console::Overlay pickerOverlay(const PickerState& state);

}  // namespace designer
