// Where things are on the designer's pages: rows 1 to 24 are a slot's drawing, row 25 the status
// line and the menus. Text output into (24,80) or (25,80) would scroll the drawing, so those
// cells are only ever written by direct cell access, and no text on row 25 passes column 79.
#pragma once

#include "console/colours.h"
#include "console/text_console.h"

namespace designer {

constexpr int kLastDrawRow = 24;
constexpr int kStatusRow = 25;
constexpr int kLastCol = 80;
constexpr int kBarLength = 79;  // every full bar and message on row 25

// Page offsets of the cells written by direct access.
constexpr int kLastCellChar = console::cellOffset(kLastDrawRow, kLastCol);  // (24,80): 3838
constexpr int kLastCellAttr = kLastCellChar + 1;                            // 3839
constexpr int kBeforeLastCellAttr = console::cellOffset(kLastDrawRow, kLastCol - 1) + 1;  // 3837
constexpr int kStatusEndAttr = console::cellOffset(kStatusRow, kLastCol) + 1;             // 3999
constexpr int kStatusBeforeEndAttr = console::cellOffset(kStatusRow, kLastCol - 1) + 1;   // 3997
static_assert(kLastCellChar == 3838 && kBeforeLastCellAttr == 3837 && kStatusEndAttr == 3999);

// The colours the designer itself uses.
namespace colours {
using namespace console::colour;
constexpr int KeyLabel = LightRed + Blink;   // "F1" ... on the menu bars
constexpr int ItemLabel = Yellow;            // the item after a key label; row-25 messages
constexpr int AbortKey = BrightWhite + Blink;  // "F10" of the abort item
constexpr int AbortLabel = BrightWhite;        // " ABORT"
constexpr int BarBackground = Black;
constexpr int Blank = BrightWhite;  // blanks left by Backspace, Esc, Del, Ins and clearing
}  // namespace colours

}  // namespace designer
