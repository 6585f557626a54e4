// What the block keys do to a drawing, as functions of the page alone: a rectangle of cells
// copied out, filled, painted, and a copied block put back with its top-left at a cell, cut off
// where the drawing ends (column 80, row 24). Cells are written by direct access, so a control
// code is stored as it is and nothing ever scrolls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/highlight.h"
#include "designer/edit_session.h"
#include "designer/page_edits.h"

namespace designer {

// A copied block: its cells row by row, two bytes each (character, attribute).
struct Clip {
  int rows = 0;
  int cols = 0;
  std::vector<std::uint8_t> cells;
  bool empty() const { return rows == 0 || cols == 0; }
  friend bool operator==(const Clip&, const Clip&) = default;
};

// The rectangle between two corners, in either order, within rows 1-24.
console::CellRect blockBetween(Cursor a, Cursor b);

Clip copyBlock(PageCells& page, const console::CellRect& rect);
// Every cell of the rectangle gets the character and the attribute.
void fillBlock(PageCells& page, const console::CellRect& rect, int ch, int attr);
// Every cell of the rectangle gets the attribute; the characters stay.
void paintBlock(PageCells& page, const console::CellRect& rect, int attr);
// The clip's top-left cell goes to at; what would fall past column 80 or row 24 is left out.
void pasteBlock(PageCells& page, const Clip& clip, Cursor at);

// The clip's rows as character codes, for the desktop's clipboard.
std::vector<std::string> clipRows(const Clip& clip);

}  // namespace designer
